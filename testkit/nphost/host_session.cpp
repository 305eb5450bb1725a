/*
 * Loads a module with dlopen and feeds it commands, turning each text line into the argv array
 * that MainFun takes and printing the answer it writes into a 4096-byte buffer.
 */
#include "testkit/nphost/host_session.h"

#include <dlfcn.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "activex/module_entries.h"
#include "core/text_codec.h"
#include "host/common/pcsc_explain.h"

namespace corvane {
namespace {

constexpr std::size_t kAnswerBuffer = 4096;

std::string TrimLeft(const std::string& text) {
  const auto start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}

std::string AnswerForTerminal(const char* answer, bool raw) {
  return raw ? std::string(answer) : Utf16ToUtf8(AnsiToUtf16(answer));
}

}  // namespace

int RunSession(std::istream& in, std::ostream& out, MainFunction mainFun, const SessionOptions& options) {
  int bad = 0;
  std::string line;
  while (std::getline(in, line)) {
    // Dropping a trailing carriage return lets scripts with CRLF line ends work.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = TrimLeft(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;

    std::istringstream words(trimmed);
    std::string selector, name;
    words >> selector >> name;
    std::string rest;
    std::getline(words, rest);
    rest = TrimLeft(rest);

    std::vector<std::string> args{selector, name};
    // The rest of the line is kept whole as the third argument, so "set Name a b" gives {"set",
    // "Name", "a b"}; for "get", the rest is ignored.
    if (selector == "set" || (selector == "mth" && !rest.empty())) args.push_back(rest);
    // Lines that fail this check are counted and never reach the module.
    if (name.empty() || (selector != "set" && selector != "get" && selector != "mth")) {
      std::cerr << "not a command: " << line << "\n";
      ++bad;
      continue;
    }

    std::vector<char*> argv;
    // The pointers point into args, which stays alive until after the call.
    for (auto& arg : args) argv.push_back(arg.data());
    // The buffer starts zeroed, so an answer shorter than the buffer stays terminated;
    // answerLength is not read afterwards.
    std::vector<char> answer(kAnswerBuffer, '\0');
    std::uint32_t answerLength = 0;
    mainFun(argv.data(), static_cast<std::int32_t>(argv.size()), answer.data(), &answerLength);
    if (options.echo) out << trimmed << "\n  ";
    // Unless raw, the ANSI bytes go through UTF-16 to UTF-8 for the terminal.
    out << AnswerForTerminal(answer.data(), options.raw);
    if (options.explain && selector == "mth") {
      const std::string explained = ExplainPcscResult(answer.data());
      if (!explained.empty()) out << " " << explained;
    }
    out << "\n" << std::flush;
  }
  return bad;
}

MainFunction LoadModule(const char* path) {
  // RTLD_LOCAL keeps the module's symbols out of the global scope; the handle is never closed, so
  // MainFun stays callable.
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::cerr << "cannot load " << path << ": " << dlerror() << "\n";
    return nullptr;
  }
  auto mainFun = CORVANE_FIND_ENTRY(module, MainFun);
  if (mainFun == nullptr) std::cerr << path << " has no MainFun\n";
  return mainFun;
}

}  // namespace corvane
