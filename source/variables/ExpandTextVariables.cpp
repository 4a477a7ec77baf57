#include "source/variables/ExpandTextVariables.h"

#include "core/files/MessageCallbacks.h"

#include <QString>

#include <cstring>

TString<char> ExpandTextVariables(TContextualVariableSet const&, TString<char> const& text)
{
  char const* const bytes = text.c_str();
  if (!std::strpbrk(bytes, "%@"))
    return text;
  // Bytes that are not UTF-8 would come back as replacement characters: keep them as they are.
  if (!IsUtf8(bytes))
    return text;
  QByteArray const utf8 = QString::fromUtf8(bytes, text.GetLength()).toUtf8();
  return TString<char>(utf8.constData());
}
