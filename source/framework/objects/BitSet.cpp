/*
 * Stores bits in 32-bit words and reallocates just when the word count changes.
 */
#include "source/framework/objects/BitSet.h"

#include <algorithm>
#include <cstring>

namespace Tolvarine
{
BitSet::~BitSet()
{
  delete[] m_words;
}

void BitSet::set(uint32 bit, bool on)
{
  if (bit >= m_size)
    return;
  // Bit 40 lies in word 1 under mask 1 << 8.
  uint32 const mask = 1u << (bit % 32);
  m_words[bit / 32] = on ? (m_words[bit / 32] | mask) : (m_words[bit / 32] & ~mask);
}

void BitSet::setSize(uint32 bits)
{
  if (bits == 0)
  {
    delete[] m_words;
    m_words = nullptr;
    m_size = m_wordCount = 0;
    return;
  }
  // Rounds up without the overflow that adding 31 first could cause: 33 bits need 2 words.
  uint32 const words = bits / 32 + (bits % 32 ? 1 : 0);
  if (words == m_wordCount)
  {
    // Shrinking from 60 to 40 clears bits 40 to 59, so growing back finds them 0.
    for (uint32 bit = bits; bit < m_size; ++bit)
    {
      m_words[bit / 32] &= ~(1u << (bit % 32));
      bitCleared(bit);
    }
    m_size = bits;
    return;
  }
  uint32* grown = new uint32[words]();
  if (m_words)
    std::memcpy(grown, m_words, std::min(m_wordCount, words) * sizeof(uint32));
  delete[] m_words;
  m_words = grown;
  m_size = bits;
  m_wordCount = words;
}
} // namespace Tolvarine
