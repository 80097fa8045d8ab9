// ProcessTextInput: the queued characters and edit codes applied to the
// active handle's edit buffer.
#include <cstring>

#include "core/base/tracked_allocator.h"
#include "core/input/input_devices.h"
#include "core/text_input/text_input.h"
#include "core/text_input/text_input_state.h"
#include "platform/dinput.h"

namespace {

// Edit keys arrive as these single control bytes, with size 1, in the same ring as typed text.
constexpr unsigned char kCopy = 0x03;
constexpr unsigned char kBackSpace = 0x08;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kEnter = 0x0D;
constexpr unsigned char kDelete = 0x10;
constexpr unsigned char kPaste = 0x16;
constexpr unsigned char kCut = 0x18;
constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kRight = 0x1C;
constexpr unsigned char kLeft = 0x1D;
constexpr unsigned char kUp = 0x1E;
constexpr unsigned char kDown = 0x1F;
constexpr unsigned char kHome = 0x1A;
constexpr unsigned char kEnd = 0x19;
constexpr unsigned char kPageUp = 0x17;
constexpr unsigned char kPageDown = 0x15;

// A selection exists only with an anchor set and a non-empty span; a Shift move that goes nowhere
// leaves start equal to end, which is no selection.
bool HasSelection(const TextInputRecord& record) {
  return record.selectionStart >= 0 && record.selectionStart != record.selectionEnd;
}

void RemoveBytes(TextInputRecord& record, int start, int end) {
  // The tail moves together with its terminating NUL (length - end + 1 bytes).
  std::memmove(record.buffer + start, record.buffer + end, static_cast<size_t>(record.length - end + 1));
  record.length -= end - start;
  // A cursor after the removed span shifts left by its width; a cursor inside it lands on start.
  // For example, removing [3,5) moves a cursor at 8 to 6 and a cursor at 4 to 3.
  if (record.cursor > end) {
    record.cursor -= end - start;
  } else if (record.cursor > start) {
    record.cursor = start;
  }
  if (record.displayStart > record.length) record.displayStart = record.length;
}

void CopySelection(const TextInputRecord& record) {
  if (!HasSelection(record)) return;
  // The selection may run backward (Shift+Left), so the smaller end is the start.
  const int start = record.selectionStart < record.selectionEnd ? record.selectionStart : record.selectionEnd;
  const int size =
      record.selectionStart < record.selectionEnd ? record.selectionEnd - start : record.selectionStart - start;
  // One extra byte holds the terminating NUL.
  auto* text = static_cast<char*>(TrackedAlloc(static_cast<size_t>(size) + 1, "", 0));
  if (text == nullptr) return;
  std::memcpy(text, record.buffer + start, static_cast<size_t>(size));
  text[size] = '\0';
  WriteClipboardText(text);
  TrackedFree(text);
}

void PasteClipboard() {
  // The first call with a null buffer asks only for the size; the second reads, and 0 means
  // success.
  const int size = ReadClipboardText(nullptr);
  if (size <= 0) return;
  auto* text = static_cast<char*>(TrackedAlloc(static_cast<size_t>(size), "", 0));
  if (text == nullptr) return;
  // Pasted text goes into the input ring, not the buffer, so each character passes the same
  // filters and room rules as typed ones in this same ProcessTextInput loop.
  if (ReadClipboardText(text) == 0) PushInputText(text, static_cast<int>(std::strlen(text)));
  TrackedFree(text);
}

// Moves the cursor; with Shift held the selection runs from where it was.
void MoveCursor(TextInputRecord& record, int to) {
  // Shift is read from the keyboard state when the code is processed.
  if (IsKeyDown(D_DIK_LSHIFT) || IsKeyDown(D_DIK_RSHIFT)) {
    // The anchor is kept from the first shifted move, so repeated Shift moves extend the same
    // selection.
    if (record.selectionStart < 0) record.selectionStart = record.cursor;
    record.selectionEnd = to;
  } else {
    // A move without Shift drops any selection.
    record.selectionStart = -1;
    record.selectionEnd = -1;
  }
  record.cursor = to;
}

bool Refused(const TextInputRecord& record, const unsigned char* character, int size) {
  // Digits-only takes nothing but the single bytes '0' to '9'.
  if (record.digitsOnly && (size != 1 || character[0] < '0' || character[0] > '9')) return true;
  if (record.singleByteOnly && size == 2) return true;
  // A character wider than the whole input could never be made room for.
  return size > record.maxLength;
}

void InsertCharacter(TextInputRecord& record, const unsigned char* character, int size) {
  // A refused character is dropped before the selection is touched, so the selection survives it.
  if (Refused(record, character, size)) return;
  // Typing replaces the selection.
  DeleteInputSelection(&record);
  // Room is made by dropping the text's last characters.
  while (record.length + size > record.maxLength) {
    // Each pass removes the last whole character. For example, with maxLength 5, "abcde" and the
    // cursor at 2, inserting a 2-byte character removes 'e' and 'd' and leaves the cursor at 2.
    RemoveBytes(record, PreviousCharStart(record.buffer, record.length), record.length);
  }
  // The tail, with its NUL, opens a gap of size bytes at the cursor.
  std::memmove(record.buffer + record.cursor + size, record.buffer + record.cursor,
               static_cast<size_t>(record.length - record.cursor + 1));
  std::memcpy(record.buffer + record.cursor, character, static_cast<size_t>(size));
  record.length += size;
  record.cursor += size;
}

void ApplyCharacter(TextInputRecord& record, const unsigned char* character, int size) {
  // Double-byte characters are never edit codes.
  if (size == 2) {
    InsertCharacter(record, character, size);
    return;
  }
  switch (character[0]) {
    case kCopy: CopySelection(record); break;
    case kCut:
      CopySelection(record);
      // Cut is a copy followed by deleting the selection.
      DeleteInputSelection(&record);
      break;
    case kPaste: PasteClipboard(); break;
    case kBackSpace:
      if (HasSelection(record)) {
        DeleteInputSelection(&record);
      } else if (record.cursor > 0) {
        // Backspace removes the whole character before the cursor, one or two bytes.
        RemoveBytes(record, PreviousCharStart(record.buffer, record.cursor), record.cursor);
      }
      break;
    case kDelete:
      if (HasSelection(record)) {
        DeleteInputSelection(&record);
      } else if (record.cursor < record.length) {
        // Delete removes the whole character at the cursor.
        RemoveBytes(record, record.cursor, record.cursor + TextCharSize(record.buffer, record.cursor));
      }
      break;
    case kEnter:
    case kTab:
    case kUp:
    // Setting ended stops the loop in ProcessTextInput; characters still in the ring stay queued.
    case kDown: record.ended = 1; break;
    case kEscape:
      // Without escapeCancels, Escape is ignored.
      if (record.escapeCancels) {
        record.ended = 1;
        record.cancelled = 1;
      }
      break;
    // At cursor 0, PreviousCharStart returns 0, so the cursor stays, but the Shift rule still sets
    // or clears the selection.
    case kLeft: MoveCursor(record, PreviousCharStart(record.buffer, record.cursor)); break;
    case kRight:
      if (record.cursor < record.length) {
        MoveCursor(record, record.cursor + TextCharSize(record.buffer, record.cursor));
      } else {
        // At the end the cursor cannot move, but the call still sets or clears the selection.
        MoveCursor(record, record.cursor);
      }
      break;
    case kHome: MoveCursor(record, 0); break;
    case kEnd: MoveCursor(record, record.length); break;
    // A one-line input has no pages; the codes are edit keys, never text.
    case kPageUp:
    case kPageDown: break;
    // Every other byte, control bytes included, is inserted as text.
    default: InsertCharacter(record, character, size); break;
  }
}

}  // namespace

int ProcessTextInput() {
  TextInputState& state = TextInput();
  // IME reset steps run first, even when no handle is active.
  RunImeResetSteps();
  if (state.activeHandle == -1) return 0;
  TextInputRecord* record = FindTextInputRecord(state.activeHandle);
  // A stale active handle gives -1.
  if (record == nullptr) return -1;
  // An ended input takes nothing, and the ring keeps its characters.
  if (record->ended) return 0;
  // The composition is trimmed to the room left in the buffer before new characters arrive.
  if (state.ime.composing) LimitImeComposition(*record);
  unsigned char character[2];
  int size;
  // TakeInputChar with take 1 removes what it returns. 0 means the ring is empty or holds a lead
  // byte still waiting for its second byte.
  while (!record->ended && (size = TakeInputChar(character, 1)) != 0) {
    // Every processed character shows the cursor again.
    ResetInputCursorBlink();
    ApplyCharacter(*record, character, size);
  }
  return 0;
}
