// The ordered list of file types a file dialog offers, built from one (translatable) text of
// "{name}Description|*.a;*.b" items joined by "|", with optional all-known-types and any-file items.
// Gives the strings a Qt file dialog expects and finds the filter of an extension. One thread at a time.
#pragma once

#include "core/files/TFileNameFilter.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#pragma GCC visibility push(default)

class TFileNameFilterSet : public TVector<TFileNameFilter>
{
public:
  // FindPattern: the first filter holding the pattern, or the one with the fewest patterns.
  enum EFindPolicy : int
  {
    EFindFirstFilter = 0,
    EFindSmallestFilter = 1
  };

  TFileNameFilterSet() = default;
  // Init with the texts; then, when sorted, the filters are sorted by description.
  TFileNameFilterSet(char16_t const* filters, char16_t const* allTypes, char16_t const* anyType, bool sorted);
  // UTF-8 texts.
  TFileNameFilterSet(char const* filters, char const* allTypes, char const* anyType, bool sorted);
  TFileNameFilterSet(QString const& filters, char16_t const* allTypes, char16_t const* anyType, bool sorted);

  // Appends the filters of the list (pieces taken in pairs; an unpaired last piece is ignored), then
  // the all-types item and the any-type item when their texts are not empty, then sorts when sorted.
  void Init(char16_t const* filters, char16_t const* allTypes, char16_t const* anyType);
  // The description (with its optional "{name}") and every pattern of the set, duplicates kept.
  void CreateItem_AllTypes(char16_t const* description);
  // The description with the one pattern "*.*".
  void CreateItem_AnyType(char16_t const* description);

  // A filter whose internal name is present (two empty names are equal) replaces that one in place;
  // otherwise it goes before the "_any_" item, which always stays last.
  void AddSmart(TFileNameFilter const& filter);
  void AddSmart(char16_t const* text);
  void AddSmart(char const* text);
  void AddSmart(TFileNameFilterSet const& other);

  // By description ignoring case; equal descriptions may change places.
  void Sort();
  // Only the "*.*" item.
  void SetDefault();

  // Indexes, -1 when there is none.
  int FindFilterIndexFromUserName(char16_t const* userName) const;
  int FindFilterIndexFromIntName(char const* intName) const;
  int FindAllKnownFilterIndex() const;
  // The exact description, else the description's part before "(*", else the Qt name itself (the
  // form a Qt dialog reports as selected).
  int FindFilterIndexFromQtName(QString const& name) const;

  // Empty (a null QString) for an index that names no filter.
  TString<char16_t> GetFilterUserName(int i) const;
  TString<char> GetFilterIntName(int i) const;
  QString GetFilterQtName(int i) const;

  // "Description|*.a;*.b|..." without internal names.
  TString<char16_t> AsString() const;
  // The Qt names joined by ";;". Each is also appended to list and stored in map under its internal
  // name (a later filter wins on an equal name).
  QString GetAllAsQtFormat(QStringList* list = nullptr, QMap<QByteArray, QString>* map = nullptr) const;
  // The non-empty GetExtensions of every filter, joined by "|".
  TString<char16_t> GetAllPossibleExtensions(bool skipWildcards, bool withStarDot) const;

  // Patterns and extensions compare ignoring case; patternIndex receives the position in the filter
  // found, or -1.
  int FindPattern(char16_t const* pattern, int* patternIndex, EFindPolicy policy) const;
  // Of the filters holding "*." + ext, the one with the fewest patterns (the first on ties).
  int FindExtension(char16_t const* ext, int* patternIndex) const;
  bool ExistExtension(char16_t const* ext) const;

  bool sorted = true;

private:
  bool IsValidIndex(int i) const { return i >= 0 && i < GetCount(); }
};

#pragma GCC visibility pop
