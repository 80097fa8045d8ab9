// The kernel's change notices for folders whose scans are cached: a notice
// is queued within the very call that adds, removes or renames a name, so a
// scan taken after its watch was set holds until a notice for it is read.
// No notice tells of a mount coming over a folder or going from under it:
// the process's mount table is watched beside them.
#pragma once

#include <string>
#include <vector>

namespace wqplat {

class FolderWatch {
 public:
  // What one notice says changed.
  struct Change {
    int watch = -1;
    std::string name;          // the entry added, removed or renamed; empty for the folder itself
    bool folder_gone = false;  // removed, renamed or unmounted: its path names it no more
    // The queue overflowed or the mounts changed: anything may have changed.
    bool lost_track = false;
  };

  FolderWatch() = default;
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch() { Stop(); }

  // The watch of `folder`, the same for every path of one folder, or -1
  // when the kernel gives none (no notices, its limit of watches reached,
  // a folder the user may not list). The limit is told once on stderr.
  int Watch(const std::string& folder);
  // Every notice queued since the last call, without waiting for any.
  std::vector<Change> TakeChanges();
  // Ends every watch.
  void Stop();

 private:
  bool Start();

  int notices_ = -1;
  int mounts_ = -1;
  int ready_ = -1;  // polls both at once
};

}  // namespace wqplat
