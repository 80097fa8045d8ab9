// Reading and writing the clipboard's text.
#include <cstring>

#include "WqLib.h"
#include "core/window/window_system_state.h"
#include "platform/windows.h"

// Used in two calls: a null buffer returns the block size + 1 to size a buffer, then a buffer gets
// the text and 0. It returns -1 when the clipboard can't be opened, holds no CF_TEXT or won't
// lock.
int ReadClipboardText(char* buffer) {
  if (!OpenClipboard(WindowSystem().mainWindow)) return -1;
  int result = -1;
  if (IsClipboardFormatAvailable(CF_TEXT)) {
    HANDLE block = GetClipboardData(CF_TEXT);
    const char* text = block != nullptr ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (text != nullptr) {
      // The block need not be terminated: never read past it. The caller
      // sized its buffer as block size + 1, which always fits.
      const std::size_t blockSize = GlobalSize(block);
      if (buffer != nullptr) {
        // length is at most blockSize, so the terminator always lands inside a buffer of blockSize
        // + 1 bytes.
        const std::size_t length = strnlen(text, blockSize);
        std::memcpy(buffer, text, length);
        buffer[length] = '\0';
        result = 0;
      } else {
        // This counts the whole block plus a terminator, which may be more than the text needs.
        result = static_cast<int>(blockSize) + 1;
      }
      GlobalUnlock(block);
    }
  }
  // Reached on every path once the clipboard is open.
  CloseClipboard();
  return result;
}

int WriteClipboardText(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  // The block is freed here only on failure; once SetClipboardData succeeds, it is no longer freed
  // here.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return -1;
  char* data = static_cast<char*>(GlobalLock(block));
  if (data == nullptr) {
    GlobalFree(block);
    return -1;
  }
  std::memcpy(data, text, size);
  GlobalUnlock(block);
  if (!OpenClipboard(WindowSystem().mainWindow)) {
    GlobalFree(block);
    return -1;
  }
  // This drops all formats the clipboard held before the text is set.
  EmptyClipboard();
  const bool stored = SetClipboardData(CF_TEXT, block) != nullptr;
  if (!stored) GlobalFree(block);
  CloseClipboard();
  return stored ? 0 : -1;
}
