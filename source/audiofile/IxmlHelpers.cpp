/*
 * Reads the name and value pairs of the TOLVARINE block in an iXML chunk, edits iXML text, finds
 * an ISRC and merges meta-data texts. ReadIxmlVendorValues runs Qt's SAX reader over
 * SimpleIxmlHandler, which carries a nesting level and the current field from callback to
 * callback; the getters then search the returned list. The iXML edits use regular expressions on
 * the text. Both block merges leave the decision to MergeText and write back only a change.
 */
#include "source/audiofile/IxmlHelpers.h"

#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/MetaDataEditingServices.h"

#include <QRegularExpression>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <cstring>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// The level is 0 outside the block, 1 in TOLVARINE, 2 in ATTR_LIST and 3 in ATTR. Returning false
// stops the reader, so an ATTR directly below TOLVARINE fails the whole parse.
bool SimpleIxmlHandler::startElement(QString const&, QString const&, QString const& qName,
                                     QXmlAttributes const&)
{
  if (qName == QLatin1String("TOLVARINE"))
  {
    if (m_level != 0)
      return false;
    m_level = 1;
  }
  else if (qName == QLatin1String("ATTR_LIST"))
  {
    if (m_level != 1)
      return false;
    m_level = 2;
  }
  else if (qName == QLatin1String("ATTR"))
  {
    if (m_level != 2)
      return false;
    m_level = 3;
    // Added before its NAME or VALUE arrives, so the two can come in either order and characters
    // fills the last entry.
    m_pairs.append(QPair<QString, QString>());
    m_field = 0;
  }
  else if (qName == QLatin1String("NAME") || qName == QLatin1String("VALUE"))
  {
    if (m_level != 3)
      return false;
    m_field = qName == QLatin1String("NAME") ? 1 : 2;
  }
  else
    m_field = 0;
  return true;
}

bool SimpleIxmlHandler::endElement(QString const&, QString const&, QString const& qName)
{
  if (qName == QLatin1String("NAME") || qName == QLatin1String("VALUE"))
    m_field = 0;
  else if (qName == QLatin1String("ATTR"))
  {
    if (m_level != 3)
      return false;
    m_level = 2;
  }
  else if (qName == QLatin1String("ATTR_LIST"))
  {
    if (m_level != 2)
      return false;
    m_level = 1;
  }
  else if (qName == QLatin1String("TOLVARINE"))
  {
    if (m_level != 1)
      return false;
    m_level = 0;
  }
  return true;
}

bool SimpleIxmlHandler::characters(QString const& text)
{
  if (m_level == 3 && !m_pairs.isEmpty())
  {
    if (m_field == 1)
      m_pairs.last().first = text;
    else if (m_field == 2)
      m_pairs.last().second = text;
  }
  return true;
}

TIxmlPairs ReadIxmlVendorValues(QByteArray const& ixml)
{
  if (ixml.isEmpty() || !ixml.contains("<TOLVARINE>"))
    return {};
  // Cuts at the first zero byte, so padding after the XML never reaches the parser.
  int const zero = ixml.indexOf('\0');
  QXmlInputSource source;
  source.setData(QString::fromUtf8(zero >= 0 ? ixml.left(zero) : ixml));
  QXmlSimpleReader reader;
  SimpleIxmlHandler handler;
  reader.setContentHandler(&handler);
  reader.setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"),
                    false);
  // Pairs collected before the error are dropped with the handler, so no partial list gets out.
  if (!reader.parse(&source))
    return {};
  return handler.m_pairs;
}

namespace
{
QString PairValue(TIxmlPairs const& pairs, char const* name)
{
  for (auto const& pair : pairs)
    if (pair.first == QLatin1String(name))
      return pair.second;
  return {};
}

// A missing name and text that is no number both give 0. The parse expects a decimal point: "12.5"
// gives 12.5, "12,5" gives 0.
double PairNumber(TIxmlPairs const& pairs, char const* name)
{
  bool ok = false;
  double const value = PairValue(pairs, name).trimmed().toDouble(&ok);
  return ok ? value : 0;
}
} // namespace

QString GetIxmlProjectPath(TIxmlPairs const& pairs)
{
  return PairValue(pairs, "QUVProjectPath");
}

double GetIxmlAssetLength(TIxmlPairs const& pairs)
{
  return PairNumber(pairs, "QUVAssetLength");
}

double GetIxmlAssetStartTime(TIxmlPairs const& pairs)
{
  return PairNumber(pairs, "QUVAssetStartTime");
}

// An empty value adds no line but still removes the element from ixml.
void AddIxmlElement(QStringList& lines, QString const& name, QByteArray const& value, QString& ixml)
{
  if (!value.isEmpty())
    lines.append(QStringLiteral("\t<%1>%2</%1>").arg(name, QString::fromUtf8(value)));
  if (!ixml.isEmpty())
  {
    QString const escaped = QRegularExpression::escape(name);
    QRegularExpression const element(QStringLiteral("<%1>.*?</%1>").arg(escaped),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption);
    ixml.remove(element);
  }
}

// bytes decides whether anything happens and text is what changes, so both must hold the same
// document.
void RemoveIxmlAttribute(QByteArray const& bytes, QString& text, QString const& name)
{
  if (!bytes.contains(("<NAME>" + name + "</NAME>").toUtf8()))
    return;
  QRegularExpression const attribute(
      QStringLiteral("<ATTR>[\\r\\n \\t]*.?<NAME>%1</NAME>.*?</ATTR>[\\r\\n\\s]*")
          .arg(QRegularExpression::escape(name)),
      QRegularExpression::DotMatchesEverythingOption);
  text.remove(attribute);
}

QByteArray GetIsrcFromMetaData(QByteArray const& block)
{
  QByteArray const axml = FindMetaDataChunk(block, "axml");
  int const identifier = axml.indexOf("<dc:identifier>");
  if (identifier >= 0)
  {
    int const isrc = axml.indexOf("ISRC:", identifier);
    // 5 skips "ISRC:" and 12 is the length of an ISRC without hyphens; a code cut off by the end
    // of the chunk is not taken.
    if (isrc > 0 && isrc + 5 + 12 <= axml.size())
    {
      QByteArray const code = axml.mid(isrc + 5, 12);
      if (!code.contains('@'))
        return code;
    }
  }
  QByteArray const id3 = GetId3Chunk(block);
  if (!id3.isEmpty())
  {
    QByteArray const code = ReadId3TextFrame(id3, "TSRC");
    if (code.size() == 12)
      return code;
  }
  return {};
}

// Markers in incoming control the result: with existing "Take", "#Source# 2" gives "Take 2" and
// "#Remove#" alone clears it. Without a marker, incoming only fills an empty text and never
// overwrites one. True means that existing changed.
bool MergeText(QString& existing, QString const& incoming)
{
  static QString const source = QStringLiteral("#Source#");
  static QString const remove = QStringLiteral("#Remove#");
  if (incoming.contains(source) || incoming.contains(remove))
  {
    QString result = incoming;
    result.replace(source, existing);
    result.remove(remove);
    if (result == existing)
      return false;
    existing = result;
    return true;
  }
  if (existing.isEmpty() && !incoming.isEmpty())
  {
    existing = incoming;
    return true;
  }
  return false;
}

bool MergeFixedField(char* field, char const* incoming, int width)
{
  QString text = FixedFieldToText(field, width);
  if (!MergeText(text, FixedFieldToText(incoming, width)))
    return false;
  CopyToFixedField(text, field, width);
  return true;
}

bool MergeTextBlock(QByteArray& existing, QByteArray const& incoming)
{
  QString text = QString::fromUtf8(existing);
  if (!MergeText(text, QString::fromUtf8(incoming)))
    return false;
  existing = text.toUtf8();
  return true;
}
