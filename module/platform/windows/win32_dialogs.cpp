/*
 * Windows dialog service: forms and the countdown return kNotShown without opening any window, and
 * messages appear in a task-modal message box.
 */
#include "platform/windows/win32_dialogs.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "core/text_codec.h"

namespace corvane {

int Win32Dialogs::RunForm(FormController&) { return kNotShown; }

int Win32Dialogs::RunCountdown(CountdownWindow&) { return kNotShown; }

void Win32Dialogs::ShowMessage(const std::string& caption, const std::string& text) {
  // MessageBoxW takes UTF-16, and on Windows char16_t and wchar_t have the same width.
  const std::u16string wideCaption = Utf8ToUtf16(caption), wideText = Utf8ToUtf16(text);
  MessageBoxW(GetActiveWindow(), reinterpret_cast<const wchar_t*>(wideText.c_str()),
              reinterpret_cast<const wchar_t*>(wideCaption.c_str()), MB_OK | MB_TASKMODAL);
}

}  // namespace corvane
