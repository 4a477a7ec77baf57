// Common base of the tagged-stream writer and reader: the stream mode, the current group and the
// lookup cache, all offsets from the first byte of the stream ("LE"); 0 means none.
// Callers save m_currentGroup (and, reading, the cache) before entering a group and restore them.
#pragma once

#include <cstdint>
#include <cstring>

#pragma GCC visibility push(default)

class TMemoryStream;
template<class T> class TString;

// The three forms of the format.
enum EStreamMode : int
{
  EUntaggedMode = 0, // header, then raw values in writing order
  ETaggedMode = 1,   // header, then the node tree
  EXmlMode = 2       // XML text
};

// Byte layout of a node, shared by the writer, the reader and the XML conversion.
namespace TaggedNode
{
enum : uint32_t
{
  kNext = 0,        // int32: next sibling, 0 for the last
  kShortLength = 4, // byte: value length of a short value node, else 0
  kDataOffset = 5,  // byte: node start to value start; 0 marks a group
  kTagOffset = 6,   // byte: node start to tag: 20 group, 8 short value, 12 long value
  kReserved = 7,
  kLongLength = 8,  // int32, long value nodes
  kParent = 8,      // int32, groups
  kFirstChild = 12, // int32, groups
  kLastChild = 16,  // int32, groups
  kGroupHeader = 20,
  kShortHeader = 8,
  kLongHeader = 12,
  kHeaderSize = 12,     // "LE", NUL, pad, CRC, length
  kMaxIndexedTag = 199, // a tag is cut to this before an index is appended
  kMaxPlainTag = 239,   // and a tag without index to this, so that any value node's header, tag
                        // and padding fit its one-byte data offset
  kStoredTagMax = 256   // room for any stored tag and its NUL
};
} // namespace TaggedNode

class TTaggedStream
{
public:
  TTaggedStream(TMemoryStream& memory, EStreamMode mode);
  TTaggedStream(TTaggedStream const&) = delete;
  TTaggedStream& operator=(TTaggedStream const&) = delete;

  // The tag unchanged here; the reader of a converted XML stream keeps the part before ":".
  virtual TString<char> GetFormattedTag(char const* tag) const;
  // Tagged mode: the current group becomes its parent; at the root group it stays.
  virtual void MoveUp();

  // Whether the current group holds a value or group of that tag and index (formatted as this
  // stream stores tags).
  bool ExistKey(char const* tag, int index, int cacheMode) const;
  // Offset of the child of the current group with the given (already formatted) tag and index,
  // or 0. Cache mode 1 or 2 resumes after the last hit; mode 1 also records the result.
  int FindNode(char const* formattedTag, int index, int cacheMode) const;

  EStreamMode m_mode;
  int m_rootGroup = 0;
  int m_currentGroup = 0;
  mutable int m_lastFoundNode = 0;
  mutable int m_lastFoundGroup = 0;

protected:
  ~TTaggedStream();

  enum ETagPart
  {
    EWholeTag,
    EPartAfterColon,
    EPartBeforeColon
  };
  // The stored tag: the chosen part of the tag, cut to fit, the index appended when not 0, then
  // zeros to a full word. Returns its length (without NUL); out holds kStoredTagMax bytes.
  static int FormStoredTag(char const* tag, int index, ETagPart part, char* out);
  // The stored tag of a tag as this stream formats tags (see m_formatBeforeColon).
  int FormatStoredTag(char const* tag, int index, char* out) const
  {
    return FormStoredTag(tag, index, m_formatBeforeColon ? EPartBeforeColon : EPartAfterColon, out);
  }
  int FindStoredTag(char const* storedTag, int length, int cacheMode) const;
  // Whether offset is a group of the tree (always true for a stream that was not checked).
  bool IsKnownGroup(int offset) const { return IsMarked(m_groupMarks, offset); }
  // Forgets the lookup index (the tree changed or went away).
  void ClearLookupIndex();
  bool IsKnownNode(int offset) const { return IsMarked(m_nodeMarks, offset); }
  bool IsMarked(uint64_t const* marks, int offset) const
  {
    if (offset <= 0)
      return false;
    if (!marks)
      return true;
    uint32_t slot = static_cast<uint32_t>(offset) / 4;
    return offset % 4 == 0 && slot < m_markedSlots && (marks[slot / 64] >> (slot % 64) & 1u);
  }

  uint32_t Read32(int offset) const
  {
    uint32_t v;
    std::memcpy(&v, m_buffer + offset, 4);
    return v;
  }

  // The memory stream's start pointer: offsets become addresses after the buffer has moved.
  unsigned char* const& m_buffer;
  // Set by the reader of a stream converted from XML: tags are formatted to their part before
  // ":" instead of the part after it.
  bool m_formatBeforeColon = false;
  // Set by the reader once the tree is checked: one bit per 4-byte slot for groups and for all
  // nodes, so that saved offsets handed back by callers are never followed blindly.
  uint64_t const* m_groupMarks = nullptr;
  uint64_t const* m_nodeMarks = nullptr;
  uint32_t m_markedSlots = 0;

private:
  // Lookups in large groups of a checked (unchanging) tree go through a per-group index of the
  // stored tags, built on demand; it gives the same answers as the walk over the siblings.
  struct TLookupIndex;
  int FindIndexed(int group, char const* storedTag, int cacheMode) const;
  mutable TLookupIndex* m_index = nullptr; // owned
};

// Runs for every value written or read.
inline int TTaggedStream::FormStoredTag(char const* tag, int index, ETagPart part, char* out)
{
  // One pass: copy while looking for the ":" (tags are short; this runs for every value).
  size_t limit = index != 0 ? size_t(TaggedNode::kMaxIndexedTag) : size_t(TaggedNode::kMaxPlainTag);
  size_t length = 0;
  char const* p = tag;
  for (; *p && length < limit; ++p)
  {
    if (*p == ':' && part != EWholeTag)
    {
      if (part == EPartBeforeColon)
        break;
      // The part after the first ":" replaces what was copied.
      part = EWholeTag;
      length = 0;
      continue;
    }
    out[length++] = *p;
  }
  if (part == EPartAfterColon && *p)
  {
    // Cut before a ":" that lies beyond the limit: the part after it is what counts.
    char const* colon = std::strchr(p, ':');
    if (colon)
    {
      length = std::strlen(colon + 1);
      if (length > limit)
        length = limit;
      std::memcpy(out, colon + 1, length);
    }
  }
  if (index != 0)
  {
    char digits[12];
    int n = 0;
    unsigned int v = index < 0 ? 0u - static_cast<unsigned int>(index) : static_cast<unsigned int>(index);
    do
    {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    if (index < 0)
      out[length++] = '-';
    while (n > 0)
      out[length++] = digits[--n];
  }
  // Zero up to a full word: lookups compare the first 4 bytes as one word.
  std::memset(out + length, 0, 4);
  return static_cast<int>(length);
}

#pragma GCC visibility pop
