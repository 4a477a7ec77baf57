// The three messages the core library may need to show (OK, OK/Cancel, Yes/No/Cancel) and the small
// text utilities of the file layer. The library has no user interface: the host installs callbacks
// once at start; until then each message gives a fixed answer. Callbacks run on the calling thread.
#pragma once

#include "core/text/TString.h"

#include <QByteArray>
#include <QString>

#pragma GCC visibility push(default)

using TMessOkCallback = void (*)(QString const& text, QString const& title);
// True for OK.
using TMessOkCancelCallback = bool (*)(QString const& text, QString const& title);
// 0 yes, 1 no, 2 cancel.
using TMessYesNoCancelCallback = int (*)(QString const& text, QString const& title);
// True for yes.
using TMessYesNoCallback = bool (*)(QString const& text, QString const& title);

// Answers of MessYesNoCancel.
constexpr int kMessYes = 6;
constexpr int kMessNo = 7;
constexpr int kMessCancel = 2;

// Replaces all three; a null one makes its message answer with the default again.
void SetMessCallbacks(TMessOkCallback ok, TMessOkCancelCallback okCancel,
                      TMessYesNoCancelCallback yesNoCancel);

// The yes/no question, installed on its own; null makes it answer no again.
void SetMessYesNoCallback(TMessYesNoCallback yesNo);

// Nothing happens without a callback.
void MessOk(QString const& text, QString const& title);
// False (cancel) without a callback.
bool MessOkCancel(QString const& text, QString const& title);
// kMessYes, kMessNo or kMessCancel; cancel without a callback or for any answer other than 0, 1, 2.
int MessYesNoCancel(QString const& text, QString const& title);
// kMessYes or kMessNo; no without a callback.
int MessYesNo(QString const& text, QString const& title);

// True when the whole text is well-formed UTF-8; an empty (or null) text is.
bool IsUtf8(char const* text);
// Exact comparison against a list that ends with a null pointer.
bool IsStringFoundInStringArray(char const* text, char const* const* list);
// Line endings are kept as they are on this platform.
void FixLineEndings(QByteArray& bytes);
// As TString<char16_t>::AddCount: count with as many digits as total has, put into format (one
// "%s"; null: "(%s)"), inserted at the start or appended.
void AddCount(QString& text, int count, int total, char const* format, bool atStart);
// Text in the local 8-bit encoding re-encoded as UTF-8; the flag does not change the result.
TString<char> LocalToUtf8(TString<char> const& text, bool flag);

#pragma GCC visibility pop
