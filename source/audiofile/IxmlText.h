// The text edits of the axml and iXML meta-data: the merge rule of a new value into a field that may
// hold text ("#Source#" stands for the current value, "#Remove#" is deleted), the ISRC of a file,
// the BWF element lines of an iXML text, and the private "TOLVARINE" block of named attributes.
// Pure functions; every call builds its own reader and expressions, so any thread may call them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "source/metadata/id3/Id3MetaDataKeys.h"
#include "source/metadata/id3/Id3TagWriting.h"
// Qt 5.15 marks its SAX reader deprecated; it is the XML reader the private block is read with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <QXmlDefaultHandler>

// The merge of a template text into a field is MergeMetaText, which the ID3 codec keeps.
// Fields of width bytes, UTF-8 up to the first zero byte; the target is rewritten zero-filled and cut
// at the width (no terminating zero when the text fills it).
bool MergeMetaTextField(char* target, char const* source, int width);
// UTF-8 arrays, each read up to its first zero byte; the target becomes the UTF-8 of the result.
bool MergeMetaTextBytes(QByteArray& target, QByteArray const& source);

// Removes every "<ATTR>" element whose "<NAME>" is the attribute, with the white space after it;
// nothing when the bytes do not hold "<NAME>" + name + "</NAME>".
void RemoveIxmlAttribute(QByteArray const& bytes, QString& text, QString const& name);

// The ISRC of a block: from "axml" (dc:identifier "ISRC:" + 12 bytes) or the ID3 "TSRC" frame.
QByteArray GetIsrcFromMetaData(QByteArray const& block);

// Appends "\t<name>value</name>" when the value is not empty ("&", "<" and ">" escaped, so the text
// stays well-formed); then removes every element of that name from the text (names compared without
// regard to case, each match up to the nearest closing tag).
void AddIxmlElement(QStringList& lines, QByteArray const& name, QString const& value, QString& ixml);

using TIxmlAttributeList = QList<QPair<QString, QString>>;

// The attributes of the private block that the program reads and rewrites.
inline constexpr char zidProjectPath[] = "ZIDProjectPath";
inline constexpr char zidAssetLength[] = "ZIDAssetLength";
inline constexpr char zidAssetStartTime[] = "ZIDAssetStartTime";

namespace Tolvarine
{
namespace Varnelo
{
// Collects the pairs of the private block; a misplaced block element stops the parse. "NAME" and
// "VALUE" outside an "ATTR" of the block are ordinary elements (iXML's track lists use them).
class SimpleIxmlHandler : public QXmlDefaultHandler
{
public:
  bool startElement(QString const& namespaceUri, QString const& localName, QString const& qName,
                    QXmlAttributes const& attributes) override;
  bool endElement(QString const& namespaceUri, QString const& localName, QString const& qName) override;
  bool characters(QString const& text) override;

  TIxmlAttributeList m_list;
  int m_level = 0; // 1 in "TOLVARINE", 2 in "ATTR_LIST", 3 in "ATTR"
  int m_field = 0; // 1 name, 2 value
};
} // namespace Varnelo
} // namespace Tolvarine

// Without the bytes "<TOLVARINE>" the list comes back unchanged and nothing is parsed; a failed parse
// gives an empty list (the given one untouched); otherwise the list becomes the pairs found.
TIxmlAttributeList ReadIxmlPrivateAttributes(QByteArray const& data, TIxmlAttributeList& list);
// The first pair of that name wins.
QString GetZidProjectPath(TIxmlAttributeList const& list);
// The value as a decimal number (white space around it allowed); 0 when absent or not a number.
double GetIxmlAttributeNumber(TIxmlAttributeList const& list, QString const& name);
double GetZidAssetLength(TIxmlAttributeList const& list);
double GetZidAssetStartTime(TIxmlAttributeList const& list);

#pragma GCC diagnostic pop
