#pragma once

#include <cstdint>

namespace corvane {

// Rijndael in its general form: keys and blocks of 16, 24 or 32 bytes. Only enciphering is
// needed; bad use is reported by std::exception with fixed texts that callers rely on.
class CRijndael {
 public:
  enum Mode { ECB = 0, CBC = 1, CFB = 2 };

  CRijndael() = default;
  virtual ~CRijndael() = default;

  void MakeKey(const char* key, const char* chain, int keyLength, int blockSize);
  void EncryptBlock(const char* in, char* result);
  void Encrypt(const char* in, char* result, std::size_t n, int mode = ECB);

 private:
  static constexpr int kMaxRounds = 14;
  static constexpr int kMaxColumns = 8;
  static constexpr int kMaxBlock = 32;

  bool keySet_ = false;
  std::uint32_t encryptKeys_[kMaxRounds + 1][kMaxColumns] = {};
  int keyLength_ = 0;
  int blockSize_ = 0;
  int rounds_ = 0;
  char initialChain_[kMaxBlock] = {};
  char chain_[kMaxBlock] = {};
};

}  // namespace corvane
