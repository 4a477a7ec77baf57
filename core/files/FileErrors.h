// How the file layer reports errors: texts translated in the context of QFile, thrown as a
// TException carrying the system error code (and handed to the warn-user path first).
#pragma once

#include "core/runtime/TException.h"

#include <QCoreApplication>
#include <QString>

// The open errors of the file layer, %1 the file's name.
inline constexpr char kOpenText[] = "%1\nAn error occurred. This file could not be opened.";
inline constexpr char kCreateText[] = "%1\nAn error occurred. This file could not be created.";

inline QString TrFile(char const* text)
{
  return QCoreApplication::translate("QFile", text);
}

[[noreturn]] inline void ThrowFileError(QString const& text, unsigned code)
{
  TExceptionThrower(false).SetAndThrow(text, code);
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()), code);
}
