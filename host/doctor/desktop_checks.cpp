/*
 * Checks what the dialogs need: a display they can open, their shared library in the module folder
 * and one of their font families. Each check adds one report entry under "dialogs". The display
 * check really opens and closes an X connection, so a DISPLAY that is set but unreachable is
 * caught.
 */
#include "host/doctor/desktop_checks.h"

#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace corvane::doctor {
namespace {

// The dialogs' font families, in the order their style asks for them.
constexpr const char* kFonts[] = {"WenQuanYi Micro Hei", "Noto Sans CJK TC"};

bool FontInstalled(const char* family) {
  // The pattern names just the family and only the family field is listed; any font of that family
  // makes it installed.
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr);
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, fields);
  const bool installed = found != nullptr && found->nfont > 0;
  if (found != nullptr) FcFontSetDestroy(found);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);
  return installed;
}

void CheckDisplay(Report& report) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool haveX = x != nullptr && x[0] != '\0';
  const bool haveWayland = wayland != nullptr && wayland[0] != '\0';
  Display* display = haveX ? XOpenDisplay(nullptr) : nullptr;
  if (display != nullptr) XCloseDisplay(display);
  nlohmann::json details{{"DISPLAY", haveX ? x : ""}, {"WAYLAND_DISPLAY", haveWayland ? wayland : ""}, {"x_opens", display != nullptr}};
  if (display != nullptr) {
    // With both variables set, a working X display is reported as XWayland.
    details["kind"] = haveWayland ? "xwayland" : "x11";
    report.Add("dialogs", report.Subject("display"), {"doctor.display.x", {{"kind", haveWayland ? "XWayland" : "X11"}, {"display", x}}},
               false, {}, details);
  } else if (haveWayland) {
    details["kind"] = "wayland";
    report.Add("dialogs", report.Subject("display"), {"doctor.display.wayland", {{"display", wayland}}}, false, {}, details);
  } else {
    details["kind"] = "none";
    // A problem only when neither opens; the words tell an unreachable DISPLAY from no display at
    // all.
    report.Add("dialogs", report.Subject("display"),
               haveX ? Said{"doctor.display.does-not-open", {{"display", x}}} : Said{"doctor.display.none"}, true,
               {"doctor.display.from-desktop"}, details);
  }
}

}  // namespace

void CheckDialogs(Report& report, const std::string& moduleFolder) {
  CheckDisplay(report);
  const std::string library = moduleFolder + "/libcorvane_gtk.so";
  const bool present = access(library.c_str(), R_OK) == 0;
  report.Add("dialogs", report.Subject("library"), present ? AsFound(library) : Said{"doctor.library.missing", {{"library", library}}},
             !present, {"doctor.library.reinstall"}, {{"path", library}, {"present", present}});

  std::string found;
  // If fontconfig cannot start, no family is found and the font is reported missing. Otherwise the
  // first installed family in style order is reported, and later ones are not looked up.
  if (FcInit())
    for (const char* family : kFonts)
      if (found.empty() && FontInstalled(family)) found = family;
  report.Add("dialogs", report.Subject("font"), found.empty() ? Said{"doctor.font.none"} : AsFound(found), found.empty(),
             {"doctor.font.install"}, {{"family", found}});
}

}  // namespace corvane::doctor
