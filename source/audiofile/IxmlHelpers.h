// The names the meta-data code calls the iXML and text helpers by; IxmlText holds the one
// implementation (escaped element values, the private block's own attribute names).
#pragma once

#include "source/audiofile/IxmlText.h"

#include <QByteArray>
#include <QString>

using TIxmlPairs = TIxmlAttributeList;

inline TIxmlPairs ReadIxmlVendorValues(QByteArray const& ixml)
{
  TIxmlPairs pairs;
  return ReadIxmlPrivateAttributes(ixml, pairs);
}
inline QString GetIxmlProjectPath(TIxmlPairs const& pairs)
{
  return GetZidProjectPath(pairs);
}

inline bool MergeFixedField(char* field, char const* incoming, int width)
{
  return MergeMetaTextField(field, incoming, width);
}
inline bool MergeTextBlock(QByteArray& existing, QByteArray const& incoming)
{
  return MergeMetaTextBytes(existing, incoming);
}
