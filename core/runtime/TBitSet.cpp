/*
 * Manages the bit set's heap storage and runs the set algebra over whole bytes of it. Init
 * replaces the storage with a cleared block, Reset drops it, and copies always get a block of
 * their own. The binary operators copy their first operand and apply the compound form to the
 * copy, so the result has the first operand's size.
 */
#include "core/runtime/TBitSet.h"

#include <algorithm>
#include <cstring>

namespace
{
// Rounds up to a multiple of 8: 1 gives 8, 256 stays 256, 257 gives 264.
int StorageSizeFor(int bitCount)
{
  return (bitCount + 7) & ~7;
}
} // namespace

TBitSet::TBitSet(int n)
{
  Init(n);
}

TBitSet::TBitSet(TBitSet const& other) : m_storageSize(other.m_storageSize), m_bitCount(other.m_bitCount)
{
  if (other.m_storage)
  {
    m_storage = new unsigned char[m_storageSize];
    std::memcpy(m_storage, other.m_storage, m_storageSize);
  }
  else
    m_storageSize = 0;
}

TBitSet& TBitSet::operator=(TBitSet const& other)
{
  if (this == &other)
    return *this;
  // The copy is complete before the old block goes, so a failed allocation leaves this set
  // unchanged.
  unsigned char* copy = nullptr;
  if (other.m_storage)
  {
    copy = new unsigned char[other.m_storageSize];
    std::memcpy(copy, other.m_storage, other.m_storageSize);
  }
  delete[] m_storage;
  m_storage = copy;
  m_storageSize = copy ? other.m_storageSize : 0;
  m_bitCount = other.m_bitCount;
  return *this;
}

TBitSet::~TBitSet()
{
  delete[] m_storage;
}

void TBitSet::Init(int n)
{
  int const bitCount = std::max(n, 1);
  int const size = StorageSizeFor(bitCount);
  // The trailing parentheses zero the block; allocating before the delete keeps the old contents
  // if new throws.
  unsigned char* storage = new unsigned char[size]();
  delete[] m_storage;
  m_storage = storage;
  m_storageSize = size;
  m_bitCount = bitCount;
}

void TBitSet::Reset()
{
  delete[] m_storage;
  m_storage = nullptr;
  m_storageSize = 0;
}

TBitSet& TBitSet::operator&=(TBitSet const& other)
{
  int const common = std::min(m_storageSize, other.m_storageSize);
  for (int i = 0; i < common; ++i)
    m_storage[i] &= other.m_storage[i];
  // Bytes the other set lacks count as 0, so the AND clears them here.
  for (int i = common; i < m_storageSize; ++i)
    m_storage[i] = 0;
  return *this;
}

TBitSet& TBitSet::operator|=(TBitSet const& other)
{
  int const common = std::min(m_storageSize, other.m_storageSize);
  for (int i = 0; i < common; ++i)
    m_storage[i] |= other.m_storage[i];
  return *this;
}

void TBitSet::Negate()
{
  for (int i = 0; i < m_storageSize; ++i)
    m_storage[i] = static_cast<unsigned char>(~m_storage[i]);
}

TBitSet TBitSet::operator~() const
{
  TBitSet result(*this);
  result.Negate();
  return result;
}

bool TBitSet::IsEmpty() const
{
  for (int i = 0; i < m_storageSize; ++i)
    if (m_storage[i])
      return false;
  return true;
}

bool operator==(TBitSet const& a, TBitSet const& b)
{
  if (a.m_bitCount != b.m_bitCount || a.m_storageSize != b.m_storageSize)
    return false;
  return a.m_storageSize == 0 || std::memcmp(a.m_storage, b.m_storage, a.m_storageSize) == 0;
}

TBitSet operator&(TBitSet const& a, TBitSet const& b)
{
  TBitSet result(a);
  result &= b;
  return result;
}

TBitSet operator|(TBitSet const& a, TBitSet const& b)
{
  TBitSet result(a);
  result |= b;
  return result;
}
