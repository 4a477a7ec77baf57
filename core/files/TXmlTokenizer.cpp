#include "core/files/TXmlTokenizer.h"

#include "core/files/TStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TVector.h"
#include "core/runtime/TextEncodings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A string of n units; empty without touching the text when n is 0.
template<class T> TString<T> MakeString(T const* text, size_t n)
{
  return n ? TString<T>(text, static_cast<length_t>(n)) : TString<T>();
}

char const kCdataOpen[] = "<![CDATA[";
char const kCdataJoin[] = "]]><![CDATA[";
constexpr size_t kCdataOpenLength = sizeof kCdataOpen - 1;
constexpr size_t kCdataJoinLength = sizeof kCdataJoin - 1;

bool StartsWith(char const* text, size_t from, size_t length, char const* prefix, size_t prefixLength)
{
  return length - from >= prefixLength && std::memcmp(text + from, prefix, prefixLength) == 0;
}

size_t Find(char const* text, size_t from, size_t length, char c)
{
  if (from >= length)
    return length;
  void const* p = std::memchr(text + from, c, length - from);
  return p ? static_cast<size_t>(static_cast<char const*>(p) - text) : length;
}
} // namespace

// TXmlParser

TXmlParser::TXmlParser(char const* text, int length)
{
  if (!text)
    return;
  size_t n = length >= 0 ? static_cast<size_t>(length) : std::strlen(text);
  char const* nul = static_cast<char const*>(std::memchr(text, 0, n));
  if (nul)
    n = static_cast<size_t>(nul - text);
  // Line structure and indentation carry no meaning: CR, LF and TAB go, wherever they stand.
  std::string kept;
  kept.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (text[i] != '\r' && text[i] != '\n' && text[i] != '\t')
      kept += text[i];
  m_text = TString<char>(kept.c_str());
}

TXmlParser::~TXmlParser() = default;

void TXmlParser::Execute()
{
  char const* t = m_text.c_str();
  size_t const n = m_text.GetLength();

  bool lastWasStart = false; // no tag came since the last start tag
  size_t textStart = 0;      // after the last start tag's ">"
  bool haveCdata = false;    // a CDATA section stands right before the next end tag
  std::string cdata;

  size_t pos = Find(t, 0, n, '<');
  while (pos < n)
  {
    if (pos + 1 < n && t[pos + 1] == '?')
    {
      pos = Find(t, Find(t, pos, n, '>') + 1, n, '<');
      continue;
    }
    if (pos + 1 < n && t[pos + 1] == '!')
    {
      if (StartsWith(t, pos, n, kCdataOpen, kCdataOpenLength))
      {
        // The section ends at the first "]]>" that does not join a following section; it counts
        // only when an end tag follows directly.
        size_t contentStart = pos + kCdataOpenLength;
        size_t end = contentStart;
        while (true)
        {
          void const* p = end < n ? memmem(t + end, n - end, "]]>", 3) : nullptr;
          if (!p)
          {
            end = n;
            break;
          }
          end = static_cast<size_t>(static_cast<char const*>(p) - t);
          if (!StartsWith(t, end, n, kCdataJoin, kCdataJoinLength))
            break;
          end += kCdataJoinLength;
        }
        if (end < n && StartsWith(t, end + 3, n, "</", 2))
        {
          cdata.clear();
          // Text split over several sections is joined again.
          for (size_t i = contentStart; i < end;)
          {
            if (StartsWith(t, i, end, kCdataJoin, kCdataJoinLength))
            {
              i += kCdataJoinLength;
              continue;
            }
            cdata += t[i++];
          }
          haveCdata = true;
          pos = end + 3;
          continue;
        }
      }
      pos = Find(t, Find(t, pos, n, '>') + 1, n, '<');
      continue;
    }

    // A tag runs to the first ">"; a "<" that meets another "<" first belongs to the text.
    size_t close = pos + 1;
    while (close < n && t[close] != '>' && t[close] != '<')
      ++close;
    if (close >= n)
      break;
    if (t[close] == '<' || close == pos + 1)
    {
      pos = close < n && t[close] == '<' ? close : Find(t, close, n, '<');
      continue;
    }

    std::string name(t + pos + 1, close - pos - 1);
    int index = 0;
    // Only a "-" followed by digits to the end starts the index: "Average-PreRoll" is one name.
    if (EndsWithXmlIndex(name.data(), name.size()))
    {
      size_t const dash = name.rfind('-');
      index = static_cast<int>(std::strtol(name.c_str() + dash + 1, nullptr, 10));
      name.resize(dash);
    }
    if (!name.empty() && name[0] == '/')
    {
      bool leaf = lastWasStart;
      TString<char> text;
      if (leaf)
      {
        if (haveCdata)
          text = MakeString(cdata.c_str(), cdata.size());
        else if (pos > textStart)
          text = MakeString(t + textStart, pos - textStart);
      }
      OnCloseSection(TString<char>(name.c_str() + 1), index, text, leaf);
      lastWasStart = false;
    }
    else
    {
      OnOpenSection(TString<char>(name.c_str()), index);
      lastWasStart = true;
      textStart = close + 1;
    }
    haveCdata = false;
    pos = Find(t, close + 1, n, '<');
  }
}

// TXmlParserForTagStream

TXmlParserForTagStream::TXmlParserForTagStream(char const* text, int length) : TXmlParser(text, length) {}

TXmlParserForTagStream::~TXmlParserForTagStream()
{
  if (m_output)
  {
    // The buffer belongs to whoever took it; otherwise it goes with the parser.
    if (!m_bufferTaken)
      free_ex(m_output->m_stream.m_start);
    delete m_output;
  }
}

unsigned char* TXmlParserForTagStream::TakeBuffer(uint32_t* size)
{
  *size = 0;
  if (!m_output || m_bufferTaken)
    return nullptr;
  *size = static_cast<uint32_t>(m_output->EndSection(0));
  m_bufferTaken = true;
  return m_output->m_stream.m_start;
}

void TXmlParserForTagStream::OnOpenSection(TString<char> const& name, int index)
{
  ++m_depth;
  if (!m_output)
  {
    m_output = new TTaggedOutputStream(ETaggedMode, name.c_str(), ENoAutoDelete);
    return;
  }
  // The element opened before has a child: it is a group.
  if (m_hasPending)
  {
    m_output->MoveDown(m_pendingName.c_str(), m_pendingIndex);
    NoteIndex(m_output->m_currentGroup, m_pendingIndex);
  }
  m_pendingName = name;
  m_pendingIndex = index;
  m_hasPending = true;
}

bool TXmlParserForTagStream::OnCloseSection(TString<char> const& name, int index, TString<char> const& text,
                                            bool leaf)
{
  --m_depth;
  if (leaf && text.GetLength() == 0)
  {
    // An empty element cannot be told from an empty group: nothing is written.
    m_hasPending = false;
    return false;
  }
  if (m_hasPending && m_pendingIndex == index && std::strcmp(m_pendingName.c_str(), name.c_str()) == 0)
  {
    m_output->SetValue(text.c_str(), name.c_str(), index);
    uint32_t last;
    std::memcpy(&last, m_output->GetData() + m_output->m_currentGroup + TaggedNode::kLastChild, 4);
    NoteIndex(static_cast<int>(last), index);
    m_hasPending = false;
    return true;
  }
  m_hasPending = false;
  if (m_depth >= 1 && m_output)
    m_output->MoveUp();
  return true;
}

void TXmlParserForTagStream::NoteIndex(int node, int index)
{
  // A group entered again is older than the last new node and is already noted.
  if (index != 0 && (m_indexedNodes.empty() || static_cast<uint32_t>(node) > m_indexedNodes.back().first))
    m_indexedNodes.emplace_back(static_cast<uint32_t>(node), index);
}

// Tag names

bool EndsWithXmlIndex(char const* name, size_t length)
{
  size_t digits = 0;
  while (digits < length && std::isdigit(static_cast<unsigned char>(name[length - 1 - digits])))
    ++digits;
  return digits > 0 && digits < length && name[length - 1 - digits] == '-';
}

TString<char> GetXmlWriteTag(char const* tag, int index)
{
  std::string name(tag, std::strcspn(tag, ":"));
  if (index != 0 || EndsWithXmlIndex(name.data(), name.size()))
    name += "-" + std::to_string(index);
  return TString<char>(name.c_str());
}

TString<char> GetXmlReadTag(char const* tag)
{
  return MakeString(tag, std::strcspn(tag, ":"));
}

// Base64 readers

namespace
{
template<class T> void DecodeNumber(TVector<TString<char>> const& texts, int i, T* out)
{
  *out = 0;
  if (i < 0 || i >= texts.GetCount())
    return;
  unsigned char bytes[sizeof(T)] = {};
  DecodeBase64(texts[i].c_str(), reinterpret_cast<char*>(bytes), sizeof bytes);
  std::memcpy(out, bytes, sizeof bytes);
}
} // namespace

void ReadXML(TVector<TString<char>> const& texts, int i, double* out)
{
  DecodeNumber(texts, i, out);
}

void ReadXML(TVector<TString<char>> const& texts, int i, float* out)
{
  DecodeNumber(texts, i, out);
}

void ReadBinaryXML(TInputStream& stream, void* destination, int length)
{
  if (length <= 0)
    return;
  TString<char> text;
  stream.ReadString(text);
  unsigned int size = ComputeBase64DecodeOutputBufferSize(text.c_str(), text.GetLength());
  std::vector<char> decoded(size + 3);
  unsigned int n = DecodeBase64(text.c_str(), decoded.data(), static_cast<unsigned int>(decoded.size()));
  if (n == static_cast<unsigned int>(length))
    std::memcpy(destination, decoded.data(), n);
  else
    std::memset(destination, 0, static_cast<size_t>(length));
}
