#pragma once

#include <string>

#include "ui/dialog_service.h"

namespace corvane {

// The templates are laid out in dialog units of their font; on screen they are pixels of the base
// units of 8-point "MS Sans Serif" at 96 dpi (6 × 13 pixels: x × 1.5, y × 1.625). Corners are
// converted and rounded down, as the window library does; the client size is rounded.
struct PixelRect {
  int x, y, width, height;
};

constexpr int DialogX(int units) { return units * 3 / 2; }
constexpr int DialogY(int units) { return units * 13 / 8; }
constexpr PixelRect DialogRect(int x, int y, int width, int height) {
  return {DialogX(x), DialogY(y), DialogX(x + width) - DialogX(x), DialogY(y + height) - DialogY(y)};
}
constexpr int ClientWidth(int units) { return (units * 3 + 1) / 2; }
constexpr int ClientHeight(int units) { return (units * 13 + 4) / 8; }

// A control of a template, placed in pixels.
inline Control TemplateControl(int id, ControlKind kind, int x, int y, int width, int height, std::string text = {}) {
  const PixelRect r = DialogRect(x, y, width, height);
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

}  // namespace corvane
