// The test PIN-pad reader's structure handling: any bytes, as a verify or a modify structure, and
// digits placed into a command exactly as long as the structure's template (the address sanitizer
// catches a write past it).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/pinpad_reader/pin_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int operation = data[0] & 1;
  const std::size_t digitsCount = data[1] % 20;
  data += 2;
  size -= 2;
  std::string digits;
  for (std::size_t i = 0; i < digitsCount && i < size; ++i) digits.push_back(static_cast<char>('0' + data[i] % 10));
  const std::vector<std::uint8_t> structure(data, data + size);
  pin_request request{};
  if (pin_request_parse(structure.data(), structure.size(), operation, &request) != 0) return 0;
  std::vector<std::uint8_t> command(request.apdu, request.apdu + request.apdu_length);
  for (std::size_t offset : {std::size_t{0}, std::size_t{request.offset_current}, std::size_t{request.offset_new}})
    pin_request_place(&request, digits.c_str(), offset, command.data());
  return 0;
}
