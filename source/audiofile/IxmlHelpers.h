// iXML and text helpers of the meta-data code: the vendor section reader (SimpleIxmlHandler over
// Qt's SAX reader), attribute removal, iXML element lines, the ISRC lookup and the text merge with
// its "#Source#" and "#Remove#" placeholders. Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
// Qt 5.15 marks its SAX reader deprecated; it is the XML reader the vendor section is read with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <QXmlDefaultHandler>

using TIxmlPairs = QList<QPair<QString, QString>>;

// Collects the name and value pairs of the "TOLVARINE" vendor section; refuses misplaced elements.
class SimpleIxmlHandler : public QXmlDefaultHandler
{
public:
  bool startElement(QString const& namespaceUri, QString const& localName, QString const& qName,
                    QXmlAttributes const& attributes) override;
  bool endElement(QString const& namespaceUri, QString const& localName, QString const& qName) override;
  bool characters(QString const& text) override;

  TIxmlPairs m_pairs;
  int m_level = 0; // 1 in the section, 2 in "ATTR_LIST", 3 in "ATTR"
  int m_field = 0; // 1 name, 2 value
};

TIxmlPairs ReadIxmlVendorValues(QByteArray const& ixml);
QString GetIxmlProjectPath(TIxmlPairs const& pairs);
double GetIxmlAssetLength(TIxmlPairs const& pairs);
double GetIxmlAssetStartTime(TIxmlPairs const& pairs);

// Appends "\t<name>value</name>" when the value is not empty; then removes every element of that
// name (without regard to case, shortest matches) from the text.
void AddIxmlElement(QStringList& lines, QString const& name, QByteArray const& value, QString& ixml);
// Removes every "<ATTR>" element whose "<NAME>" is the attribute, with the white space after it.
void RemoveIxmlAttribute(QByteArray const& bytes, QString& text, QString const& name);

// The ISRC of a block: from "axml" (dc:identifier "ISRC:" + 12 bytes) or the ID3 "TSRC" frame.
QByteArray GetIsrcFromMetaData(QByteArray const& block);

bool MergeText(QString& existing, QString const& incoming);
bool MergeFixedField(char* field, char const* incoming, int width);
bool MergeTextBlock(QByteArray& existing, QByteArray const& incoming);

#pragma GCC diagnostic pop
