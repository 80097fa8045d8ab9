// Telling a person once of each archive that could not be opened.
#include "core/files/archive_damage_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/log_file.h"

namespace {

// Every file read probes the archives on its path again; an archive once
// told of stays told.
std::vector<std::string> g_toldArchives;

const char* DamageText(ArchiveDamage damage) {
  switch (damage) {
    case kArchiveEmpty: return "空のファイルです";
    case kArchiveNotWqa: return "ＷＱＡファイルではないか、鍵が違います";
    case kArchiveNewerFormat: return "対応していない新しい形式です";
    case kArchiveCut: return "ヘッダかテーブルが壊れているか、途中で切れています";
  }
  return "";
}

}  // namespace

void TellDamagedArchive(const char* path, ArchiveDamage damage, DWORD size) {
  if (std::find(g_toldArchives.begin(), g_toldArchives.end(), path) != g_toldArchives.end()) return;
  g_toldArchives.emplace_back(path);
  const std::string line = std::string("ＷＱＡファイル ") + path + " を開けません：" + DamageText(damage) +
                           "（ファイルの大きさ " + std::to_string(size) + " バイト）\n";
  TellOnDebugOutput(line.c_str());
}
