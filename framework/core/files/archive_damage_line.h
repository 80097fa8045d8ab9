// The one line per archive that tells a person which archive could not be
// opened and what is wrong with it, however often the archive is tried.
#pragma once

#include "platform/wintypes.h"

enum ArchiveDamage : int {
  kArchiveEmpty,        // a file of 0 bytes
  kArchiveNotWqa,       // no archive magic under the key: another file, or another key
  kArchiveNewerFormat,  // a format version this reader does not know
  kArchiveCut,          // header or tables cut short or pointing outside the file
};

// On the debugger output, the first time this archive is refused.
void TellDamagedArchive(const char* path, ArchiveDamage damage, DWORD size);
