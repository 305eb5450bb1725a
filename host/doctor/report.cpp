/*
 * Collects findings in the order callers add them and renders them as terminal text or as JSON.
 * Each finding's words are made through Say in the report's language when it is added. Text groups
 * consecutive findings of one area under a heading and ends with the count of problems; Json
 * carries the same findings with their codes and details.
 */
#include "host/doctor/report.h"

#include <algorithm>

#include "build_settings.h"

namespace corvane::doctor {
namespace {

// A label padded to eight terminal columns: a Chinese character takes two (three bytes in UTF-8).
std::string Padded(const std::string& label) {
  std::size_t columns = 0;
  for (const char c : label)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) columns += static_cast<unsigned char>(c) >= 0xE0 ? 2 : 1;
  return label + std::string(columns < 8 ? 8 - columns : 1, ' ');
}

}  // namespace

void Report::Add(const std::string& area, const std::string& subject, const std::string& code, const std::string& state,
                 bool problem, const Said& advice, nlohmann::json details) {
  Finding finding{area, subject, code, state, problem, "", "", std::move(details)};
  // Advice is kept only for a problem with a key; otherwise both advice fields stay empty.
  if (problem && !advice.key.empty()) {
    finding.adviceCode = advice.key;
    finding.advice = Say(advice);
  }
  findings_.push_back(std::move(finding));
}

int Report::Problems() const {
  return static_cast<int>(std::count_if(findings_.begin(), findings_.end(), [](const Finding& f) { return f.problem; }));
}

std::string Report::Text() const {
  std::string text = std::string("corvane-doctor ") + settings::kVersion + "\n";
  std::string area;
  const std::string problem = Padded(Say({"doctor.problem"})), fine = Padded(Say({"doctor.ok"}));
  // Traditional Chinese gets a full-width colon with no space after it.
  const std::string colon = language_ == Language::kTraditionalChinese ? "：" : ": ";
  for (const Finding& f : findings_) {
    // A heading is written whenever the area differs from the finding before, and the assignment
    // inside records the new area; findings of one area added apart get two headings.
    if (f.area != area) text += "\n[" + Say({"doctor.area." + (area = f.area)}) + "]\n";
    text += "  " + (f.problem ? problem : fine) + f.subject + colon + f.state + "\n";
    // Ten spaces put the advice under the subject: two of indent plus the eight-column label.
    if (f.problem && !f.advice.empty()) text += "          " + Say({"doctor.what-to-do", {{"advice", f.advice}}}) + "\n";
  }
  const int problems = Problems();
  // Appended piece by piece: GCC 12's optimiser warns falsely (-Wrestrict) about "\n" + a temporary.
  text += '\n';
  text += problems == 0 ? Say({"doctor.no-problems"}) : Say({"doctor.problems", {{"count", std::to_string(problems)}}});
  text += '\n';
  return text;
}

std::string Report::Json() const {
  nlohmann::json findings = nlohmann::json::array();
  for (const Finding& f : findings_)
    findings.push_back({{"area", f.area}, {"subject", f.subject}, {"code", f.code}, {"state", f.state}, {"problem", f.problem},
                        {"advice_code", f.adviceCode}, {"advice", f.advice}, {"details", f.details}});
  // Reader names and file contents may hold bytes that are not UTF-8: replaced, never a failure.
  return nlohmann::json{{"doctor", settings::kVersion}, {"language", TagOf(language_)}, {"problems", Problems()},
                        {"findings", findings}}
      .dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace corvane::doctor
