// Checks that a text is a web, FTP or e-mail address (whole text, ignoring case), completion of a web
// address typed without its scheme, placeholders for opening a web page or an e-mail message, and two
// cloning helpers for object and pointer lists. Stateless: any thread.
#pragma once

#include "core/text/TString.h"

#include <QString>

#pragma GCC visibility push(default)

class TObject;

// A null text is never an address.
bool IsValidUrl(char const* text, bool withoutScheme);
bool IsValidFtp(char const* text);
bool IsValidHttp(char const* text);
bool IsValidEmail(char const* text);

// Trimmed of spaces and tabs; unless empty or already beginning with "http://", "https://" or
// "ftp://" (any case), leading "/" are dropped and "http://" is put in front.
TString<char> EnsureHttpFormat(char const* text);
QString EnsureHttpFormat(QString const& text);

// Opening pages and mail windows is left to the application: these do nothing and return false.
bool GoToWebSite(char const* address);
bool CreateEmailWindow(char const* address);

// Clone callback of plain-pointer lists: the clone of an item is the item itself.
void* CB_PointerCloner(void const* item, void const* context);
// *target becomes a clone of source (null when source is null); the object it held is deleted.
void __AssignCloneVirtual(TObject const* source, TObject** target);

#pragma GCC visibility pop
