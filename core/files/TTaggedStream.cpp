#include "core/files/TTaggedStream.h"

#include "core/runtime/TMemoryStream.h"
#include "core/text/TString.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using namespace TaggedNode;

struct TTaggedStream::TLookupIndex
{
  // Per group: (hash of the stored tag, node) sorted, so that the nodes of one tag stand together
  // in sibling order (which is the order of increasing offsets).
  std::unordered_map<int, std::vector<std::pair<uint64_t, int>>> groups;
  // One bit per 4-byte slot: the group at that offset has an index (a quick test for all others).
  std::vector<uint64_t> indexed;

  bool Has(int group) const
  {
    size_t slot = static_cast<size_t>(group) / 4;
    return slot / 64 < indexed.size() && (indexed[slot / 64] >> (slot % 64) & 1u);
  }
  void Mark(int group)
  {
    size_t slot = static_cast<size_t>(group) / 4;
    if (slot / 64 >= indexed.size())
      indexed.resize(slot / 64 + 1, 0);
    indexed[slot / 64] |= uint64_t(1) << (slot % 64);
  }
};

namespace
{
// A walk longer than this builds the group's index.
constexpr int kIndexAfterSteps = 64;

uint64_t HashTag(char const* tag)
{
  uint64_t h = 1469598103934665603ull;
  for (; *tag; ++tag)
    h = (h ^ static_cast<unsigned char>(*tag)) * 1099511628211ull;
  return h;
}

// Tags without an index are cut here so that a long value header, the tag and the padding
// always fit the one-byte data offset.
constexpr int kMaxPlainTag = 239;
} // namespace

TTaggedStream::TTaggedStream(TMemoryStream& memory, EStreamMode mode) : m_mode(mode), m_buffer(memory.m_start)
{
}

TTaggedStream::~TTaggedStream() { delete m_index; }

void TTaggedStream::ClearLookupIndex()
{
  delete m_index;
  m_index = nullptr;
}

TString<char> TTaggedStream::GetFormattedTag(char const* tag) const
{
  return TString<char>(tag);
}

void TTaggedStream::MoveUp()
{
  if (m_mode != ETaggedMode || m_currentGroup == m_rootGroup || !IsKnownGroup(m_currentGroup))
    return;
  int parent = static_cast<int>(Read32(m_currentGroup + kParent));
  if (IsKnownGroup(parent))
    m_currentGroup = parent;
}

int TTaggedStream::FormStoredTag(char const* tag, int index, ETagPart part, char* out)
{
  // One pass: copy while looking for the ":" (tags are short; this runs for every value).
  size_t limit = index != 0 ? size_t(kMaxIndexedTag) : size_t(kMaxPlainTag);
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

uint32_t TTaggedStream::Read32(int offset) const
{
  uint32_t v;
  std::memcpy(&v, m_buffer + offset, 4);
  return v;
}

void TTaggedStream::Write32(int offset, uint32_t value)
{
  std::memcpy(m_buffer + offset, &value, 4);
}

bool TTaggedStream::IsKnownGroup(int offset) const
{
  if (offset <= 0)
    return false;
  if (!m_groupMarks)
    return true;
  uint32_t slot = static_cast<uint32_t>(offset) / 4;
  return offset % 4 == 0 && slot < m_markedSlots && (m_groupMarks[slot / 64] >> (slot % 64) & 1u);
}

bool TTaggedStream::IsKnownNode(int offset) const
{
  if (offset <= 0)
    return false;
  if (!m_nodeMarks)
    return true;
  uint32_t slot = static_cast<uint32_t>(offset) / 4;
  return offset % 4 == 0 && slot < m_markedSlots && (m_nodeMarks[slot / 64] >> (slot % 64) & 1u);
}

int TTaggedStream::FindStoredTag(char const* storedTag, int length, int cacheMode) const
{
  int group = m_currentGroup;
  if (m_mode != ETaggedMode || !IsKnownGroup(group))
    return 0;
  if (m_index && m_index->Has(group))
    return FindIndexed(group, storedTag, cacheMode);

  uint32_t word;
  std::memcpy(&word, storedTag, 4);
  unsigned char const* buffer = m_buffer;
  int steps = 0;
  auto matches = [&](int node)
  {
    unsigned char const* tag = buffer + node + buffer[node + kTagOffset];
    uint32_t stored;
    std::memcpy(&stored, tag, 4);
    return stored == word &&
           (length < 4 || std::strcmp(reinterpret_cast<char const*>(tag) + 4, storedTag + 4) == 0);
  };
  auto search = [&](int from, int stop)
  {
    for (int node = from; node != 0 && node != stop; node = static_cast<int>(Read32(node + kNext)))
    {
      ++steps;
      if (matches(node))
        return node;
    }
    return 0;
  };

  int first = static_cast<int>(Read32(group + kFirstChild));
  int found = 0;
  int cached = m_lastFoundNode;
  if (cacheMode != 0 && m_lastFoundGroup == group && IsKnownNode(cached))
  {
    // Reading in writing order finds each tag at the first node tried.
    int after = static_cast<int>(Read32(cached + kNext));
    found = search(after, 0);
    if (!found)
      found = search(first, after);
  }
  else
    found = search(first, 0);

  if (cacheMode == 1)
  {
    m_lastFoundNode = found;
    m_lastFoundGroup = group;
  }

  // Callers restore the cache after each group they enter, so a parent of many groups would be
  // walked again from its first child for each of them.
  if (steps > kIndexAfterSteps && m_nodeMarks)
  {
    if (!m_index)
      m_index = new TLookupIndex;
    auto& entries = m_index->groups[group];
    for (int node = first; node != 0; node = static_cast<int>(Read32(node + kNext)))
      entries.emplace_back(HashTag(reinterpret_cast<char const*>(buffer + node + buffer[node + kTagOffset])), node);
    std::sort(entries.begin(), entries.end());
    m_index->Mark(group);
  }
  return found;
}

int TTaggedStream::FindIndexed(int group, char const* storedTag, int cacheMode) const
{
  auto const& entries = m_index->groups.find(group)->second;
  uint64_t hash = HashTag(storedTag);
  auto same = std::equal_range(entries.begin(), entries.end(), std::make_pair(hash, 0),
                               [](std::pair<uint64_t, int> const& a, std::pair<uint64_t, int> const& b) {
                                 return a.first < b.first;
                               });
  bool resume = cacheMode != 0 && m_lastFoundGroup == group && IsKnownNode(m_lastFoundNode);
  int first = 0;
  int next = 0;
  for (auto it = same.first; it != same.second; ++it)
  {
    int node = it->second;
    char const* tag = reinterpret_cast<char const*>(m_buffer + node + m_buffer[node + kTagOffset]);
    if (std::strcmp(tag, storedTag) != 0)
      continue;
    if (!first)
      first = node;
    if (!resume || node > m_lastFoundNode)
    {
      next = node;
      break;
    }
  }
  // The next node of this tag after the cached one, else the first one.
  int found = next ? next : first;
  if (cacheMode == 1)
  {
    m_lastFoundNode = found;
    m_lastFoundGroup = group;
  }
  return found;
}

int TTaggedStream::FindNode(char const* formattedTag, int index, int cacheMode) const
{
  char stored[kStoredTagMax];
  int length = FormStoredTag(formattedTag, index, EWholeTag, stored);
  return FindStoredTag(stored, length, cacheMode);
}

bool TTaggedStream::ExistKey(char const* tag, int index, int cacheMode) const
{
  char stored[kStoredTagMax];
  int length = FormatStoredTag(tag, index, stored);
  return FindStoredTag(stored, length, cacheMode) != 0;
}
