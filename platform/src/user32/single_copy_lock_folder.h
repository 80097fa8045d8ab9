// The folder of the single-copy locks (single_copy_lock.h), safe from other users.
//
// It is chosen, made and opened so that no other user can put anything in
// it or send it elsewhere, and refused, with one line on stderr, where it
// cannot serve.
#pragma once

#include <string>

namespace wqplat {

// The control's setting, else $WQ_LOCK_DIR, else a folder within the
// user's runtime folder ($XDG_RUNTIME_DIR) where that is safe, else
// /tmp/wqlib-locks-<uid>.
std::string SingleCopyLockFolder();
void SetSingleCopyLockFolder(const char* folder);  // null: back to the default
// The control's setting, else $WQ_LOCK_DIR; empty when neither names one.
std::string NamedSingleCopyLockFolder();

// Opens, for reading and writing, the lock file `file` in `subfolder` of
// the lock folder `folder` (all plain names but `folder`), making any of
// them that is missing (the folders with mode 0700, the file 0600) but
// nothing above `folder`. A folder is refused when it is a symbolic link,
// not a folder, not this user's own, or writable by anyone else; the file
// when it is a symbolic link, a folder or anything but a plain file, or not
// this user's own. A close-on-exec descriptor the caller owns, or -1 once
// refused, which stderr is told in one line per lock folder.
int OpenLockFile(const std::string& folder, const std::string& subfolder, const std::string& file);

}  // namespace wqplat
