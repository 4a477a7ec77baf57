// Fixed-width text fields of binary records (ID3v1, bext, cart): UTF-8 bytes, zero-filled behind a
// shorter text, no terminator when the text fills the field. Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QString>

// The bytes up to the first zero byte (at most the width), read as UTF-8.
QString FixedFieldToText(char const* field, int width);
// The bytes copied, cut at the width (also inside a multi-byte character), the rest zero-filled;
// true when the field's first byte is not zero.
bool CopyToFixedField(QByteArray const& bytes, char* field, int width);
// The text's UTF-8, as CopyToFixedField.
bool CopyToFixedField(QString const& text, char* field, int width);
