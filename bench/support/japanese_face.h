// The face fontconfig gives for Japanese text: the one the platform's GDI
// realises for the library's fonts too. Header-only: only the benchmarks
// that link fontconfig include it.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace wqbench {

inline std::string JapaneseFaceFile() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace wqbench
