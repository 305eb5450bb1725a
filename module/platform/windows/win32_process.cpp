#include "platform/windows/win32_process.h"

#include <windows.h>

#include "core/text_codec.h"

namespace corvane {

std::string Win32HostProcess::ExecutablePath() {
  // A path may be longer than MAX_PATH; Windows' own limit is 32767 characters.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::u16string path(size, u'\0');
    const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()), size);
    if (length == 0) return {};
    if (length < size) {
      path.resize(length);
      return Utf16ToAnsi(path);
    }
  }
  return {};
}

}  // namespace corvane
