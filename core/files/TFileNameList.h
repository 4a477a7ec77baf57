// TFileNameList: an owning list of file names in insertion order (duplicates allowed), with the
// conversions to and from the Qt list types and the one-string forms in which several names travel:
// the "|"-joined multi-file name and its compact form. No lock: one thread at a time.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TVector.h" // before Qt headers, whose "slots" macro it must not meet
#include "core/text/TString.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#pragma GCC visibility push(default)

class TFileNameList : public TFlexList<TFileName>
{
public:
  // Separator style of AsOneString.
  enum EFormat : int
  {
    EQuoted = 0,      // "a" "b"
    ELineFeed = 1,    // a LF b
    ETab = 2,         // a TAB b
    EPipe = 3,        // a|b
    EConcatenated = 4 // (and any other value) ab
  };

  TFileNameList();
  // One copy of the name; a name holding "|" is decoded as two names (DecodeFileNames, two-name
  // form), each kept when not empty.
  explicit TFileNameList(TFileName const& name);
  // Entries are copied (text and attached value); copies share the texts.
  TFileNameList(TFileNameList const& other);
  TFileNameList& operator=(TFileNameList const& other);
  // The local-file path of every URL.
  explicit TFileNameList(QList<QUrl> const& urls);
  ~TFileNameList() override;

  QList<TFileName> ToQFileNameList() const;
  QStringList ToQStringList() const;
  // The full names, or the titles with extension, joined in the style of format; an empty list
  // gives an empty text.
  TString<char16_t> AsOneString(bool fullNames, EFormat format) const;
};

QList<TFileName> QFileNameListFromTFileNameList(TFileNameList const& list);
// out is cleared first.
void QFileNameListToTFileNameList(QList<TFileName> const& in, TFileNameList* out);
QStringList StringListFromFileNameList(TFileNameList const& list);
QStringList QStringListFromQFileNameList(QList<TFileName> const& list);
QList<TFileName> QFileNameListFromQStringList(QStringList const& list);
// Appends to out; with onlyExistingFiles only names of existing regular files (folders and missing
// files are skipped).
void StringListToFileNameList(QStringList const& in, TFileNameList& out, bool onlyExistingFiles);
QList<QUrl> UrlListFrom(TFileNameList const& list);

// The texts joined by "|" (no "|" before the first non-empty text).
TString<char16_t> MultiFileNameFromList(TFileNameList const& list);
TString<char16_t> MultiFileNameFromList(QList<TFileName> const& list);
// list becomes the "|"-separated pieces, trimmed, empty ones dropped.
void MultiFileNameToList(TString<char16_t> const& text, TFileNameList& list);
// The compact multi-file name: later pieces without a folder of their own lie in the folder of the
// first ("/a/x.wav|y.wav" stands for /a/x.wav and /a/y.wav). list is cleared first.
void DecodeFileNames(char16_t const* text, TFileNameList& list);
// The same for a name of two files: second is set only when there are exactly two pieces.
void DecodeFileNames(char16_t const* text, TFileName& first, TFileName& second);
// A text without "|" and tab is one name (an empty text one empty name); otherwise the trimmed,
// non-empty pieces between "|" and tabs. The list's old entries are deleted.
void ExplodeStringOfFileNames(TString<char16_t> const& text, TFileNameList& list);

// The texts joined by separator (UTF-8; null is empty), written only after a non-empty text.
QString GetFileNamesAsOneString(TFileNameList const& list, char const* separator);
QString GetFileNamesAsOneString(QList<TFileName> const& list, char const* separator);

// roots keeps, per drive, the deepest folder holding every name stored for it: the first entry that
// shares a folder with name becomes that common folder; a name sharing none is appended.
void StoreRootMostDrive(TFileName const& name, TFileNameList& roots);

#pragma GCC visibility pop
