// The algorithm framework under the loudness and true-peak meters: one virtual interface and one life
// cycle for every algorithm (configure, Initialize, process, Reset, Terminate), and the stages that
// turn calls of any frame count into fixed blocks (SampleCollector), into overlapping windows (Ols)
// and into windows with a start-up phase (Overlap). Channels are separate float buffers (float**).
// Buffers are allocated in Initialize or on a channel change, never while processing.
#pragma once

#include <cstdint>
#include <vector>

namespace DSP
{
template<typename T> class IAlgo
{
public:
  virtual void SetProcessing(bool processing) = 0;
  virtual int SetSampleRate(T sampleRate) = 0;
  // 1: the algorithm does not take arrangements.
  virtual int SetSpeakerArrangement(int inputs, int outputs, int, uint64_t arrangement) = 0;
  // 1: refused.
  virtual int SetChannels(int inputs, int outputs) = 0;
  virtual bool IsProcessing() const = 0;
  virtual void Process(float** in, float** out, int frames) = 0;
  virtual int GetLatency() const = 0;
  virtual ~IAlgo() = default;
  virtual int Initialize() = 0;
  virtual int Terminate() = 0;
  virtual T GetSampleRate() const = 0;
  // Clears the running state (filter memories, buffers, results) without freeing.
  virtual void Reset() = 0;
};

template<typename T> class Algo : public IAlgo<T>
{
public:
  Algo(T sampleRate, int maxBlockSize) : m_sampleRate(sampleRate), m_maxBlockSize(maxBlockSize) {}
  Algo(Algo const&) = delete;
  Algo& operator=(Algo const&) = delete;

  void SetProcessing(bool processing) override { m_processing = processing; }
  int SetSampleRate(T sampleRate) override
  {
    m_sampleRate = sampleRate;
    return 0;
  }
  int SetSpeakerArrangement(int, int, int, uint64_t) override { return 1; }
  int SetChannels(int, int) override { return 0; }
  bool IsProcessing() const override { return m_processing; }
  void Process(float**, float**, int) override {}
  int GetLatency() const override { return 0; }
  int Initialize() override { return 0; }
  int Terminate() override { return 0; }
  T GetSampleRate() const override { return m_sampleRate; }
  void Reset() override {}

  int GetMaxBlockSize() const { return m_maxBlockSize; }
  bool IsInitialized() const { return m_initialized; }
  bool IsTerminated() const { return m_terminated; }

protected:
  T m_sampleRate;
  int m_maxBlockSize;
  bool m_processing = false;
  bool m_initialized = false;
  bool m_terminated = false;
};

// Gathers the caller's frames into blocks of a fixed length and hands each on as soon as it is full.
// Block mode (0): Process delays by one block (its output is the previous full block), Analyse only
// collects. Pass-through mode (1): both do nothing here and report no latency.
class SampleCollector : public Algo<double>
{
public:
  SampleCollector(int channels, int maxBlockSize, int blockLength, int mode, float sampleRate);
  ~SampleCollector() override;

  // False clears the blocks as Reset does.
  void SetProcessing(bool processing) override;
  // 1 when the counts differ; a new count reallocates the buffers.
  int SetChannels(int inputs, int outputs) override;
  void Process(float** in, float** out, int frames) override;
  int GetLatency() const override { return m_latency; }
  int Initialize() override;
  int Terminate() override;
  void Reset() override;

  virtual void Analyse(float** in, int frames);
  virtual void FreeBuffers();
  virtual void AllocateBuffers();
  virtual void FreeBlockBuffers();
  virtual void AllocateBlockBuffers();
  virtual void CollectInOut(float** in, float** out, int frames);
  virtual void CollectIn(float** in, int frames);
  virtual void ProcessBlock(float** in, float** out, int frames) = 0;
  virtual void AnalyseBlock(float**, int) {}
  virtual void SetCollectMode(int mode);

  int GetChannelCount() const { return m_channels; }
  int GetFill() const { return m_fill; }

protected:
  bool m_blockMode = true;
  int m_mode;
  int m_channels;
  int m_fill = 0;
  int m_latency = 0;
  int m_blockLength;
  std::vector<float*> m_inBlocks;
  std::vector<float*> m_outBlocks;
  std::vector<float*> m_walkIn;
  std::vector<float*> m_walkOut;
};

// Windows of the last overlap frames before a block and the block (hop frames) go to ProcessWindow;
// the block's output is the window after its overlap.
class Ols : public SampleCollector
{
public:
  Ols(int channels, int maxBlockSize, int window, int overlap, float sampleRate);
  ~Ols() override;

  void SetProcessing(bool processing) override;
  void Reset() override;
  int Initialize() override;
  int Terminate() override;
  void FreeBuffers() override;
  void AllocateBuffers() override;
  void ProcessBlock(float** in, float** out, int frames) override;

  virtual void SetBypass(int bypass) { m_bypass = bypass; }
  virtual void ProcessWindow(float** window, int frames) = 0;

  int GetHop() const { return m_hop; }

protected:
  // window = history then block; history = its last overlap frames.
  void BuildWindow(float** block);

  int m_overlap;
  int m_hop;
  int m_bypass = 0;
  std::vector<float*> m_history;
  std::vector<float*> m_window;
};

// Ols with a start-up phase: until a full overlap of history has been gathered, the windows handed
// on hold only the frames seen so far (hop + gathered).
class Overlap : public Ols
{
public:
  Overlap(int channels, int maxBlockSize, int window, int overlap, float sampleRate);

  void ProcessBlock(float** in, float** out, int frames) override;
  void AnalyseBlock(float** in, int frames) override;
  void Reset() override;
  void AllocateBuffers() override;
  // Always block mode: the latency is overlap + hop.
  void SetCollectMode(int mode) override;

  virtual void StepSteady(float** block, int frames);
  virtual void StepStartUp(float** block, int frames);

protected:
  void MoveHistory(float** block);

  int m_keep;
  int m_take;
  int m_skip;
  int m_startUpCounter = 0;
  bool m_inStartUp = true;
  std::vector<float*> m_partial; // the window's valid tail during start-up
};
} // namespace DSP
