#include "core/files/TStoredGroup.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>

using namespace TaggedNode;

namespace
{
// Deeper nesting than any writer of ours produces: a damaged stream cannot exhaust the stack.
int const kMaxDepth = 64;

uint32_t Word(unsigned char const* p)
{
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Only a tag that is a plain element name may become one: a tag read from a binary file must not
// put markup into the XML written from it.
bool IsXmlName(std::string const& tag)
{
  if (tag.empty() || !std::isalpha(static_cast<unsigned char>(tag[0])))
    return false;
  for (char c : tag)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
      return false;
  return true;
}

// The element of a stored tag: the tag without the index that was appended to it.
void SplitIndex(std::string const& stored, int xmlIndex, std::string* name, int* index)
{
  std::string const digits = std::to_string(xmlIndex);
  *name = stored;
  *index = 0;
  if (xmlIndex != 0 && stored.size() > digits.size() &&
      stored.compare(stored.size() - digits.size(), digits.size(), digits) == 0)
  {
    name->resize(stored.size() - digits.size());
    *index = xmlIndex;
  }
}

template<class TNode> bool HasXmlContent(TNode const& group)
{
  for (TNode const& child : group.children)
    if (IsXmlName(child.storedTag) && (!child.isGroup || HasXmlContent(child)))
      return true;
  return false;
}

bool IsPlainText(char const* text, size_t length)
{
  for (size_t i = 0; i < length; ++i)
  {
    signed char c = static_cast<signed char>(text[i]);
    if (c <= 31 || c == '<')
      return false;
  }
  return true;
}
} // namespace

bool TStoredGroup::TNode::operator==(TNode const& other) const
{
  return storedTag == other.storedTag && xmlIndex == other.xmlIndex && isGroup == other.isGroup &&
         dataLength == other.dataLength &&
         std::memcmp(node.constData() + dataStart, other.node.constData() + other.dataStart,
                     static_cast<size_t>(dataLength)) == 0 &&
         children == other.children;
}

bool TStoredGroup::operator==(TStoredGroup const& other) const
{
  return m_xmlSourced == other.m_xmlSourced && m_children == other.m_children;
}

bool TStoredGroup::Read(TTaggedInputStream& stream, char const* tag, int index)
{
  m_children.clear();
  m_xmlSourced = stream.m_xmlSourced;
  if (!stream.HasData() || stream.m_mode != ETaggedMode)
    return false;
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists() || !stream.IsKnownGroup(stream.m_currentGroup))
    return false;
  ReadChildren(stream, stream.m_currentGroup, m_children, 0);
  return true;
}

void TStoredGroup::ReadChildren(TTaggedInputStream& stream, int group, std::vector<TNode>& out, int depth)
{
  // The tree was checked when the stream was opened: every link lies inside it and goes forward,
  // every tag ends inside its node.
  unsigned char const* buffer = stream.m_buffer;
  for (uint32_t node = Word(buffer + group + kFirstChild); node != 0; node = Word(buffer + node + kNext))
  {
    unsigned char const* p = buffer + node;
    TNode kept;
    kept.storedTag = reinterpret_cast<char const*>(p + p[kTagOffset]);
    auto const indexed = std::lower_bound(stream.m_xmlIndices.begin(), stream.m_xmlIndices.end(),
                                          std::make_pair(node, std::numeric_limits<int>::min()));
    if (indexed != stream.m_xmlIndices.end() && indexed->first == node)
      kept.xmlIndex = indexed->second;
    if (p[kDataOffset] == 0)
    {
      if (depth >= kMaxDepth)
        continue;
      kept.isGroup = true;
      ReadChildren(stream, static_cast<int>(node), kept.children, depth + 1);
    }
    else
    {
      uint32_t const length = p[kShortLength] != 0 ? p[kShortLength] : Word(p + kLongLength);
      kept.dataStart = p[kDataOffset];
      kept.dataLength = static_cast<int>(length);
      kept.node = QByteArray(reinterpret_cast<char const*>(p), static_cast<int>(kept.dataStart + length));
    }
    out.push_back(std::move(kept));
  }
}

void TStoredGroup::Write(TTaggedOutputStream& stream) const
{
  WriteChildren(stream, m_children, m_xmlSourced);
}

void TStoredGroup::WriteChildren(TTaggedOutputStream& stream, std::vector<TNode> const& nodes,
                                 bool xmlSourced)
{
  for (TNode const& kept : nodes)
  {
    if (stream.m_mode == ETaggedMode)
    {
      if (kept.isGroup)
      {
        int const parent = stream.m_currentGroup;
        stream.MoveDownOneStep(kept.storedTag.c_str(), static_cast<int>(kept.storedTag.size()), 0);
        WriteChildren(stream, kept.children, xmlSourced);
        stream.m_currentGroup = parent;
        continue;
      }
      // The node as it was stored, linked in as the group's last child.
      stream.AlignTo4();
      int const at = static_cast<int>(stream.m_stream.GetCurrentPosition());
      stream.m_stream.WriteData(kept.node.constData(), static_cast<unsigned int>(kept.node.size()));
      std::memset(stream.m_stream.m_start + at + kNext, 0, 4);
      stream.Link(at);
      continue;
    }
    if (stream.m_mode != EXmlMode || !IsXmlName(kept.storedTag))
      continue;
    std::string name;
    int index = 0;
    SplitIndex(kept.storedTag, kept.xmlIndex, &name, &index);
    if (kept.isGroup)
    {
      // An element without content reads back as nothing at all: it is left out.
      if (!HasXmlContent(kept))
        continue;
      int const depth = stream.m_xmlDepth;
      stream.EnterXmlSection(name.c_str(), index);
      WriteChildren(stream, kept.children, xmlSourced);
      if (stream.m_xmlDepth > depth)
        stream.ExitXmlSection();
      continue;
    }
    char const* data = kept.node.constData() + kept.dataStart;
    if (xmlSourced)
    {
      // Read from XML, a value is its text and a closing NUL.
      void const* nul = std::memchr(data, 0, static_cast<size_t>(kept.dataLength));
      size_t const length = nul ? static_cast<size_t>(static_cast<char const*>(nul) - data)
                                : static_cast<size_t>(kept.dataLength);
      stream.WriteXmlValue(data, length, !IsPlainText(data, length), name.c_str(), index);
    }
    else
      stream.m_stream.WriteBinaryXML(name.c_str(), index, data, kept.dataLength, stream.m_xmlDepth);
  }
}
