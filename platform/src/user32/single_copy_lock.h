// The one-copy-per-display lock: visible to other processes on the same
// display, it says that this process has, or is about to have, a window of a
// class (the second-instance check searches for it): one lock file per class
// name in the display's folder within the lock folder, whose record locks
// the kernel drops when the process ends, however it ends. Two bytes of it
// are locked:
// - the window byte, shared, while this process has windows of the class
//   (any number of processes may have windows of one class);
// - the claim byte, exclusive, by the process whose search found no window
//   of the class, for the rest of its life. Searching and claiming are one
//   step, so of processes that search at once for a class none of them has,
//   exactly one finds none (the second-instance check of a program that
//   searches before it makes its window).
// On an X server the class also has a mark on the server itself
// (x11_display_claim.h), held and claimed alongside the bytes: the lock
// files of copies whose environments name other folders, or whose DISPLAYs
// spell one server two ways, never meet, but their marks do.
#pragma once

#include <string>

namespace wqplat {

struct SingleCopyLock;

// Holds the window byte (and mark) for one more window of the class: the
// class's lock, to release it by, or null without a display.
SingleCopyLock* HoldSingleCopyLock(const std::string& class_name);
// One window fewer of the lock's class; nothing for null. It allocates
// nothing, so that a window can be forgotten whatever memory is left.
void ReleaseSingleCopyLock(SingleCopyLock* lock);

// False when another process has a window of the class or has claimed it,
// by its lock file or its mark; otherwise this process claims the class (or
// already had) and it is true. Without a display there is nobody to see and
// it is true; where the lock file cannot be made (single_copy_lock_folder.h
// tells why), only the mark is asked.
bool ClaimSingleCopy(const std::string& class_name);

}  // namespace wqplat
