/*
 * Builds the HTML summary of a meta-data block by appending one section after another to the
 * caller's text. Each chunk is looked up in the block, decoded by the chunk field functions and
 * written as a heading with labelled rows; a chunk that is not found adds nothing. iXML and aXML
 * are shown as whole text instead of rows. The ID3 mappers come last and are the only steps that
 * receive the picture and variables pointers.
 */
#include "source/audiofile/MetaDataSummary.h"

#include "core/text/QStringUtilities.h"
#include "platform/ambrel/RichTexts.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/documents/base/LoudnessText.h"
#include "source/metadata/id3/Id3MetaDataKeys.h"

#include <QCoreApplication>
#include <QMap>

#include <algorithm>

namespace
{
QString Label(char const* text)
{
  return QCoreApplication::translate("QFile", text);
}

void AppendHeading(QString& text, char const* heading)
{
  text += BoldText(QLatin1String(heading), true) + g_br;
}

// The whole text HTML-encoded, trailing white space trimmed.
void AppendWholeText(QString& text, QByteArray const& bytes)
{
  int const zero = bytes.indexOf('\0');
  // Escaping must come before the line breaks are inserted, or the added <br> tags would be
  // escaped too and appear as text.
  QString value = QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes).toHtmlEscaped();
  while (!value.isEmpty() && value.back().isSpace())
    value.chop(1);
  text += value.replace(QLatin1Char('\n'), QLatin1String("<br>")) + QStringLiteral("<br>");
}

QString TimeText(uint64_t frames, int sampleRate)
{
  // Without a usable rate the plain frame count is shown, which also avoids dividing by zero.
  if (sampleRate <= 0)
    return QString::number(qulonglong(frames));
  // At 48000 Hz, 175752000 frames are 3661500 ms, shown as 1:01:01.500. Fractions of a millisecond
  // are cut off, not rounded.
  uint64_t const ms = frames * 1000 / uint64_t(sampleRate);
  return QStringLiteral("%1:%2:%3.%4")
      .arg(ms / 3600000)
      .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Kind 0 a loudness (with the reference), 1 the range, 2 the true peak.
QString LoudnessRowText(TBextRecord const& record, int index, int kind)
{
  // index selects the stored value and kind its formatting; the two differ for the maximum values,
  // such as index 4 with kind 0.
  return FormatLoudnessValue(record.Version(), record.Loudness(index), kind, "", 0);
}
} // namespace

void AppendSummaryRow(QString& summary, QString const& label, QString const& value, QString const& colourName)
{
  AddMetaDataLine(summary, label, value, colourName, QString(), nullptr);
}

bool MetaDataSummaryText(QByteArray const& block, int sampleRate, QString& text, QString const& colour,
                         QImage* picture, TMetaDataVariables* variables)
{
  // The result tells whether the text holds anything, including what the caller had put there
  // before, not whether this block added to it.
  if (block.isEmpty())
    return !text.isEmpty();

  QByteArray const info = FindMetaDataChunk(block, "LIST", "INFO");
  if (!info.isEmpty())
  {
    AppendHeading(text, "INFO");
    QMap<QByteArray, QByteArray> entries;
    ParseInfoList(info, entries);
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
    {
      // Ids outside the known table are still listed, under their raw id. The rows come in id
      // order, because the entries are held in a sorted map.
      QString name = InfoChunkFieldName(it.key());
      AppendSummaryRow(text, name.isEmpty() ? QString::fromLatin1(it.key()) : name,
                       QString::fromUtf8(it.value()), colour);
    }
  }

  QByteArray const bext = FindMetaDataChunk(block, "bext");
  if (!bext.isEmpty())
  {
    AppendHeading(text, "BWF");
    TBextRecord record;
    // A chunk too short for a record gives the defaults, so the section then still appears.
    ReadBextRecord(bext, record);
    AppendSummaryRow(text, Label("Description"), FixedFieldToText(record.Description(), 256), colour);
    AppendSummaryRow(text, Label("Originator"), FixedFieldToText(record.Originator(), 32), colour);
    AppendSummaryRow(text, Label("Originator reference (USID)"),
                     FixedFieldToText(record.OriginatorReference(), 32), colour);
    // The field is always 64 bytes and is left out only if every byte is zero. A 32-byte UMID
    // followed by zeros therefore shows as 128 hex digits, the last 64 of them 0.
    QByteArray const umid(reinterpret_cast<char const*>(record.Umid()), 64);
    if (umid.count('\0') != umid.size())
      AppendSummaryRow(text, QStringLiteral("UMID"), QString::fromLatin1(umid.toHex()), colour);
    QString const date = FixedFieldToText(record.OriginationDate(), 10);
    QString const time = FixedFieldToText(record.OriginationTime(), 8);
    if (!date.isEmpty() || !time.isEmpty())
      AppendSummaryRow(text, Label("Origination Date / Time"), date + QStringLiteral("  ") + time, colour);
    AppendSummaryRow(text, Label("Time Reference"), TimeText(record.TimeReference(), sampleRate), colour);
    AppendSummaryRow(text, Label("Coding History"), QString::fromUtf8(GetCodingHistory(bext)), colour);
    // The rows follow reading order, not storage order: short-term (index 4) comes before
    // momentary (3), and true peak (2) is last.
    AppendSummaryRow(text, Label("Loudness"), LoudnessRowText(record, 0, 0), colour);
    AppendSummaryRow(text, Label("Loudness range"), LoudnessRowText(record, 1, 1), colour);
    AppendSummaryRow(text, Label("Maximum short-term loudness"), LoudnessRowText(record, 4, 0), colour);
    AppendSummaryRow(text, Label("Maximum momentary loudness"), LoudnessRowText(record, 3, 0), colour);
    AppendSummaryRow(text, Label("Maximum true peak"), LoudnessRowText(record, 2, 2), colour);
  }

  QByteArray const ixml = FindMetaDataChunk(block, "iXML");
  if (!ixml.isEmpty())
  {
    AppendHeading(text, "iXML");
    AppendWholeText(text, ixml);
  }
  QByteArray axml = FindMetaDataChunk(block, "axml");
  // The capitalised spelling is tried only when the lower-case chunk gives no data, so a block
  // with both shows just one.
  if (axml.isEmpty())
    axml = FindMetaDataChunk(block, "aXML");
  if (!axml.isEmpty())
  {
    AppendHeading(text, "aXML");
    AppendWholeText(text, axml);
  }

  QByteArray const cartData = FindMetaDataChunk(block, "cart");
  if (!cartData.isEmpty())
  {
    TCartChunk cart;
    GetCartChunk(cartData, cart);
    // An image with nothing but version, dates, times or level reference gets no section, so
    // default dates alone do not produce one.
    if (!IsCartEmpty(cart))
    {
      AppendHeading(text, "CART");
      // Each width must match the layout of the image, since date and time fields can be filled to
      // the last byte. The URL runs from 1024 to the end of the 2048 bytes.
      static struct
      {
        char const* label;
        int offset;
        int width;
      } const fields[] = {{"Title", TCartChunk::kTitle, 64},
                          {"Artist", TCartChunk::kArtist, 64},
                          {"Cut ID", TCartChunk::kCutId, 64},
                          {"Client ID", TCartChunk::kClientId, 64},
                          {"Category", TCartChunk::kCategory, 64},
                          {"Classification", TCartChunk::kClassification, 64},
                          {"Out cue", TCartChunk::kOutCue, 64},
                          {"Start date", TCartChunk::kStartDate, 10},
                          {"Start time", TCartChunk::kStartTime, 8},
                          {"End date", TCartChunk::kEndDate, 10},
                          {"End time", TCartChunk::kEndTime, 8},
                          {"Application ID", TCartChunk::kProducerAppId, 64},
                          {"Application version", TCartChunk::kProducerAppVersion, 64},
                          {"Free text", TCartChunk::kUserDefined, 64},
                          {"URL", TCartChunk::kUrl, 1024}};
      for (auto const& field : fields)
        AppendSummaryRow(text, Label(field.label), FixedFieldToText(cart.Field(field.offset), field.width),
                         colour);
      AppendSummaryRow(text, QCoreApplication::translate("Comment", "Comment"),
                       QString::fromUtf8(GetCartTagText(cartData)), colour);
    }
  }

  QByteArray const md5 = FindMetaDataChunk(block, "MD5 ");
  if (!md5.isEmpty())
  {
    AppendHeading(text, "MD5");
    QByteArray digest(md5.size(), '\0');
    // The digest is shown with its bytes in reverse: stored 01 02 03 reads 030201. It goes into a
    // second buffer because reverse_copy must not overlap its source.
    std::reverse_copy(md5.constBegin(), md5.constEnd(), digest.begin());
    text += QString::fromLatin1(digest.toHex()) + QStringLiteral("<br>");
  }
  // Both mappers run without a check for empty data here. The older tag is mapped first, and only
  // the ID3v2 frames can supply a picture.
  MapId3v1Fields(GetId3v1Chunk(block), text, variables, colour);
  MapId3v2Frames(GetId3Chunk(block), text, picture, variables, colour);
  return !text.isEmpty();
}
