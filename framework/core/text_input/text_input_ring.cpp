// The input-character ring: 1,025 slots, one always free.
#include "core/base/charset_state.h"
#include "core/base/string_utils.h"
#include "core/text_input/text_input.h"
#include "core/text_input/text_input_state.h"

namespace {

struct EditKey {
  BYTE virtualKey;
  unsigned char controlCode;
};

constexpr EditKey kEditKeyCharTable[] = {
    {VK_DELETE, 0x10}, {VK_LEFT, 0x1D}, {VK_RIGHT, 0x1C}, {VK_UP, 0x1E},   {VK_DOWN, 0x1F},
    {VK_HOME, 0x1A},   {VK_END, 0x19},  {VK_PRIOR, 0x17}, {VK_NEXT, 0x15},
};

int NextSlot(int index) { return (index + 1) % kInputRingSlots; }

// One slot is always left empty so that read == write means empty and not full. With read 5 and
// write 5 this gives (5 - 5 - 1 + 1025) % 1025 = 1024 free slots; with read 0 and write 1024 it
// gives 0.
int FreeSlots() {
  const TextInputState& state = TextInput();
  return (state.ringRead - state.ringWrite - 1 + kInputRingSlots) % kInputRingSlots;
}

}  // namespace

int PushInputChar(unsigned char byte) {
  TextInputState& state = TextInput();
  // The ring is full when the next write slot would reach the read index; the byte is dropped and
  // -1 returned.
  if (NextSlot(state.ringWrite) == state.ringRead) return -1;
  state.ring[state.ringWrite] = byte;
  state.ringWrite = NextSlot(state.ringWrite);
  return 0;
}

int PushInputText(const char* text, int length) {
  for (int at = 0; at < length;) {
    // A lead byte counts as two only when another byte follows it in the text; a lead byte in the
    // last position is pushed alone.
    const int size = at + 1 < length && IsLeadByte(&text[at], GetCharSetClass()) ? 2 : 1;
    // A character goes in whole or not at all, so the ring never holds half of one pushed here.
    if (size > FreeSlots()) return -1;
    for (int byte = 0; byte < size; ++byte) PushInputChar(static_cast<unsigned char>(text[at + byte]));
    at += size;
  }
  return 0;
}

void PushTypedByte(unsigned char byte) {
  TextInputState& state = TextInput();
  // This is the second message of a pair; the held byte is cleared first. If fewer than two slots
  // are free, both bytes are lost, as the -1 from PushInputText is ignored.
  if (state.typedLeadByte != 0) {
    const char character[2] = {static_cast<char>(state.typedLeadByte), static_cast<char>(byte)};
    state.typedLeadByte = 0;
    PushInputText(character, 2);
  } else if (IsLeadByte(&byte, GetCharSetClass())) {
    state.typedLeadByte = byte;
  } else {
    PushInputChar(byte);
  }
}

// out must hold two bytes. With take 0 the character is only peeked at and the read index stays
// put.
int TakeInputChar(unsigned char out[2], int take) {
  TextInputState& state = TextInput();
  const int start = state.ringRead;
  if (start == state.ringWrite) return 0;
  int read = start;
  out[0] = state.ring[read];
  read = NextSlot(read);
  int count = 1;
  // Bytes from the edit-key table are always single, even where the lead-byte test would claim
  // them.
  if (!IsEditControlChar(out[0]) && IsLeadByte(&out[0], GetCharSetClass())) {
    // The second byte has not arrived yet: wait for it.
    if (read == state.ringWrite) return 0;
    out[1] = state.ring[read];
    read = NextSlot(read);
    count = 2;
  }
  // The read index moves only once a whole character is available, so a lone lead byte stays for
  // the next call.
  if (take) state.ringRead = read;
  return count;
}

int IsEditControlChar(unsigned char byte) {
  for (const EditKey& key : kEditKeyCharTable) {
    if (key.controlCode == byte) return 1;
  }
  return 0;
}

// Keys not in the table give 0.
int FindEditKeyChar(WPARAM virtualKey) {
  for (const EditKey& key : kEditKeyCharTable) {
    if (key.virtualKey == virtualKey) return key.controlCode;
  }
  return 0;
}
