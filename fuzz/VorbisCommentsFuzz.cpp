// Feeds a comment list and an externalised tag set to the Vorbis comment conversion and to the
// meta-data callback's get, set, is-empty, describe and key operations. The bytes before the first
// 0xFF are the comments (NUL-separated); the rest is the meta-data block the comments land on. A set
// field must read back as written (trimmed), and a block holding an entry is never empty.
// CI budget: 20000 runs
#include "source/codecs/vorbiscomments/VorbisComments.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
char const* const kKeys[] = {"title", "songWriter", "artist", "genre",     "composer", "message",
                             "track", "album",      "ISRC",   "performer", "arranger", ""};

QString Trimmed(QString text)
{
  auto const blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (!text.isEmpty() && blank(text.front()))
    text.remove(0, 1);
  while (!text.isEmpty() && blank(text.back()))
    text.chop(1);
  return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  char const* const bytes = reinterpret_cast<char const*>(data);
  size_t split = 0;
  while (split < size && data[split] != 0xFF)
    ++split;

  std::vector<std::string> texts;
  std::string current;
  for (size_t i = 0; i < split; ++i)
  {
    if (bytes[i] == 0)
    {
      texts.push_back(current);
      current.clear();
    }
    else
      current += bytes[i];
  }
  texts.push_back(current);
  std::vector<char const*> comments;
  for (std::string const& text : texts)
    comments.push_back(text.c_str());
  comments.push_back(nullptr);

  TFIO_FileProperties properties;
  if (split < size)
    properties.metaData = QByteArray(bytes + split + 1, int(size - split - 1));
  StoreVorbisComments(&properties, comments.data());

  // Every key against the block: a known key sets and reads back, an unknown one changes nothing.
  unsigned const salt = size ? data[0] : 0;
  for (size_t k = 0; k < sizeof(kKeys) / sizeof(kKeys[0]); ++k)
  {
    TVorbisCommentField field{kKeys[k], QString()};
    int const got = VorbisCommentMetaData(0, &properties, 2, 0, &field);
    QString const value = QString::fromUtf8(texts[(k + salt) % texts.size()].c_str());
    QByteArray const before = properties.metaData;
    TVorbisCommentField set{kKeys[k], value};
    int const stored = VorbisCommentMetaData(0, &properties, 3, 0, &set);
    if (got != stored)
      std::abort();
    if (stored != 0)
    {
      if (properties.metaData != before)
        std::abort();
      continue;
    }
    TVorbisCommentField back{kKeys[k], QString()};
    if (VorbisCommentMetaData(0, &properties, 2, 0, &back) != 0 || back.text != Trimmed(value))
      std::abort();
    if (VorbisCommentMetaData(0, &properties, 1, 0, nullptr) != 0)
      std::abort();
  }

  QString summary;
  VorbisCommentMetaData(0, &properties, 4, 0, &summary);
  QString keys;
  VorbisCommentMetaData(0, &properties, 5, 0, &keys);
  // No dialog is installed: the edit operation refuses and keeps the block.
  QByteArray const before = properties.metaData;
  if (VorbisCommentMetaData(0, &properties, 0, 0, nullptr) != -1 || properties.metaData != before)
    std::abort();
  return 0;
}
