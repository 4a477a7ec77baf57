/*
 * Builds the code a meta-data field is known by and puts one field either into a variable map or
 * into a rich-text description; a passed map wins over the description.
 */
#include "source/metadata/id3/MetaDataLines.h"

#include "core/text/QStringUtilities.h"
#include "platform/ambrel/RichTexts.h"

#include <cstring>

QString MetaDataVariableCode(char const* prefix, char const* key)
{
  return QLatin1Char('@') + QString::fromUtf8(prefix ? prefix : "") + QString::fromUtf8(key ? key : "") +
         QLatin1Char('@');
}

QString MetaDataVariableCode(char const* prefix, QByteArray const& key)
{
  // Without a zero byte indexOf gives -1 and the whole key counts; "ab" followed by two zero bytes
  // is cut to "ab".
  int const zero = key.indexOf('\0');
  return QLatin1Char('@') + QString::fromUtf8(prefix ? prefix : "") +
         QString::fromUtf8(zero >= 0 ? key.left(zero) : key) + QLatin1Char('@');
}

void AddMetaDataLine(QString& description, QString const& label, QString const& value,
                     QString const& colourName, QString const& code, TMetaDataVariables* variables)
{
  if (value.isEmpty())
    return;
  if (variables)
  {
    variables->insert(code, value);
    return;
  }
  description += ColoredText(label, colourName) + g_colonEx + HtmlEncoded(value, true) + g_br;
}
