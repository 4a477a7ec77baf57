/*
 * Reads the private attributes of an iXML block, edits iXML text, finds an ISRC and merges
 * meta-data texts. ReadIxmlPrivateAttributes feeds the data to a SAX handler that gathers name and
 * value pairs in document order, and the getters look up one name in that list. The merges convert
 * both sides to text, let MergeMetaText decide and store the result only when it returns true.
 * Byte arrays are cut at the first zero before being parsed as XML or merged.
 */
#include "source/audiofile/IxmlText.h"

#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"

#include <QRegExp>
#include <QRegularExpression>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace
{
QByteArray UpToZero(QByteArray const& bytes)
{
  int const zero = bytes.indexOf('\0');
  return zero >= 0 ? bytes.left(zero) : bytes;
}

QString Escaped(QString const& value)
{
  QString text = value;
  // The ampersand goes first; replaced last, it would also hit the ones that the other two
  // replacements insert and escape them twice.
  text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return text;
}

QString FirstValue(TIxmlAttributeList const& list, QString const& name)
{
  for (auto const& pair : list)
    if (pair.first == name)
      return pair.second;
  return {};
}
} // namespace

bool MergeMetaTextField(char* target, char const* source, int width)
{
  QString text = FixedFieldToText(target, width);
  if (!MergeMetaText(text, FixedFieldToText(source, width)))
    return false;
  CopyToFixedField(text, target, width);
  return true;
}

bool MergeMetaTextBytes(QByteArray& target, QByteArray const& source)
{
  QString text = QString::fromUtf8(UpToZero(target));
  if (!MergeMetaText(text, QString::fromUtf8(UpToZero(source))))
    return false;
  // The new text replaces the whole array, so a zero and what followed it are gone; without a
  // change target keeps them.
  target = text.toUtf8();
  return true;
}

void RemoveIxmlAttribute(QByteArray const& bytes, QString& text, QString const& name)
{
  if (!bytes.contains(("<NAME>" + name + "</NAME>").toUtf8()))
    return;
  // The NAME has to open the ATTR, with white space and at most one other character before it. The
  // white space after the ATTR goes too, so its line break does not stay behind.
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
    if (isrc > 0 && isrc + 5 + 12 <= axml.size())
    {
      QByteArray const code = axml.mid(isrc + 5, 12);
      // With an '@' among the 12 characters the code is not taken and the ID3 tag is tried
      // instead.
      if (!code.contains('@'))
        return code;
    }
  }
  QByteArray const id3 = GetId3Chunk(block);
  if (!id3.isEmpty())
  {
    QByteArray const code = GetId3Isrc(id3);
    if (code.size() == 12)
      return code;
  }
  return {};
}

void AddIxmlElement(QStringList& lines, QByteArray const& name, QString const& value, QString& ixml)
{
  QString const element = QString::fromLatin1(name);
  // Both texts are inserted in one pass, so a "%1" inside the value is kept as it is.
  if (!value.isEmpty())
    lines.append(QStringLiteral("\t<%1>%2</%1>").arg(element, Escaped(value)));
  if (ixml.isEmpty())
    return;
  // QRegExp's "." also matches line ends; minimal matching stops at the nearest closing tag.
  QString const escaped = QRegExp::escape(element);
  QRegExp expression(QStringLiteral("<%1>.*</%1>").arg(escaped), Qt::CaseInsensitive, QRegExp::RegExp2);
  expression.setMinimal(true);
  ixml.remove(expression);
}

namespace Tolvarine
{
namespace Varnelo
{
// NAME and VALUE count only inside an ATTR: elsewhere they clear m_field and the parse goes on.
// The three outer tags are strict, since false at a wrong level ends the parse without a result.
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
    m_list.append(QPair<QString, QString>());
    m_field = 0;
  }
  else if (m_level == 3 && qName == QLatin1String("NAME"))
    m_field = 1;
  else if (m_level == 3 && qName == QLatin1String("VALUE"))
    m_field = 2;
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
  // Text outside NAME and VALUE meets m_field 0 and is ignored.
  if (m_level == 3 && !m_list.isEmpty())
  {
    if (m_field == 1)
      m_list.last().first = text;
    else if (m_field == 2)
      m_list.last().second = text;
  }
  return true;
}
} // namespace Varnelo
} // namespace Tolvarine

// Without the opening tag in data, list comes back as it was. A failed parse returns an empty list
// but leaves list alone; only a successful one replaces its contents.
TIxmlAttributeList ReadIxmlPrivateAttributes(QByteArray const& data, TIxmlAttributeList& list)
{
  if (data.isEmpty() || !data.contains("<TOLVARINE>"))
    return list;
  QXmlInputSource source;
  source.setData(QString::fromUtf8(UpToZero(data)));
  QXmlSimpleReader reader;
  Tolvarine::Varnelo::SimpleIxmlHandler handler;
  reader.setContentHandler(&handler);
  reader.setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"),
                    false);
  if (!reader.parse(&source))
    return {};
  list = handler.m_list;
  return list;
}

QString GetZidProjectPath(TIxmlAttributeList const& list)
{
  return FirstValue(list, QLatin1String(zidProjectPath));
}

double GetIxmlAttributeNumber(TIxmlAttributeList const& list, QString const& name)
{
  for (auto const& pair : list)
    if (pair.first == name)
    {
      // The first entry of that name decides, even when its text is no number: "abc" followed by a
      // second entry "2" gives 0.
      bool ok = false;
      double const value = pair.second.trimmed().toDouble(&ok);
      return ok ? value : 0;
    }
  return 0;
}

double GetZidAssetLength(TIxmlAttributeList const& list)
{
  return GetIxmlAttributeNumber(list, QLatin1String(zidAssetLength));
}

double GetZidAssetStartTime(TIxmlAttributeList const& list)
{
  return GetIxmlAttributeNumber(list, QLatin1String(zidAssetStartTime));
}
