/*
 * Turns calls of any frame count into blocks of fixed length and, above that, into windows that
 * overlap from block to block. Process and Analyse fill the in blocks up to m_fill; a full block
 * goes to the virtual ProcessBlock or AnalyseBlock, where Ols and Overlap put their history before
 * it and call ProcessWindow. Initialize has to come first, since the collecting calls return at
 * once while there are no buffers. Allocation is virtual too, so each level adds its own rows to
 * its base's.
 */
#include "source/render/DspBlocks.h"

#include "platform/tolvarine/SdkMemory.h"

#include <algorithm>
#include <cstring>

namespace DSP
{
namespace
{
float* AllocateFloats(int count)
{
  // Room for one float at least, so an overlap of 0 still gets a row. Zeroed because the first
  // output block is read before any result has been written to it.
  auto* block =
      static_cast<float*>(Tolvarine::AlignedAlloc(uint32_t(std::max(count, 1)) * sizeof(float), 16));
  std::memset(block, 0, size_t(std::max(count, 1)) * sizeof(float));
  return block;
}

void FreeFloats(std::vector<float*>& buffers)
{
  for (float* buffer : buffers)
    Tolvarine::AlignedFree(buffer);
  buffers.clear();
}

void AllocateRows(std::vector<float*>& buffers, int channels, int length)
{
  FreeFloats(buffers);
  for (int c = 0; c < channels; ++c)
    buffers.push_back(AllocateFloats(length));
}

void ZeroRows(std::vector<float*> const& buffers, int length)
{
  for (float* buffer : buffers)
    std::memset(buffer, 0, size_t(std::max(length, 0)) * sizeof(float));
}
} // namespace

SampleCollector::SampleCollector(int channels, int maxBlockSize, int blockLength, int mode, float sampleRate)
    : Algo<double>(sampleRate, maxBlockSize), m_mode(mode), m_channels(std::max(channels, 1)),
      m_blockLength(std::max(blockLength, 1))
{
  m_blockMode = mode == 0;
  m_latency = m_blockMode ? m_blockLength : 0;
}

SampleCollector::~SampleCollector()
{
  FreeBlockBuffers();
}

void SampleCollector::SetProcessing(bool processing)
{
  m_processing = processing;
  if (!processing)
    SampleCollector::Reset();
}

int SampleCollector::SetChannels(int inputs, int outputs)
{
  if (inputs != outputs || inputs < 1)
    return 1;
  // Before Initialize only the count is stored. Afterwards the virtual pair rebuilds the rows of
  // derived classes as well and sets m_fill to 0, which drops a part-filled block.
  if (inputs != m_channels)
  {
    bool const allocated = !m_inBlocks.empty();
    if (allocated)
      FreeBuffers();
    m_channels = inputs;
    if (allocated)
      AllocateBuffers();
  }
  return 0;
}

void SampleCollector::Process(float** in, float** out, int frames)
{
  if (m_blockMode)
    CollectInOut(in, out, frames);
}

void SampleCollector::Analyse(float** in, int frames)
{
  if (m_blockMode)
    CollectIn(in, frames);
}

int SampleCollector::Initialize()
{
  AllocateBuffers();
  // Virtual, so that Overlap can force block mode and put its own latency in place of one block.
  SetCollectMode(m_mode);
  m_initialized = true;
  return 0;
}

int SampleCollector::Terminate()
{
  FreeBuffers();
  m_terminated = true;
  return 0;
}

void SampleCollector::Reset()
{
  ZeroRows(m_inBlocks, m_blockLength);
  ZeroRows(m_outBlocks, m_blockLength);
  m_fill = 0;
}

void SampleCollector::FreeBuffers()
{
  FreeBlockBuffers();
  m_walkIn.clear();
  m_walkOut.clear();
}

void SampleCollector::AllocateBuffers()
{
  AllocateBlockBuffers();
  m_walkIn.assign(size_t(m_channels), nullptr);
  m_walkOut.assign(size_t(m_channels), nullptr);
}

void SampleCollector::FreeBlockBuffers()
{
  FreeFloats(m_inBlocks);
  FreeFloats(m_outBlocks);
}

void SampleCollector::AllocateBlockBuffers()
{
  AllocateRows(m_inBlocks, m_channels, m_blockLength);
  AllocateRows(m_outBlocks, m_channels, m_blockLength);
  m_fill = 0;
}

void SampleCollector::CollectInOut(float** in, float** out, int frames)
{
  if (m_inBlocks.empty() || frames <= 0)
    return;
  for (int c = 0; c < m_channels; ++c)
  {
    m_walkIn[size_t(c)] = in[c];
    m_walkOut[size_t(c)] = out[c];
  }
  while (frames > 0)
  {
    // A step ends with the call or with the block, whichever comes first. With blocks of 4 and
    // nothing gathered, 6 frames go as 4, which complete a block, and 2, which wait for the next
    // call.
    int const step = std::min(frames, m_blockLength - m_fill);
    for (int c = 0; c < m_channels; ++c)
    {
      size_t const bytes = size_t(step) * sizeof(float);
      // The input is saved before the output is written: if both are the same buffer, the other
      // order would destroy frames not yet read. The out block still holds the previous block's
      // result here, hence the delay.
      std::memcpy(m_inBlocks[size_t(c)] + m_fill, m_walkIn[size_t(c)], bytes);
      std::memmove(m_walkOut[size_t(c)], m_outBlocks[size_t(c)] + m_fill, bytes);
      m_walkIn[size_t(c)] += step;
      m_walkOut[size_t(c)] += step;
    }
    m_fill += step;
    frames -= step;
    if (m_fill == m_blockLength)
    {
      ProcessBlock(m_inBlocks.data(), m_outBlocks.data(), m_blockLength);
      m_fill = 0;
    }
  }
}

void SampleCollector::CollectIn(float** in, int frames)
{
  if (m_inBlocks.empty() || frames <= 0)
    return;
  for (int c = 0; c < m_channels; ++c)
    m_walkIn[size_t(c)] = in[c];
  while (frames > 0)
  {
    int const step = std::min(frames, m_blockLength - m_fill);
    for (int c = 0; c < m_channels; ++c)
    {
      std::memcpy(m_inBlocks[size_t(c)] + m_fill, m_walkIn[size_t(c)], size_t(step) * sizeof(float));
      m_walkIn[size_t(c)] += step;
    }
    m_fill += step;
    frames -= step;
    if (m_fill == m_blockLength)
    {
      AnalyseBlock(m_inBlocks.data(), m_blockLength);
      m_fill = 0;
    }
  }
}

void SampleCollector::SetCollectMode(int mode)
{
  m_mode = mode;
  m_blockMode = mode == 0;
  m_latency = m_blockMode ? m_blockLength : 0;
}

// The base's block length and m_hop are both window - overlap with a floor of 1, so a collected
// block is exactly one hop. BuildWindow and ProcessBlock rely on this when they copy m_hop frames.
Ols::Ols(int channels, int maxBlockSize, int window, int overlap, float sampleRate)
    : SampleCollector(channels, maxBlockSize, window - overlap, 0, sampleRate),
      m_overlap(std::max(overlap, 0)), m_hop(std::max(window - overlap, 1))
{
}

Ols::~Ols()
{
  FreeFloats(m_history);
  FreeFloats(m_window);
}

void Ols::SetProcessing(bool processing)
{
  m_processing = processing;
  if (!processing)
    Ols::Reset();
}

void Ols::Reset()
{
  SampleCollector::Reset();
  ZeroRows(m_history, m_overlap);
  ZeroRows(m_window, m_overlap + m_hop);
}

int Ols::Initialize()
{
  SampleCollector::Initialize();
  SetBypass(0);
  return 0;
}

int Ols::Terminate()
{
  return SampleCollector::Terminate();
}

void Ols::FreeBuffers()
{
  FreeFloats(m_history);
  FreeFloats(m_window);
  SampleCollector::FreeBuffers();
}

void Ols::AllocateBuffers()
{
  SampleCollector::AllocateBuffers();
  AllocateRows(m_history, m_channels, m_overlap);
  AllocateRows(m_window, m_channels, m_overlap + m_hop);
}

void Ols::BuildWindow(float** block)
{
  for (int c = 0; c < m_channels; ++c)
  {
    float* const window = m_window[size_t(c)];
    std::memcpy(window, m_history[size_t(c)], size_t(m_overlap) * sizeof(float));
    std::memcpy(window + m_overlap, block[c], size_t(m_hop) * sizeof(float));
  }
}

void Ols::ProcessBlock(float** in, float** out, int)
{
  if (m_bypass)
  {
    for (int c = 0; c < m_channels; ++c)
      std::memmove(out[c], in[c], size_t(m_hop) * sizeof(float));
    return;
  }
  BuildWindow(in);
  // The history is taken before ProcessWindow, which may change the window in place: the next
  // window must start with input, not with processed frames.
  for (int c = 0; c < m_channels; ++c)
    std::memcpy(m_history[size_t(c)], m_window[size_t(c)] + m_hop, size_t(m_overlap) * sizeof(float));
  ProcessWindow(m_window.data(), m_overlap + m_hop);
  for (int c = 0; c < m_channels; ++c)
    std::memcpy(out[c], m_window[size_t(c)] + m_overlap, size_t(m_hop) * sizeof(float));
}

Overlap::Overlap(int channels, int maxBlockSize, int window, int overlap, float sampleRate)
    : Ols(channels, maxBlockSize, window, overlap, sampleRate)
{
  // How MoveHistory renews the history: m_keep old frames stay, m_take come from the block's end,
  // m_skip at its start are passed over. Overlap 300 with hop 100 gives 200, 100 and 0; overlap
  // 100 with hop 300 gives 0, 100 and 200. m_keep + m_take is the overlap either way.
  m_keep = std::max(2 * m_overlap - (m_overlap + m_hop), 0);
  m_take = std::min(m_overlap, m_hop);
  m_skip = std::max(m_hop - m_overlap, 0);
  m_latency = m_overlap + m_hop;
}

void Overlap::ProcessBlock(float** in, float**, int frames)
{
  AnalyseBlock(in, frames);
}

void Overlap::AnalyseBlock(float** in, int frames)
{
  if (m_inStartUp)
    StepStartUp(in, frames);
  else
    StepSteady(in, frames);
}

void Overlap::Reset()
{
  Ols::Reset();
  m_startUpCounter = 0;
  m_inStartUp = true;
}

void Overlap::AllocateBuffers()
{
  Ols::AllocateBuffers();
  m_partial.assign(size_t(m_channels), nullptr);
}

void Overlap::SetCollectMode(int)
{
  SampleCollector::SetCollectMode(0);
  m_latency = m_overlap + m_hop;
}

void Overlap::MoveHistory(float** block)
{
  for (int c = 0; c < m_channels; ++c)
  {
    float* const history = m_history[size_t(c)];
    // The shift comes first, as the copy below may land on frames still to be moved. Its own
    // ranges overlap when the hop is shorter than m_keep, hence memmove.
    std::memmove(history, history + m_hop, size_t(m_keep) * sizeof(float));
    std::memcpy(history + m_keep, block[c] + m_skip, size_t(m_take) * sizeof(float));
  }
}

void Overlap::StepSteady(float** block, int)
{
  if (m_bypass)
    return;
  BuildWindow(block);
  ProcessWindow(m_window.data(), m_overlap + m_hop);
  MoveHistory(block);
}

void Overlap::StepStartUp(float** block, int)
{
  if (m_bypass)
    return;
  BuildWindow(block);
  int const gathered = std::min(m_startUpCounter, m_overlap);
  // The history fills from its end, so the zeros not yet replaced lie at the window's front and
  // the pointers step over them. Overlap 300 with hop 100 gives windows of 100, 200 and 300
  // frames; the third brings the counter to 300, and steady windows of 400 follow.
  for (int c = 0; c < m_channels; ++c)
    m_partial[size_t(c)] = m_window[size_t(c)] + (m_overlap - gathered);
  ProcessWindow(m_partial.data(), m_hop + gathered);
  MoveHistory(block);
  m_startUpCounter += m_take;
  if (m_startUpCounter >= m_overlap)
    m_inStartUp = false;
}
} // namespace DSP
