// The one line that tells of a log file that stopped taking lines.
#include "core/base/log_file_failure.h"

#include <string>

namespace {

struct LogFileFailure {
  // The last write of the file failed; a failure is told once while it lasts.
  bool failing = false;
  std::string untoldLine;
};

LogFileFailure g_failure;

// The length as the person at the terminal counts the path, and the limit
// in the same terms, so that both compare with what that person sees.
std::string PathTooLongText(const char* path) {
  DWORD length = 0;
  DWORD limit = 0;
  if (!WqPathLengthAsShown(path, MAX_PATH - 1, &length, &limit)) return "パスが長すぎます";
  return "パスが長すぎます：" + std::to_string(length) + " バイト、上限 " + std::to_string(limit) + " バイト";
}

std::string ReasonText(const char* path, DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL: return "ディスクの空きがありません";
    case ERROR_ACCESS_DENIED: return "書き込みが許可されていません";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "フォルダが見つかりません";
    case ERROR_FILENAME_EXCED_RANGE: return PathTooLongText(path);
    default: return "エラーコード " + std::to_string(error);
  }
}

}  // namespace

void NoteLogFileResult(const char* path, DWORD error) {
  if (error == 0) {
    g_failure.failing = false;
    return;
  }
  if (g_failure.failing) return;
  g_failure.failing = true;
  g_failure.untoldLine = std::string("ログファイルに書き込めません：") + path + "（" + ReasonText(path, error) + "）\n";
}

void TellLogFileFailure(int midLine) {
  if (midLine || g_failure.untoldLine.empty()) return;
  OutputDebugStringA(g_failure.untoldLine.c_str());
  g_failure.untoldLine.clear();
}

void ForgetLogFileFailure() { g_failure = LogFileFailure(); }
