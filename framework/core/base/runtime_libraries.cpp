// Loading the run-time libraries and reading their entry points.
#include "core/base/runtime_libraries.h"

#include <cstring>
#include <initializer_list>

namespace {

// Room for the longest entry list: ws2_32 uses 21 of the 24 slots, and the unused slots stay null,
// which ends the list.
constexpr int kMaxEntries = 24;

// One library's file name and the names of the entry points read from it, index-aligned with
// LoadedLibrary::entries.
struct LibraryTable {
  const char* fileName;
  const char* entryNames[kMaxEntries];
};

// Order and names as the libraries are loaded; a table ends at the first null.
constexpr LibraryTable kLibraries[kRuntimeLibraryCount] = {
    {"ws2_32.dll",
     {"WSAGetLastError", "WSAStartup",  "WSACleanup", "WSAAsyncSelect", "gethostbyaddr", "gethostbyname", "gethostname",
      "ntohs",           "htons",       "connect",    "socket",         "send",          "sendto",        "recvfrom",
      "accept",          "closesocket", "shutdown",   "listen",         "bind",          "inet_addr",     "recv"}},
    {"Imm32.dll",
     {"ImmGetContext", "ImmReleaseContext", "ImmGetOpenStatus", "ImmGetConversionStatus", "ImmNotifyIME",
      "ImmSetOpenStatus", "ImmGetCandidateListA", "ImmGetCompositionStringA", "ImmSetCompositionStringA"}},
    {"winmm.dll",
     {"timeSetEvent", "timeKillEvent", "timeBeginPeriod", "timeEndPeriod", "timeGetTime", "timeGetDevCaps",
      "joyGetPosEx", "joyGetDevCapsA", "mciSendCommandA"}},
    {"ole32.dll",
     {"CoCreateInstance", "CoTaskMemAlloc", "CoTaskMemFree", "CoInitialize", "CoFreeUnusedLibraries",
      "CoUninitialize"}},
    {"comctl32.dll", {"InitCommonControls"}},
    {"dwmapi.dll", {"DwmEnableComposition"}},
    {"User32.dll", {"WINNLSEnableIME"}},
};

// What loading produced: the module handle and, at the same index as each name in kLibraries, that
// entry's address or null.
struct LoadedLibrary {
  HMODULE module;
  FARPROC entries[kMaxEntries];
};

// Indexed by RuntimeLibrary and zero at start, so every handle and entry is null until a load.
LoadedLibrary g_loaded[kRuntimeLibraryCount];

// A second call for a loaded library does nothing. A failed load leaves the module null, so a
// later call tries again. Names the library lacks get null from GetProcAddress.
void LoadLibraryEntries(RuntimeLibrary library) {
  LoadedLibrary& loaded = g_loaded[library];
  if (loaded.module != nullptr) return;
  loaded.module = LoadLibraryA(kLibraries[library].fileName);
  if (loaded.module == nullptr) return;
  const char* const* names = kLibraries[library].entryNames;
  for (int i = 0; i < kMaxEntries && names[i] != nullptr; ++i) {
    loaded.entries[i] = GetProcAddress(loaded.module, names[i]);
  }
}

}  // namespace

void LoadEarlyRuntimeLibraries() {
  for (RuntimeLibrary library : {kRuntimeWs2_32, kRuntimeImm32, kRuntimeWinmm, kRuntimeOle32, kRuntimeComctl32}) {
    LoadLibraryEntries(library);
  }
}

void LoadLateRuntimeLibraries() {
  LoadLibraryEntries(kRuntimeDwmapi);
  LoadLibraryEntries(kRuntimeUser32);
}

// Frees the late pair first, then the early libraries. Each slot is zeroed, so a later load starts
// over and lookups give null in between.
void FreeRuntimeLibraries() {
  for (RuntimeLibrary library : {kRuntimeDwmapi, kRuntimeUser32, kRuntimeWs2_32, kRuntimeImm32, kRuntimeWinmm,
                                 kRuntimeOle32, kRuntimeComctl32}) {
    LoadedLibrary& loaded = g_loaded[library];
    if (loaded.module != nullptr) FreeLibrary(loaded.module);
    loaded = LoadedLibrary{};
  }
}

// Linear search of the table by exact name. A name not listed, or a library not loaded, gives
// null, because its entries stay zero.
FARPROC FindRuntimeEntry(RuntimeLibrary library, const char* name) {
  const char* const* names = kLibraries[library].entryNames;
  for (int i = 0; i < kMaxEntries && names[i] != nullptr; ++i) {
    if (std::strcmp(names[i], name) == 0) return g_loaded[library].entries[i];
  }
  return nullptr;
}
