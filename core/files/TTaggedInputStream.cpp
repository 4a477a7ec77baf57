/*
 * Opens a tagged stream from a file or from memory and serves its values by tag and index. XML is
 * first converted into the binary tagged form, so that one set of lookups serves both; a flag then
 * tells the value readers to decode texts instead of raw bytes. Opening checks the header, the
 * checksum when asked, and the whole node tree, and only then do lookups find data. Lookups start
 * from the current group, which MoveDown changes. An untagged stream has no nodes: its values are
 * read one after another, so they must be asked for in the order they were written.
 */
#include "core/files/TTaggedInputStream.h"

#include "core/files/TFile.h"
#include "core/files/TXmlTokenizer.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TException.h"
#include "core/runtime/TextEncodings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextCodec>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <zlib.h>

using namespace TaggedNode;

namespace
{
// A string of n units; empty without touching the text when n is 0.
template<class T> TString<T> MakeString(T const* text, size_t n)
{
  return n ? TString<T>(text, static_cast<length_t>(n)) : TString<T>();
}

// This text is also the key for the translation lookup, so a change in its wording loses the
// existing translations.
char const kDamagedMessage[] = "The file is damaged (or it is of the wrong format).";

// Copies the bytes out, so p need not be aligned. The result is in the order the bytes lie in;
// swapping is up to the caller.
uint32_t Get32(unsigned char const* p)
{
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Swap32At(unsigned char* p)
{
  uint32_t v = __builtin_bswap32(Get32(p));
  std::memcpy(p, &v, 4);
}

// One bit stands for each 4-byte slot of the stream. Slot 70, which is offset 280, is bit 6 of
// word 1.
bool TestBit(std::vector<uint64_t> const& bits, uint32_t slot)
{
  return bits[slot / 64] >> (slot % 64) & 1u;
}
void SetBit(std::vector<uint64_t>& bits, uint32_t slot)
{
  bits[slot / 64] |= uint64_t(1) << (slot % 64);
}

// The whole file with one NUL byte after it, counted in *length (from malloc_ex). A stream's offsets
// are 32-bit signed: a file that large cannot be one, and is not read at all.
unsigned char* LoadWholeFile(TFileName const& name, uint32_t* length, bool* tooLarge)
{
  *length = 0;
  *tooLarge = false;
  // A leading colon marks a Qt resource, which only Qt's own file class can open.
  if (name.GetFirstChar() == u':')
  {
    QFile resource(name.qString());
    if (!resource.open(QIODevice::ReadOnly))
    {
      QString const text =
          QCoreApplication::translate("QFile", "%1\nAn error occurred. This file could not be opened.")
              .arg(name.qString());
      TExceptionThrower(false).SetAndThrow(text, static_cast<unsigned>(GetLastError()));
      // Reached only if the thrower returns; a file that could not be opened must not go on as an
      // empty one.
      throw TException(reinterpret_cast<char16_t const*>(text.utf16()), 0u);
    }
    // INT_MAX itself is refused as well, because the added NUL would bring the length above it.
    if (resource.size() >= INT_MAX)
    {
      *tooLarge = true;
      return nullptr;
    }
    QByteArray const bytes = resource.readAll();
    unsigned char* data =
        static_cast<unsigned char*>(malloc_ex(static_cast<unsigned long>(bytes.size()) + 1));
    std::memcpy(data, bytes.constData(), static_cast<size_t>(bytes.size()));
    data[bytes.size()] = 0;
    *length = static_cast<uint32_t>(bytes.size()) + 1;
    return data;
  }
  if (TFile::GetSize(name, ENoException) >= INT_MAX)
  {
    *tooLarge = true;
    return nullptr;
  }
  unsigned size = 0;
  unsigned char* data = reinterpret_cast<unsigned char*>(TFile::LoadFile(name, &size, nullptr, 1));
  if (size > static_cast<unsigned>(INT_MAX))
  {
    // It grew while being read.
    free_ex(data);
    *tooLarge = true;
    return nullptr;
  }
  *length = size;
  return data;
}

// Reverses the bytes of a value of any plain type, floating-point ones included: 1 2 3 4 becomes 4
// 3 2 1. A single byte stays as it is.
template<class T> T SwapValue(T value)
{
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (size_t i = 0; i < sizeof(T) / 2; ++i)
    std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// The content of "<![CDATA[" content "]]>" inside a converted text, else the text whole.
std::string UnwrapCdata(char const* text, size_t length)
{
  std::string s(text, length);
  size_t open = s.find("<![CDATA[");
  if (open != std::string::npos)
  {
    // 9 is the length of the opening marker, so the content starts right behind it.
    size_t begin = open + 9;
    size_t end = s.find(']', begin);
    if (end != std::string::npos && s.compare(end, 3, "]]>") == 0)
      return s.substr(begin, end - begin);
  }
  return s;
}
} // namespace

// Construction and checks

TTaggedInputStream::TTaggedInputStream(EStreamMode mode, ECanException canThrow)
    : TTaggedStream(m_input, mode), m_canThrow(canThrow)
{
  m_tagged = mode != EUntaggedMode;
}

TTaggedInputStream::TTaggedInputStream(EStreamMode mode, TFileName const& name, EAutoDelete autoDelete,
                                       ECanException canThrow)
    : TTaggedStream(m_input, mode), m_sourceName(name), m_canThrow(canThrow)
{
  OpenFile(mode, autoDelete);
}

TTaggedInputStream::TTaggedInputStream(EStreamMode mode, void const* bytes, int length, EChecksum checksum,
                                       EAutoDelete autoDelete, ECanException canThrow)
    : TTaggedStream(m_input, mode), m_canThrow(canThrow)
{
  Open(mode, bytes, length, checksum, autoDelete);
}

// The stream reads straight from the array's memory, so the caller must keep the array alive and
// unchanged while the stream is in use.
TTaggedInputStream::TTaggedInputStream(EStreamMode mode, QByteArray const& bytes, EChecksum checksum,
                                       EAutoDelete, ECanException canThrow)
    : TTaggedStream(m_input, mode), m_canThrow(canThrow)
{
  // A QByteArray keeps its own memory: it is never freed here.
  Open(mode, bytes.constData(), bytes.size(), checksum, ENoAutoDelete);
}

TTaggedInputStream::~TTaggedInputStream()
{
  // With the pointer cleared first, Forget has nothing of the stream's own to free, and the buffer
  // is left in memory as asked for when the file was opened.
  if (m_leaveOwned)
    m_owned = nullptr;
  Forget();
}

// Frees what the stream owns and returns it to the state without data. The input, the offsets, the
// marks and the lookup index all refer to the freed buffer, so they have to go together with it.
// Calling it again does no harm to the caller's bytes, since their pointer and flag are cleared.
void TTaggedInputStream::Forget()
{
  free_ex(m_owned);
  m_owned = nullptr;
  if (m_freeCallerBytes)
    free_ex(m_callerBytes);
  m_callerBytes = nullptr;
  m_freeCallerBytes = false;
  m_input.SetInputMemory(nullptr, 0);
  m_length = 0;
  m_hasData = false;
  m_rootGroup = m_currentGroup = m_lastFoundNode = m_lastFoundGroup = 0;
  m_groupMarks = m_nodeMarks = nullptr;
  m_markedSlots = 0;
  ClearLookupIndex();
  m_groupBits.clear();
  m_nodeBits.clear();
  m_xmlIndices.clear();
}

// Frees the file's buffer even when the stream was opened to leave it; that choice only affects
// the destructor.
void TTaggedInputStream::FreeMemory()
{
  Forget();
  m_leaveOwned = false;
}

// Loads the file, converts it when it is XML, and hands the result to the common check. The buffer
// belongs to m_owned from the moment it is set there; before that, each early way out has to free
// it itself.
void TTaggedInputStream::OpenFile(EStreamMode mode, EAutoDelete autoDelete)
{
  uint32_t length = 0;
  bool tooLarge = false;
  unsigned char* bytes = LoadWholeFile(m_sourceName, &length, &tooLarge);
  if (tooLarge)
  {
    Damaged();
    return;
  }
  // The form is told by the file itself: "<?xml", after a byte-order mark when there is one.
  uint32_t skip = length >= 8 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3u : 0u;
  // The content outweighs the mode asked for: a file starting with "<?xml" is converted even if
  // the caller named another mode. EXmlMode forces the conversion without looking. The loaded
  // length includes the added NUL.
  bool const xml =
      mode == EXmlMode || (length >= 5 && length - skip >= 5 && std::memcmp(bytes + skip, "<?xml", 5) == 0);
  if (xml)
  {
    unsigned char* converted = nullptr;
    try
    {
      TXmlParserForTagStream parser(reinterpret_cast<char const*>(bytes + skip),
                                    static_cast<int>(length - skip));
      parser.Execute();
      converted = parser.TakeBuffer(&length);
      m_xmlIndices = parser.GetIndexedNodes();
    }
    catch (...)
    {
      // The bytes are not in m_owned yet, so nothing else would free them when the parser throws.
      free_ex(bytes);
      throw;
    }
    // The parser has built its own buffer by now, and the source text is no longer needed.
    free_ex(bytes);
    bytes = converted;
    m_xmlSourced = true;
    m_formatBeforeColon = true;
    m_mode = ETaggedMode;
  }
  m_owned = bytes;
  m_leaveOwned = autoDelete == ENoAutoDelete;
  m_input.SetInputMemory(bytes, length);
  // m_mode is tested and not the argument, since the conversion above may have changed it to
  // tagged.
  m_tagged = m_mode != EUntaggedMode;
  InitTaggedInputStream(0, EVerifyChecksum);
}

// Works on the caller's memory without a copy, except for XML, where the parser's buffer takes its
// place. Unlike OpenFile it goes by the mode alone and does not look at the content.
void TTaggedInputStream::Open(EStreamMode mode, void const* bytes, int length, EChecksum checksum,
                              EAutoDelete autoDelete)
{
  // Kept only so that Forget can free the block. After an XML conversion the stream may thus have
  // two blocks to free, this one and m_owned.
  m_callerBytes = static_cast<unsigned char*>(const_cast<void*>(bytes));
  m_freeCallerBytes = autoDelete != ENoAutoDelete && bytes;
  // A null pointer or a negative length becomes size 0, which the header check then reports as
  // damaged.
  uint32_t size = bytes && length > 0 ? static_cast<uint32_t>(length) : 0u;
  unsigned char const* data = static_cast<unsigned char const*>(bytes);
  if (mode == EXmlMode)
  {
    TXmlParserForTagStream parser(static_cast<char const*>(bytes), static_cast<int>(size));
    parser.Execute();
    m_owned = parser.TakeBuffer(&size);
    m_xmlIndices = parser.GetIndexedNodes();
    data = m_owned;
    m_xmlSourced = true;
    m_formatBeforeColon = true;
    m_mode = ETaggedMode;
  }
  m_input.SetInputMemory(const_cast<unsigned char*>(data), size);
  m_tagged = m_mode != EUntaggedMode;
  InitTaggedInputStream(0, checksum);
}

QString TTaggedInputStream::DamagedText(TFileName const& source)
{
  QString message = QCoreApplication::translate("QFile", kDamagedMessage);
  if (!source.IsEmpty())
    message += QStringLiteral("\n\n") + source.qString();
  return message;
}

// The common way out for input that cannot be used. Callers return its result, which is false when
// exceptions are turned off.
bool TTaggedInputStream::Damaged()
{
  // The memory is freed before the throw: if a constructor is running, the destructor will not be
  // called and the buffer would be lost.
  Forget();
  m_valid = false;
  if (m_canThrow != ENoException)
  {
    TExceptionThrower thrower(false);
    thrower.SetAndThrow(DamagedText(m_sourceName));
  }
  return false;
}

// Checks one section that starts at sectionStart and makes its root the current group. The header
// holds the byte-order mark, the checksum and the section's length; the root's name follows it as
// a NUL-terminated text, then the root node. Offsets count from the start of the input memory, not
// of the section.
bool TTaggedInputStream::InitTaggedInputStream(int sectionStart, EChecksum checksum)
{
  uint32_t total = m_input.m_size;
  uint32_t start = sectionStart > 0 ? static_cast<uint32_t>(sectionStart) : 0u;
  // The first test keeps the subtraction in the second from wrapping below 0.
  if (start > total || total - start <= kHeaderSize)
    return Damaged();
  uint32_t available = total - start;
  unsigned char const* header = m_input.m_start + start;
  // Anything but "LE" and a zero byte is taken as the other byte order. A wrong mark is not
  // refused here; the swapped length, checksum or tree then has to fail.
  bool swapped = !(header[0] == 'L' && header[1] == 'E' && header[2] == 0);
  m_input.SetEndianType(swapped ? EBigEndian : ELittleEndian);
  uint32_t crc = Get32(header + 4);
  uint32_t length = Get32(header + 8);
  if (swapped)
  {
    crc = __builtin_bswap32(crc);
    length = __builtin_bswap32(length);
  }
  uint32_t limit = available;
  // The stored length is used only when the checksum is asked for; otherwise the section reaches
  // to the end of the input. The length counts the header too, but the checksum covers only what
  // follows it.
  if (checksum != ENoChecksum)
  {
    if (length > available || length <= kHeaderSize)
      return Damaged();
    // This must come before CheckTree, which may swap node headers in place and so change the very
    // bytes that are summed.
    if (static_cast<uint32_t>(crc32(0, header + kHeaderSize, length - kHeaderSize)) != crc)
      return Damaged();
    limit = length;
  }
  unsigned char const* name = header + kHeaderSize;
  // The search is bounded by the section, so a name without its NUL is found out instead of being
  // read past the end.
  void const* nul = std::memchr(name, 0, limit - kHeaderSize);
  if (!nul)
    return Damaged();
  size_t nameLength = static_cast<size_t>(static_cast<unsigned char const*>(nul) - name);
  m_rootName = MakeString(reinterpret_cast<char const*>(name), nameLength);
  uint32_t afterName = start + kHeaderSize + static_cast<uint32_t>(nameLength) + 1;
  m_length = start + limit;

  if (m_mode == EUntaggedMode)
  {
    // Untagged values start directly behind the name, without padding.
    m_input.SetCurrentPosition(afterName);
    m_hasData = true;
    m_valid = true;
    return true;
  }

  // Nodes lie on 4-byte boundaries: a name ending before offset 21 puts the root at 24, and one
  // ending before 24 leaves it there.
  uint32_t root = (afterName + 3u) & ~3u;
  if (swapped && !m_owned)
  {
    // Node headers are put into the machine's order in place: the caller's bytes stay untouched.
    m_owned = static_cast<unsigned char*>(malloc_ex(total));
    std::memcpy(m_owned, m_input.m_start, total);
    uint32_t position = m_input.GetCurrentPosition();
    m_input.SetInputMemory(m_owned, total);
    m_input.SetCurrentPosition(position);
  }
  if (!CheckTree(static_cast<int>(root), m_length))
    return Damaged();
  m_rootGroup = m_currentGroup = static_cast<int>(root);
  m_lastFoundNode = m_lastFoundGroup = 0;
  m_hasData = true;
  m_valid = true;
  return true;
}

// Every node that lookups may reach is checked here once: it lies inside the stream on a 4-byte
// boundary, its header, tag and value fit, its kind bytes agree, groups name their real parent,
// and children and siblings follow at increasing offsets, each node reached only once. After this
// no lookup can leave the stream or loop.
bool TTaggedInputStream::CheckTree(int rootOffset, uint32_t limit)
{
  unsigned char* buffer = m_input.m_start;
  bool swapped = m_input.IsSwapped();
  ClearLookupIndex();
  // One slot per 4 bytes, rounded up: a limit of 1000 gives 250 slots, which take 4 words of 64
  // bits.
  uint32_t slotCount = (limit + 3u) / 4u;
  m_groupBits.assign((slotCount + 63u) / 64u, 0);
  m_nodeBits.assign((slotCount + 63u) / 64u, 0);

  auto tagFits = [&](uint32_t tagStart, uint32_t tagLimit)
  {
    // At least one word (lookups compare 4 bytes at once) and a NUL before tagLimit.
    if (tagStart + 4u > tagLimit)
      return false;
    // Tags are short: a plain loop beats a call.
    for (uint32_t i = tagStart; i < tagLimit; ++i)
      if (buffer[i] == 0)
        return true;
    return false;
  };

  // Checks a single node against its expected parent and puts its header into machine order. The
  // order of the tests matters: each field is read only after the node is known to be long enough
  // for it.
  auto checkNode = [&](uint32_t node, uint32_t parent) -> bool
  {
    if (node % 4u != 0 || node < static_cast<uint32_t>(rootOffset) || node >= limit ||
        limit - node < kShortHeader)
      return false;
    uint32_t slot = node / 4u;
    // A node met twice is refused before its header is touched, as a second swap would turn the
    // header back.
    if (TestBit(m_nodeBits, slot))
      return false;
    SetBit(m_nodeBits, slot);
    unsigned char* p = buffer + node;
    if (swapped)
      Swap32At(p + kNext);
    unsigned int shortLength = p[kShortLength];
    unsigned int dataOffset = p[kDataOffset];
    unsigned int tagOffset = p[kTagOffset];
    // A data offset of 0 marks a group. It has no value, so only its tag has to fit, and that may
    // reach up to the limit.
    if (dataOffset == 0)
    {
      if (tagOffset != kGroupHeader || limit - node < kGroupHeader + 4u)
        return false;
      if (swapped)
      {
        Swap32At(p + kParent);
        Swap32At(p + kFirstChild);
        Swap32At(p + kLastChild);
      }
      if (Get32(p + kParent) != parent || !tagFits(node + kGroupHeader, limit))
        return false;
      SetBit(m_groupBits, slot);
      return true;
    }
    // In 64 bits the sum below cannot wrap; a stored length near 4 GB would otherwise come out as
    // a small end offset and pass.
    uint64_t length;
    // Lengths from 1 to 255 are held in the header's byte. A 0 there means the long header with
    // its own length field, so an empty value uses the long form too.
    if (shortLength != 0)
    {
      if (tagOffset != kShortHeader)
        return false;
      length = shortLength;
    }
    else
    {
      if (tagOffset != kLongHeader || limit - node < kLongHeader)
        return false;
      if (swapped)
        Swap32At(p + kLongLength);
      length = Get32(p + kLongLength);
    }
    // At least 4 bytes must lie between the start of the tag and the data, and the data must end
    // inside the stream.
    if (dataOffset < tagOffset + 4u || uint64_t(node) + dataOffset + length > limit)
      return false;
    return tagFits(node + tagOffset, node + dataOffset);
  };

  uint32_t root = static_cast<uint32_t>(rootOffset);
  // The root must be a group and has 0 as its parent. Its own next link is not followed.
  if (!checkNode(root, 0) || buffer[root + kDataOffset] != 0)
    return false;
  // Groups wait in a list instead of being visited by recursion, so deep nesting in a file cannot
  // exhaust the call stack.
  std::vector<uint32_t> groups{root};
  while (!groups.empty())
  {
    uint32_t group = groups.back();
    groups.pop_back();
    // Starting from the group's own offset makes the first child lie behind its parent. As each
    // sibling must lie further on, the chain has to end: a group at 24 may have children at 40 and
    // 72, but not at 72 and 40.
    uint32_t previous = group;
    for (uint32_t node = Get32(buffer + group + kFirstChild); node != 0; node = Get32(buffer + node + kNext))
    {
      if (node <= previous || !checkNode(node, group))
        return false;
      if (buffer[node + kDataOffset] == 0)
        groups.push_back(node);
      previous = node;
    }
  }
  // The marks are set only after the whole tree has passed. They point into the two vectors, so a
  // change in the size of either needs them set again.
  m_groupMarks = m_groupBits.data();
  m_nodeMarks = m_nodeBits.data();
  m_markedSlots = slotCount;
  return true;
}

// Compares the bytes as they are held now, after any conversion or swapping of headers. The sizes
// are compared first, which keeps memcmp inside both buffers, and two empty streams are equal
// without its being called.
bool TTaggedInputStream::operator==(TTaggedInputStream const& other) const
{
  return m_input.m_size == other.m_input.m_size &&
         (m_input.m_size == 0 || std::memcmp(m_input.m_start, other.m_input.m_start, m_input.m_size) == 0);
}

// A tag may carry two names around a colon. For "size:sz" a stream that came from XML uses "size"
// and a binary one "sz"; a tag without a colon serves both.
TString<char> TTaggedInputStream::GetFormattedTag(char const* tag) const
{
  char const* colon = std::strchr(tag, ':');
  if (!colon)
    return TString<char>(tag);
  if (m_xmlSourced)
    return MakeString(tag, static_cast<size_t>(colon - tag));
  return TString<char>(colon + 1);
}

// Navigation

bool TTaggedInputStream::MoveDown(char const* tag, int index)
{
  if (!m_hasData)
    return false;
  // Without nodes there is nothing to enter, and callers can go on reading values in order.
  if (m_mode == EUntaggedMode)
    return true;
  auto step = [&](char const* name, int idx)
  {
    char stored[kStoredTagMax];
    int length = FormatStoredTag(name, idx, stored);
    int node = FindStoredTag(stored, length, 1);
    // A value under the same tag does not count: only a group can be entered.
    if (node == 0 || m_buffer[node + kDataOffset] != 0)
      return false;
    m_currentGroup = node;
    return true;
  };
  if (!std::strchr(tag, '/'))
    return step(tag, index);

  // A leading slash starts from the root instead of the current group.
  if (tag[0] == '/')
    m_currentGroup = m_rootGroup;
  std::string path(tag);
  std::vector<std::string> steps;
  // Empty steps are dropped, so "/a//b" gives "a" and "b". The loop ends because the start moves
  // past the path's size after the last step.
  for (size_t from = 0; from <= path.size();)
  {
    size_t end = path.find('/', from);
    if (end == std::string::npos)
      end = path.size();
    if (end > from)
      steps.push_back(path.substr(from, end - from));
    from = end + 1;
  }
  // The index belongs to the last step and the ones before it use 0: "a/b" with index 2 enters a
  // at 0, then b at 2.
  for (size_t i = 0; i < steps.size(); ++i)
    if (!step(steps[i].c_str(), i + 1 == steps.size() ? index : 0))
      return false;
  return true;
}

// The basis of the value readers for tagged streams. It returns a pointer into the stream's own
// buffer, which is valid only until that memory is freed. A missing key and a group under that tag
// both give false and leave the outputs unset.
bool TTaggedInputStream::FindValue(char const* tag, int index, int cacheMode, unsigned char const** data,
                                   uint32_t* length)
{
  if (!m_hasData || m_mode != ETaggedMode)
    return false;
  char stored[kStoredTagMax];
  int storedLength = FormatStoredTag(tag, index, stored);
  int node = FindStoredTag(stored, storedLength, cacheMode);
  if (node == 0)
    return false;
  unsigned char const* p = m_buffer + node;
  // A group has no data to point to.
  if (p[kDataOffset] == 0)
    return false;
  *data = p + p[kDataOffset];
  *length = p[kShortLength] != 0 ? p[kShortLength] : Get32(p + kLongLength);
  return true;
}

unsigned char const* TTaggedInputStream::MoveToDataStart(char const* tag, int index, int* node)
{
  if (node)
    *node = 0;
  unsigned char const* data;
  uint32_t length;
  if (!FindValue(tag, index, 1, &data, &length))
    return nullptr;
  // The offset is what the lookup has just left behind, so no other lookup may come between.
  if (node)
    *node = m_lastFoundNode;
  // Puts the input at the value as well, so that the caller can go on reading from there.
  m_input.SetCurrentPosition(static_cast<unsigned int>(data - m_input.m_start));
  return data;
}

// Calls back for each child group of the current group, in stream order, with that child as the
// current group. The ordinal counts groups only: with a value, a group and a group, the callback
// gets 0 and 1. The callback must not free the stream's memory, since the walk reads the next link
// after it returns.
void TTaggedInputStream::ForEachGroup(bool (*callback)(TTaggedInputStream* stream, char const* storedTag,
                                                       int ordinal, unsigned long user),
                                      unsigned long user)
{
  if (!m_hasData || m_mode != ETaggedMode || !IsKnownGroup(m_currentGroup))
    return;
  int group = m_currentGroup;
  int ordinal = 0;
  for (int node = static_cast<int>(Read32(group + kFirstChild)); node != 0;
       node = static_cast<int>(Read32(node + kNext)))
  {
    if (m_buffer[node + kDataOffset] != 0)
      continue;
    m_currentGroup = node;
    bool more =
        callback(this, reinterpret_cast<char const*>(m_buffer + node + kGroupHeader), ordinal++, user);
    // Restored before the stop test, so the caller's group is back after an early end too.
    m_currentGroup = group;
    if (!more)
      break;
  }
}

// Text values

bool TTaggedInputStream::FindText(char const* tag, int index, int cacheMode, char const** text,
                                  uint32_t* length)
{
  unsigned char const* data;
  uint32_t size;
  if (!FindValue(tag, index, cacheMode, &data, &size))
    return false;
  // The text ends at the first NUL, or at the end of the value when it has none: 4 bytes "ab" NUL
  // NUL give length 2. The result is therefore not sure to be terminated, which is why callers
  // pass the length on or copy the text before using C functions.
  void const* nul = size ? std::memchr(data, 0, size) : nullptr;
  *text = reinterpret_cast<char const*>(data);
  *length = nul ? static_cast<uint32_t>(static_cast<unsigned char const*>(nul) - data) : size;
  return true;
}

// Takes the text at the current position and moves behind it. The pointer stays good after the
// move because it refers to the input memory itself.
bool TTaggedInputStream::ReadUntaggedText(char const** text, uint32_t* length)
{
  if (!m_hasData)
    return false;
  *text = reinterpret_cast<char const*>(m_input.m_position);
  *length = m_input.FindStringLenA();
  // The extra 1 steps over the NUL, so the next read starts at the following value.
  m_input.SetCurrentPosition(m_input.GetCurrentPosition() + *length + 1);
  return true;
}

TString<char> TTaggedInputStream::GetValueA(char const* defaultValue, char const* tag, int index)
{
  char const* text;
  uint32_t length;
  if (m_mode == EUntaggedMode)
  {
    if (ReadUntaggedText(&text, &length))
      return MakeString(text, length);
    return TString<char>(defaultValue);
  }
  if (!FindText(tag, index, 1, &text, &length))
    return TString<char>(defaultValue);
  // Only a converted XML text can still carry a CDATA wrapper; binary texts are returned as
  // stored.
  if (m_xmlSourced)
  {
    std::string content = UnwrapCdata(text, length);
    return MakeString(content.c_str(), content.size());
  }
  return MakeString(text, length);
}

TString<char> TTaggedInputStream::GetValueFromDbcs(char const* defaultValue, char const* tag, int index)
{
  // No conversion takes place: the bytes come back just as GetValueA finds them.
  return GetValueA(defaultValue, tag, index);
}

QByteArray TTaggedInputStream::GetValueBS(QByteArray const& defaultValue, char const* tag, int index)
{
  // Asking for the key first keeps a stored empty text apart from a missing one; GetValueA with an
  // empty default would give the same answer for both.
  if (m_mode != EUntaggedMode && !ExistKey(tag, index, 0))
    return defaultValue;
  TString<char> text = GetValueA("", tag, index);
  if (!m_hasData)
    return defaultValue;
  return QByteArray(text.c_str(), static_cast<int>(std::strlen(text.c_str())));
}

QByteArray TTaggedInputStream::GetValueBS(char const* defaultValue, char const* tag, int index)
{
  return GetValueBS(QByteArray(defaultValue), tag, index);
}

// The stored bytes are taken as UTF-8 in all three forms; only the way to find them differs.
QString TTaggedInputStream::GetValue(QString const& defaultValue, char const* tag, int index)
{
  char const* text;
  uint32_t length;
  if (m_mode == EUntaggedMode)
  {
    if (ReadUntaggedText(&text, &length))
      return QString::fromUtf8(text, static_cast<int>(length));
    return defaultValue;
  }
  if (!FindText(tag, index, 1, &text, &length))
    return defaultValue;
  if (m_xmlSourced)
  {
    std::string content = UnwrapCdata(text, length);
    return QString::fromUtf8(content.data(), static_cast<int>(content.size()));
  }
  return QString::fromUtf8(text, static_cast<int>(length));
}

TString<char16_t> TTaggedInputStream::GetValue(char16_t const* defaultValue, char const* tag, int index)
{
  if (!m_hasData)
    return TString<char16_t>(defaultValue);
  if (m_mode == EUntaggedMode)
  {
    TString<char16_t> text;
    m_input.ReadString(text);
    return text;
  }
  if (m_xmlSourced)
  {
    // XML holds the text in 8-bit form, so it is read by GetValueA and widened. The key is tested
    // beforehand so that an empty element gives an empty text and not the default.
    if (!ExistKey(tag, index, 0))
      return TString<char16_t>(defaultValue);
    TString<char> utf8 = GetValueA("", tag, index);
    return TString<char16_t>(utf8.c_str());
  }
  unsigned char const* data;
  uint32_t size;
  if (!FindValue(tag, index, 1, &data, &size))
    return TString<char16_t>(defaultValue);
  // A unit ends the text only when both its bytes are 0. An odd last byte is left out: a value of
  // 7 bytes gives at most 3 units.
  uint32_t units = 0;
  while (units < size / 2 && (data[2 * units] | data[2 * units + 1]) != 0)
    ++units;
  // The value need not be 2-byte aligned in a damaged stream: copy the units out.
  std::u16string text(units, u'\0');
  if (units)
    std::memcpy(&text[0], data, 2u * units);
  return MakeString(text.c_str(), units);
}

TString<char16_t> TTaggedInputStream::GetValue(char16_t const* defaultValue, char const* tag,
                                               char const* oldTag, int index)
{
  (void)defaultValue;
  // Presence decides, not content: an empty text under the new tag still wins over the old tag.
  if (ExistKey(tag, index, 0))
    return GetValue(u"", tag, index);
  if (oldTag && ExistKey(oldTag, index, 0))
  {
    // The old tag holds 8-bit text, so it must not be read as 16-bit units.
    TString<char> utf8 = GetValueA("", oldTag, index);
    return TString<char16_t>(utf8.c_str());
  }
  return TString<char16_t>();
}

// Reads the text under the new tag as UTF-8, or under the old tag as windows-1252. A true *usedOld
// says only that the new tag was absent; it is also true when the default is returned.
QString TTaggedInputStream::GetStringCompat(QString const& defaultValue, char const* tag, char const* oldTag,
                                            int index, bool* usedOld)
{
  if (ExistKey(tag, index, 0))
  {
    if (usedOld)
      *usedOld = false;
    return GetValue(defaultValue, tag, index);
  }
  if (usedOld)
    *usedOld = true;
  if (!oldTag || !ExistKey(oldTag, index, 0))
    return defaultValue;
  TString<char> bytes = GetValueA("", oldTag, index);
  QTextCodec* codec = QTextCodec::codecForName("windows-1252");
  // Latin-1 stands in when Qt lacks the codec. The two differ only for the bytes 0x80 to 0x9F,
  // such as 0x80, the euro sign in windows-1252.
  if (!codec)
    return QString::fromLatin1(bytes.c_str());
  return codec->toUnicode(bytes.c_str());
}

TString<char16_t> TTaggedInputStream::GetStringCompat(char const* defaultValue, char const* tag,
                                                      char const* oldTag, int index, bool* usedOld)
{
  // A null default counts as an empty text.
  QString fallback = QString::fromUtf8(defaultValue ? defaultValue : "");
  QString text = GetStringCompat(fallback, tag, oldTag, index, usedOld);
  return MakeString(reinterpret_cast<char16_t const*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Numbers

long long TTaggedInputStream::ReadXmlInteger(long long defaultValue, char const* tag, int index)
{
  char const* text;
  uint32_t length;
  if (!FindText(tag, index, 1, &text, &length))
    return defaultValue;
  // The copy supplies the NUL that strtoll needs, as the value may end without one. "12abc" gives
  // 12; a text without a leading number gives 0 and not the default, which is only for a missing
  // key.
  std::string s(text, length);
  return std::strtoll(s.c_str(), nullptr, 10);
}

bool TTaggedInputStream::ReadXmlBase64(char const* tag, int index, void* destination, int size)
{
  char const* text;
  uint32_t length;
  if (!FindText(tag, index, 1, &text, &length))
    return false;
  std::string s(text, length);
  // Cleared first, so that a text too short for the type leaves zeros and not leftover memory in
  // the rest.
  std::memset(destination, 0, static_cast<size_t>(size));
  DecodeBase64(s.c_str(), static_cast<char*>(destination), static_cast<unsigned int>(size));
  return true;
}

// Reads a number in binary form, either next in line (untagged) or by key (tagged). Node headers
// were put into machine order at opening, but values were not, so the swap happens here, once.
template<class T> T TTaggedInputStream::ReadNumber(T defaultValue, char const* tag, int index)
{
  if (!m_hasData)
    return defaultValue;
  T value;
  if (m_mode == EUntaggedMode)
  {
    // ReadData and not the typed Read, which would swap by itself and leave the value turned
    // twice.
    m_input.ReadData(&value, sizeof(T));
  }
  else
  {
    unsigned char const* data;
    uint32_t length;
    // A value shorter than the type asked for is not this value: the default stands.
    if (!FindValue(tag, index, 1, &data, &length) || length < sizeof(T))
      return defaultValue;
    // Copied because a value need not be aligned for its type. A longer value gives its first
    // bytes.
    std::memcpy(&value, data, sizeof(T));
  }
  if (sizeof(T) > 1 && m_input.IsSwapped())
    value = SwapValue(value);
  return value;
}

// In binary form one byte, in XML a decimal number; anything other than 0 is true. The byte is
// read as unsigned char because a bool may only hold 0 or 1.
bool TTaggedInputStream::GetValue(bool defaultValue, char const* tag, int index)
{
  if (m_xmlSourced)
  {
    char const* text;
    uint32_t length;
    if (!FindText(tag, index, 1, &text, &length))
      return defaultValue;
    return std::strtol(std::string(text, length).c_str(), nullptr, 10) != 0;
  }
  return ReadNumber<unsigned char>(defaultValue ? 1 : 0, tag, index) != 0;
}

char TTaggedInputStream::GetValue(char defaultValue, char const* tag, int index)
{
  if (m_xmlSourced)
    return static_cast<char>(ReadXmlInteger(defaultValue, tag, index));
  return ReadNumber<char>(defaultValue, tag, index);
}

short TTaggedInputStream::GetValue(short defaultValue, char const* tag, int index)
{
  if (m_xmlSourced)
    return static_cast<short>(ReadXmlInteger(defaultValue, tag, index));
  return ReadNumber<short>(defaultValue, tag, index);
}

int TTaggedInputStream::GetValue(int defaultValue, char const* tag, int index)
{
  if (m_xmlSourced)
    return static_cast<int>(ReadXmlInteger(defaultValue, tag, index));
  return ReadNumber<int>(defaultValue, tag, index);
}

long long TTaggedInputStream::GetValue(long long defaultValue, char const* tag, int index)
{
  if (m_xmlSourced)
    return ReadXmlInteger(defaultValue, tag, index);
  return ReadNumber<long long>(defaultValue, tag, index);
}

float TTaggedInputStream::GetValue(float defaultValue, char const* tag, int index)
{
  if (m_xmlSourced)
  {
    float value;
    // XML carries floating-point values as Base64 of their bytes, not as decimals, so they come
    // back bit for bit and need no swap.
    return ReadXmlBase64(tag, index, &value, 4) ? value : defaultValue;
  }
  return ReadNumber<float>(defaultValue, tag, index);
}

double TTaggedInputStream::GetValue(double defaultValue, char const* tag, int index)
{
  if (m_xmlSourced)
  {
    double value;
    return ReadXmlBase64(tag, index, &value, 8) ? value : defaultValue;
  }
  return ReadNumber<double>(defaultValue, tag, index);
}

// Binary values

int TTaggedInputStream::GetBinarySize(char const* tag, int index)
{
  if (!m_hasData)
    return 0;
  if (m_mode == EUntaggedMode)
  {
    // The length is only peeked at: the position goes back so that GetBinary can read the same 4
    // bytes again.
    uint32_t position = m_input.GetCurrentPosition();
    int length = 0;
    m_input.Read(&length, 1);
    m_input.SetCurrentPosition(position);
    return length;
  }
  if (m_xmlSourced)
  {
    char const* text;
    uint32_t length;
    if (!FindText(tag, index, 2, &text, &length))
      return 0;
    std::string s(text, length);
    return static_cast<int>(ComputeBase64DecodeOutputBufferSize(s.c_str(), length));
  }
  unsigned char const* data;
  uint32_t length;
  if (!FindValue(tag, index, 2, &data, &length))
    return 0;
  return static_cast<int>(length);
}

// Fills at most length bytes of the destination. Untagged streams return the stored length, the
// others the length asked for, so the result does not tell whether the key was found. When a
// binary tagged value is shorter, the remaining bytes of the destination keep what they held: a
// value of 3 bytes read with length 8 sets 3 and returns 8.
int TTaggedInputStream::GetBinary(void* destination, void const* defaultValue, int length, char const* tag,
                                  int index)
{
  size_t room = length > 0 ? static_cast<size_t>(length) : 0;
  if (!m_hasData)
  {
    if (defaultValue && room)
      std::memcpy(destination, defaultValue, room);
    return length;
  }
  if (m_mode == EUntaggedMode)
  {
    int stored = 0;
    m_input.Read(&stored, 1);
    uint32_t size = stored > 0 ? static_cast<uint32_t>(stored) : 0u;
    // With 10 bytes stored and room for 4, 4 are copied, the other 6 are skipped so that the next
    // value is met at its start, and 10 is returned. A negative stored length counts as 0.
    uint32_t take = size < room ? size : static_cast<uint32_t>(room);
    m_input.ReadData(destination, take);
    m_input.SetCurrentPosition(m_input.GetCurrentPosition() + (size - take));
    return stored;
  }
  if (m_xmlSourced)
  {
    char const* text;
    uint32_t textLength;
    if (FindText(tag, index, 1, &text, &textLength))
    {
      std::string s(text, textLength);
      DecodeBase64(s.c_str(), static_cast<char*>(destination), static_cast<unsigned int>(room));
    }
    else if (defaultValue && room)
      std::memcpy(destination, defaultValue, room);
    return length;
  }
  unsigned char const* data;
  uint32_t size;
  if (FindValue(tag, index, 1, &data, &size))
  {
    if (size > room)
      size = static_cast<uint32_t>(room);
    if (size)
      std::memcpy(destination, data, size);
  }
  else if (defaultValue && room)
    std::memcpy(destination, defaultValue, room);
  return length;
}

QByteArray TTaggedInputStream::GetBinary(QByteArray const& defaultValue, char const* tag, int index)
{
  // The size is needed first to make the array; in an untagged stream this leaves the position in
  // front of the length.
  int size = GetBinarySize(tag, index);
  if (size <= 0)
    return defaultValue;
  // An untagged length comes straight from the bytes: no more than the stream still holds.
  if (m_mode == EUntaggedMode)
  {
    // The 4 bytes taken off are the length itself, which has not been consumed yet: with 20 bytes
    // remaining, the data can be 16 at most. This also keeps a wild length from causing a huge
    // allocation.
    uint32_t available = m_input.Remaining() > 4u ? m_input.Remaining() - 4u : 0u;
    if (static_cast<uint32_t>(size) > available)
      size = static_cast<int>(available);
  }
  if (size <= 0)
    return defaultValue;
  QByteArray bytes(size, '\0');
  GetBinary(bytes.data(), nullptr, size, tag, index);
  return bytes;
}

// The default is only for a missing key. A value that is there but does not have exactly 16 bytes
// gives the null UUID.
QUuid TTaggedInputStream::GetValue(QUuid const& defaultValue, char const* tag, int index)
{
  if (!m_hasData || (m_mode != EUntaggedMode && !ExistKey(tag, index, 0)))
    return defaultValue;
  QByteArray bytes = GetBinary(QByteArray(), tag, index);
  if (bytes.size() != 16)
    return QUuid();
  // The RFC 4122 layout has its own fixed byte order, so the stream's swapping must not be
  // applied.
  return QUuid::fromRfc4122(bytes);
}

// Movable names

TFileName TTaggedInputStream::GetMoveableFileName(TFileName const* base, char const* tag, int index)
{
  TScopedGroup group(*this, tag, index);
  if (!group.Exists())
    return TFileName();
  // Both texts are read in writing order, as an untagged stream needs.
  TString<char16_t> const relative = GetValue(u"", "rfn", 0);
  TString<char16_t> const absolute = GetValue(u"", "afn", 0);
  TFileName name;
  if (base && base->HasStuff() && relative.HasStuff())
  {
    name = TFileName(*base, relative);
    // The name tested is the one returned: ".." steps are resolved by text, not by the file system.
    name.Actualize();
    if (!TFile::Exist(name, TFile::ETypeFile))
      name = TFileName();
  }
  if (name.IsEmpty())
    name = TFileName(absolute);
  return name;
}

// Like GetMoveableFileName, but for a folder. Without a base, a probe name or the "rpa" key, the
// absolute path is used at once.
TFileName TTaggedInputStream::GetMoveablePath(TFileName const* base, QString const& probe, char const* tag,
                                              int index)
{
  TScopedGroup group(*this, tag, index);
  if (!group.Exists())
    return TFileName();
  TFileName path;
  // A folder cannot tell by itself whether it is the right one: a file known to lie in it must be
  // found there.
  if (base && base->HasStuff() && !probe.isEmpty() && ExistKey("rpa", 0, 0))
  {
    path = TFileName(*base, GetValue(u"", "rpa", 0));
    path.Actualize();
    // The probe file has to exist below the resolved folder; a folder that merely has the right
    // name is not enough.
    if (!TFile::Exist(TFileName(path, probe), TFile::ETypeFile))
      path = TFileName();
  }
  // The fallback is not probed, so the caller may get a folder that does not exist, or an empty
  // path when the key is missing.
  if (path.IsEmpty())
    path = TFileName(GetValue(u"", "apa", 0));
  return path;
}
