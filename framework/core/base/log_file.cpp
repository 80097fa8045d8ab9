// Writing the log: its path, line prefixes and indentation, the file and the debugger echo.
#include "core/base/log_file.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/charset_state.h"
#include "core/base/log_file_failure.h"
#include "core/base/string_utils.h"
#include "core/base/tracked_allocator.h"
#include "platform/mmsystem.h"
#include "platform/windows.h"

namespace {

constexpr std::size_t kLocalConversionLimit = 255;
constexpr std::size_t kFormatBufferSize = 1024;

// Where a piece of the log leaves its line: at a line's start; waiting for
// the rest of its line, when it ends in a space ("初期化... "); or after a
// message whole without its line end, which the next message must not run
// on from on the debugger output.
enum PieceEnd { kAtLineStart, kAwaitingRest, kAfterWholeMessage };

PieceEnd PieceEndOf(const char* piece, std::size_t length) {
  if (length == 0) return kAtLineStart;
  const char last = piece[length - 1];
  return last == '\n' ? kAtLineStart : last == ' ' ? kAwaitingRest : kAfterWholeMessage;
}

struct LogState {
  int disabled = 0;
  int dateNamedFile = 0;
  int timeStampOff = 0;
  char folder[MAX_PATH] = "";
  char fileName[64] = "Log.txt";
  // Lines go to the debugger output only, the file is left as it is.
  int fileWithheld = 0;
  int indent = 0;
  int midLine = 0;
  // Set while a line goes to the file alone.
  int echoWithheld = 0;
  PieceEnd echo = kAtLineStart;
  DWORD startTime = 0;
};

LogState g_log;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// True when the folder's last character is a path separator; the scan steps
// over double-byte characters so that a trail byte 0x5C is not taken for one.
bool EndsWithSeparator(const char* folder) {
  const int charSetClass = GetCharSetClass();
  bool lastIsSeparator = false;
  for (const char* p = folder; *p != '\0';) {
    if (IsLeadByte(p, charSetClass) && p[1] != '\0') {
      lastIsSeparator = false;
      p += 2;
    } else {
      lastIsSeparator = IsSeparator(*p);
      p += 1;
    }
  }
  return lastIsSeparator;
}

void BuildLogPath(char* path, std::size_t size) {
  FormatString(path, size, "%s%s%s", g_log.folder, EndsWithSeparator(g_log.folder) ? "" : "\\", g_log.fileName);
}

// Copies text to out, turning each bare line feed into CR LF. Double-byte
// characters are stepped over so a trail byte is never taken for a line
// feed. At the first line feed that already has its CR the text is taken as
// converted and the rest is copied unchanged. out holds 2 * length + 1 bytes.
// Returns the converted length.
std::size_t ConvertLineFeeds(const char* text, std::size_t length, char* out) {
  const int charSetClass = GetCharSetClass();
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < length) {
    if (IsLeadByte(text + i, charSetClass) && i + 1 < length) {
      out[o++] = text[i++];
      out[o++] = text[i++];
      continue;
    }
    if (text[i] == '\n') {
      if (i > 0 && text[i - 1] == '\r') break;
      out[o++] = '\r';
    }
    out[o++] = text[i++];
  }
  std::memcpy(out + o, text + i, length - i);
  o += length - i;
  out[o] = '\0';
  return o;
}

// Sends a piece to the debugger output, unless the line goes to the file
// alone.
void EchoPiece(const char* piece, std::size_t length) {
  if (g_log.echoWithheld) return;
  // The file keeps the messages as they came; a person reads each on a
  // line of its own.
  if (g_log.echo == kAfterWholeMessage) OutputDebugStringA("\n");
  OutputDebugStringA(piece);
  g_log.echo = PieceEndOf(piece, length);
}

std::string LinePrefix() {
  std::string prefix;
  if (!g_log.timeStampOff) {
    char stamp[16];
    // Unsigned difference: correct across the millisecond clock's wrap.
    FormatString(stamp, sizeof(stamp), "%u:", static_cast<unsigned>(timeGetTime() - g_log.startTime));
    prefix = stamp;
  }
  prefix.append(static_cast<std::size_t>(g_log.indent), '\t');
  return prefix;
}

bool LogWritten() { return !g_log.disabled && g_log.folder[0] != '\0'; }

// Appends `text` to the file; the last error of the call that failed,
// else 0.
DWORD AppendToFile(const char* path, const std::string& text) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  const DWORD error =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ? 0 : GetLastError();
  CloseHandle(file);
  return error;
}

// Guards the file's line against the run's end from another thread (the
// system giving up a display ends the process from its own): a line end
// goes after a whole piece, never inside one. Never destroyed: the
// program's exit may end a line after the static destructors have run.
CRITICAL_SECTION& FileLineSection() {
  static CRITICAL_SECTION* const section = [] {
    auto* made = new CRITICAL_SECTION;
    InitializeCriticalSection(made);
    return made;
  }();
  return *section;
}

// Has the program's exit end a line left unfinished, from the log's first
// write to its file on; once per process.
void EndLinesAtExit() { [[maybe_unused]] static const int registered = std::atexit(EndUnfinishedLogLine); }

void WriteToFile(const std::string& piece) {
  if (g_log.fileWithheld) return;
  EndLinesAtExit();
  char path[MAX_PATH * 2];
  BuildLogPath(path, sizeof(path));
  // A file that takes no lines is said once, not skipped silently: a log
  // left empty on a full disk would otherwise look like a quiet run.
  NoteLogFileResult(path, AppendToFile(path, piece));
}

// Each piece goes to the file as it comes, so that the file names the step
// under way however the process ends.
void WriteConverted(const char* text, std::size_t length) {
  if (!LogWritten()) return;
  EnterCriticalSection(&FileLineSection());
  std::string piece = g_log.midLine ? std::string() : LinePrefix();
  piece.append(text, length);
  const int midLine = (length == 0 || text[length - 1] != '\n') ? 1 : 0;
  g_log.midLine = midLine;
  WriteToFile(piece);
  LeaveCriticalSection(&FileLineSection());
  EchoPiece(piece.data(), piece.size());
  TellLogFileFailure(midLine);
}

}  // namespace

int OpenLogFile() {
  if (g_log.disabled) return 0;
  EnterCriticalSection(&FileLineSection());
  if (g_log.dateNamedFile) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    GetLocalDate(&year, &month, &day, &hour, &minute, &second);
    FormatString(g_log.fileName, sizeof(g_log.fileName), "Log%d_%d_%d_%d_%d_%d.txt", year, month, day, hour, minute,
                 second);
  } else {
    StringCopy(g_log.fileName, "Log.txt");
  }
  if (g_log.folder[0] != '\0' && !g_log.fileWithheld) {
    char path[MAX_PATH * 2];
    BuildLogPath(path, sizeof(path));
    // A path the system refuses (too long, say) is told with the first
    // line that does not reach the file.
    DeleteFileA(path);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  ForgetLogFileFailure();
  g_log.indent = 0;
  g_log.midLine = 0;
  g_log.echo = kAtLineStart;
  g_log.startTime = timeGetTime();
  LeaveCriticalSection(&FileLineSection());
  return 0;
}

void WithholdLogFile(int withheld) { g_log.fileWithheld = withheld; }

void EndUnfinishedLogLine() {
  EnterCriticalSection(&FileLineSection());
  if (g_log.midLine && LogWritten() && !g_log.fileWithheld) {
    char path[MAX_PATH * 2];
    BuildLogPath(path, sizeof(path));
    // Not told when it fails: the line it ends was written, or told.
    AppendToFile(path, "\r\n");
    g_log.midLine = 0;
  }
  LeaveCriticalSection(&FileLineSection());
}

int LogWrite(const char* text) {
  const std::size_t length = std::strlen(text);
  if (length <= kLocalConversionLimit) {
    char local[kLocalConversionLimit * 2 + 1];
    WriteConverted(local, ConvertLineFeeds(text, length, local));
  } else {
    auto* buffer = static_cast<char*>(TrackedAlloc(length * 2 + 1, nullptr, -1));
    if (buffer == nullptr) return -1;
    WriteConverted(buffer, ConvertLineFeeds(text, length, buffer));
    TrackedFree(buffer);
  }
  return -1;
}

int LogWriteThunk(const char* text) { return LogWrite(text); }

int LogWriteFormatV(const char* format, va_list args) {
  char buffer[kFormatBufferSize];
  // One byte is kept for the line feed appended below.
  const int length = FormatStringV(buffer, sizeof(buffer) - 1, format, args);
  buffer[length] = '\n';
  buffer[length + 1] = '\0';
  return LogWrite(buffer);
}

int LogWriteFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogWriteFormatV(format, args);
  va_end(args);
  return -1;
}

int IncreaseLogIndent() {
  ++g_log.indent;
  return 0;
}

int DecreaseLogIndent() {
  if (g_log.indent > 0) --g_log.indent;
  return 0;
}

int LogWriteFileOnly(const char* text) {
  g_log.echoWithheld = 1;
  LogWrite(text);
  g_log.echoWithheld = 0;
  return -1;
}

int LogWriteFormatFileOnly(const char* format, ...) {
  va_list args;
  va_start(args, format);
  g_log.echoWithheld = 1;
  LogWriteFormatV(format, args);
  g_log.echoWithheld = 0;
  va_end(args);
  return -1;
}

void TellOnDebugOutput(const char* line) {
  if (g_log.echo != kAtLineStart) OutputDebugStringA("\n");
  g_log.echo = kAtLineStart;
  OutputDebugStringA(line);
}

int LogWriteOrDebugOutput(const char* text) {
  if (g_log.folder[0] != '\0') return LogWrite(text);
  OutputDebugStringA(text);
  return -1;
}

void SetLogFolder(const char* folder) {
  // A folder cut short would put the log somewhere else: the one set stays.
  const std::size_t length = std::strlen(folder);
  if (length >= sizeof(g_log.folder)) {
    char line[160];
    FormatString(line, sizeof(line), "ログフォルダのパスが長すぎます（%lu バイト、上限 %lu バイト）\n",
                 static_cast<unsigned long>(length), static_cast<unsigned long>(sizeof(g_log.folder) - 1));
    LogWriteOrDebugOutput(line);
    return;
  }
  StringCopy(g_log.folder, folder);
}

const char* GetLogFolder() { return g_log.folder; }

void SetLogDisabled(int disabled) { g_log.disabled = disabled; }
void SetLogDateNamedFile(int dateNamed) { g_log.dateNamedFile = dateNamed; }
void SetLogTimeStampOff(int off) { g_log.timeStampOff = off; }
