// The waveform columns of a drawing surface: for every pixel column the largest and the smallest
// value of the frames in it (zoomed out) or the value of the frame under it (zoomed in), scaled so
// that full scale is 2048, from samples at close zoom and from peak data otherwise, with a coarse
// preview while a peak file is being built. A cache keeps the columns of its last range so that a
// repaint reuses them and a scroll computes only the columns that came into view. Main thread only
// (the preview reads a running build through the builder's lock).
#pragma once

#include "core/runtime/float16.h"

#include <cstdint>

class TAudioFile;
class TWave;
struct TZoomFactor;

struct TWaveColumn
{
  float16 maximum;
  float16 minimum;
};

class TWaveColumnCache
{
public:
  // -1: as wide as the screens plus 32 columns; 0: no arrays yet; n: n columns. Arrays are made only
  // with a user interface: without one the capacity stays 0 until a fill grows it.
  TWaveColumnCache(int32_t capacity, bool limitToLength);
  ~TWaveColumnCache();
  TWaveColumnCache(TWaveColumnCache const&) = delete;
  TWaveColumnCache& operator=(TWaveColumnCache const&) = delete;

  // Both arrays to n columns, their contents kept up to the old size.
  void Resize(int32_t n, int32_t* out = nullptr);
  // Empty: the next fill computes every column.
  void Reset();
  bool IsEmpty() const { return m_endFrame < m_firstFrame; }
  // Exchanges the arrays and their capacity with another cache.
  void SwapArrays(TWaveColumnCache& other);

  TWaveColumn* m_columnsA = nullptr;
  TWaveColumn* m_columnsB = nullptr;
  int32_t m_capacity = 0;
  int32_t m_count = -1;
  int64_t m_firstFrame = -1;
  int64_t m_endFrame = 0;
  double m_factor = 0;
  int32_t m_status = 0; // 0 complete, 1 peak data being built (preview), 2 peak data cannot be built
  int32_t m_mode = -1;  // 0 first channel only, 1 two channels
  bool m_screenSized = false;
  bool m_limitToLength = false;
  // Columns the last fill computed rather than took from the previous ones (diagnostics).
  int32_t m_computedColumns = 0;
  // The capacity asked for at construction, allocated by the first fill when there was no user
  // interface to allocate it then.
  int32_t m_wantedCapacity = 0;
};

// Fills the columns of [first, last] (mode 1: two lanes) and points a and b at the column of first;
// returns the cache's status.
int FillWaveColumns(TWaveColumnCache& cache, TWave* document, int mode, TZoomFactor const& zoom,
                    int64_t first, int64_t last, TWaveColumn** a, TWaveColumn** b,
                    int32_t* capacity = nullptr);

// 0 peak data usable (or not needed), 1 being built, 2 cannot be built.
int EnsurePeakData(TWaveColumnCache const& cache, TAudioFile* file, TWave* document);

// The process-wide spare caches and the preview buffer, made when the settings load ("WavePhoto") and
// freed when they are saved at quit.
void CreateWaveColumnSpares();
void ReleaseWaveColumnSpares();
