// Creating, viewing and releasing software images.
#include <cstring>
#include <limits>

#include "WqLib.h"
#include "core/base/tracked_allocator.h"
#include "image/memimg.h"

namespace {

// One allocation holds both palettes: palette is the first half and secondPalette points at the
// second 1,024 bytes.
constexpr int kPaletteBlockSize = 2048;
// Pitch and every buffer size must fit in the int32 fields of the data record.
constexpr std::int64_t kMaxPlaneBytes = std::numeric_limits<std::int32_t>::max();

int BytesPerPixelFor(int colorType, int paletteFlag, int alphaFlag) {
  // A palettised pixel is a 1-byte index, whatever its colour type. RGB565 with alpha takes 4
  // bytes, and type 3 takes 2.
  if (paletteFlag) return 1;
  switch (colorType) {
    case kMemImgRgb565: return alphaFlag ? 4 : 2;
    case kMemImgRgb32: return 4;
    case kMemImgChannel8: return 1;
    default: return 2;
  }
}

// The power of two that the row size rounds up to, when the pitch is exactly
// that power; -1 otherwise. rowSize is the caller's pitch, or the unpadded
// row when the pitch was chosen here.
int PitchLog2(std::int64_t rowSize, std::int64_t pitch) {
  std::int64_t power = 1;
  int log2 = 0;
  // Example: a row of 64 pixels at 4 bytes is 256 bytes, so power is 256 and log2 is 8. A row of
  // 400 bytes reaches 512, which is not the pitch, so the result is -1.
  while (power < rowSize) {
    power *= 2;
    ++log2;
  }
  return pitch == power ? log2 : -1;
}

// The sizes of one image, worked out before anything is allocated so that a
// refused size allocates nothing.
struct MemImgSizes {
  std::int64_t pitch;
  std::int64_t pixelBytes;
  std::int64_t runLengthBytes;
  int pitchLog2;
};

int ComputeSizes(int width, int height, int pitch, int bytesPerPixel, int extraPlanes, MemImgSizes* sizes) {
  if (width < 0 || height < 0) return -1;
  const std::int64_t rowBytes = static_cast<std::int64_t>(bytesPerPixel) * width;
  // With pitch -1, 10 pixels of 2 bytes (20 bytes) pad to 32. Any other negative pitch is refused
  // by the next check.
  sizes->pitch = pitch == -1 ? (rowBytes + 15) / 16 * 16 : pitch;
  if (sizes->pitch < 0 || sizes->pitch > kMaxPlaneBytes) return -1;
  sizes->pixelBytes = sizes->pitch * height;
  // The run-length stream takes width + 5 bytes per row. It is checked only when extra planes are
  // wanted, because it is allocated only then.
  sizes->runLengthBytes = (static_cast<std::int64_t>(width) + 5) * height;
  if (sizes->pixelBytes > kMaxPlaneBytes) return -1;
  if (extraPlanes && sizes->runLengthBytes > kMaxPlaneBytes) return -1;
  sizes->pitchLog2 = PitchLog2(pitch == -1 ? rowBytes : pitch, sizes->pitch);
  return 0;
}

void* AllocateBytes(std::int64_t size, int zeroed) {
  const auto bytes = static_cast<std::size_t>(size);
  return zeroed ? TrackedAllocZero(bytes, "", 0) : TrackedAlloc(bytes, "", 0);
}

// Frees one buffer and clears its pointer.
void FreeBuffer(std::uint8_t** buffer) {
  if (*buffer) TrackedFree(*buffer);
  *buffer = nullptr;
}

// Frees the buffers a data record owns; the record itself stays.
void FreeDataBuffers(MemImgData* data) {
  // A caller's buffer is only dropped, never freed.
  if (data->callerOwnsPixels) data->pixelBuffer = nullptr;
  else FreeBuffer(&data->pixelBuffer);
  FreeBuffer(&data->premultipliedPlane);
  FreeBuffer(&data->runLengths);
  FreeBuffer(&data->palette);
  // The second palette lies inside the palette block, so clearing the pointer is all it needs.
  data->secondPalette = nullptr;
}

int AllocateBuffers(MemImgData* data, const MemImgSizes& sizes, int extraPlanes, std::uint8_t* pixelBuffer) {
  // When a step fails, whatever was allocated before it stays on the record for FreeDataBuffers to
  // release.
  if (data->paletteFlag) {
    data->palette = static_cast<std::uint8_t*>(AllocateBytes(kPaletteBlockSize, 1));
    if (!data->palette) return -1;
    data->secondPalette = data->palette + kPaletteBlockSize / 2;
  }
  data->callerOwnsPixels = pixelBuffer ? 1 : 0;
  // Cleared: an empty graph shows nothing of what the memory held before.
  data->pixelBuffer = pixelBuffer ? pixelBuffer : static_cast<std::uint8_t*>(AllocateBytes(sizes.pixelBytes, 1));
  if (!data->pixelBuffer) return -1;
  if (!extraPlanes) return 0;
  // A plane the record already holds is kept rather than allocated again. It is not cleared:
  // premultipliedValid stays 0 until RefreshMemImgPlanes rebuilds it.
  if (data->alphaFlag && !data->premultipliedPlane) {
    data->premultipliedPlane = static_cast<std::uint8_t*>(AllocateBytes(sizes.pixelBytes, 0));
    if (!data->premultipliedPlane) return -1;
  }
  // Channel8 images never get a run-length stream.
  if (data->colorType != kMemImgChannel8 && !data->runLengths) {
    data->runLengths = static_cast<std::uint8_t*>(AllocateBytes(sizes.runLengthBytes, 0));
    if (!data->runLengths) return -1;
  }
  return 0;
}

}  // namespace

int CreateMemImg(MEMIMG* header, int width, int height, int pitch, std::uint32_t transparentColor, int colorType,
                 int paletteFlag, int alphaFlag, int extraPlanes, std::uint8_t* pixelBuffer) {
  // A header that still holds an image must be released before it is created again.
  if (header->marker == kMemImgMarker) return -1;
  if (colorType < kMemImgRgb565 || colorType > kMemImgChannel16) return -1;
  // Palette wins over alpha, and channel types take neither. The flags become exactly 0 or 1,
  // because GetMemImgColorFormat indexes its tables with them.
  if (paletteFlag) alphaFlag = 0;
  if (colorType == kMemImgChannel8 || colorType == kMemImgChannel16) paletteFlag = alphaFlag = 0;
  paletteFlag = paletteFlag ? 1 : 0;
  alphaFlag = alphaFlag ? 1 : 0;

  MemImgSizes sizes{};
  if (ComputeSizes(width, height, pitch, BytesPerPixelFor(colorType, paletteFlag, alphaFlag), extraPlanes, &sizes) != 0)
    return -1;

  // An unmarked header may carry a record that is then reused. Only a record allocated here is
  // freed on failure.
  const int ownRecord = header->data == nullptr;
  if (ownRecord) {
    header->data = static_cast<MemImgData*>(AllocateBytes(sizeof(MemImgData), 1));
    if (!header->data) return -1;
  }
  MemImgData* data = header->data;
  // The count starts with this header; each view adds one.
  data->refCount = 1;
  data->width = width;
  data->height = height;
  data->transparentColor = transparentColor;
  data->colorType = colorType;
  data->paletteFlag = paletteFlag;
  data->alphaFlag = alphaFlag;
  data->premultipliedValid = 0;
  data->runLengthValid = 0;
  data->pitch = static_cast<std::int32_t>(sizes.pitch);
  data->pitchLog2 = sizes.pitchLog2;
  data->colorFormat = GetMemImgColorFormat(colorType, alphaFlag, paletteFlag);

  if (AllocateBuffers(data, sizes, extraPlanes, pixelBuffer) != 0) {
    // Nothing of a failed create stays behind: a record left on an unmarked
    // header would be lost unless the caller happened to create again.
    FreeDataBuffers(data);
    if (ownRecord) {
      TrackedFree(data);
      header->data = nullptr;
    }
    return -1;
  }

  // The marker is set only after every allocation has succeeded, so a failed create leaves the
  // header unmarked.
  header->marker = kMemImgMarker;
  header->width = width;
  header->height = height;
  header->pixels = data->pixelBuffer;
  header->premultipliedPixels = data->premultipliedPlane;
  return 0;
}

int InitMemImg(MEMIMG* header, int width, int height, int colorType) {
  // Zeroing clears any old marker and data pointer, so CreateMemImg always allocates a fresh
  // record. The image gets padded rows, no palette, no alpha, no extra planes, and cleared pixels.
  std::memset(header, 0, sizeof(*header));
  return CreateMemImg(header, width, height, -1, 0, colorType, 0, 0, 0, nullptr);
}

void MakeMemImgView(MEMIMG* view, const MEMIMG* source, int x, int y, int width, int height) {
  if (!IsMemImgInUse(source)) return;
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  // The sums are widened to 64 bits so that x + width cannot overflow. The bounds are the source
  // header's own rectangle, so a view of a view stays inside it.
  if (static_cast<std::int64_t>(x) + width > source->width || static_cast<std::int64_t>(y) + height > source->height)
    return;
  MemImgData* data = source->data;
  // Example: x 3, y 2, pitch 32 and 2 bytes per pixel give 2 * 32 + 3 * 2 = 70 bytes from the
  // source's first pixel.
  const std::ptrdiff_t offset =
      static_cast<std::ptrdiff_t>(y) * data->pitch + static_cast<std::ptrdiff_t>(x) * MemImgBytesPerPixel(source);
  view->marker = kMemImgMarker;
  view->width = width;
  view->height = height;
  view->pixels = source->pixels + offset;
  view->premultipliedPixels =
      (data->premultipliedPlane && source->premultipliedPixels) ? source->premultipliedPixels + offset : nullptr;
  view->data = data;
  ++data->refCount;
}

int IsMemImgInUse(const MEMIMG* header) { return header->marker == kMemImgMarker && header->data != nullptr ? 1 : 0; }

void ReleaseMemImg(MEMIMG* header) {
  if (header->marker != kMemImgMarker) return;
  MemImgData* data = header->data;
  // The buffers and the record go only with the last reference. Every marked header is cleared
  // regardless.
  if (data && --data->refCount <= 0) {
    FreeDataBuffers(data);
    TrackedFree(data);
  }
  header->data = nullptr;
  header->marker = 0;
}
