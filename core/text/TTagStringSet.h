// A small ordered set of texts stored under tags (the comment fields of an encoder's settings), for
// 8-bit and UTF-16 texts, convertible to and from one flat multi-string of (tag, kind, text)
// triples kept as bytes in a settings block. A plain value: one thread at a time.
#pragma once

#include "core/runtime/TBuffer.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <QByteArray>

#pragma GCC visibility push(default)

template<class T> class TTagStringSet
{
public:
  // Tags compare exactly when caseSensitive, else ignoring case (the C library's upper-case mapping).
  explicit TTagStringSet(bool caseSensitive);
  TTagStringSet(TTagStringSet const& other) = default;
  TTagStringSet& operator=(TTagStringSet const& other) = default;
  // The entries of a buffer (see InitFromBuffer); tags compare ignoring case, as the codec settings
  // that store these buffers expect.
  TTagStringSet(T const* buffer, int length);

  // Replaces the contents with the triples of a buffer of length units, each string trimmed of
  // spaces and tabs. A malformed buffer (no final empty string at its last unit, or a string count
  // that is not a multiple of 3) leaves the set empty.
  void InitFromBuffer(T const* buffer, int length);

  // Sets the text of the entry with this tag (its tag kept as it is), or appends (tag, "s", text).
  // Null texts count as empty ones.
  void SetTagString(T const* tag, T const* text);
  // Appends (tag, "s", text) without looking for the tag, for a caller that knows it is new (keeps
  // building a large set linear).
  void AppendTagString(T const* tag, T const* text);
  // Room for this many entries in all.
  void Reserve(int entries);
  // -1 when there is none.
  int GetTagIndex(T const* tag) const;
  // Empty when absent; *index, when given, receives the index or -1.
  TString<T> GetStringFromTag(T const* tag, int* index = nullptr) const;
  // Only when the entry's text is exactly oldText: it becomes newText (kind "s"). Whether it did.
  bool ReplaceString(T const* tag, T const* oldText, T const* newText);
  // In every text holding the unit c, every occurrence of find (exact case) becomes replace.
  void ReplaceInAllStrings(T c, T const* find, T const* replace);

  // The index must be valid.
  TString<T> const& GetTag(int index) const { return m_tags[index]; }
  TString<T> const& GetString(int index) const { return m_texts[index]; }
  int GetCount() const { return m_tags.GetCount(); }
  // An index out of range changes nothing.
  void Remove(int index);
  // Removes every entry and releases the vectors' memory.
  void Clear();
  // True when no entry has a non-empty text.
  bool IsEmpty() const;

  // The buffer form: tag, kind and text of each entry with their NULs (an empty one as one space),
  // then one more NUL; two NULs for no entry. The buffer is resized
  // to exactly that; when memory runs out it is left without data.
  void SetBuffer(TBuffer<T>& buffer) const;
  // The buffer form's bytes (UTF-16 units in the machine's byte order); empty when memory ran out.
  QByteArray Externalize() const;

private:
  bool SameTag(TString<T> const& stored, T const* tag) const;

  TVector<TString<T>> m_tags;
  TVector<TString<T>> m_kinds;
  TVector<TString<T>> m_texts;
  bool m_caseSensitive;
};

extern template class TTagStringSet<char>;
extern template class TTagStringSet<char16_t>;

#pragma GCC visibility pop
