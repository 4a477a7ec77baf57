/*
 * Splits a meta-data block into its chunks and derives the records, texts and dates of
 * TMetaDataMembers from them. LoadMetaDataMembers stores the raw bytes of a chunk first and reads
 * from the stored copy afterwards, so the cart dates come from the cart image and the origination
 * date from the bext record. The iXML text takes one more step through SplitIxmlUserText, which
 * divides it between two strings.
 */
#include "source/metadata/TMetaDataMembers.h"

#include "core/text/QStringUtilities.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataEditingServices.h"

#include <QRegExp>

namespace
{
QString TextUpToZero(QByteArray const& data)
{
  // Bytes behind the first zero are ignored: "abc", zero, "xyz" gives "abc". Data without a zero
  // byte is taken whole.
  int const zero = data.indexOf('\0');
  return QString::fromUtf8(zero >= 0 ? data.left(zero) : data);
}

// Takes the USER sections out of the iXML text: their contents joined by line feeds go to the user
// text, the rest keeps one CR LF for every run of line ends.
void SplitIxmlUserText(TMetaDataMembers& members)
{
  QRegExp pattern(QStringLiteral("<USER>(.*)</USER>"), Qt::CaseInsensitive);
  // Minimal matching ends a section at the next closing tag; greedy matching would take two
  // sections and the text between them as one.
  pattern.setMinimal(true);
  QStringList matches;
  members.m_iXmlUserText.clear();
  for (int from = 0; (from = pattern.indexIn(members.m_iXmlText, from)) >= 0;)
  {
    if (!members.m_iXmlUserText.isEmpty())
      members.m_iXmlUserText.append(QLatin1Char('\n'));
    members.m_iXmlUserText.append(pattern.cap(1));
    matches.append(pattern.cap(0));
    from += pattern.matchedLength();
  }
  QString& user = members.m_iXmlUserText;
  auto const isEol = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
  // Line ends are trimmed at the two ends of the joined text, so those between sections stay.
  int begin = 0;
  while (begin < user.size() && isEol(user[begin]))
    ++begin;
  int end = user.size();
  while (end > begin && isEol(user[end - 1]))
    --end;
  user = user.mid(begin, end - begin);
  // Removal waits until the search is over, because cutting the text inside the loop would shift
  // the offsets that from counts in.
  for (QString const& match : matches)
    members.m_iXmlText.remove(match, Qt::CaseSensitive);
  EnsureSingleEolEverywhere(members.m_iXmlText);
}
} // namespace

TMetaDataMembers::TMetaDataMembers()
{
  DefaultBextRecord(m_bextRecord);
}

void LoadMetaDataMembers(QByteArray const& block, TMetaDataMembers& members)
{
  QByteArray const options = FindMetaDataChunk(block, "$mp$");
  if (!options.isEmpty() && members.m_options)
    members.m_options->FromByteArray(options);

  members.m_infoList = FindMetaDataChunk(block, "LIST", "INFO");
  members.m_bext = FindMetaDataChunk(block, "bext");
  // A bext shorter than its fixed part is no bext at all: nothing of it is shown or kept.
  if (members.m_bext.size() < TBextRecord::kSize)
    members.m_bext.clear();
  members.m_md5 = FindMetaDataChunk(block, "MD5 ");
  members.m_cart = FindMetaDataChunk(block, "cart");

  GetCartChunk(members.m_cart, members.m_cartImage);
  members.m_cartStartDateAtLoad =
      DateFromString(FixedFieldToText(members.m_cartImage.Field(TCartChunk::kStartDate), 10));
  members.m_cartEndDateAtLoad =
      DateFromString(FixedFieldToText(members.m_cartImage.Field(TCartChunk::kEndDate), 10));

  ReadBextRecord(members.m_bext, members.m_bextRecord);
  members.m_bextDateAtLoad = DateFromString(FixedFieldToText(members.m_bextRecord.OriginationDate(), 10));

  members.m_iXml = FindMetaDataChunk(block, "iXML");
  members.m_iXmlText = TextUpToZero(members.m_iXml);
  SplitIxmlUserText(members);

  members.m_axml = FindMetaDataChunk(block, "axml");
  if (members.m_axml.isEmpty())
    members.m_axml = FindMetaDataChunk(block, "aXML");

  members.m_infoValues.clear();
  ParseInfoList(members.m_infoList, members.m_infoValues);
  members.m_unknownInfo.clear();
  QList<QPair<QByteArray, QByteArray>> subChunks;
  // The list is read a second time as a sequence, since m_infoValues is sorted by id and can give
  // neither file order nor repeated ids.
  ReadInfoSubChunks(members.m_infoList, subChunks);
  QMap<QByteArray, QString> const& known = InfoChunkFieldNames();
  for (auto const& subChunk : subChunks)
    if (!known.contains(subChunk.first))
      members.m_unknownInfo.append(subChunk);

  members.m_id3v1 = GetId3v1Chunk(block);
  members.m_id3v2 = GetId3Chunk(block);
  members.m_id3Tag = TId3v2Tag(members.m_id3v2);
}
