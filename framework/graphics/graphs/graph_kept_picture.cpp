// Kept pictures: copies of what a graph without a file shows, in the
// layout of the image they came from, for the restore after a rebuild. A
// compressed picture is kept compressed, since a compressed texture takes
// nothing else.
#include "graphics/graphs/graph_kept_picture.h"

#include <algorithm>
#include <cstring>

#include "core/base/tracked_allocator.h"
#include "image/base_image.h"
#include "image/dxt_block_copy.h"
#include "image/dxt_decode.h"

namespace {

void FreeKept(BaseImage** image) {
  if (*image == nullptr) return;
  ReleaseBaseImage(*image);
  TrackedFree(*image);
  *image = nullptr;
}

// A copy of the image as it stands, with the mip levels it carries: a
// compressed picture stays compressed, so that a compressed texture takes
// it again.
int CopyPicture(const BaseImage* image, BaseImage** kept) {
  const auto bytes =
      static_cast<std::size_t>(BaseImageLevelOffset(image, std::max<int>(1, static_cast<int>(image->mipCount))));
  auto* copy = static_cast<BaseImage*>(TrackedAllocZero(sizeof(BaseImage), __FILE__, __LINE__));
  if (copy == nullptr) return -1;
  *copy = *image;
  copy->pixels = TrackedAlloc(bytes, __FILE__, __LINE__);
  if (copy->pixels == nullptr) {
    TrackedFree(copy);
    return -1;
  }
  std::memcpy(copy->pixels, image->pixels, bytes);
  *kept = copy;
  return 0;
}

// A cleared 32-bit picture of the whole image, with alpha when the source
// has it; 0 or -1.
int MakeClearedPicture(const GraphImageInfo* info, const BaseImage* like, BaseImage** kept) {
  auto* picture = static_cast<BaseImage*>(TrackedAllocZero(sizeof(BaseImage), __FILE__, __LINE__));
  if (picture == nullptr) return -1;
  const int made = like->format.alphaWidth != 0 ? CreateArgbBaseImage(info->width, info->height, picture)
                                                : CreateXrgbBaseImage(info->width, info->height, picture);
  if (made != 0) {
    TrackedFree(picture);
    return -1;
  }
  ClearBaseImageRect(picture, 0, 0, info->width, info->height);
  *kept = picture;
  return 0;
}

// A compressed picture of the whole image, of the kind of `like` and with
// the image information's levels, every block zero; 0 or -1.
int MakeClearedBlocks(const GraphImageInfo* info, const BaseImage* like, BaseImage** kept) {
  auto* picture = static_cast<BaseImage*>(TrackedAllocZero(sizeof(BaseImage), __FILE__, __LINE__));
  if (picture == nullptr) return -1;
  picture->format = like->format;
  picture->width = info->width;
  picture->height = info->height;
  picture->mipCount = std::max<std::uint32_t>(1, info->mipLevels);
  picture->pixels = TrackedAllocZero(
      static_cast<std::size_t>(BaseImageLevelOffset(picture, static_cast<int>(picture->mipCount))), __FILE__, __LINE__);
  if (picture->pixels == nullptr) {
    TrackedFree(picture);
    return -1;
  }
  *kept = picture;
  return 0;
}

// A compressed picture put into the compressed kept picture at (x, y), its
// blocks as they stand, level by level while the place stays on the block
// grid: the same levels a compressed texture takes from it.
int KeepBlocks(const GraphImageInfo* info, const BaseImage* image, BaseImage** kept, int x, int y) {
  if (*kept == nullptr && MakeClearedBlocks(info, image, kept) != 0) return -1;
  const std::uint32_t kind = image->format.compressedKind;
  const int levels = static_cast<int>(std::min(std::max<std::uint32_t>(1, image->mipCount), (*kept)->mipCount));
  for (int level = 0; level < levels; ++level) {
    const BaseImageLevel from = GetBaseImageLevel(image, level);
    const BaseImageLevel to = GetBaseImageLevel(*kept, level);
    const int left = x >> level, top = y >> level;
    auto* corner = const_cast<std::uint8_t*>(to.pixels) + static_cast<std::size_t>(top / 4) * to.pitch +
                   static_cast<std::size_t>(left / 4) * DxtBlockBytes(kind);
    if (!CopyDxtRect(kind, {from.pixels, from.pitch, from.width, from.height}, {0, 0, from.width, from.height}, corner,
                     to.pitch, to.width, to.height, {left, top, left + from.width, top + from.height}))
      break;
  }
  return 0;
}

// Whether the kept picture takes `image` as blocks: a compressed picture
// into a kept picture of its kind, or where none is kept yet.
bool KeepsBlocks(const BaseImage* image, const BaseImage* kept) {
  const std::uint32_t kind = image->format.compressedKind;
  return kind != 0 && (kept == nullptr || kept->format.compressedKind == kind);
}

int KeepRect(const GraphImageInfo* info, BaseImage* image, BaseImage** kept, int x, int y) {
  if (KeepsBlocks(image, *kept)) return KeepBlocks(info, image, kept, x, y);
  if (DecompressBaseImage(image) != 0 || (*kept != nullptr && DecompressBaseImage(*kept) != 0)) return -1;
  if (*kept == nullptr && MakeClearedPicture(info, image, kept) != 0) return -1;
  return CopyBaseImageRect(0, 0, image->width, image->height, x, y, image, *kept);
}

// A copy of `kept` (a cleared picture when there is none) with `image` put
// in at (x, y); 0 or -1, `made` then null or a picture to free.
int CopyWithRect(const GraphImageInfo* info, const BaseImage* kept, BaseImage* image, int x, int y, BaseImage** made) {
  if (kept != nullptr && CopyPicture(kept, made) != 0) return -1;
  return KeepRect(info, image, made, x, y);
}

int CopyWholePicture(BaseImage* image, BaseImage* alpha, KeptPicture* made) {
  *made = {};
  if (CopyPicture(image, &made->image) != 0 || (alpha != nullptr && CopyPicture(alpha, &made->alpha) != 0)) {
    FreeKeptPicture(made);
    return -1;
  }
  return 0;
}

}  // namespace

int KeepWholePicture(GraphImageInfo* info, BaseImage* image, BaseImage* alpha) {
  KeptPicture made{};
  if (CopyWholePicture(image, alpha, &made) != 0) return -1;
  TakeKeptPicture(info, made);
  return 0;
}

int MakeKeptGraphPicture(const GraphRecord* record, BaseImage* image, BaseImage* alpha, KeptPicture* made) {
  const GraphImageInfo* info = record->image;
  if (info->refCount == 1 && record->width == info->width && record->height == info->height)
    return CopyWholePicture(image, alpha, made);
  *made = {};
  int result = CopyWithRect(info, info->keptImage, image, record->imageX, record->imageY, &made->image);
  // Without a new alpha image the kept one stays as it was.
  if (result == 0 && alpha != nullptr)
    result = CopyWithRect(info, info->keptAlpha, alpha, record->imageX, record->imageY, &made->alpha);
  else if (result == 0 && info->keptAlpha != nullptr) result = CopyPicture(info->keptAlpha, &made->alpha);
  if (result != 0) FreeKeptPicture(made);
  return result;
}

void TakeKeptPicture(GraphImageInfo* info, KeptPicture made) {
  FreeKeptPicture(info);
  info->keptImage = made.image;
  info->keptAlpha = made.alpha;
}

void FreeKeptPicture(KeptPicture* picture) {
  FreeKept(&picture->image);
  FreeKept(&picture->alpha);
}

void FreeKeptPicture(GraphImageInfo* info) {
  FreeKept(&info->keptImage);
  FreeKept(&info->keptAlpha);
}
