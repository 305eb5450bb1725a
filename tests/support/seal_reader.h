#pragma once

#include <mcrypt.h>

#include <string>
#include <vector>

#include "build_settings.h"

namespace corvane::testing {

// What the bank's side does with OptionData1: Rijndael with a 128-bit key and a 256-bit block in ECB,
// here libmcrypt's, an implementation independent of ours.
inline std::string Unseal(const std::string& hex) {
  std::vector<char> data;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) data.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  std::string key = std::string(settings::kSealKeyConstant).substr(7, 16);
  MCRYPT module = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
  mcrypt_generic_init(module, key.data(), 16, nullptr);
  mdecrypt_generic(module, data.data(), static_cast<int>(data.size()));
  mcrypt_generic_deinit(module);
  mcrypt_module_close(module);
  return std::string(data.begin(), data.end());
}

}  // namespace corvane::testing
