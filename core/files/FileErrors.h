// How the file layer reports errors: texts translated in the context of QFile, thrown as a
// TException carrying the system error code (and handed to the warn-user path first).
#pragma once

#include "core/runtime/TException.h"

#include <QCoreApplication>
#include <QString>

inline QString TrFile(char const* text)
{
  return QCoreApplication::translate("QFile", text);
}

[[noreturn]] inline void ThrowFileError(QString const& text, unsigned code)
{
  TExceptionThrower(false).SetAndThrow(text, code);
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()), code);
}
