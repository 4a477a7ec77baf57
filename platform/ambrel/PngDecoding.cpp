#include "platform/ambrel/PngDecoding.h"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace
{
uint32_t BigEndian32(unsigned char const* p)
{
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A gamma or chromaticity chunk before the pixels: libpng would convert the pixels to sRGB by them,
// which Qt's reader does not do.
bool HasGammaOrChromaticity(unsigned char const* data, std::size_t size)
{
  std::size_t at = 8;
  while (at + 8 <= size)
  {
    uint32_t const length = BigEndian32(data + at);
    unsigned char const* const type = data + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0)
      return false;
    if (std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "cHRM", 4) == 0)
      return true;
    if (length > size - at - 8 || size - at - 8 - length < 4)
      return false;
    at += 12 + std::size_t(length);
  }
  return false;
}
} // namespace

QImage DecodePngPicture(unsigned char const* data, std::size_t size)
{
  if (HasGammaOrChromaticity(data, size))
    return QImage();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
    return QImage();
  // Qt's reader keeps 16 bits: left to it.
  if ((image.flags & PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB) != 0 || (image.format & PNG_FORMAT_FLAG_LINEAR) != 0)
  {
    png_image_free(&image);
    return QImage();
  }
  bool const alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // The bytes of a 32-bit QImage pixel (0xAARRGGBB) in memory.
  image.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage picture(static_cast<int>(image.width), static_cast<int>(image.height),
                 alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (picture.isNull() || !png_image_finish_read(&image, nullptr, picture.bits(),
                                                 static_cast<png_int_32>(picture.bytesPerLine()), nullptr))
  {
    png_image_free(&image);
    return QImage();
  }
  return picture;
}
