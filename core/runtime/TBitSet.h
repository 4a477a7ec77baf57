// A fixed-size set of bits with set algebra. The storage holds one byte per bit (rounded up
// to 8 bytes); the spare bytes take part in the whole-set operations (copy, negation,
// emptiness, equality). Not thread-safe: one thread at a time.
#pragma once

#pragma GCC visibility push(default)

class TBitSet
{
public:
  explicit TBitSet(int n);
  TBitSet(TBitSet const& other);
  TBitSet& operator=(TBitSet const& other);
  virtual ~TBitSet();

  // Gives the set the sizing for n bits (at least 1), all clear.
  void Init(int n);
  // Releases the storage; the set has none until Init.
  void Reset();

  // 0 <= index < the bit count.
  bool IsSet(int index) const { return (m_storage[index >> 3] & (1u << (index & 7))) != 0; }
  void Enable(int index) { m_storage[index >> 3] |= static_cast<unsigned char>(1u << (index & 7)); }
  void Disable(int index) { m_storage[index >> 3] &= static_cast<unsigned char>(~(1u << (index & 7))); }
  void Set(int index, bool value)
  {
    if (value)
      Enable(index);
    else
      Disable(index);
  }

  // Byte by byte over this set's storage; where the other set is smaller, its missing
  // bytes count as 0.
  TBitSet& operator&=(TBitSet const& other);
  TBitSet& operator|=(TBitSet const& other);
  void Negate();
  TBitSet operator~() const;

  bool IsEmpty() const;

  friend bool operator==(TBitSet const& a, TBitSet const& b);
  friend bool operator!=(TBitSet const& a, TBitSet const& b) { return !(a == b); }

protected:
  unsigned char* m_storage = nullptr;
  int m_storageSize = 0;
  int m_bitCount = 0;
};

// Declared here too: a function only a friend declaration names takes no visibility from the block.
bool operator==(TBitSet const& a, TBitSet const& b);

// Both take the first set's bit count.
TBitSet operator&(TBitSet const& a, TBitSet const& b);
TBitSet operator|(TBitSet const& a, TBitSet const& b);

#pragma GCC visibility pop
