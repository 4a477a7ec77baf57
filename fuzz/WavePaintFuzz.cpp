// Feeds outside bytes to the wave style's reader (tagged and XML form) and arbitrary ruler formats,
// metrics and zooms to the time ruler painter on a 64 x 20 image. A style read either fails leaving the
// style as it was, or gives a style that writes and reads back equal; a ruler paint always ends.
// CI budget: 4000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "fuzz/QtLeakSuppressions.h"
#include "source/waveeditor/TTimeRulerPainter.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/TZoomFactor.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

QGuiApplication& App()
{
  static int argc = 1;
  static char name[] = "WavePaintFuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
  return app;
}

void ReadStyle(QByteArray const& bytes, EStreamMode mode)
{
  TTaggedInputStream stream(mode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
  TWaveStyle style;
  style.m_cursorWidth = 7;
  TWaveStyle const before(style);
  bool read = false;
  try
  {
    read = style.ReadFields(stream, 0, "sty", 0);
  }
  catch (...)
  {
    return;
  }
  if (!read)
  {
    Check(style == before);
    return;
  }
  // What was read round-trips equal.
  TTaggedOutputStream out(ETaggedMode, "Doc", EAutoDeleteItems);
  style.WriteFields(out, 0, "sty", 0);
  QByteArray const written = out.GetAsByteArray();
  TTaggedInputStream again(ETaggedMode, written, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TWaveStyle reread;
  Check(reread.ReadFields(again, 0, "sty", 0));
  // Names are translated once more on each read: compare without them.
  reread.m_name = style.m_name;
  Check(reread == style);
}

template<class T> T Take(uint8_t const*& data, size_t& size)
{
  T value{};
  size_t const n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

void PaintRuler(uint8_t const* data, size_t size)
{
  TTimeRulerFormat format;
  format.unit = Take<int8_t>(data, size);
  format.timeFormat = Take<int32_t>(data, size);
  format.timecodeFormat = Take<int32_t>(data, size);
  format.clockFormat = Take<int32_t>(data, size);
  format.originOffset = Take<int64_t>(data, size);
  format.bytesPerFrame = Take<int32_t>(data, size);
  format.metrics.m_sampleRate = Take<double>(data, size);
  format.metrics.m_framesPerSecond = Take<double>(data, size);
  format.metrics.m_music.m_tempo = Take<double>(data, size);
  format.metrics.m_music.m_ticksPerQuarter = Take<int32_t>(data, size);
  format.metrics.m_music.m_beatsPerBar = Take<int32_t>(data, size);
  format.metrics.m_music.m_beatUnit = Take<int32_t>(data, size);
  TZoomFactor zoom;
  zoom.Set(Take<double>(data, size));
  int64_t const first = Take<int64_t>(data, size);
  TTimeRulerStyle style;
  style.flags = Take<uint8_t>(data, size);
  style.font = Take<uint8_t>(data, size) % 16;
  style.mode = Take<uint8_t>(data, size) % 3;
  QImage image(64, 20, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  TTimeRulerPainter ruler(&zoom, style, Qt::white);
  ruler.m_format = &format;
  QVector<int> ticks;
  ruler.Paint(painter, &first, QRect(0, 0, 64, 20), nullptr, &ticks, nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  App();
  if (size < 1)
    return 0;
  uint8_t const selector = data[0];
  if (selector & 1)
  {
    PaintRuler(data + 1, size - 1);
    return 0;
  }
  QByteArray const bytes(reinterpret_cast<char const*>(data + 1), int(size - 1));
  ReadStyle(bytes, (selector & 2) ? EXmlMode : ETaggedMode);
  return 0;
}
