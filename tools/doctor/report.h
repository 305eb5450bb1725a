#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace corvane::doctor {

// One thing the report looked at: what it found and, for a problem, what a person can do about it.
struct Finding {
  std::string area;     // "versions", "browsers", "pcscd", "reader", "dialogs", "log"
  std::string subject;  // what in the area: a browser, a reader's name, ...
  std::string state;    // what was found, in words
  bool problem = false;
  std::string advice;  // what to do, for a problem
  nlohmann::json details = nlohmann::json::object();  // the same for machines
};

class Report {
 public:
  void Add(Finding finding) {
    if (!finding.problem) finding.advice.clear();
    findings_.push_back(std::move(finding));
  }
  int Problems() const;
  std::string Text() const;
  std::string Json() const;

 private:
  std::vector<Finding> findings_;
};

}  // namespace corvane::doctor
