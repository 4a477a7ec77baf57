// Feeds outside bytes as the data of an ID3 chunk to the tag reader, the tag object and its writer,
// the summaries and variables and the ISRC lookup. A tag written from a tag object and read again
// must write the same bytes.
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
  return 0;
}
