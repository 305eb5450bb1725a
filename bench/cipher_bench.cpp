// ECB throughput of our cipher and of libmcrypt's, 16-byte key and 32-byte block, in one run.
#include <benchmark/benchmark.h>
#include <mcrypt.h>

#include <vector>

#include "crypto/rijndael.h"

namespace {

// Each iteration encrypts 64 KiB, so SetBytesProcessed reports iterations times 65536 bytes.
constexpr std::size_t kBytes = 64 * 1024;

void OurRijndael(benchmark::State& state) {
  corvane::CRijndael cipher;
  // Fifteen characters plus the terminating zero fill exactly the 16 key bytes.
  const char key[16] = "0123456789abcde";
  const char chain[32] = {};
  cipher.MakeKey(key, chain, 16, 32);
  std::vector<char> in(kBytes, 'x'), out(kBytes);
  for (auto _ : state) {
    // Input and output are separate buffers, so every round encrypts the same plaintext.
    cipher.Encrypt(in.data(), out.data(), kBytes, corvane::CRijndael::ECB);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(OurRijndael);

void McryptRijndael256(benchmark::State& state) {
  MCRYPT module = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
  char key[16] = "0123456789abcde";
  mcrypt_generic_init(module, key, 16, nullptr);
  std::vector<char> data(kBytes, 'x');
  for (auto _ : state) {
    // mcrypt encrypts in place, so each round encrypts the previous round's output.
    mcrypt_generic(module, data.data(), static_cast<int>(kBytes));
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  // Cleanup runs after the timed loop, so it does not count in the measurement.
  mcrypt_generic_deinit(module);
  mcrypt_module_close(module);
}
BENCHMARK(McryptRijndael256);

}  // namespace

BENCHMARK_MAIN();
