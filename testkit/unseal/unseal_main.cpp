// The bank's side of OptionData1, for demonstrations: deciphers it with libmcrypt's Rijndael (128-bit
// key, 256-bit block, ECB), an implementation independent of the module's, using this build's key.
#include <mcrypt.h>

#include <cstdio>
#include <string>
#include <vector>

#include "build_settings.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).size() % 64 != 0) {
    std::fprintf(stderr, "usage: unseal OPTIONDATA1_HEX (a multiple of 64 hexadecimal digits)\n");
    return 2;
  }
  const std::string hex = argv[1];
  std::vector<char> data;
  for (std::size_t i = 0; i < hex.size(); i += 2) data.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  std::string key = std::string(corvane::settings::kSealKeyConstant).substr(7, 16);
  MCRYPT module = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
  if (module == MCRYPT_FAILED || mcrypt_generic_init(module, key.data(), 16, nullptr) < 0) {
    std::fprintf(stderr, "libmcrypt has no rijndael-256\n");
    return 1;
  }
  mdecrypt_generic(module, data.data(), static_cast<int>(data.size()));
  mcrypt_generic_deinit(module);
  mcrypt_module_close(module);
  std::printf("%.*s\n", static_cast<int>(data.size()), data.data());
  return 0;
}
