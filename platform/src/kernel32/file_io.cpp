// Reading, writing and positioning open files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel32/file_errors.h"
#include "kernel32/file_object.h"
#include "platform/kernel32_file.h"

namespace {

// Sets the last error and returns FALSE.
BOOL Fail(DWORD error) { return wqplat::FailWith(error, FALSE); }

// Moves bytes until all are done, the end of the file is met (a read of 0)
// or the system refuses; Windows transfers all of a synchronous request.
template <class Buffer, class Transfer>
BOOL TransferAll(HANDLE file_handle, Buffer buffer, DWORD count, LPDWORD transferred, LPOVERLAPPED overlapped,
                 bool (wqplat::FileObject::*allowed)() const, Transfer transfer) {
  // The count is cleared first, so an early failure reports 0, while a failure inside the loop
  // reports the bytes already moved.
  if (transferred != nullptr) *transferred = 0;
  auto file = wqplat::LookupKernelObjectAs<wqplat::FileObject>(file_handle);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  // Only synchronous requests are served, and a null buffer is allowed only when the count is 0.
  if (overlapped != nullptr || (buffer == nullptr && count != 0)) return Fail(ERROR_INVALID_PARAMETER);
  // allowed is CanRead or CanWrite, which checks the access the file was opened with.
  if (!((*file).*allowed)()) return Fail(ERROR_ACCESS_DENIED);

  DWORD done = 0;
  while (done < count) {
    ssize_t moved = transfer(file->fd(), buffer + done, count - done);
    // An interrupted call moved nothing and is simply retried.
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return Fail(wqplat::FileErrorFromErrno(errno));
    // A read of 0 at the end of the file stops the loop with TRUE and a short count, which is how
    // Windows reports the end of a file.
    if (moved == 0) break;
    // Each call is asked for at most count - done bytes, so done never passes count.
    done += static_cast<DWORD>(moved);
    if (transferred != nullptr) *transferred = done;
  }
  return TRUE;
}

}  // namespace

// Reads need GENERIC_READ at open and stop early only at the end of the file.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  return TransferAll(hFile, static_cast<char*>(lpBuffer), nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped,
                     &wqplat::FileObject::CanRead, [](int fd, char* data, DWORD size) { return read(fd, data, size); });
}

// Writes need GENERIC_WRITE at open and repeat until every byte is written.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  return TransferAll(hFile, static_cast<const char*>(lpBuffer), nNumberOfBytesToWrite, lpNumberOfBytesWritten,
                     lpOverlapped, &wqplat::FileObject::CanWrite,
                     [](int fd, const char* data, DWORD size) { return write(fd, data, size); });
}

// With a high part, the two halves form one signed 64-bit distance: high -1 and low 0xFFFFFFFE
// give 0xFFFFFFFFFFFFFFFE, which is -2.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto fail = [](DWORD error) { return wqplat::FailWith(error, INVALID_SET_FILE_POINTER); };
  auto file = wqplat::LookupKernelObjectAs<wqplat::FileObject>(hFile);
  if (!file) return fail(ERROR_INVALID_HANDLE);

  // Without a high part the distance is a signed 32-bit value.
  std::int64_t distance = lpDistanceToMoveHigh == nullptr
                              ? lDistanceToMove
                              : static_cast<std::int64_t>((static_cast<std::uint64_t>(*lpDistanceToMoveHigh) << 32) |
                                                          static_cast<DWORD>(lDistanceToMove));
  // FILE_BEGIN keeps base 0; FILE_CURRENT reads the current offset; FILE_END uses the file's size.
  off_t base = 0;
  if (dwMoveMethod == FILE_CURRENT) {
    base = lseek(file->fd(), 0, SEEK_CUR);
  } else if (dwMoveMethod == FILE_END) {
    struct stat status;
    base = fstat(file->fd(), &status) == 0 ? status.st_size : -1;
  } else if (dwMoveMethod != FILE_BEGIN) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  // Both lseek and fstat leave -1 and set errno on failure.
  if (base < 0) return fail(wqplat::FileErrorFromErrno(errno));

  std::int64_t target;
  // A base and a distance whose sum overflows 64 bits are refused before the file is touched.
  if (__builtin_add_overflow(static_cast<std::int64_t>(base), distance, &target)) return fail(ERROR_INVALID_PARAMETER);
  // The seek has not yet happened, so a rejected target leaves the position where it was.
  if (target < 0) return fail(ERROR_NEGATIVE_SEEK);
  // A caller without a high part cannot be told a position past 4 GB.
  if (lpDistanceToMoveHigh == nullptr && target > 0xFFFFFFFF) return fail(ERROR_INVALID_PARAMETER);
  // The descriptor moves only after every check has passed.
  if (lseek(file->fd(), target, SEEK_SET) < 0) return fail(wqplat::FileErrorFromErrno(errno));

  // The caller's high part is overwritten with the new position's high 32 bits.
  if (lpDistanceToMoveHigh != nullptr) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
  // A position whose low part is 0xFFFFFFFF is told from failure by the error.
  SetLastError(ERROR_SUCCESS);
  // The return value is the low 32 bits of the new position.
  return static_cast<DWORD>(target);
}

// The low 32 bits of the size are returned, and the high 32 go through lpFileSizeHigh when it is
// given.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto file = wqplat::LookupKernelObjectAs<wqplat::FileObject>(hFile);
  struct stat status;
  if (!file) return wqplat::FailWith(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
  if (fstat(file->fd(), &status) != 0) return wqplat::FailWith(wqplat::FileErrorFromErrno(errno), INVALID_FILE_SIZE);
  auto size = static_cast<std::uint64_t>(status.st_size);
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  // Clearing the error lets a caller tell a real low part of 0xFFFFFFFF from INVALID_FILE_SIZE on
  // failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}
