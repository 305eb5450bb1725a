#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "host/common/words.h"

namespace corvane::doctor {

// Words of the catalogues: a key and what fills its placeholders.
struct Said {
  std::string key;
  std::map<std::string, std::string> values = {};
};

// What was found, as it is (a version, a path, a font's name): its code says so.
inline Said AsFound(std::string text) { return {"doctor.as-found", {{"text", std::move(text)}}}; }

// One thing the report looked at: what it found and, for a problem, what a person can do about it,
// as codes (the catalogue's keys, for machines) and as words in the report's language.
struct Finding {
  std::string area;     // "versions", "browsers", "pcscd", "reader", "dialogs", "log"
  std::string subject;  // what in the area: a browser, a reader's name, ... in words
  std::string code;     // what was found
  std::string state;
  bool problem = false;
  std::string adviceCode;  // what to do, for a problem
  std::string advice;
  nlohmann::json details = nlohmann::json::object();  // the same for machines
};

class Report {
 public:
  explicit Report(Language language) : language_(language) {}
  Language language() const { return language_; }
  std::string Say(const Said& said) const { return corvane::Say(said.key, language_, said.values); }
  // A subject the catalogue names ("doctor.subject.NAME").
  std::string Subject(const std::string& name) const { return Say({"doctor.subject." + name}); }

  void Add(const std::string& area, const std::string& subject, const Said& state, bool problem, const Said& advice,
           nlohmann::json details = nlohmann::json::object()) {
    Add(area, subject, state.key, Say(state), problem, advice, std::move(details));
  }
  // The same with words made of several of the catalogue's (code: the main one).
  void Add(const std::string& area, const std::string& subject, const std::string& code, const std::string& state,
           bool problem, const Said& advice, nlohmann::json details = nlohmann::json::object());
  int Problems() const;
  std::string Text() const;
  std::string Json() const;

 private:
  Language language_;
  std::vector<Finding> findings_;
};

}  // namespace corvane::doctor
