// Text-input handles: slots of edit buffers, made, found and deleted, and
// text input's start-up.
#include <cstring>
#include <utility>

#include "WqLib.h"
#include "core/base/charset_state.h"
#include "core/base/string_utils.h"
#include "core/base/tracked_allocator.h"
#include "core/text_input/text_input.h"
#include "core/text_input/text_input_state.h"

namespace {

// The same layout as network handles, with kind 0x38000000. It differs from 0x30000000 in bit 27,
// so a handle of one kind is rejected by the other's lookup.
constexpr int kHandleKind = 0x38000000;
constexpr int kHandleKindMask = 0x78000000;
constexpr std::uint32_t kCheckMask = 0x7FF;
constexpr int kIndexMask = 0xFFFF;
constexpr int kBlinkIntervalMs = 500;

TextInputState g_textInput;

int HandleOf(const TextInputRecord& record, int index) {
  // For example, check 3 in slot 2 gives 0x38030002.
  return kHandleKind | static_cast<int>(record.check << 16) | index;
}

bool AnyHandleInUse() {
  for (const TextInputRecord& record : g_textInput.handles) {
    if (record.inUse) return true;
  }
  return false;
}

}  // namespace

TextInputState& TextInput() { return g_textInput; }

TextInputRecord* FindTextInputRecord(int handle) {
  // Negative handles, -1 included, and other kinds are rejected first.
  if (handle < 0 || (handle & kHandleKindMask) != kHandleKind) return nullptr;
  const int index = handle & kIndexMask;
  if (index >= kTextInputSlots) return nullptr;
  TextInputRecord& record = g_textInput.handles[index];
  // A freed slot (inUse 0) or a different check turns a stale handle away.
  if (!record.inUse || record.check != ((static_cast<std::uint32_t>(handle) >> 16) & kCheckMask)) {
    return nullptr;
  }
  return &record;
}

int TextCharSize(const char* text, int at) {
  // A character is two bytes only when its lead byte is followed by a non-NUL byte, so a lone lead
  // byte before the terminator counts as one and scans never step past the NUL.
  return text[at] != '\0' && IsLeadByte(&text[at], GetCharSetClass()) && text[at + 1] != '\0' ? 2 : 1;
}

// The scan starts from 0 because a trail byte can look like a lead byte. For example, with "a"
// then a 2-byte character then "b", at 3 gives 1, and at 0 gives 0.
int PreviousCharStart(const char* text, int at) {
  int start = 0;
  for (int next = 0; next < at; next += TextCharSize(text, next)) start = next;
  return start;
}

void DeleteInputSelection(TextInputRecord* record) {
  if (record->selectionStart < 0) return;
  int start = record->selectionStart;
  int end = record->selectionEnd;
  if (start > end) std::swap(start, end);
  // Only the tail bytes move; the NUL is written afresh at the new length.
  std::memmove(record->buffer + start, record->buffer + end, static_cast<size_t>(record->length - end));
  record->length -= end - start;
  record->buffer[record->length] = '\0';
  // The cursor lands at the start of the removed span, whichever way the selection ran.
  record->cursor = start;
  record->selectionStart = -1;
  record->selectionEnd = -1;
  if (record->displayStart > record->length) record->displayStart = record->length;
}

void ResetInputCursorBlink() {
  // The blink timer restarts, so the cursor stays visible for a full interval after input.
  g_textInput.blinkTime = GetTimeMs();
  g_textInput.cursorVisible = 1;
}

int MakeTextInputHandle(int maxLength, int escapeCancels, int singleByteOnly, int digitsOnly) {
  // Lengths below 1 are refused.
  if (maxLength < 1) return -1;
  int index = 0;
  while (index < kTextInputSlots && g_textInput.handles[index].inUse) ++index;
  if (index == kTextInputSlots) return -1;
  // The buffer has maxLength + 1 zeroed bytes, so it starts as a terminated empty string.
  auto* buffer = static_cast<char*>(TrackedAllocZero(static_cast<size_t>(maxLength) + 1, "", 0));
  if (buffer == nullptr) return -1;
  TextInputRecord& record = g_textInput.handles[index];
  // The slot is reset to defaults before any field is set.
  record = TextInputRecord{};
  record.inUse = 1;
  record.check = g_textInput.nextCheck++ & kCheckMask;
  record.maxLength = maxLength;
  record.selectionStart = -1;
  record.selectionEnd = -1;
  record.buffer = buffer;
  record.escapeCancels = escapeCancels != 0;
  record.singleByteOnly = singleByteOnly != 0;
  record.digitsOnly = digitsOnly != 0;
  return HandleOf(record, index);
}

int SetActiveTextInputHandle(int handle) {
  // -1 is accepted and means no active handle.
  if (handle != -1 && FindTextInputRecord(handle) == nullptr) return -1;
  g_textInput.activeHandle = handle;
  return 0;
}

int DeleteTextInputHandle(int handle) {
  TextInputRecord* record = FindTextInputRecord(handle);
  if (record == nullptr) return -1;
  // The buffer is freed before the record is reset, which clears inUse and the check.
  TrackedFree(record->buffer);
  *record = TextInputRecord{};
  // Deleting the active handle leaves no handle active.
  if (g_textInput.activeHandle == handle) g_textInput.activeHandle = -1;
  // When the last handle goes, the input method is disabled.
  if (!AnyHandleInUse()) SetImeEnabled(0);
  return 0;
}

int DeleteAllTextInputHandles() {
  for (int index = 0; index < kTextInputSlots; ++index) {
    TextInputRecord& record = g_textInput.handles[index];
    if (!record.inUse) continue;
    // The handle is rebuilt from the record, so the lookup in DeleteTextInputHandle accepts it.
    DeleteTextInputHandle(HandleOf(record, index));
  }
  // Candidates are released even when no handle was in use.
  ReleaseImeCandidates();
  return 0;
}

int InitTextInput() {
  LogWrite("文字コードバッファの初期化を行います... ");
  ReleaseImeCandidates();
  // nextCheck survives re-initialisation, so a handle issued before it does not match a later
  // record until the 11-bit check wraps.
  const std::uint32_t nextCheck = g_textInput.nextCheck;
  g_textInput = TextInputState{};
  g_textInput.nextCheck = nextCheck;
  g_textInput.activeHandle = -1;
  g_textInput.blinkInterval = kBlinkIntervalMs;
  g_textInput.cursorVisible = 1;
  LogWrite("完了しました\n");
  return 0;
}
