// The two pieces every reader of meta-data shows its fields with: the text-variable code of a field
// ("@" prefix key "@") and one field as a line of a rich-text description or as a variable value.
// Pure functions; the description and the map belong to the caller. Any thread.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

using TMetaDataVariables = QHash<QString, QString>;

// Prefix and key UTF-8; null counts as empty.
QString MetaDataVariableCode(char const* prefix, char const* key);
// The key is the array's bytes up to its first zero byte.
QString MetaDataVariableCode(char const* prefix, QByteArray const& key);

// Nothing for an empty value. With a map, the value is stored under the code and the description is
// left alone; without, the coloured label, ": ", the value HTML-encoded and "<br>" are appended.
void AddMetaDataLine(QString& description, QString const& label, QString const& value,
                     QString const& colourName, QString const& code, TMetaDataVariables* variables);
