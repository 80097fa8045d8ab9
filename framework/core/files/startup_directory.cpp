// Preparing and restoring the file layer at start-up and shutdown.
#include "core/files/startup_directory.h"

#include "core/base/log_file.h"
#include "core/files/file_access_table.h"
#include "core/files/vfs_archive_table.h"
#include "core/window/window_system_state.h"

int PrepareFileLayer() {
  CleanupArchives();
  SetupFileAccessTable(nullptr);
  char* directory = WindowSystem().startupDirectory;
  // Left empty when the directory cannot be read (reported there): every
  // relative name would then resolve from the wrong place.
  GetFileAccessTable()->getCurrentDir(directory);
  if (directory[0] == '\0') return -1;
  if (GetLogFolder()[0] == '\0') SetLogFolder(directory);
  return 0;
}

void RestoreFileLayer() {
  GetFileAccessTable()->setCurrentDir(WindowSystem().startupDirectory);
  CleanupArchives();
}
