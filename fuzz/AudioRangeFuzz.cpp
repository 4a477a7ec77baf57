// Feeds outside bytes to the audio-range readers: the "AudioRange" record, another application's
// region XML, and mime data of any formats. Nothing may crash, a damaged input gives the default
// region, and nothing is opened: the readers only look at names.
// CI budget: 6000 runs
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/AudioRangeExchange.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  QString name;
  TMarkerRegion const record = ReadAudioRangeRecord(bytes, name);
  (void)record;

  QString const text = QString::fromUtf8(bytes);
  QString file;
  TMarkerRegion const region = ParseRegionXml(text, file);
  // A region carries a range only with a file name.
  Check(region.end >= region.start || (region.start == 0 && region.end == -1 && file.isEmpty()));

  // The first byte chooses the formats the rest goes under.
  unsigned const formats = size ? data[0] : 0;
  QMimeData mime;
  if (formats & 1)
    mime.setData(QStringLiteral("AudioRange"), bytes.mid(1));
  if (formats & 2)
    mime.setText(QString::fromUtf8(bytes.mid(1)));
  if (formats & 4)
    mime.setHtml(QStringLiteral("<b>x</b>"));
  if (formats & 8)
    mime.setData(QStringLiteral("text/uri-list"), bytes.mid(1));
  TMarkerRegion found;
  QString foundName;
  bool reference = false;
  (void)HasAudioRangeMimeData(&mime);
  (void)GetAudioRangeFromMimeData(&mime, found, foundName, &reference);
  return 0;
}
