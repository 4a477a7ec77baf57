#include "core/files/TTaggedOutputStream.h"

#include "core/files/TFile.h"
#include "core/files/TXmlTokenizer.h"
#include "core/text/TString.h"

#include <QDateTime>

#include <cstdio>
#include <cstring>
#include <exception>

#include <zlib.h>

using namespace TaggedNode;

namespace
{
char const kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";

// Text written as it is in XML: every byte from 32 to 127 and no "<"; anything else goes into CDATA.
bool IsPlainXmlText(char const* text, size_t length)
{
  for (size_t i = 0; i < length; ++i)
  {
    signed char c = static_cast<signed char>(text[i]);
    if (c <= 31 || c == '<')
      return false;
  }
  return true;
}

void Put32(unsigned char* p, uint32_t v)
{
  std::memcpy(p, &v, 4);
}
} // namespace

TTaggedOutputStream::TTaggedOutputStream(EStreamMode mode, char const* rootName, EAutoDelete autoDelete)
    : TTaggedOutputBuffer(autoDelete), TTaggedStream(m_stream, mode)
{
  Init(0, rootName);
}

TTaggedOutputStream::TTaggedOutputStream(EStreamMode mode, char const* rootName, TFileName const& fileName,
                                         EAutoDelete autoDelete)
    : TTaggedOutputBuffer(autoDelete), TTaggedStream(m_stream, mode), m_fileName(fileName)
{
  Init(0, rootName);
}

TTaggedOutputStream::~TTaggedOutputStream() = default;

void TTaggedOutputStream::AlignTo4()
{
  m_stream.Align(4, 0, false);
}

int TTaggedOutputStream::Init(int sectionStart, char const* rootName)
{
  if (!rootName)
    rootName = "";
  m_closed = false;
  m_finalSize = 0;
  m_groupTable.clear();
  m_groupCount = 0;
  if (m_stream.GetCurrentPosition() != static_cast<uint32_t>(sectionStart))
    m_stream.SetCurrentPosition(static_cast<unsigned int>(sectionStart));
  if (m_mode == EXmlMode)
  {
    m_stream.WriteData(kXmlDeclaration, sizeof kXmlDeclaration - 1);
    m_xmlDepth = 0;
    m_xmlElements.clear();
    EnterXmlSection(rootName, 0);
    return static_cast<int>(m_stream.GetCurrentPosition()) - sectionStart;
  }
  static unsigned char const header[kHeaderSize] = {'L', 'E', 0, 0};
  m_stream.WriteData(header, sizeof header);
  m_stream.WriteData(rootName, static_cast<unsigned int>(std::strlen(rootName) + 1));
  if (m_mode == ETaggedMode)
  {
    AlignTo4();
    int node = static_cast<int>(m_stream.GetCurrentPosition());
    unsigned char group[kGroupHeader + 8] = {};
    group[kTagOffset] = kGroupHeader;
    std::memcpy(group + kGroupHeader, "Root", 5);
    m_stream.WriteData(group, kGroupHeader + 5);
    m_rootGroup = m_currentGroup = node;
  }
  return static_cast<int>(m_stream.GetCurrentPosition()) - sectionStart;
}

// Tree navigation

void TTaggedOutputStream::MoveDown(char const* tag, int index)
{
  if (m_mode == EXmlMode)
  {
    EnterXmlSection(tag, index);
    return;
  }
  if (m_mode != ETaggedMode)
    return;
  if (!std::strchr(tag, '/'))
  {
    MoveDownOneStep(tag, static_cast<int>(std::strlen(tag)), index);
    return;
  }
  if (tag[0] == '/')
    m_currentGroup = m_rootGroup;
  // Every step is entered with index 0 except the last non-empty one.
  char const* last = nullptr;
  int lastLength = 0;
  for (char const* p = tag; *p;)
  {
    char const* end = std::strchr(p, '/');
    int length = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    if (length > 0)
    {
      if (last)
        MoveDownOneStep(last, lastLength, 0);
      last = p;
      lastLength = length;
    }
    p += length;
    if (*p == '/')
      ++p;
  }
  if (last)
    MoveDownOneStep(last, lastLength, index);
}

namespace
{
uint64_t HashGroupKey(int parent, char const* stored, int length)
{
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
  for (int i = 0; i < 4; ++i)
    mix(static_cast<unsigned char>(static_cast<uint32_t>(parent) >> (8 * i)));
  for (int i = 0; i < length; ++i)
    mix(static_cast<unsigned char>(stored[i]));
  return h | 1u; // 0 marks a free slot
}
} // namespace

int TTaggedOutputStream::FindGroup(uint64_t hash, char const* stored) const
{
  if (m_groupTable.empty())
    return 0;
  size_t mask = m_groupTable.size() - 1;
  for (size_t i = hash & mask; m_groupTable[i].first != 0; i = (i + 1) & mask)
  {
    if (m_groupTable[i].first != hash)
      continue;
    int node = m_groupTable[i].second;
    unsigned char const* p = m_stream.m_start + node;
    uint32_t parent;
    std::memcpy(&parent, p + kParent, 4);
    if (parent == static_cast<uint32_t>(m_currentGroup) &&
        std::strcmp(reinterpret_cast<char const*>(p + kGroupHeader), stored) == 0)
      return node;
  }
  return 0;
}

void TTaggedOutputStream::AddGroup(uint64_t hash, int node)
{
  if ((m_groupCount + 1) * 2 > m_groupTable.size())
  {
    std::vector<std::pair<uint64_t, int>> old;
    old.swap(m_groupTable);
    m_groupTable.assign(old.empty() ? 64 : old.size() * 2, {0, 0});
    m_groupCount = 0;
    for (auto const& entry : old)
      if (entry.first != 0)
        AddGroup(entry.first, entry.second);
  }
  size_t mask = m_groupTable.size() - 1;
  size_t i = hash & mask;
  while (m_groupTable[i].first != 0)
    i = (i + 1) & mask;
  m_groupTable[i] = {hash, node};
  ++m_groupCount;
}

void TTaggedOutputStream::MoveDownOneStep(char const* tag, int length, int index)
{
  char stored[kStoredTagMax];
  int storedLength;
  if (tag[length] == 0)
    storedLength = FormStoredTag(tag, index, EPartAfterColon, stored);
  else
    storedLength =
        FormStoredTag(std::string(tag, static_cast<size_t>(length)).c_str(), index, EPartAfterColon, stored);

  // Existing groups are found by (parent, stored tag) through a hash table: a group of thousands
  // of indexed children would otherwise cost a walk over all earlier siblings for each new one.
  uint64_t hash = HashGroupKey(m_currentGroup, stored, storedLength);
  if (int existing = FindGroup(hash, stored))
  {
    m_currentGroup = existing;
    return;
  }

  uint32_t position = m_stream.GetCurrentPosition();
  uint32_t pad = (4u - position % 4u) % 4u;
  int node = static_cast<int>(position + pad);
  unsigned int tagBytes = storedLength + 1 < 4 ? 4u : static_cast<unsigned int>(storedLength + 1);
  m_stream.WriteData(nullptr, pad + kGroupHeader + tagBytes);
  unsigned char* p = m_stream.m_start + position;
  std::memset(p, 0, pad + kGroupHeader);
  p += pad;
  p[kTagOffset] = kGroupHeader;
  Put32(p + kParent, static_cast<uint32_t>(m_currentGroup));
  std::memcpy(p + kGroupHeader, stored, tagBytes);
  Link(node);
  AddGroup(hash, node);
  m_currentGroup = node;
}

void TTaggedOutputStream::EnterXmlSection(char const* tag, int index)
{
  if (static_cast<int>(m_xmlElements.size()) <= m_xmlDepth)
    m_xmlElements.resize(static_cast<size_t>(m_xmlDepth) + 1);
  std::pair<std::string, int>& element = m_xmlElements[static_cast<size_t>(m_xmlDepth)];
  element.first.assign(tag, std::strcspn(tag, ":"));
  element.second = index;
  m_stream.WriteXML(element.first.c_str(), index, EStartTag, m_xmlDepth, true);
  ++m_xmlDepth;
}

void TTaggedOutputStream::ExitXmlSection()
{
  // The root element is closed by EndSection only.
  if (m_mode != EXmlMode || m_xmlDepth <= 1)
    return;
  --m_xmlDepth;
  std::pair<std::string, int> const& element = m_xmlElements[static_cast<size_t>(m_xmlDepth)];
  m_stream.WriteXML(element.first.c_str(), element.second, EEndTag, m_xmlDepth, true);
}

void TTaggedOutputStream::MoveUp()
{
  if (m_mode == EXmlMode)
    ExitXmlSection();
  else
    TTaggedStream::MoveUp();
}

// Nodes

int TTaggedOutputStream::WriteTag(char const* tag, int index, int alignment)
{
  char stored[kStoredTagMax];
  int length = FormStoredTag(tag, index, EPartAfterColon, stored);
  int bytes = length + 1 < 4 ? 4 : length + 1;
  uint32_t end = m_stream.WriteData(stored, static_cast<unsigned int>(bytes));
  if (alignment >= 2)
    end = m_stream.Align(alignment, 0, false);
  return static_cast<int>(end);
}

void TTaggedOutputStream::WriteValueNode(int node, int tagEnd)
{
  Link(node);
  unsigned char* p = m_stream.m_start + node;
  Put32(p + kNext, 0);
  p[kShortLength] = static_cast<unsigned char>(m_stream.GetCurrentPosition() - static_cast<uint32_t>(tagEnd));
  p[kDataOffset] = static_cast<unsigned char>(tagEnd - node);
  p[kTagOffset] = kShortHeader;
  p[kReserved] = 0;
}

void TTaggedOutputStream::WriteValueNodeEx(int node, int tagEnd)
{
  Link(node);
  unsigned char* p = m_stream.m_start + node;
  Put32(p + kNext, 0);
  p[kShortLength] = 0;
  p[kDataOffset] = static_cast<unsigned char>(tagEnd - node);
  p[kTagOffset] = kLongHeader;
  p[kReserved] = 0;
  Put32(p + kLongLength, m_stream.GetCurrentPosition() - static_cast<uint32_t>(tagEnd));
}

template<int N> void TTaggedOutputStream::WriteWordValue(void const* bytes, char const* tag, int index)
{
  char stored[kStoredTagMax];
  int storedLength = FormStoredTag(tag, index, EPartAfterColon, stored);
  if (storedLength >= 8)
  {
    WriteValueBytes(bytes, N, 4, tag, index);
    return;
  }
  // The common case of a short tag and a 4- or 8-byte value, built with fixed-size stores: the
  // tag and its zero padding take one or two words.
  uint32_t position = m_stream.GetCurrentPosition();
  uint32_t pad = (4u - position % 4u) % 4u;
  int node = static_cast<int>(position + pad);
  int dataOffset = storedLength < 4 ? 12 : 16;
  unsigned char* p = m_stream.AppendSpace(pad + static_cast<uint32_t>(dataOffset) + N);
  for (uint32_t i = 0; i < pad; ++i)
    *p++ = 0;
  unsigned char const header[8] = {0, 0, 0, 0, N, static_cast<unsigned char>(dataOffset), kShortHeader, 0};
  std::memcpy(p, header, 8);
  std::memcpy(p + 8, stored, 4);
  if (dataOffset == 16)
    std::memcpy(p + 12, stored + 4, 4);
  std::memcpy(p + dataOffset, bytes, N);
  Link(node);
}

void TTaggedOutputStream::WriteValueBytes(void const* bytes, int length, int alignment, char const* tag,
                                          int index)
{
  uint32_t position = m_stream.GetCurrentPosition();
  uint32_t pad = (4u - position % 4u) % 4u;
  int node = static_cast<int>(position + pad);
  char stored[kStoredTagMax];
  int storedLength = FormStoredTag(tag, index, EPartAfterColon, stored);
  int tagBytes = storedLength + 1 < 4 ? 4 : storedLength + 1;
  bool isLong = length >= 256 || length <= 0;
  uint32_t n = length > 0 ? static_cast<uint32_t>(length) : 0u;
  int header = isLong ? kLongHeader : kShortHeader;
  int dataOffset = header + tagBytes;
  if (alignment >= 2)
    dataOffset = (dataOffset + alignment - 1) / alignment * alignment;

  // The node is built in place: padding, header, tag, value padding and value.
  unsigned char* p = m_stream.AppendSpace(pad + static_cast<uint32_t>(dataOffset) + n);
  std::memset(p, 0, pad + static_cast<size_t>(dataOffset));
  p += pad;
  p[kDataOffset] = static_cast<unsigned char>(dataOffset);
  std::memcpy(p + header, stored, static_cast<size_t>(tagBytes));
  if (isLong)
  {
    p[kTagOffset] = kLongHeader;
    Put32(p + kLongLength, n);
  }
  else
  {
    p[kShortLength] = static_cast<unsigned char>(length);
    p[kTagOffset] = kShortHeader;
  }
  if (n)
    std::memcpy(p + dataOffset, bytes, n);
  Link(node);
}

void TTaggedOutputStream::WriteXmlValue(char const* text, size_t length, bool cdata, char const* tag,
                                        int index)
{
  m_stream.WriteXML(tag, index, EStartTag, m_xmlDepth, false);
  if (!cdata)
    m_stream.WriteData(text, static_cast<unsigned int>(length));
  else
  {
    static char const open[] = "<![CDATA[";
    static char const split[] = "]]]]><![CDATA[>";
    m_stream.WriteData(open, sizeof open - 1);
    // "]]>" inside the text would end the section early: it is split over two sections.
    size_t from = 0;
    for (size_t i = 0; i + 2 < length; ++i)
      if (text[i] == ']' && text[i + 1] == ']' && text[i + 2] == '>')
      {
        m_stream.WriteData(text + from, static_cast<unsigned int>(i - from));
        m_stream.WriteData(split, sizeof split - 1);
        from = i + 3;
        i += 2;
      }
    m_stream.WriteData(text + from, static_cast<unsigned int>(length - from));
    m_stream.WriteData("]]>", 3);
  }
  m_stream.WriteXML(tag, index, EEndTag, 0, true);
}

void TTaggedOutputStream::WriteNumberValue(void const* bytes, int length, int alignment, char const* tag,
                                           int index)
{
  if (m_mode == ETaggedMode && alignment == 4 && length == 4)
    WriteWordValue<4>(bytes, tag, index);
  else if (m_mode == ETaggedMode && alignment == 4 && length == 8)
    WriteWordValue<8>(bytes, tag, index);
  else if (m_mode == ETaggedMode)
    WriteValueBytes(bytes, length, alignment, tag, index);
  else
    m_stream.WriteData(bytes, static_cast<unsigned int>(length));
}

// Values

void TTaggedOutputStream::SetValue(bool value, char const* tag, int index)
{
  unsigned char byte = value ? 1 : 0;
  if (m_mode == EXmlMode)
    WriteXmlValue(value ? "1" : "0", 1, false, tag, index);
  else
    WriteNumberValue(&byte, 1, 1, tag, index);
}

void TTaggedOutputStream::SetValue(char value, char const* tag, int index)
{
  if (m_mode == EXmlMode)
  {
    char text[8];
    int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<signed char>(value)));
    WriteXmlValue(text, static_cast<size_t>(n), false, tag, index);
  }
  else
    WriteNumberValue(&value, 1, 1, tag, index);
}

void TTaggedOutputStream::SetValue(short value, char const* tag, int index)
{
  if (m_mode == EXmlMode)
  {
    char text[8];
    int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    WriteXmlValue(text, static_cast<size_t>(n), false, tag, index);
  }
  else
    WriteNumberValue(&value, 2, 2, tag, index);
}

void TTaggedOutputStream::SetValue(int value, char const* tag, int index)
{
  if (m_mode == EXmlMode)
  {
    char text[16];
    int n = std::snprintf(text, sizeof text, "%d", value);
    WriteXmlValue(text, static_cast<size_t>(n), false, tag, index);
  }
  else
    WriteNumberValue(&value, 4, 4, tag, index);
}

void TTaggedOutputStream::SetValue(long long value, char const* tag, int index)
{
  if (m_mode == EXmlMode)
  {
    char text[24];
    int n = std::snprintf(text, sizeof text, "%lld", value);
    WriteXmlValue(text, static_cast<size_t>(n), false, tag, index);
  }
  else
    WriteNumberValue(&value, 8, 4, tag, index);
}

void TTaggedOutputStream::SetValue(float value, char const* tag, int index)
{
  if (m_mode == EXmlMode)
  {
    m_stream.WriteXML(tag, index, EStartTag, m_xmlDepth, false);
    ::WriteXML(m_stream, value, 0);
    m_stream.WriteXML(tag, index, EEndTag, 0, true);
  }
  else
    WriteNumberValue(&value, 4, 4, tag, index);
}

void TTaggedOutputStream::SetValue(double value, char const* tag, int index)
{
  if (m_mode == EXmlMode)
  {
    m_stream.WriteXML(tag, index, EStartTag, m_xmlDepth, false);
    ::WriteXML(m_stream, value, 0);
    m_stream.WriteXML(tag, index, EEndTag, 0, true);
  }
  else
    WriteNumberValue(&value, 8, 4, tag, index);
}

void TTaggedOutputStream::SetValue(char const* text, char const* tag, int index)
{
  if (!text)
    text = "";
  size_t length = std::strlen(text);
  if (m_mode == EXmlMode)
    WriteXmlValue(text, length, !IsPlainXmlText(text, length), tag, index);
  else
    WriteNumberValue(text, static_cast<int>(length + 1), 4, tag, index);
}

void TTaggedOutputStream::SetValue(char16_t const* text, char const* tag, int index)
{
  static char16_t const empty[1] = {0};
  if (!text)
    text = empty;
  if (m_mode == EXmlMode)
  {
    TString<char> utf8(text);
    WriteXmlValue(utf8.c_str(), utf8.GetLength(), true, tag, index);
    return;
  }
  size_t units = 0;
  while (text[units])
    ++units;
  WriteNumberValue(text, static_cast<int>((units + 1) * 2), 4, tag, index);
}

void TTaggedOutputStream::SetValue(QString const& text, char const* tag, int index)
{
  QByteArray const utf8 = text.toUtf8();
  // Up to the first NUL, as for a C string.
  size_t const length = qstrlen(utf8.constData());
  if (m_mode == EXmlMode)
    WriteXmlValue(utf8.constData(), length, !IsPlainXmlText(utf8.constData(), length), tag, index);
  else
    WriteNumberValue(utf8.constData(), static_cast<int>(length + 1), 4, tag, index);
}

void TTaggedOutputStream::SetValue(QUuid const& value, char const* tag, int index)
{
  QByteArray bytes = value.toRfc4122();
  SetBinary(bytes.constData(), bytes.size(), tag, index);
}

void TTaggedOutputStream::SetBinary(void const* data, int length, char const* tag, int index)
{
  if (length < 0)
    length = 0;
  switch (m_mode)
  {
  case EXmlMode:
    m_stream.WriteBinaryXML(tag, index, data, length, m_xmlDepth);
    break;
  case ETaggedMode:
    WriteValueBytes(data, length, 4, tag, index);
    break;
  default:
    m_stream.Write(length);
    m_stream.WriteData(data, static_cast<unsigned int>(length));
    break;
  }
}

// Movable names

void TTaggedOutputStream::SetMoveableFileName(TFileName const& name, TFileName const* base, char const* tag,
                                              int index)
{
  TScopedGroup group(*this, tag, index);
  TFileName const relative = base ? TFileName::GetRelativeFileName(*base, name, 0, nullptr) : TFileName();
  SetValue(relative.c_str(), "rfn", 0);
  SetValue(name.c_str(), "afn", 0);
}

void TTaggedOutputStream::SetMoveablePath(TFileName const& path, TFileName const* base, char const* tag,
                                          int index)
{
  TScopedGroup group(*this, tag, index);
  if (base)
  {
    // Only a folder inside or beside the base moves along with it; one on another drive does not.
    TFileName::ERelative relation = TFileName::ERelativeNoBase;
    TFileName const relative = TFileName::GetRelativeFileName(*base, path, 0, &relation);
    if (relation == TFileName::ERelativeInside || relation == TFileName::ERelativeUpward)
      SetValue(relative.c_str(), "rpa", 0);
  }
  SetValue(path.c_str(), "apa", 0);
}

// Scoped raw value

TTaggedOutputStream::TScopedTag::TScopedTag(TTaggedOutputStream& stream, char const* tag, int index)
    : m_owner(stream)
{
  if (stream.m_mode != ETaggedMode)
    return;
  stream.AlignTo4();
  m_node = static_cast<int>(stream.m_stream.GetCurrentPosition());
  unsigned char header[kLongHeader] = {};
  stream.m_stream.WriteData(header, sizeof header);
  m_tagEnd = stream.WriteTag(tag, index, 4);
}

TTaggedOutputStream::TScopedTag::~TScopedTag()
{
  if (m_owner.m_mode == ETaggedMode)
    m_owner.WriteValueNodeEx(m_node, m_tagEnd);
}

// Scoped group

TTaggedOutputStream::TScopedGroup::TScopedGroup(TTaggedOutputStream& stream, char const* tag, int index)
    : m_owner(stream), m_savedGroup(stream.m_currentGroup), m_savedDepth(stream.m_xmlDepth),
      m_pendingExceptions(std::uncaught_exceptions())
{
  // A path can fail after its first steps: the caller's group stays current.
  try
  {
    stream.MoveDown(tag, index);
  }
  catch (...)
  {
    stream.m_currentGroup = m_savedGroup;
    throw;
  }
}

TTaggedOutputStream::TScopedGroup::~TScopedGroup() noexcept(false)
{
  m_owner.m_currentGroup = m_savedGroup;
  if (m_owner.m_mode != EXmlMode || m_owner.m_xmlDepth <= m_savedDepth)
    return;
  // While an exception is already on its way, a second one from closing the element would end
  // the process: the first one tells the caller what went wrong.
  if (std::uncaught_exceptions() > m_pendingExceptions)
  {
    try
    {
      m_owner.ExitXmlSection();
    }
    catch (...)
    {
    }
    return;
  }
  m_owner.ExitXmlSection();
}

// Finishing

int TTaggedOutputStream::EndSection(int sectionStart)
{
  if (m_closed)
    return m_finalSize;
  if (m_mode == EXmlMode)
  {
    // Elements left open are closed too, so that the text stays well formed.
    while (m_xmlDepth > 1)
      ExitXmlSection();
    if (m_xmlDepth == 1)
    {
      m_xmlDepth = 0;
      m_stream.WriteXML(m_xmlElements[0].first.c_str(), m_xmlElements[0].second, EEndTag, 0, true);
    }
  }
  else
    AlignTo4();
  uint32_t end = m_stream.GetCurrentPosition();
  int size = static_cast<int>(end) - sectionStart;
  if (m_mode != EXmlMode)
  {
    unsigned char* section = m_stream.m_start + sectionStart;
    Put32(section + 4, static_cast<uint32_t>(
                           crc32(0, section + kHeaderSize, static_cast<unsigned int>(size) - kHeaderSize)));
    Put32(section + 8, static_cast<uint32_t>(size));
  }
  m_closed = true;
  m_finalSize = size;
  return size;
}

bool TTaggedOutputStream::SaveAs(TFileName const& name, bool checkFreeSpace, bool mark, bool keepDates,
                                 std::function<void(TFileName const&, bool)> const& notice)
{
  try
  {
    if (!m_closed)
      CloseWriting();
    uint32_t const size = GetSize();
    TFileName const folder = name.GetPath();
    if (checkFreeSpace)
    {
      // The old file stays until the new one is complete: the whole stream needs room of its own.
      bool known = false;
      long long const room = TFile::GetDiskSpace(folder.c_str(), nullptr, &known);
      if (known && static_cast<long long>(size) > room)
        TFile::ThrowExceptionIfFullDisk(static_cast<int>(TFile::kDiskFullCode), name);
    }
    if (!folder.IsEmpty())
      TFile::EnsurePath(folder, ECanThrow);
    QDateTime created, accessed, modified;
    bool const haveDates = keepDates && TFile::GetDateTime(name, &created, &accessed, &modified);
    TFile::SaveFile(name, GetData(), size, nullptr, mark, true, notice);
    if (haveDates)
      TFile::SetDateTime(name, &created, &accessed, &modified);
    return true;
  }
  catch (...)
  {
    return false;
  }
}

QByteArray TTaggedOutputStream::GetAsByteArray()
{
  if (!m_closed)
    CloseWriting();
  return QByteArray(reinterpret_cast<char const*>(m_stream.m_start), static_cast<int>(GetSize()));
}

bool TTaggedOutputStream::operator==(TTaggedOutputStream const& other) const
{
  uint32_t size = GetSize();
  return size == other.GetSize() && (size == 0 || std::memcmp(GetData(), other.GetData(), size) == 0);
}
