/*
 * Keeps compiled patterns in reference-counted blocks that are copied before a write, and shares
 * the sixteen most recently used per width through a cache. Set looks for a block with the same
 * text, case flag and meta characters; on a miss it makes its own block writable, has Parse fill
 * it and caches a success. Meta characters therefore have to be chosen before Set. Lookup and
 * compilation run under one lock, while the reference counts are atomic because blocks are shared
 * beyond it.
 */
#include "core/text/TStringPattern.h"

#include "core/runtime/TCriticalSection.h"
#include "core/text/PatternCompiler.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The position gives a character its role, not the character itself: ^ stands at 8 and again at
// 12.
constexpr char kDefaultMetaChars[kPatternMetaCharCount + 1] = "|*+()[]-^/.?^${}~";
constexpr int kCacheCapacity = 16;

template<class T> bool SameText(T const* a, T const* b)
{
  for (;; ++a, ++b)
  {
    if (*a != *b)
      return false;
    if (*a == 0)
      return true;
  }
}

// One lock for the caches of both widths. Recursive, because compiling a DOS form runs Set for the
// helper patterns inside the caller's Set.
TCriticalSection& CacheLock()
{
  static TCriticalSection lock;
  return lock;
}

// Created when the library is loaded, so that the first pattern of any thread finds it ready.
struct TCreateCacheLockAtLoad
{
  TCreateCacheLockAtLoad() { CacheLock(); }
} const s_createCacheLockAtLoad;

// The compiled patterns most recently set, most recently used first; each slot holds one reference.
template<class T> struct TPatternCache
{
  bool (*m_compare)(void const*, TStringPattern<T> const&) = &TStringPattern<T>::CB_Match;
  TStringPattern<T> m_slots[kCacheCapacity];
  int32_t m_count = 0;
  int32_t m_capacity = kCacheCapacity;

  ~TPatternCache()
  {
    for (TStringPattern<T>& slot : m_slots)
      slot = TStringPattern<T>();
    m_count = 0;
    m_capacity = 0;
  }

  int Find(TStringPatternDefinitionEx<T> const& key) const
  {
    for (int i = 0; i < m_count; ++i)
      if (m_compare(&key, m_slots[i]))
        return i;
    return -1;
  }

  // Moves the entry at index to the front, the ones before it down by one.
  void MoveToFront(int index)
  {
    // The copy holds a reference while the slots shift, so the block survives its slot being
    // overwritten. Index 2 turns A B C into C A B.
    TStringPattern<T> const entry = m_slots[index];
    for (int j = index; j > 0; --j)
      m_slots[j] = m_slots[j - 1];
    m_slots[0] = entry;
  }

  // The least recently used entry leaves when the cache is full.
  void InsertFirst(TStringPattern<T> const& pattern)
  {
    // With 3 entries the new one goes to slot 3; with 16 it overwrites slot 15, the oldest.
    if (m_count < m_capacity)
      ++m_count;
    m_slots[m_count - 1] = pattern;
    MoveToFront(m_count - 1);
  }
};

template<class T> TPatternCache<T>& Cache()
{
  static TPatternCache<T> cache;
  return cache;
}
} // namespace

// ---- compiled data

template<class T>
TStringPatternData<T>::TStringPatternData(bool caseSensitive)
    : m_program(nullptr), m_nodeCount(0), m_caseSensitive(caseSensitive), m_valid(true)
{
  std::memcpy(m_metaChars, GetDefaultPatternMetaChars<T>(), sizeof m_metaChars);
}

template<class T>
TStringPatternData<T>::TStringPatternData(TStringPatternData const& other)
    : m_program(nullptr), m_nodeCount(other.m_nodeCount), m_text(other.m_text),
      m_caseSensitive(other.m_caseSensitive), m_valid(other.m_valid)
{
  if (other.m_program && other.m_nodeCount > 0)
  {
    // The copy gets memory of its own, since both destructors free their program. The nodes are
    // copied byte by byte, which relies on their holding no pointers into their own array.
    size_t const bytes = sizeof(TPatternNode) * static_cast<size_t>(other.m_nodeCount);
    m_program = static_cast<TPatternNode*>(malloc_ex(bytes));
    std::memcpy(m_program, other.m_program, bytes);
  }
  std::memcpy(m_metaChars, other.m_metaChars, sizeof m_metaChars);
}

template<class T> TStringPatternData<T>& TStringPatternData<T>::operator=(TStringPatternData const& other)
{
  if (this == &other)
    return *this;
  TPatternNode* program = nullptr;
  if (other.m_program && other.m_nodeCount > 0)
  {
    size_t const bytes = sizeof(TPatternNode) * static_cast<size_t>(other.m_nodeCount);
    program = static_cast<TPatternNode*>(malloc_ex(bytes));
    std::memcpy(program, other.m_program, bytes);
  }
  // The old program goes only after the new one is ready, so an allocation that throws changes
  // nothing.
  FreeProgram();
  m_program = program;
  m_nodeCount = other.m_nodeCount;
  m_text = other.m_text;
  std::memcpy(m_metaChars, other.m_metaChars, sizeof m_metaChars);
  m_caseSensitive = other.m_caseSensitive;
  m_valid = other.m_valid;
  return *this;
}

template<class T> TStringPatternData<T>::~TStringPatternData()
{
  FreeProgram();
}

template<class T> void TStringPatternData<T>::FreeProgram()
{
  // m_nodeCount is left alone: a caller that goes on using the object has to set it.
  std::free(m_program);
  m_program = nullptr;
}

// ---- shared block

template<class T> void TStringPattern<T>::TShared::ShareFrom(TShared const& other)
{
  if (m_block == other.m_block)
    return;
  // The new reference is taken before the old one is given up, so the release cannot free the
  // block about to be adopted. Relaxed order is enough, as other already holds a reference.
  if (other.m_block)
    other.m_block->m_refCount.fetch_add(1, std::memory_order_relaxed);
  Release();
  m_block = other.m_block;
}

template<class T> void TStringPattern<T>::TShared::Create(bool caseSensitive)
{
  TBlock* block = new TBlock(caseSensitive);
  Release();
  m_block = block;
}

template<class T> void TStringPattern<T>::TShared::CopyOnWrite()
{
  if (!m_block)
    return;
  TBlock* copy = new TBlock(m_block->m_data);
  Release();
  m_block = copy;
}

template<class T> void TStringPattern<T>::TShared::Release()
{
  TBlock* block = m_block;
  m_block = nullptr;
  // Whoever drops the last reference deletes the block; acq_rel makes the other owners' earlier
  // writes visible to it first.
  if (block && block->m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete block;
}

// ---- pattern

template<class T> TStringPattern<T>::TStringPattern(T const* text, bool caseSensitive)
{
  // A throwing Set leaves the block to m_shared's destructor, which releases it.
  Set(text, caseSensitive);
}

template<class T> TStringPattern<T>::TStringPattern(TStringPattern const& other)
{
  m_shared.ShareFrom(other.m_shared);
}

template<class T> TStringPattern<T>& TStringPattern<T>::operator=(TStringPattern const& other)
{
  m_shared.ShareFrom(other.m_shared);
  return *this;
}

template<class T> TStringPatternData<T>* TStringPattern<T>::SD()
{
  // Gives write access to a block this pattern owns alone. The pointer is for immediate use: once
  // the pattern is copied, writing through it would change the copy too.
  if (m_shared.IsNull())
    m_shared.Create(true);
  else if (m_shared.GetRefCount() >= 2)
    m_shared.CopyOnWrite();
  return m_shared.Data();
}

template<class T> bool TStringPattern<T>::Set(T const* text, bool caseSensitive)
{
  static T const empty[1] = {0};
  TScopedCriticalSection lock(CacheLock());
  try
  {
    // Own copy: the text may be the block's own, which the compilation below replaces.
    TString<T> const source(text ? text : empty);
    // The key only borrows the block's meta characters and source, so it serves the lookup and
    // nothing later: SD() below may replace that block.
    TStringPatternDefinitionEx<T> const key{IsInitialized() ? GetSD()->m_metaChars
                                                            : GetDefaultPatternMetaChars<T>(),
                                            source.c_str(), caseSensitive};
    TPatternCache<T>& cache = Cache<T>();
    int const hit = cache.Find(key);
    if (hit >= 0)
    {
      cache.MoveToFront(hit);
      if (!m_shared.SameBlock(cache.m_slots[0].m_shared))
        m_shared.ShareFrom(cache.m_slots[0].m_shared);
      return GetSD()->m_valid;
    }

    TStringPatternData<T>* data = SD();
    data->m_text = source;
    data->m_caseSensitive = caseSensitive;
    data->FreeProgram();
    data->m_nodeCount = 0;
    // A text that fails is not cached, so setting it again compiles it again.
    if (!Parse(source.c_str()))
    {
      SD()->m_valid = false;
      return false;
    }
    SD()->m_valid = true;
    // From here on the block has a second owner, so a later SetMetaChar copies it first and the
    // cached entry still fits its key.
    cache.InsertFirst(*this);
    return true;
  }
  catch (...)
  {
    try
    {
      // SD() may allocate and so throw again, hence the inner try.
      SD()->m_valid = false;
    }
    catch (...)
    {
      // Not even a private block: a pattern without data finds nothing either.
      m_shared.Release();
    }
    return false;
  }
}

template<class T> void TStringPattern<T>::SetNoMetaChar()
{
  // The compiled program stays as it is; the changed characters count at the next Set, as part of
  // the lookup key.
  TStringPatternData<T>* data = SD();
  for (T& c : data->m_metaChars)
    c = T(kPatternMetaCharOff);
}

template<class T> void TStringPattern<T>::SetMetaChar(EIndexSpecialChar index, T c)
{
  if (index < 0 || index >= kPatternMetaCharCount)
    return;
  SD()->m_metaChars[index] = c;
}

template<class T> bool TStringPattern<T>::Match(TStringPatternDefinitionEx<T> const& definition) const
{
  // Tests whether the pattern has this very definition; no subject text is searched. A pattern
  // without a block fits none.
  TStringPatternData<T> const* data = GetSD();
  if (!data || !definition.m_text || !definition.m_metaChars)
    return false;
  return data->m_caseSensitive == definition.m_caseSensitive &&
         std::memcmp(data->m_metaChars, definition.m_metaChars, sizeof data->m_metaChars) == 0 &&
         SameText(data->m_text.c_str(), definition.m_text);
}

template<class T> bool TStringPattern<T>::CB_Match(void const* key, TStringPattern const& pattern)
{
  return pattern.Match(*static_cast<TStringPatternDefinitionEx<T> const*>(key));
}

template<class T> T const* GetDefaultPatternMetaChars()
{
  // The table has exactly kPatternMetaCharCount units and no terminator, so it must be copied by
  // count and not read as a string.
  static T const table[kPatternMetaCharCount] = {
      T(kDefaultMetaChars[0]),  T(kDefaultMetaChars[1]),  T(kDefaultMetaChars[2]),  T(kDefaultMetaChars[3]),
      T(kDefaultMetaChars[4]),  T(kDefaultMetaChars[5]),  T(kDefaultMetaChars[6]),  T(kDefaultMetaChars[7]),
      T(kDefaultMetaChars[8]),  T(kDefaultMetaChars[9]),  T(kDefaultMetaChars[10]), T(kDefaultMetaChars[11]),
      T(kDefaultMetaChars[12]), T(kDefaultMetaChars[13]), T(kDefaultMetaChars[14]), T(kDefaultMetaChars[15]),
      T(kDefaultMetaChars[16])};
  return table;
}

void ClearPatternMatchingCaches() {}

template char const* GetDefaultPatternMetaChars<char>();
template char16_t const* GetDefaultPatternMetaChars<char16_t>();

template struct TStringPatternData<char>;
template struct TStringPatternData<char16_t>;
template class TStringPattern<char>;
template class TStringPattern<char16_t>;
