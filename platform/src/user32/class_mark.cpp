// The per-display lock files that mark a window class as in use.
#include "user32/class_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "user32/window_system.h"

namespace wqplat {
namespace {

// The lock file of a class. Its descriptor stays open for the process's
// life: closing any descriptor of a file drops all of this process's record
// locks on it, the claim among them.
struct ClassMark {
  int fd = -1;
  int windows = 0;
};

constexpr off_t kWindowByte = 0;
constexpr off_t kClaimByte = 1;

std::mutex mark_lock;
std::map<std::string, ClassMark> class_marks;  // by file path
std::optional<std::string> folder_setting;

// A window is found only from its own display, as Windows searches one
// session: one folder per display, named after it, each byte but letters,
// digits and ".-:" written as %XX. Empty without a display, where no window
// can exist.
std::string DisplayFolder() {
  const std::string& display = WindowSystemDisplayName();
  if (display.empty()) return {};
  std::string folder = LockFolder() + "/";
  for (char byte : display) {
    if (std::isalnum(static_cast<unsigned char>(byte)) || byte == '.' || byte == '-' || byte == ':') {
      folder += byte;
    } else {
      char digits[4];
      std::snprintf(digits, sizeof digits, "%%%02X", static_cast<unsigned char>(byte));
      folder += digits;
    }
  }
  return folder;
}

// Class names compare case-insensitively, and may hold any code page 932
// byte: the file name is the upper-cased name in hexadecimal. Empty without
// a display.
std::string MarkPath(const std::string& class_name) {
  std::string folder = DisplayFolder();
  if (folder.empty()) return {};
  std::string path = folder + "/class-";
  for (char byte : class_name) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", std::toupper(static_cast<unsigned char>(byte)));
    path += digits;
  }
  return path + ".lock";
}

// A record lock on one byte of the file.
struct flock ByteLock(short type, off_t byte) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return lock;
}

// Whether a process other than this one holds a lock on the byte: record
// locks of this process never count against itself.
bool LockedByAnotherProcess(int fd, off_t byte) {
  struct flock probe = ByteLock(F_WRLCK, byte);
  return fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

void MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    mkdir(folder.substr(0, slash).c_str(), 0700);
  }
  mkdir(folder.c_str(), 0700);
}

// The class's mark, its file opened (and made, with its folders) on first
// use; null when it cannot be. Called with mark_lock held.
ClassMark* OpenClassMark(const std::string& path) {
  if (auto found = class_marks.find(path); found != class_marks.end()) return &found->second;
  MakeFolders(path.substr(0, path.rfind('/')));
  // Close-on-exec: a program this process starts has no use for it.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  return &class_marks.emplace(path, ClassMark{fd, 0}).first->second;
}

}  // namespace

std::string LockFolder() {
  std::lock_guard lock(mark_lock);
  if (folder_setting) return *folder_setting;
  if (const char* folder = std::getenv("WQ_LOCK_DIR"); folder && *folder) return folder;
  return "/tmp/wqlib-locks-" + std::to_string(getuid());
}

void SetLockFolder(const char* folder) {
  std::lock_guard lock(mark_lock);
  if (folder) {
    folder_setting = folder;
  } else {
    folder_setting.reset();
  }
}

void HoldClassMark(const std::string& class_name) {
  const std::string path = MarkPath(class_name);
  if (path.empty()) return;
  std::lock_guard lock(mark_lock);
  ClassMark* mark = OpenClassMark(path);
  if (mark == nullptr || mark->windows++ > 0) return;
  struct flock shared = ByteLock(F_RDLCK, kWindowByte);
  fcntl(mark->fd, F_SETLK, &shared);
}

void ReleaseClassMark(const std::string& class_name) {
  const std::string path = MarkPath(class_name);
  std::lock_guard lock(mark_lock);
  auto found = class_marks.find(path);
  if (found == class_marks.end() || found->second.windows == 0 || --found->second.windows > 0) return;
  struct flock unlock = ByteLock(F_UNLCK, kWindowByte);
  fcntl(found->second.fd, F_SETLK, &unlock);
}

bool ClaimClass(const std::string& class_name) {
  const std::string path = MarkPath(class_name);
  if (path.empty()) return true;
  std::lock_guard lock(mark_lock);
  ClassMark* mark = OpenClassMark(path);
  if (mark == nullptr) return true;
  if (LockedByAnotherProcess(mark->fd, kWindowByte)) return false;
  // The kernel grants the exclusive lock to one process only: the test and
  // the claim are one step.
  struct flock claim = ByteLock(F_WRLCK, kClaimByte);
  if (fcntl(mark->fd, F_SETLK, &claim) == 0) return true;
  return errno != EAGAIN && errno != EACCES;
}

}  // namespace wqplat
