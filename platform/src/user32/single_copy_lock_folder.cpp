// The single-copy lock folder: where it is, and how it is made and opened safely.
#include "user32/single_copy_lock_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace wqplat {
namespace {

std::mutex folder_lock;
std::optional<std::string> folder_setting;
std::set<std::string> told_folders;

// "belongs to user alice (1001)", or the number alone for a user the
// system has no name for.
std::string BelongsToReason(uid_t owner) {
  std::vector<char> buffer(1024);
  struct passwd entry {};
  struct passwd* found = nullptr;
  int error = 0;
  while ((error = getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  const std::string number = std::to_string(owner);
  if (error != 0 || found == nullptr) return "belongs to user " + number;
  return "belongs to user " + std::string(found->pw_name) + " (" + number + ")";
}

// Why a folder is no place for locks, empty when it is one. Another user
// who can write to it could take the lock first, or swap the lock files for
// links to files of this user's.
std::string UnsafeFolderReason(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(status.st_mode)) return "is not a folder";
  if (status.st_uid != geteuid()) return BelongsToReason(status.st_uid);
  if (status.st_mode & S_IWOTH) return "is writable by others";
  if (status.st_mode & S_IWGRP) return "is writable by its group";
  return {};
}

// Why a lock file is no place for the lock, empty when it is one.
std::string UnsafeFileReason(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return "is a symbolic link";
  if (S_ISDIR(status.st_mode)) return "is a folder";
  if (!S_ISREG(status.st_mode)) return "is not a file";
  if (status.st_uid != geteuid()) return BelongsToReason(status.st_uid);
  return {};
}

// The user's runtime folder from the session, where it is a safe one.
std::optional<std::string> RuntimeFolder() {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  struct stat status {};
  if (folder == nullptr || folder[0] != '/' || lstat(folder, &status) != 0) return std::nullopt;
  if (!UnsafeFolderReason(status).empty()) return std::nullopt;
  return folder;
}

struct Refusal {
  const char* what = "";  // "folder" or "file"
  std::string place;
  std::string reason;
};

std::string FailureReason(const char* failure, int error) {
  return std::string(failure) + " (" + std::strerror(error) + ")";
}

// What a lock place is, and why one of its kind cannot serve.
struct PlaceKind {
  const char* what;
  std::string (*unsafe_reason)(const struct stat& status);
};

constexpr PlaceKind kFolder{"folder", UnsafeFolderReason};
constexpr PlaceKind kFile{"file", UnsafeFileReason};

// Opens `name` within `parent`, `path` naming it, never through a link.
// The descriptor is checked itself, so what is checked is what is used.
// -1, with the refusal, when it cannot serve.
int OpenCheckedPlace(int parent, const std::string& path, const std::string& name, int flags, const PlaceKind& kind,
                     Refusal& refusal) {
  // Close-on-exec: a program this process starts has no use for it.
  const int fd = openat(parent, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat status {};
  if (fd < 0) {
    // Refused as a link or as the wrong kind (lstat says which), or missing.
    const int error = errno;
    const bool found = fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    std::string reason = found ? kind.unsafe_reason(status) : std::string();
    if (reason.empty()) reason = FailureReason(found ? "cannot be opened" : "cannot be made", error);
    refusal = {kind.what, path, std::move(reason)};
    return -1;
  }
  std::string unsafe = fstat(fd, &status) == 0 ? kind.unsafe_reason(status) : FailureReason("cannot be read", errno);
  if (unsafe.empty()) return fd;
  close(fd);
  refusal = {kind.what, path, std::move(unsafe)};
  return -1;
}

// Makes (0700) and opens the folder `name` within `parent`, `parent_path`
// naming it (AT_FDCWD and empty for a path of its own).
int OpenSafeFolder(int parent, const std::string& parent_path, const std::string& name, Refusal& refusal) {
  const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
  if (mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
    const int error = errno;
    refusal = parent_path.empty() ? Refusal{"folder", path, FailureReason("cannot be made", error)}
                                  : Refusal{"folder", parent_path, FailureReason("cannot be written", error)};
    return -1;
  }
  return OpenCheckedPlace(parent, path, name, O_RDONLY | O_DIRECTORY, kFolder, refusal);
}

// One line on stderr for each lock folder that is refused: the program
// runs on as the only copy it can know of.
void TellRefusal(const std::string& folder, const Refusal& refusal) {
  std::lock_guard lock(folder_lock);
  if (!told_folders.insert(folder).second) return;
  std::fprintf(stderr,
               "Lock %s: %s %s; no lock file is taken, so another copy of this program would go unnoticed where the "
               "display is no X server.\n",
               refusal.what, refusal.place.c_str(), refusal.reason.c_str());
}

}  // namespace

std::string NamedSingleCopyLockFolder() {
  {
    std::lock_guard lock(folder_lock);
    if (folder_setting && !folder_setting->empty()) return *folder_setting;
  }
  const char* named = std::getenv("WQ_LOCK_DIR");
  return named != nullptr ? named : "";
}

std::string SingleCopyLockFolder() {
  std::string folder = NamedSingleCopyLockFolder();
  if (folder.empty()) {
    std::optional<std::string> runtime = RuntimeFolder();
    folder = runtime ? *runtime + "/wqlib-locks" : "/tmp/wqlib-locks-" + std::to_string(getuid());
  }
  // A slash at the end would make the kernel follow a link the name ends in.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

void SetSingleCopyLockFolder(const char* folder) {
  std::lock_guard lock(folder_lock);
  if (folder) {
    folder_setting = folder;
  } else {
    folder_setting.reset();
  }
}

int OpenLockFile(const std::string& folder, const std::string& subfolder, const std::string& file) {
  Refusal refusal;
  const int top = OpenSafeFolder(AT_FDCWD, {}, folder, refusal);
  const int sub = top < 0 ? -1 : OpenSafeFolder(top, folder, subfolder, refusal);
  const int fd =
      sub < 0 ? -1
              : OpenCheckedPlace(sub, folder + "/" + subfolder + "/" + file, file, O_RDWR | O_CREAT, kFile, refusal);
  for (int opened : {top, sub}) {
    if (opened >= 0) close(opened);
  }
  if (fd < 0) TellRefusal(folder, refusal);
  return fd;
}

}  // namespace wqplat
