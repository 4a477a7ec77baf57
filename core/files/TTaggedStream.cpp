#include "core/files/TTaggedStream.h"

#include "core/runtime/TMemoryStream.h"
#include "core/text/TString.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using namespace TaggedNode;

namespace
{
// The children of one group by stored tag: a hash table of chains through the children in
// sibling order (which is the order of increasing offsets).
struct TGroupIndex
{
  std::vector<int> nodes;       // children in sibling order
  std::vector<int> nextSame;    // next child of the same hash, -1 at the end
  std::vector<int> heads;       // first child of each hash bucket, -1 when none
  std::vector<uint64_t> hashes; // of each child's stored tag
};
} // namespace

struct TTaggedStream::TLookupIndex
{
  std::unordered_map<int, TGroupIndex> groups;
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

} // namespace

TTaggedStream::TTaggedStream(TMemoryStream& memory, EStreamMode mode) : m_mode(mode), m_buffer(memory.m_start)
{
}

TTaggedStream::~TTaggedStream()
{
  delete m_index;
}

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

int TTaggedStream::FindStoredTag(char const* storedTag, int length, int cacheMode) const
{
  int group = m_currentGroup;
  if (m_mode != ETaggedMode || !IsKnownGroup(group))
    return 0;
  if (cacheMode != 0 && m_lastFoundGroup == group && IsKnownNode(m_lastFoundNode))
  {
    // Reading in writing order: the node after the last hit is the one asked for (the same
    // answer as the full search below gives).
    int after = static_cast<int>(Read32(m_lastFoundNode + kNext));
    if (after != 0)
    {
      char const* tag = reinterpret_cast<char const*>(m_buffer + after + m_buffer[after + kTagOffset]);
      if (std::memcmp(tag, storedTag, 4) == 0 && (length < 4 || std::strcmp(tag + 4, storedTag + 4) == 0))
      {
        if (cacheMode == 1)
          m_lastFoundNode = after;
        return after;
      }
    }
  }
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
    TGroupIndex& index = m_index->groups[group];
    for (int node = first; node != 0; node = static_cast<int>(Read32(node + kNext)))
      index.nodes.push_back(node);
    size_t buckets = 16;
    while (buckets < index.nodes.size() * 2)
      buckets *= 2;
    index.heads.assign(buckets, -1);
    index.nextSame.assign(index.nodes.size(), -1);
    index.hashes.resize(index.nodes.size());
    // From the last child to the first, so that each chain runs in sibling order.
    for (size_t i = index.nodes.size(); i-- > 0;)
    {
      int node = index.nodes[i];
      uint64_t hash = HashTag(reinterpret_cast<char const*>(buffer + node + buffer[node + kTagOffset]));
      index.hashes[i] = hash;
      int& head = index.heads[hash & (buckets - 1)];
      index.nextSame[i] = head;
      head = static_cast<int>(i);
    }
    m_index->Mark(group);
  }
  return found;
}

int TTaggedStream::FindIndexed(int group, char const* storedTag, int cacheMode) const
{
  TGroupIndex const& index = m_index->groups.find(group)->second;
  uint64_t hash = HashTag(storedTag);
  bool resume = cacheMode != 0 && m_lastFoundGroup == group && IsKnownNode(m_lastFoundNode);
  int first = 0;
  int next = 0;
  for (int i = index.heads[hash & (index.heads.size() - 1)]; i >= 0;
       i = index.nextSame[static_cast<size_t>(i)])
  {
    if (index.hashes[static_cast<size_t>(i)] != hash)
      continue;
    int node = index.nodes[static_cast<size_t>(i)];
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
