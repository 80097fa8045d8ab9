// The kernel's change notices for folders whose scans are cached: a notice
// is queued within the very call that adds, removes or renames a name, so a
// scan taken after its watch was set holds until a notice for it is read.
#pragma once

#include <string>
#include <vector>

namespace wqplat {

class FolderWatch {
 public:
  // What one notice says changed.
  struct Change {
    int watch = -1;
    std::string name;           // the entry added, removed or renamed; empty for the folder itself
    bool folder_gone = false;   // removed or renamed: its path names it no more
    bool notices_lost = false;  // the queue overflowed: anything may have changed
  };

  FolderWatch() = default;
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch() { Stop(); }

  // The watch of `folder`, the same for every path of one folder, or -1
  // when the kernel gives none (no notices, or the limit of watches).
  int Watch(const std::string& folder);
  // Every notice queued since the last call, without waiting for any.
  std::vector<Change> TakeChanges();
  // Ends every watch.
  void Stop();

 private:
  int notices_ = -1;
};

}  // namespace wqplat
