// The browser benchmark's other half: a property read and a signed login (with its input and its
// outputs) straight through MainFun of the module, against the card in pcscd's virtual reader. Prints
// the medians in milliseconds as JSON. With PAUSE_MS, each login starts after that pause (as a page's
// login starts after the round trip before it), else at once after the verification before it.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using MainFunction = std::int32_t (*)(char**, std::int32_t, char*, std::uint32_t*);
MainFunction mainFun = nullptr;

std::string Call(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  char out[1096] = {};
  std::uint32_t length = 0;
  mainFun(argv.data(), static_cast<std::int32_t>(argv.size()), out, &length);
  return out;
}

double MedianMs(int rounds, const std::function<void(int)>& prepare, const std::function<void()>& action) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    prepare(i);
    const auto start = std::chrono::steady_clock::now();
    action();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: mainfun_rounds MODULE.so READER [PAUSE_MS]\n");
    return 2;
  }
  const std::chrono::duration<double, std::milli> pause(argc == 4 ? std::strtod(argv[3], nullptr) : 0.0);
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr || (mainFun = reinterpret_cast<MainFunction>(dlsym(module, "MainFun"))) == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  Call({"mth", "ConnectReader"});
  Call({"set", "baReaderName", argv[2]});
  if (Call({"mth", "ConnectCard", "https://ebank.corvane.example/"}) != "0") return 1;
  Call({"set", "bPq", "16"});
  Call({"set", "baBuf", "1234"});
  if (Call({"mth", "VerifyPIN"}) != "0") return 1;
  const double get = MedianMs(300, [](int) {}, [] { Call({"get", "versionID"}); });
  int code = 50000000;
  const double login = MedianMs(
      50,
      [&pause](int) {
        // Each signature spends the PIN's permit: verify again first, untimed.
        Call({"set", "baBuf", "1234"});
        Call({"mth", "VerifyPIN"});
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
      },
      [&code] {
        // The login with its input and its outputs, as a page has it.
        Call({"set", "FdChkCode", std::to_string(code++)});
        if (Call({"mth", "GenLoginData"}) != "0") std::fprintf(stderr, "GenLoginData failed\n");
        for (const char* output : {"TAC", "PCode", "OptionData1"}) Call({"get", output});
      });
  Call({"mth", "DisConnectCard"});
  std::printf("{\"get_ms\": %.3f, \"login_ms\": %.3f}\n", get, login);
  return 0;
}
