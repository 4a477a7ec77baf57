// Reader of the tagged-stream format from memory: checks the header, length, CRC and the whole
// node tree once (XML text is converted to the tagged form first), then reads typed values by tag
// with defaults for absent tags. Never reads outside its bytes. One thread at a time (lookups
// update the cache even through const calls).
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TTaggedStream.h"
#include "core/runtime/CoreTypes.h"
#include "core/runtime/TMemoryStream.h"
#include "core/text/TString.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <utility>
#include <vector>

#pragma GCC visibility push(default)

// 1 checks the length and the CRC of the header, 0 does not.
enum EChecksum : int
{
  ENoChecksum = 0,
  EVerifyChecksum = 1
};

// Holds the input so that it exists before the tagged-stream base binds to it.
struct TTaggedInputBuffer
{
  TTaggedInputBuffer() : m_input(nullptr, 0, ELittleEndian) {}

  // The stream's bytes: values found by MoveToDataStart are read through it.
  TInputMemoryStream m_input;
};

class TTaggedInputStream : public TTaggedInputBuffer, public TTaggedStream
{
public:
  // A stream without data: valid, every read yields its default.
  TTaggedInputStream(EStreamMode mode, ECanException canThrow);
  // Reads the whole file (a name beginning with ":" is a Qt resource) and checks it. A file whose
  // first bytes are "<?xml", also after a UTF-8 byte-order mark, is read as XML whatever the mode.
  // A file that cannot be read throws the file layer's message. With ENoAutoDelete the loaded bytes
  // outlive the stream (whoever takes m_input.m_start frees them with free_ex, or FreeMemory does).
  TTaggedInputStream(EStreamMode mode, TFileName const& name, EAutoDelete autoDelete, ECanException canThrow);
  // Reads the caller's bytes in place (kept alive by the caller). XML only when mode is 2; the
  // text ends at its first NUL or at length. With EAutoDeleteItems the bytes (from malloc_ex) are
  // freed with the stream.
  TTaggedInputStream(EStreamMode mode, void const* bytes, int length, EChecksum checksum,
                     EAutoDelete autoDelete, ECanException canThrow);
  // The same over the array's bytes, which keep belonging to the array (the EAutoDelete is not used).
  TTaggedInputStream(EStreamMode mode, QByteArray const& bytes, EChecksum checksum, EAutoDelete autoDelete,
                     ECanException canThrow);
  virtual ~TTaggedInputStream();

  // Header and tree checks; true when they passed. A damaged stream throws (ECanThrow) or keeps
  // no data.
  bool InitTaggedInputStream(int sectionStart, EChecksum checksum);
  void FreeMemory();
  bool operator==(TTaggedInputStream const& other) const;

  TString<char> GetFormattedTag(char const* tag) const override;

  bool HasData() const { return m_hasData; }
  bool IsValid() const { return m_valid; }

  // Enters the child group (tag, index); false, with the current group unchanged, when absent.
  bool MoveDown(char const* tag, int index = 0);
  // Reads inside the child group (tag, index) while the scope lives; afterwards the current group
  // and the lookup cache are the caller's again. Exists() tells whether the group was there.
  class TScopedGroup
  {
  public:
    TScopedGroup(TTaggedInputStream& stream, char const* tag, int index = 0)
        : m_owner(stream), m_savedGroup(stream.m_currentGroup), m_savedNode(stream.m_lastFoundNode),
          m_savedFoundGroup(stream.m_lastFoundGroup), m_exists(stream.MoveDown(tag, index))
    {
    }
    TScopedGroup(TScopedGroup const&) = delete;
    TScopedGroup& operator=(TScopedGroup const&) = delete;
    ~TScopedGroup()
    {
      m_owner.m_currentGroup = m_savedGroup;
      m_owner.m_lastFoundNode = m_savedNode;
      m_owner.m_lastFoundGroup = m_savedFoundGroup;
    }
    bool Exists() const { return m_exists; }

  private:
    TTaggedInputStream& m_owner;
    int const m_savedGroup;
    int const m_savedNode;
    int const m_savedFoundGroup;
    bool const m_exists;
  };

  // The value's first byte (the read position moves there) and its node, or null and 0.
  unsigned char const* MoveToDataStart(char const* tag, int index, int* node);
  // Enters each child group in turn and calls back (stored tag, ordinal); false stops.
  void ForEachGroup(bool (*callback)(TTaggedInputStream* stream, char const* storedTag, int ordinal,
                                     unsigned long user),
                    unsigned long user);

  bool GetValue(bool defaultValue, char const* tag, int index = 0);
  char GetValue(char defaultValue, char const* tag, int index = 0);
  short GetValue(short defaultValue, char const* tag, int index = 0);
  int GetValue(int defaultValue, char const* tag, int index = 0);
  long long GetValue(long long defaultValue, char const* tag, int index = 0);
  float GetValue(float defaultValue, char const* tag, int index = 0);
  double GetValue(double defaultValue, char const* tag, int index = 0);

  TString<char> GetValueA(char const* defaultValue, char const* tag, int index = 0);
  TString<char> GetValueFromDbcs(char const* defaultValue, char const* tag, int index = 0);
  QByteArray GetValueBS(QByteArray const& defaultValue, char const* tag, int index = 0);
  QByteArray GetValueBS(char const* defaultValue, char const* tag, int index = 0);
  QString GetValue(QString const& defaultValue, char const* tag, int index = 0);
  TString<char16_t> GetValue(char16_t const* defaultValue, char const* tag, int index = 0);
  // The tag's UTF-16 text, else oldTag's UTF-8 text, else an empty text.
  TString<char16_t> GetValue(char16_t const* defaultValue, char const* tag, char const* oldTag, int index);
  // The tag's text, else oldTag's text in windows-1252; *usedOld tells which.
  QString GetStringCompat(QString const& defaultValue, char const* tag, char const* oldTag, int index,
                          bool* usedOld);
  TString<char16_t> GetStringCompat(char const* defaultValue, char const* tag, char const* oldTag, int index,
                                    bool* usedOld);

  int GetBinarySize(char const* tag, int index = 0);
  // Copies at most length bytes of the value (or of the default when absent); returns length.
  int GetBinary(void* destination, void const* defaultValue, int length, char const* tag, int index = 0);
  QByteArray GetBinary(QByteArray const& defaultValue, char const* tag, int index = 0);
  QUuid GetValue(QUuid const& defaultValue, char const* tag, int index = 0);

  // A name written by SetMoveableFileName: the relative form joined to base when that file exists,
  // else the stored name; empty when the group is absent.
  TFileName GetMoveableFileName(TFileName const* base, char const* tag, int index = 0);
  // A folder written by SetMoveablePath: the relative form joined to base when the file probe lies
  // in it, else the stored folder; empty when the group is absent.
  TFileName GetMoveablePath(TFileName const* base, QString const& probe, char const* tag, int index = 0);

  // The refusal of a damaged stream: the damaged-file text, then the source's name on its own
  // paragraph when there is one.
  static QString DamagedText(TFileName const& source);

  // The header's root name: the kind of the stored document.
  TString<char> m_rootName;
  // Converted from XML: every value is a text.
  bool m_xmlSourced = false;
  // Values are found by tag (the tagged and XML forms), not read in order.
  bool m_tagged = false;

private:
  friend class TStoredGroup;

  void Open(EStreamMode mode, void const* bytes, int length, EChecksum checksum, EAutoDelete autoDelete);
  void OpenFile(EStreamMode mode, EAutoDelete autoDelete);
  bool Damaged();
  bool CheckTree(int root, uint32_t limit);
  void Forget();
  // Locates a value: its data address and length, or false.
  bool FindValue(char const* tag, int index, int cacheMode, unsigned char const** data, uint32_t* length);
  template<class T> T ReadNumber(T defaultValue, char const* tag, int index);
  long long ReadXmlInteger(long long defaultValue, char const* tag, int index);
  bool ReadXmlBase64(char const* tag, int index, void* destination, int size);
  // Text of a value up to its NUL (bounded by the value's length).
  bool FindText(char const* tag, int index, int cacheMode, char const** text, uint32_t* length);
  bool ReadUntaggedText(char const** text, uint32_t* length);

  TFileName m_sourceName;
  unsigned char* m_owned = nullptr; // freed with free_ex
  // A file stream without auto-delete: the destructor leaves the loaded bytes to their taker.
  bool m_leaveOwned = false;
  bool m_freeCallerBytes = false;
  unsigned char* m_callerBytes = nullptr;
  ECanException m_canThrow;
  bool m_hasData = false;
  bool m_valid = true;
  uint32_t m_length = 0; // bytes that the tree may address
  std::vector<uint64_t> m_groupBits;
  std::vector<uint64_t> m_nodeBits;
  // Converted from XML: the index each indexed element had (TXmlParserForTagStream::GetIndexedNodes).
  std::vector<std::pair<uint32_t, int>> m_xmlIndices;
};

// The same reads as free functions (stream, default, tag, index).
template<class T> inline T GetValue(TTaggedInputStream& stream, T defaultValue, char const* tag, int index)
{
  return stream.GetValue(defaultValue, tag, index);
}

#pragma GCC visibility pop
