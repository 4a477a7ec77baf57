// A ring of floats for look-ahead processing. Every slot reads as kEmptySample until it is written,
// so a reader can tell held samples from the ring's initial state. The owner moves the positions in
// place; SaveState and RestoreState bracket a walk with the read position. One thread at a time; no
// allocation after construction.
#pragma once

class TSampleDelayLine
{
public:
  // The largest finite float.
  static constexpr float kEmptySample = 3.4028235e38f;

  // length slots, all empty, every position at the start. When the ring cannot be allocated it
  // stays without storage (IsValid false). The flag is not used.
  TSampleDelayLine(int length, bool flag = false);
  TSampleDelayLine(TSampleDelayLine const&) = delete;
  TSampleDelayLine& operator=(TSampleDelayLine const&) = delete;
  ~TSampleDelayLine();

  bool IsValid() const { return start != nullptr; }
  int GetLength() const { return static_cast<int>(end - start); }
  // The slot after p, wrapping from the last slot to the first.
  float* Next(float* p) const { return p + 1 == end ? start : p + 1; }

  // Remembers the read position; RestoreState puts it back.
  void SaveState() { m_savedRead = read; }
  void RestoreState() { read = m_savedRead; }
  // The slots that hold a written sample.
  int FindNumValidSamples() const;

  // First slot and one past the last.
  float* start = nullptr;
  float* end = nullptr;
  // Where the next sample goes.
  float* write = nullptr;
  // The slot written last (the start before the first write).
  float* lastWritten = nullptr;
  float* read = nullptr;

private:
  float* m_savedRead = nullptr;
};
