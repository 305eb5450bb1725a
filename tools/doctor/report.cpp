#include "tools/doctor/report.h"

#include <algorithm>

#include "build_settings.h"

namespace corvane::doctor {

int Report::Problems() const {
  return static_cast<int>(std::count_if(findings_.begin(), findings_.end(), [](const Finding& f) { return f.problem; }));
}

std::string Report::Text() const {
  std::string text = std::string("corvane-doctor ") + settings::kVersion + "\n";
  std::string area;
  for (const Finding& f : findings_) {
    if (f.area != area) text += "\n[" + (area = f.area) + "]\n";
    text += (f.problem ? "  PROBLEM " : "  ok      ") + f.subject + ": " + f.state + "\n";
    if (f.problem && !f.advice.empty()) text += "          what to do: " + f.advice + "\n";
  }
  const int problems = Problems();
  // Appended piece by piece: GCC 12's optimiser warns falsely (-Wrestrict) about "\n" + a temporary.
  text += '\n';
  text += problems == 0 ? std::string("no problems found") : std::to_string(problems) + " problem(s) found";
  text += '\n';
  return text;
}

std::string Report::Json() const {
  nlohmann::json findings = nlohmann::json::array();
  for (const Finding& f : findings_)
    findings.push_back({{"area", f.area}, {"subject", f.subject}, {"state", f.state}, {"problem", f.problem},
                        {"advice", f.advice}, {"details", f.details}});
  // Reader names and file contents may hold bytes that are not UTF-8: replaced, never a failure.
  return nlohmann::json{{"doctor", settings::kVersion}, {"problems", Problems()}, {"findings", findings}}.dump(
      2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace corvane::doctor
