// A resizable bit array, and the ID set built on it (the messenger keeps one). Not locked: one thread
// at a time.
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
class BitSet
{
public:
  BitSet() = default;
  BitSet(BitSet const&) = delete;
  BitSet& operator=(BitSet const&) = delete;
  virtual ~BitSet();

  // Shrinking within the same word count clears the dropped bits one by one (bitCleared for each);
  // another word count keeps the first words and zero-fills the rest; 0 frees the words.
  void setSize(uint32 bits);
  uint32 size() const { return m_size; }
  uint32 wordCount() const { return m_wordCount; }
  uint32 const* words() const { return m_words; }
  bool isSet(uint32 bit) const { return bit < m_size && (m_words[bit / 32] >> (bit % 32) & 1u) != 0; }
  void set(uint32 bit, bool on = true);

protected:
  virtual void bitCleared(uint32 bit) { (void)bit; }

private:
  uint32 m_size = 0;
  uint32 m_wordCount = 0;
  uint32* m_words = nullptr;
};

class IDSet : public BitSet
{
public:
  IDSet(uint32 firstID, uint32 initialSize) : m_firstID(firstID), m_initialSize(initialSize)
  {
    setSize(initialSize);
  }

  uint32 firstID() const { return m_firstID; }
  uint32 initialSize() const { return m_initialSize; }

private:
  uint32 m_firstID;
  uint32 m_initialSize;
};
} // namespace Tolvarine
