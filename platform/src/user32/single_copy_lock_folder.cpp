// The single-copy lock folder: where it is, and how it is made and opened safely.
#include "user32/single_copy_lock_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

namespace wqplat {
namespace {

std::mutex folder_lock;
std::optional<std::string> folder_setting;
std::set<std::string> told_folders;

// Why a folder is no place for locks, empty when it is one. Another user
// who can write to it could take the lock first, or swap the lock files for
// links to files of this user's.
std::string UnsafeFolderReason(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(status.st_mode)) return "is not a folder";
  if (status.st_uid != geteuid()) return "belongs to user " + std::to_string(status.st_uid);
  if (status.st_mode & S_IWOTH) return "is writable by others";
  if (status.st_mode & S_IWGRP) return "is writable by its group";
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
  std::string place;
  std::string reason;
};

std::string FailureReason(const char* failure, int error) {
  return std::string(failure) + " (" + std::strerror(error) + ")";
}

// Makes (0700) and opens the folder `name` within `parent`, `parent_path`
// naming it (AT_FDCWD and empty for a path of its own). The descriptor
// does not follow a link, and is checked itself, so what is checked is
// what is used. -1, with the refusal, when it cannot serve.
int OpenSafeFolder(int parent, const std::string& parent_path, const std::string& name, Refusal& refusal) {
  const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
  if (mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
    const int error = errno;
    refusal = parent_path.empty() ? Refusal{path, FailureReason("cannot be made", error)}
                                  : Refusal{parent_path, FailureReason("cannot be written", error)};
    return -1;
  }
  const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  if (fd < 0) {
    // Refused as a link or as no folder: lstat says which.
    const int error = errno;
    std::string reason =
        fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? UnsafeFolderReason(status) : std::string();
    refusal = {path, reason.empty() ? FailureReason("cannot be opened", error) : std::move(reason)};
    return -1;
  }
  std::string unsafe = fstat(fd, &status) == 0 ? UnsafeFolderReason(status) : FailureReason("cannot be read", errno);
  if (unsafe.empty()) return fd;
  close(fd);
  refusal = {path, std::move(unsafe)};
  return -1;
}

// One line on stderr for each lock folder that is refused: the program
// runs on as the only copy it can know of.
void TellRefusal(const std::string& folder, const Refusal& refusal) {
  std::lock_guard lock(folder_lock);
  if (!told_folders.insert(folder).second) return;
  std::fprintf(stderr, "Lock folder: %s %s; no lock is taken, so another copy of this program would go unnoticed.\n",
               refusal.place.c_str(), refusal.reason.c_str());
}

}  // namespace

std::string SingleCopyLockFolder() {
  std::string folder;
  {
    std::lock_guard lock(folder_lock);
    if (folder_setting) folder = *folder_setting;
  }
  if (const char* named = std::getenv("WQ_LOCK_DIR"); folder.empty() && named) folder = named;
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
  // Close-on-exec: a program this process starts has no use for it.
  const int fd = sub < 0 ? -1 : openat(sub, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  const int error = errno;
  if (sub >= 0 && fd < 0) refusal = {folder + "/" + subfolder + "/" + file, FailureReason("cannot be made", error)};
  for (int opened : {top, sub}) {
    if (opened >= 0) close(opened);
  }
  if (fd < 0) TellRefusal(folder, refusal);
  return fd;
}

}  // namespace wqplat
