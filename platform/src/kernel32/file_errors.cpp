// Translating errno values into Windows file errors.
#include "kernel32/file_errors.h"

#include <cerrno>

#include "platform/kernel32_base.h"

namespace wqplat {

// Returns the nearest Windows file error for an errno value, with 0 meaning success. ENOTDIR
// becomes PATH_NOT_FOUND because a component of the path was not a folder, and any value not
// listed becomes ACCESS_DENIED.
DWORD FileErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;  // EACCES, EPERM, EROFS, EISDIR, EBUSY ...
  }
}

}  // namespace wqplat
