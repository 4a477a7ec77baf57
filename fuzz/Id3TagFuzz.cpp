// Feeds outside bytes as the data of an ID3 chunk to the tag reader, the tag object and its writer,
// the summaries and variables and the ISRC lookup. A tag written from a tag object and read again
// must write the same bytes; the ID3v2.3 form of the frames read as ID3v2.4 must be a whole tag.
// CI budget: 20000 runs
#include "source/metadata/id3/Id3MetaDataKeys.h"
#include "source/metadata/id3/Id3ReplayGain.h"
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <QByteArray>
#include <QImage>
#include <QLoggingCategory>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  static bool const quiet = []
  {
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    return true;
  }();
  (void)quiet;
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  QByteArray const collected = CollectId3v2Tags(bytes);
  if (collected.size() > bytes.size())
    std::abort();

  TId3v2Tag const tag(bytes);
  QByteArray const first = SerialiseId3v2Tag(tag);
  QByteArray const second = SerialiseId3v2Tag(TId3v2Tag(first));
  if (first != second)
    std::abort();

  QString summary;
  QImage picture;
  TMetaDataVariables variables;
  MapId3v2Frames(bytes, summary, &picture, nullptr, QStringLiteral("blue"));
  MapId3v2Frames(bytes, summary, &picture, &variables, QStringLiteral("blue"));
  MapId3v1Fields(bytes, summary, &variables, QStringLiteral("blue"));
  (void)GetId3Isrc(bytes);

  QByteArray patched = bytes;
  WriteReplayGainFrames(patched, -18.0f, -1.0f);
  if (patched.size() != bytes.size())
    std::abort();
  QByteArray merged = first;
  (void)MergeId3Template(merged, bytes);

  // Whatever the frames, the ID3v2.3 form of an ID3v2.4 tag is a tag whose frames lie inside it.
  QByteArray const converted = WriteId3v2Frames(ParseId3v2Frames(bytes), tag.pictures, kId3v2MaxTagSize, 4);
  if (!converted.isEmpty())
  {
    int total = 0;
    if (!ParseId3v2Header(converted.constData(), &total, converted.size()) || total != converted.size() ||
        converted[3] != 3)
      std::abort();
    int at = 10;
    while (at < total)
    {
      if (at + 10 > total)
        std::abort();
      auto const* b = reinterpret_cast<uint8_t const*>(converted.constData() + at);
      int64_t const frame = int64_t(b[4]) << 24 | int64_t(b[5]) << 16 | int64_t(b[6]) << 8 | b[7];
      if (frame <= 0 || at + 10 + frame > total)
        std::abort();
      at += 10 + int(frame);
    }
  }
  return 0;
}
