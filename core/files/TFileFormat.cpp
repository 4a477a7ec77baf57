/*
 * Supplies the default extension and title of a file format: both empty in the base, "xml" and
 * "XML" in the XML form.
 */
#include "core/files/TFileFormat.h"

TFileFormat::~TFileFormat() = default;

TString<char> TFileFormat::GetDefExtension() const
{
  return TString<char>();
}

QString TFileFormat::GetFormatTitle() const
{
  return QString();
}

TXmlFileFormat::~TXmlFileFormat() = default;

TString<char> TXmlFileFormat::GetDefExtension() const
{
  return TString<char>("xml");
}

QString TXmlFileFormat::GetFormatTitle() const
{
  return QStringLiteral("XML");
}
