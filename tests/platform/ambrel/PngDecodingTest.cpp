/*
 * Compares the pictures DecodePngPicture makes with those of Qt's own PNG reader, pixel by pixel,
 * and checks that it answers a null image for data it leaves to Qt. The helpers form a chain: a
 * picture is painted, written as PNG into memory, given an additional chunk where a case needs
 * one, and handed to the decoder as raw bytes. The splash picture is the one input read from disk.
 * The tests share no state and can run in any order.
 */
#include "platform/ambrel/PngDecoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Encodes in memory. A failed write marks the test as failed but still returns the bytes written
// so far.
QByteArray WritePng(QImage const& image)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  EXPECT_TRUE(writer.write(image));
  return bytes;
}

QImage Decode(QByteArray const& bytes)
{
  return DecodePngPicture(reinterpret_cast<unsigned char const*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size()));
}

// The checksum PNG keeps for each chunk, worked out bit by bit: it starts from all ones and is
// inverted at the end. The four letters "IEND" alone give 0xAE426082, and no bytes at all give 0.
uint32_t Crc32(QByteArray const& bytes)
{
  uint32_t crc = 0xFFFFFFFFu;
  for (char const c : bytes)
  {
    // A plain char may be signed; without the cast a byte of 0x80 or more would spread ones over
    // the upper 24 bits.
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG stores its numbers with the highest byte first: the shifts are 24, 16, 8 and 0, so
// 0x000186A0 becomes 00 01 86 A0.
QByteArray BigEndian(uint32_t value)
{
  QByteArray bytes(4, 0);
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<char>(value >> (24 - 8 * i));
  return bytes;
}

// The PNG with a chunk put right after its header chunk (signature 8 bytes, header 25).
QByteArray WithChunkAfterHeader(QByteArray const& png, char const* type, QByteArray const& body)
{
  // The checksum covers the type and the body but not the length, so these two are joined first.
  // The length counts the body alone: a body of 4 bytes makes a chunk of 16.
  QByteArray const typed = QByteArray(type) + body;
  return png.left(33) + BigEndian(static_cast<uint32_t>(body.size())) + typed + BigEndian(Crc32(typed)) +
         png.mid(33);
}

// Tags a copy with the colour space; setColorSpace leaves the pixel values as they are.
QImage WithColorSpace(QImage image, QColorSpace const& space)
{
  image.setColorSpace(space);
  return image;
}

// A picture with every kind of edge: gradients, a circle drawn smooth, translucent strokes.
QImage Drawn(QImage::Format format)
{
  // Painted in one format and converted at the end, so that every case starts from the same
  // pixels. The fill ends at row 29 and the circle's stroke at about 33, which leaves the lowest
  // rows fully transparent. A width of 61 is no multiple of four, so the 8-bit forms have padded
  // rows.
  QImage image(61, 37, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 61, 37);
  gradient.setColorAt(0, QColor(12, 200, 40, 255));
  gradient.setColorAt(1, QColor(250, 10, 120, 90));
  painter.fillRect(QRect(0, 0, 61, 30), gradient);
  painter.setPen(QPen(QColor(20, 40, 250, 140), 3));
  painter.drawEllipse(QRectF(5.5, 3.5, 40, 28));
  painter.end();
  return image.convertToFormat(format);
}
} // namespace

// Our decoding gives the pixels Qt's reader gives, in the 32-bit form a splash is drawn from.
TEST(PngDecodingTest, GivesThePixelsOfQtsReader)
{
  struct TCase
  {
    char const* what;
    QImage image;
    bool transparent;
  } const cases[] = {
      {"opaque", Drawn(QImage::Format_RGB32), false},
      {"translucent", Drawn(QImage::Format_ARGB32), true},
      {"palette", Drawn(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8), false},
      {"grey", Drawn(QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8), false},
      // An embedded profile only tags the picture: Qt's reader keeps the pixels as stored.
      {"profile", WithColorSpace(Drawn(QImage::Format_RGB32), QColorSpace(QColorSpace::ProPhotoRgb)), false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QByteArray const bytes = WritePng(c.image);
    QImage const decoded = Decode(bytes);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.format(), c.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Qt may read a palette or grey file into an 8-bit image, and images of different formats do
    // not compare equal, so the reference is brought to the decoded format first.
    QImage const reference = QImage::fromData(bytes, "png").convertToFormat(decoded.format());
    EXPECT_EQ(decoded, reference);
  }
}

TEST(PngDecodingTest, TheSplashPictureDecodesAsQtReadsIt)
{
  // The directory macro has to be a string literal, as it is joined with the path at compile time.
  QFile file(QStringLiteral(VARNELO_IMAGES_DIR "/splashs/Splash-bavo.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray const bytes = file.readAll();
  QImage const decoded = Decode(bytes);
  QImage const reference = QImage::fromData(bytes, "png");
  // The reference is not converted here, so its format is pinned before the pixels are compared.
  ASSERT_EQ(reference.format(), QImage::Format_RGB32);
  EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
  EXPECT_EQ(decoded, reference);
}

// What Qt's reader would treat otherwise, and what is no picture, is declined: the caller reads it
// with Qt instead.
TEST(PngDecodingTest, DeclinesOtherGammaSixteenBitsAndDamagedData)
{
  // The unchanged picture is the "opaque" case that decodes in the test above, so a refusal of the
  // cases built from it comes from what was added or cut. The gAMA body is 100000, which PNG reads
  // as a gamma of 1.0.
  QByteArray const good = WritePng(Drawn(QImage::Format_RGB32));
  struct TCase
  {
    char const* what;
    QByteArray bytes;
  } const cases[] = {
      {"linear gamma", WithChunkAfterHeader(good, "gAMA", QByteArray::fromHex("000186a0"))},
      {"chromaticities",
       WithChunkAfterHeader(
           good, "cHRM",
           QByteArray::fromHex("00007a26000080840000fa00000080e8000075300000ea6000003a98000017"
                               "70"))},
      {"16 bits", WritePng(Drawn(QImage::Format_RGB32).convertToFormat(QImage::Format_RGBA64))},
      {"cut short", good.left(good.size() / 2)},
      {"signature only", good.left(8)},
      {"no picture", QByteArray("not a picture at all, not even close")},
      {"empty", QByteArray()},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Decode(c.bytes).isNull());
  }
}
