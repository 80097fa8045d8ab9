// Full paths for the file layer: ResolveFullPath for disk paths, and the
// upper-cased form under which archive paths are compared.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/charset_state.h"
#include "core/base/log_file.h"
#include "core/base/string_utils.h"
#include "core/files/archive_reader.h"
#include "core/files/file_access_table.h"
#include "core/files/plain_file.h"
#include "platform/kernel32.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The archive form upper-cases every ASCII letter (double-byte characters
// are kept whole) and skips only a backslash after a drive.
struct PathStyle {
  bool archiveForm;
};

// A path built by appending, handed out only when it fits MAX_PATH bytes:
// a longer one is refused whole with its length, never cut.
class PathBuilder {
 public:
  // Room for any path that fits, so that appending never moves it.
  explicit PathBuilder(PathStyle style) : style_(style) { text_.reserve(MAX_PATH); }

  void Append(const char* bytes, std::size_t count) {
    const std::size_t start = text_.size();
    text_.append(bytes, count);
    if (style_.archiveForm) StringToUpperMB(text_.data() + start);
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }

  // Removes the last component and its separator; a colon stays.
  void RemoveLastComponent() {
    const int charSetClass = GetCharSetClass();
    std::size_t cut = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (IsLeadByte(text_.data() + i, charSetClass) && i + 1 < text_.size()) {
        ++i;
      } else if (IsSeparator(text_[i])) {
        cut = i;
      } else if (text_[i] == ':') {
        cut = i + 1;
      }
    }
    text_.resize(cut);
  }

  // 0 with the path copied out, or -1 with a log line and an empty output.
  int CopyTo(char* output) const {
    if (text_.size() < MAX_PATH) {
      std::memcpy(output, text_.c_str(), text_.size() + 1);
      return 0;
    }
    output[0] = '\0';
    // The system's open of the path names the file and its length to a
    // person; this line, without the name, is for the log file.
    return LogWriteFormatFileOnly("ファイルパスが長すぎます（%lu バイト、上限 %d バイト）",
                                  static_cast<unsigned long>(text_.size()), MAX_PATH - 1);
  }

 private:
  std::string text_;
  PathStyle style_;
};

void ApplyComponent(PathBuilder& out, const char* component, std::size_t length, bool last) {
  if (length == 0) return;
  if (!last && length == 1 && component[0] == '.') return;
  if (!last && length == 2 && component[0] == '.' && component[1] == '.') {
    out.RemoveLastComponent();
    return;
  }
  out.Append("\\");
  out.Append(component, length);
}

bool IsNetworkPath(const char* path) { return IsSeparator(path[0]) && path[1] == path[0]; }
bool HasDrive(const char* path) { return path[0] != '\0' && path[1] == ':'; }

// Only a network path or one with its drive stands without the base.
bool NeedsBase(const char* path) { return path == nullptr || !(IsNetworkPath(path) || HasDrive(path)); }

int ResolvePath(const char* path, char* output, const char* base, PathStyle style) {
  char currentDirectory[MAX_PATH] = {};
  if (base == nullptr && NeedsBase(path)) {
    // A directory that cannot be read has been reported; resolving against
    // nothing would name another file.
    GetFileAccessTable()->getCurrentDir(currentDirectory);
    if (currentDirectory[0] == '\0') {
      output[0] = '\0';
      return -1;
    }
    base = currentDirectory;
  }
  PathBuilder out(style);
  if (path == nullptr) {
    out.Append(base);
    return out.CopyTo(output);
  }
  const char* scan = path;
  if (IsNetworkPath(path)) {
    out.Append("\\");
    scan = path + 2;
  } else if (IsSeparator(path[0])) {
    out.Append(base, std::min<std::size_t>(std::strlen(base), 2));
    scan = path + 1;
  } else if (HasDrive(path)) {
    out.Append(path, 2);
    scan = path + 2;
    if (style.archiveForm ? *scan == '\\' : IsSeparator(*scan)) ++scan;
  } else {
    std::size_t baseLength = std::strlen(base);
    if (baseLength > 0 && IsSeparator(base[baseLength - 1])) --baseLength;
    out.Append(base, baseLength);
  }
  const int charSetClass = GetCharSetClass();
  const char* component = scan;
  for (const char* p = scan;; ++p) {
    if (*p != '\0' && IsLeadByte(p, charSetClass) && p[1] != '\0') {
      ++p;
      continue;
    }
    if (*p == '\0' || IsSeparator(*p)) {
      ApplyComponent(out, component, static_cast<std::size_t>(p - component), *p == '\0');
      if (*p == '\0') break;
      component = p + 1;
    }
  }
  return out.CopyTo(output);
}

}  // namespace

int ResolveFullPath(const char* path, char* output, const char* base) {
  return ResolvePath(path, output, base, PathStyle{false});
}

int MakeFullPathFromCurrentDir(const char* path, char* output) {
  return ResolvePath(path, output, nullptr, PathStyle{true});
}

HANDLE CreateTempFileName(char* output) {
  constexpr DWORD kTempFolderBytes = 256;
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(kTempFolderBytes, folder);
  if (length == 0) return nullptr;
  if (length >= kTempFolderBytes) {
    // A buffer too small gets the size needed, terminator included.
    LogWriteFormat("一時フォルダのパスが長すぎます（%lu バイト、上限 %lu バイト）",
                   static_cast<unsigned long>(length - 1), static_cast<unsigned long>(kTempFolderBytes - 1));
    return nullptr;
  }
  if (!IsSeparator(folder[length - 1])) std::strcat(folder, "\\");
  char reserved[MAX_PATH];
  char full[MAX_PATH];
  if (GetTempFileNameA(folder, "tmp", 0, reserved) == 0 || ResolveFullPath(reserved, full, nullptr) != 0) {
    return nullptr;
  }
  DeleteFileA(full);
  HANDLE file = CreateFileA(full, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  if (output != nullptr) StringCopy(output, full);
  return file;
}
