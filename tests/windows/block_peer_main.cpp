// Another process on the shared block, for the adapter's tests: block_peer NAME EXPECTED WRITTEN
// reads OptionData1 and ImprtAccnt takes WRITTEN; exit 0 when OptionData1 held EXPECTED, 2 when not,
// 1 when the block could not be had.
#include <string>

#include "core/shared_block.h"
#include "platform/windows/win32_shared_block.h"

int main(int argc, char** argv) {
  if (argc != 4) return 1;
  const std::string name = argv[1];
  corvane::Win32SharedBlock storage(std::wstring(name.begin(), name.end()));
  if (!storage.Available()) return 1;
  corvane::SharedBlock block(storage);
  const bool expected = block.ReadText(corvane::slot::kOptionData1) == argv[2];
  block.WriteText(corvane::slot::kImprtAccnt, argv[3]);
  return expected ? 0 : 2;
}
