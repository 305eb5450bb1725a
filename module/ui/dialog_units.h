#pragma once

#include <string>

#include "ui/dialog_service.h"

namespace corvane {

// The templates are laid out in dialog units of their own font: a horizontal unit is a quarter of
// the font's average character width, a vertical one an eighth of its height. On screen at 96 dpi the
// 8-point "MS Sans Serif" of the confirmation dialogs has 6 × 13 pixel base units (x × 1.5, y × 1.625),
// the 11-point font of the pickers 8 × 19 (x × 2, y × 2.375). Corners are converted and rounded down,
// as the window library does; the client size is rounded.
struct BaseUnits {
  int x, y;
};
inline constexpr BaseUnits k8PointUnits{6, 13};
inline constexpr BaseUnits k11PointUnits{8, 19};

struct PixelRect {
  int x, y, width, height;
};

constexpr int DialogX(int units, BaseUnits base = k8PointUnits) { return units * base.x / 4; }
constexpr int DialogY(int units, BaseUnits base = k8PointUnits) { return units * base.y / 8; }
constexpr PixelRect DialogRect(int x, int y, int width, int height, BaseUnits base = k8PointUnits) {
  return {DialogX(x, base), DialogY(y, base), DialogX(x + width, base) - DialogX(x, base),
          DialogY(y + height, base) - DialogY(y, base)};
}
constexpr int ClientWidth(int units, BaseUnits base = k8PointUnits) { return (units * base.x + 2) / 4; }
constexpr int ClientHeight(int units, BaseUnits base = k8PointUnits) { return (units * base.y + 4) / 8; }

// A control of a template, placed in pixels.
inline Control TemplateControl(int id, ControlKind kind, int x, int y, int width, int height, std::string text = {},
                               BaseUnits base = k8PointUnits) {
  const PixelRect r = DialogRect(x, y, width, height, base);
  Control control;
  control.id = id;
  control.kind = kind;
  control.x = r.x;
  control.y = r.y;
  control.width = r.width;
  control.height = r.height;
  control.text = std::move(text);
  control.enabled = kind != ControlKind::kFrame;
  return control;
}

static_assert(DialogRect(10, 105, 201, 51).x == 15 && DialogRect(10, 105, 201, 51).y == 170);
static_assert(DialogRect(10, 105, 201, 51).width == 301 && DialogRect(10, 105, 201, 51).height == 83);
static_assert(ClientWidth(222) == 333 && ClientHeight(243) == 395);
static_assert(ClientWidth(171, k11PointUnits) == 342 && ClientHeight(94, k11PointUnits) == 223);

}  // namespace corvane
