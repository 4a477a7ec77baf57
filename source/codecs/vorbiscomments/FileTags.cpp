#include "source/codecs/vorbiscomments/FileTags.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "source/metadata/id3/MetaDataLines.h"

#include <QCoreApplication>
#include <QVector>

#include <cstring>

int FileTagRowCount(TFileTagRow const* rows)
{
  int count = 0;
  if (rows)
    while (!rows[count].name.IsEmpty())
      ++count;
  return count;
}

bool IsFileTagSeparator(TFileTagRow const& row)
{
  return std::strcmp(row.name.c_str(), "-") == 0;
}

TTagStringSet<char16_t> TagStringSetOfBlock(QByteArray const& block)
{
  TTagStringSet<char16_t> set(false);
  if (block.size() >= int(sizeof(char16_t)))
  {
    // Copied, so that the units' alignment never depends on the block's storage.
    QVector<char16_t> units(block.size() / int(sizeof(char16_t)));
    std::memcpy(units.data(), block.constData(), size_t(units.size()) * sizeof(char16_t));
    set.InitFromBuffer(units.constData(), units.size());
  }
  return set;
}

bool DescribeFileTags(TFileTagRow const* rows, TTagStringSet<char16_t> const& set, QString* html)
{
  if (!html)
    return false;
  TTagStringSet<char16_t> rest = set;
  QString const colour = GetModernStyleData().Color(EStyleAccent).name();
  int count = 0;
  for (int i = 0; i < FileTagRowCount(rows); ++i)
  {
    TFileTagRow const& row = rows[i];
    if (IsFileTagSeparator(row))
      continue;
    QString const name = QString::fromUtf8(row.name.c_str());
    // Every value of a repeated name (two genres) is listed under the row's description.
    for (;;)
    {
      int index = -1;
      TString<char16_t> const value =
          rest.GetStringFromTag(reinterpret_cast<char16_t const*>(name.utf16()), &index);
      if (index < 0)
        break;
      rest.Remove(index);
      // An empty value gives no line but still counts, as one outside the table does.
      ++count;
      if (value.IsEmpty())
        continue;
      AddMetaDataLine(*html, QCoreApplication::translate("File Tag", row.description.c_str()),
                      QString::fromUtf16(value.c_str(), value.GetLength()), colour, QString(), nullptr);
    }
  }
  for (int i = 0; i < rest.GetCount(); ++i)
  {
    TString<char16_t> const& tag = rest.GetTag(i);
    TString<char16_t> const& value = rest.GetString(i);
    ++count;
    // A picture's base64 data is no text to read.
    if (QString::fromUtf16(tag.c_str(), tag.GetLength())
            .compare(QLatin1String("METADATA_BLOCK_PICTURE"), Qt::CaseInsensitive) == 0)
      continue;
    AddMetaDataLine(*html, QString::fromUtf16(tag.c_str(), tag.GetLength()),
                    QString::fromUtf16(value.c_str(), value.GetLength()), colour, QString(), nullptr);
  }
  return count > 0;
}
