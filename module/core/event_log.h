#pragma once

#include <string_view>

namespace corvane {

// Where the module notes what it did, for the person who must find out why something failed. It is
// never given a secret: no PIN in any form, no written value at all, only names and result codes.
class EventLog {
 public:
  virtual ~EventLog() = default;
  virtual void Note(std::string_view line) = 0;
};

}  // namespace corvane
