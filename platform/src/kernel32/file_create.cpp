// CreateFileA: opening and creating files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "kernel32/file_errors.h"
#include "kernel32/file_object.h"
#include "kernel32/path_directory_cache.h"
#include "kernel32/path_mapping.h"
#include "kernel32/refusal_lines.h"
#include "platform/kernel32_file.h"

namespace {

// Sets the last error and returns the handle value that marks failure.
HANDLE Fail(DWORD error) { return wqplat::FailWith(error, INVALID_HANDLE_VALUE); }

// Access without read or write bits, as in an attributes-only open, opens O_RDONLY. Truncation is
// never done through O_TRUNC; it waits until the share check has passed.
int OpenFlags(DWORD desired_access, DWORD disposition) {
  int flags = O_CLOEXEC;
  bool read = desired_access & GENERIC_READ;
  bool write = desired_access & GENERIC_WRITE;
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if (disposition == CREATE_NEW) flags |= O_CREAT | O_EXCL;
  if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) flags |= O_CREAT;
  return flags;
}

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
  // Runs before any check, so every return from here on follows it.
  wqplat::BeginFileOpenTelling();
  // The five dispositions are consecutive values, so one range test rejects anything else.
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // TRUNCATE_EXISTING needs write access.
  if (dwCreationDisposition == TRUNCATE_EXISTING && !(dwDesiredAccess & GENERIC_WRITE)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // A reader of a file that is there gets only a code; the person at the
  // terminal is told the cause, in the terms of the Linux path.
  const bool reads_existing = dwCreationDisposition == OPEN_EXISTING && !(dwDesiredAccess & GENERIC_WRITE);
  const int flags = OpenFlags(dwDesiredAccess, dwCreationDisposition);
  wqplat::MappedPath path;
  int fd = -1;
  // Without O_CREAT the mapping may open the file itself and hand back its descriptor; with
  // O_CREAT it only maps the path, and the open happens below.
  const DWORD map_error = (flags & O_CREAT) == 0 ? wqplat::MapWindowsPathToOpen(lpFileName, flags, &path, &fd)
                                                 : wqplat::MapWindowsPath(lpFileName, &path);
  if (map_error != ERROR_SUCCESS) {
    if (reads_existing && map_error == ERROR_FILENAME_EXCED_RANGE) wqplat::TellPathTooLong(lpFileName);
    return Fail(map_error);
  }
  // No descriptor yet: existence decides the Windows error before any open is tried, so CREATE_NEW
  // on an existing file gives FILE_EXISTS, and a missing file for OPEN_EXISTING or
  // TRUNCATE_EXISTING gives the mapping's own missing_error.
  if (fd < 0) {
    if (path.exists && dwCreationDisposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
    if (!path.exists && (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING)) {
      return Fail(path.missing_error);
    }
    // The mode takes effect only when O_CREAT actually creates the file, and the process umask
    // still applies to it.
    const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    fd = open(path.linux_path.c_str(), flags, mode);
  }
  if (fd < 0) {
    // errno is saved before the calls below can change it.
    const int open_error = errno;
    const DWORD error = wqplat::FileErrorFromErrno(open_error);
    if (reads_existing && (error == ERROR_ACCESS_DENIED || error == ERROR_FILENAME_EXCED_RANGE)) {
      wqplat::TellUnreadable(path.linux_path, open_error);
    }
    return Fail(error);
  }
  // A newly created file makes any cached scan of its folder stale.
  if (!path.exists) wqplat::ForgetDirectoryScan(path.directory);
  // From here the descriptor is open, so every failure must close it before returning.
  auto close_and_fail = [fd](DWORD error) {
    close(fd);
    return Fail(error);
  };

  struct stat status;
  if (fstat(fd, &status) != 0) return close_and_fail(wqplat::FileErrorFromErrno(errno));
  // A directory opens on Linux but is refused as a Windows file, and a reader is told the cause as
  // EISDIR.
  if (S_ISDIR(status.st_mode)) {
    if (reads_existing) wqplat::TellUnreadable(path.linux_path, EISDIR);
    return close_and_fail(ERROR_ACCESS_DENIED);
  }
  // Truncation applies only to a file that already existed, because a created one is empty.
  bool truncate = path.exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING);
  // A read-only file refuses writers, whoever runs the process (root included).
  bool read_only = path.exists && (status.st_mode & S_IWUSR) == 0;
  if (read_only && (truncate || (dwDesiredAccess & GENERIC_WRITE))) return close_and_fail(ERROR_ACCESS_DENIED);

  // The lease is keyed by device and inode, so different paths to the same file meet in one share
  // entry.
  auto lease = wqplat::ShareLease::Acquire({status.st_dev, status.st_ino},
                                           wqplat::ShareAccessFromDesired(dwDesiredAccess), dwShareMode);
  if (!lease) return close_and_fail(ERROR_SHARING_VIOLATION);
  // Only now that no other open forbids it may the old contents go.
  // CREATE_ALWAYS truncates even for a reader, whose descriptor cannot.
  int truncated = !truncate                           ? 0
                  : (dwDesiredAccess & GENERIC_WRITE) ? ftruncate(fd, 0)
                                                      : ::truncate(path.linux_path.c_str(), 0);
  // A failed truncate closes the descriptor, and its lease goes with it.
  if (truncated != 0) return close_and_fail(wqplat::FileErrorFromErrno(errno));

  // The descriptor and the lease move into the file object, which closes the descriptor when it is
  // destroyed.
  HANDLE handle =
      wqplat::RegisterKernelObject(std::make_shared<wqplat::FileObject>(fd, dwDesiredAccess, std::move(*lease)));
  // On success an existing file opened by CREATE_ALWAYS or OPEN_ALWAYS reports ALREADY_EXISTS;
  // every other success clears the last error.
  bool reopened = path.exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
  SetLastError(reopened ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}
