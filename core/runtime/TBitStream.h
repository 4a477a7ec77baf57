// Bit-level codecs over memory buffers: an MSB-first reader, and an LSB-first writer and
// reader of bit fields and Rice-coded integers. Every read is bounded by the buffer's size:
// bits past the end read as 0 (or fail through the ok flag) and no byte outside is touched.
// A stream belongs to one thread; none of them locks.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

// Reads bit fields most significant bit first (bit p is bit 7 - p % 8 of byte p / 8).
// The reader does not own the data.
class TInputMemoryBitStreamLR
{
public:
  TInputMemoryBitStreamLR(void const* data, int sizeInBits, int startBit = 0);

  uint32_t GetOneBit();
  // n <= 32 bits; the first bit read becomes the most significant of the result.
  uint32_t GetBits(int n);

  // Past the size once a read went past the end of the data (those bits were taken as 0).
  int GetPosition() const { return m_position; }

private:
  unsigned char const* m_data;
  int m_position;
  int m_size;
};

// Writes bits least significant bit first (bit p is bit p % 8 of byte p / 8) into a buffer
// that grows by a fixed step; bytes not yet written are 0.
class TOutputMemoryBitStream
{
public:
  // The step (also the initial size, in bytes) is at least 32. Without memory the stream
  // starts empty and the first write tries to grow it.
  TOutputMemoryBitStream(int size, bool throwOnFailure);
  TOutputMemoryBitStream(TOutputMemoryBitStream const&) = delete;
  TOutputMemoryBitStream& operator=(TOutputMemoryBitStream const&) = delete;
  virtual ~TOutputMemoryBitStream();

  // Grows the buffer by one step; a failure throws the out-of-memory int 0 when the throw
  // flag or mustSucceed is set, else reports false and leaves the buffer as it was.
  virtual bool OnOverflow(bool mustSucceed);
  bool Realloc();

  bool WriteOneBit(bool bit);
  // The n (<= 32) low bits of value.
  bool WriteBits(int value, int n);
  // Rice code: q = |value| >> k zero bits, a 1 bit, the k low bits of |value| and, when
  // isSigned, a sign bit (1 = negative).
  bool WriteRiceValue(int value, int k, bool isSigned);
  int AlignOnByte();
  // Drops the first n bytes; returns the bytes still in use.
  int Discard(int n);

  unsigned char const* GetData() const { return m_data; }
  int GetPosition() const { return m_position; }
  int GetCapacity() const { return m_capacity; }

protected:
  bool EnsureRoom(int64_t bits);
  void StoreBits(uint32_t value, int n);

  unsigned char* m_data = nullptr;
  int m_position = 0;
  int m_capacity = 0;
  int m_step;
  bool m_throwOnFailure;
};

// Reads what TOutputMemoryBitStream writes. When the data runs out it asks
// OnExhaustedReading, through which a subclass may append data (updating the size).
// The stream does not own the data.
class TInputMemoryBitStream
{
public:
  TInputMemoryBitStream(char* data, int sizeInBits, int startBit);
  TInputMemoryBitStream(TInputMemoryBitStream const&) = delete;
  TInputMemoryBitStream& operator=(TInputMemoryBitStream const&) = delete;
  virtual ~TInputMemoryBitStream();

  // Returns true after making more data available (m_data and m_size updated).
  virtual bool OnExhaustedReading();

  uint32_t ReadOneBit(bool* ok);
  // n <= 32 bits, the first read becoming bit 0; signExtend copies bit n - 1 upwards.
  uint32_t ReadBits(int n, bool signExtend, bool* ok);
  // Gives 0 when the data ends before the code's 1 bit.
  int ReadRiceValue(int k, bool isSigned);
  int AlignOnByte();
  // Moves the bytes from byte n on to the front; the size stays. Returns size / 8 - n.
  int Discard(int n);

  int GetPosition() const { return m_position; }

protected:
  // Asks the hook until at least n bits lie ahead; false when it gives no more.
  bool EnsureAvailable(int n);
  uint32_t TakeBits(int n);

  char* m_data;
  int m_position;
  int m_size;
};

#pragma GCC visibility pop
