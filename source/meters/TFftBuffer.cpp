/*
 * Cuts a stream of frames into windows, overlapping if the parameters ask for it, and turns each
 * into one power spectrum per channel. Prepare has to come first: it picks the size, builds the
 * window table and makes one task per channel; until then m_size is 0 and samples are dropped.
 * AddSamples fills the input buffers, runs AnalyseChannel for each channel and waits for all of
 * them before it calls back, so the spectra belong to the window handed over. The overlap then
 * moves to the front as the start of the next window.
 */
#include "source/meters/TFftBuffer.h"

#include "platform/fendrel/FendrelVector.h"

#include <algorithm>

// Carries one channel's analysis to the pool. AddSamples sets stream and channel just before each
// run; a task still at channel -1 does nothing, as AnalyseChannel rejects it.
class TFftBuffer::TChannelTask : public QtConcurrent::RunFunctionTask<void>
{
public:
  explicit TChannelTask(TFftBuffer& owner) : m_owner(owner) {}
  void runFunctor() override { m_owner.AnalyseChannel(stream, channel); }

  int stream = 0;
  int channel = -1;

private:
  TFftBuffer& m_owner;
};

TFftBuffer::TFftBuffer(TfftAlgo* parameters, EThreadPool pool) : m_parameters(parameters), m_tasker(pool) {}

TFftBuffer::~TFftBuffer()
{
  // Running tasks use this object's buffers through m_owner, so they must end before the members
  // go.
  for (QFuture<void>& future : m_tasker.futures)
    future.waitForFinished();
}

int TFftBuffer::Overlap() const
{
  return GetNumSamplesInOverlap(m_size, m_parameters->overlap);
}

void TFftBuffer::Prepare(int sampleRate, int channels, bool live, bool force)
{
  channels = std::max(0, channels);
  // The smallest size is 16 frames: a rate of 0 or 1 must not leave an empty window.
  int wanted = m_parameters->fftSize;
  // Rounds up, so a window is never shorter than the rate asks: 44100 Hz at 20 per second wants
  // 2205 frames, which the loop below turns into 4096 (log2Size 12).
  if (m_analysisRate != 0)
    wanted = (std::max(0, sampleRate) + m_analysisRate - 1) / m_analysisRate;
  int size = 16;
  int log2Size = 4;
  while (size < wanted && log2Size < 24)
  {
    size *= 2;
    ++log2Size;
  }
  // The derived size goes back into the caller's record, so its fftSize agrees with the buffers.
  if (m_analysisRate != 0)
    m_parameters->fftSize = size;

  // The window kind and its parameter are not compared here: a change of either at the same size
  // needs force to take effect.
  if (channels != m_channels || log2Size != m_log2Size || size != m_size || force || m_window.empty())
  {
    m_size = size;
    m_log2Size = log2Size;
    m_channels = channels;
    m_binCount = size / 2;
    auto resize = [](std::vector<std::vector<float>>& buffers, int count, int length)
    {
      buffers.resize(size_t(count));
      for (std::vector<float>& b : buffers)
        b.assign(size_t(length), 0.0f);
    };
    resize(m_inputs, channels, size + 2);
    resize(m_work, channels, size + 2);
    resize(m_spectra, channels, size / 2);
    // Resizing can move the sample storage, so the pointers given to the callback are taken again.
    m_inputPointers.resize(size_t(channels));
    for (int c = 0; c < channels; ++c)
      m_inputPointers[size_t(c)] = m_inputs[size_t(c)].data();
    m_unit.Init(log2Size, channels);
    m_windowKind = m_parameters->windowKind;
    m_window.resize(size_t(size));
    GenerateWindowCoefficients(m_windowKind, m_window.data(), size, m_parameters->windowParameter);
  }
  m_fill = 0;
  m_frameCounter = 0;
  m_windowPosition = 0;
  int const overlap = Overlap();
  if (live && overlap > 0)
  {
    for (std::vector<float>& input : m_inputs)
      std::fill(input.begin(), input.begin() + overlap, 0.0f);
    m_fill = overlap;
  }

  for (QFuture<void>& future : m_tasker.futures)
    future.waitForFinished();
  m_tasker.SetMaxParallelTasks(channels);
  m_tasks.assign(size_t(channels), nullptr);
  for (int c = 0; c < channels; ++c)
  {
    m_tasks[size_t(c)] = new TChannelTask(*this);
    m_tasker.RegisterTask(c, m_tasks[size_t(c)]);
  }
  m_tasker.tasksReady = true;
}

void TFftBuffer::AnalyseChannel(int, int channel)
{
  if (channel < 0 || channel >= m_channels)
    return;
  float* const work = m_work[size_t(channel)].data();
  float* const spectrum = m_spectra[size_t(channel)].data();
  VectorMulToVectorExt(m_window.data(), m_inputs[size_t(channel)].data(), work, m_size);
  m_unit.Execute(channel, work);
  VectorPowerSpectrum(work, spectrum, m_binCount);
  // With a gain of 1, a bin power of N * N / 4 comes out as 1.
  VectorMul(m_gain * 4.0f / (float(m_size) * float(m_size)), spectrum, m_binCount);
}

void TFftBuffer::AddSamples(float const* const* channels, int offset, int count, int64_t position, int stream,
                            TCallback const& callback)
{
  if (!channels)
  {
    // With an overlap m_fill is above 0 right after a full window too, so a flush then analyses
    // the kept tail once more, padded with zeros.
    if (m_fill > 0 && m_size > 0)
    {
      for (std::vector<float>& input : m_inputs)
        std::fill(input.begin() + m_fill, input.begin() + m_size, 0.0f);
      for (int c = 0; c < m_channels; ++c)
        AnalyseChannel(stream, c);
      ++m_frameCounter;
      callback(m_inputPointers.data(), m_windowPosition);
      m_fill = 0;
    }
    callback(nullptr, 0);
    return;
  }
  if (count <= 0 || m_size == 0)
    return;
  int consumed = 0;
  while (count > 0)
  {
    // A window takes the stream position of its first frame: frames of this call already consumed
    // come before it, and what the window already holds came just before them.
    if (m_fill == 0 || m_frameCounter == 0)
      m_windowPosition = position + consumed - m_fill;
    // A call may finish one window and start the next: size 1024 with 1000 frames held and 100
    // arriving takes 24, then 76 (no overlap).
    int const m = std::min(count, m_size - m_fill);
    for (int c = 0; c < m_channels; ++c)
      std::copy(channels[c] + offset, channels[c] + offset + m, m_inputs[size_t(c)].begin() + m_fill);
    m_fill += m;
    offset += m;
    count -= m;
    consumed += m;
    if (m_fill < m_size)
      return;
    for (int c = 0; c < m_channels; ++c)
    {
      // Without a task to use, the channel is analysed here on the calling thread.
      TChannelTask* const task = static_cast<TChannelTask*>(m_tasker.PrepareTask(c));
      if (task)
      {
        task->stream = stream;
        task->channel = c;
        m_tasker.RunTask(c);
      }
      else
        AnalyseChannel(stream, c);
    }
    // The callback reads the spectra, and the overlap copy below overwrites the inputs, so no task
    // may still be running.
    for (int c = 0; c < m_channels; ++c)
      m_tasker.futures[c].waitForFinished();
    ++m_frameCounter;
    callback(m_inputPointers.data(), m_windowPosition);
    m_fill = 0;
    int const overlap = Overlap();
    if (overlap > 0)
    {
      // Relies on the overlap being below m_size; a window that starts full would take no frames
      // and the loop would not end.
      for (std::vector<float>& input : m_inputs)
        std::copy(input.begin() + (m_size - overlap), input.begin() + m_size, input.begin());
      m_fill = overlap;
      // Size 1024 with overlap 256: after a window at 0 the next one starts at 768.
      m_windowPosition += m_size - overlap;
    }
  }
}
