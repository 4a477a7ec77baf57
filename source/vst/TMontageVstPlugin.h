// TMontageVstPlugin: one plug-in instance in a montage clip or track chain, as the montage streamer
// runs it: an engine element processing blocks of at most 2048 frames on the pull thread, with the
// channel counts the chain connection settled, its latency and a start countdown. The VST2 and VST3
// hand-shakes the connection needs are virtual, so that a host adapter or a test double answers them.
// ConnectPluginChain fits every slot of a chain to the channels it will receive and warns once per
// slot, on the main thread, when a plug-in cannot take them.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TAbstractAudioQueueElement;
class TElementBuffers;
struct TPluginSlot;
struct TSlotPreset;
class TVstShell;

class TMontageVstPlugin
{
public:
  enum EKind : int
  {
    EVst2 = 2,
    EVst3 = 3
  };
  // The VST2 dispatcher's speaker-arrangement request.
  static constexpr int kSetSpeakerArrangement = 42;

  // Takes the element; inputs and outputs are the plug-in's own channel counts.
  TMontageVstPlugin(EKind kind, QString name, std::unique_ptr<TAbstractAudioQueueElement> element, int inputs,
                    int outputs, bool acceptsMono, int tail = 0);
  virtual ~TMontageVstPlugin();
  TMontageVstPlugin(TMontageVstPlugin const&) = delete;
  TMontageVstPlugin& operator=(TMontageVstPlugin const&) = delete;

  // VST3: chooses buses for the speaker masks; false when refused. temporaryStereo is set when mono
  // input is taken through a stereo bus. Accepts what its inputs can hold by default.
  virtual bool NegotiateBusArrangement(uint64_t const* inputs, int inputCount, uint64_t const* outputs,
                                       int outputCount, bool* temporaryStereo);
  // VST2: the dispatcher; the speaker-arrangement request answers 1 by default.
  virtual intptr_t Dispatch(int opcode, int index, intptr_t value, void* ptr);

  // Opens the element for the rate, the block size and the channels in use (the element's latency
  // is read then) and restarts the start countdown; false when the element refuses. Not on the pull
  // thread: it allocates.
  bool PrepareForStreaming(int sampleRate, int blockSize, int channels, bool reset);
  // Frames from in (the negotiated input count of rows, at most two) to out (the output count, at
  // most two); a block longer than the prepared block size goes through in pieces of that size. A
  // side-chained plug-in (can4in2out with side-chain channels) also reads in[2] and in[3], the
  // side-chain, on its third and fourth inputs. False when the plug-in fails. No allocation, no lock.
  bool Process(float const* const* in, float* const* out, int frames, int blockSize, int slotValue);
  void Reset();
  // The shell of the VST plug-in the element runs; null for any other element.
  TVstShell* Shell() const;
  // The plug-in's state now: a VST2 chunk (with the bank code of a bank-keeping plug-in) or its
  // parameter values, a VST3 preset stream with both states. False, the record unchanged, when the
  // element runs no VST plug-in or the plug-in gives no state. Main thread, instance mutex.
  virtual bool CaptureState(TSlotPreset& preset);
  // A valid record with data to the plug-in: the chunk (then the program of a bank code above 0),
  // the values that both hold, or the VST3 states; then the program name. Main thread.
  virtual void ApplyPreset(TSlotPreset const& preset);
  // The slot's input delayed by the plug-in's latency, so that it lines up with the output: frames
  // of the channels go in, the dry rows (two, of the block size) come out. No allocation.
  float* const* DelayDry(float const* const* in, int channels, int frames);
  // A work row of the block size for the difference of wet and dry.
  float* DifferenceRow() { return m_difference.data(); }

  EKind GetKind() const { return m_kind; }
  QString const& GetName() const { return m_name; }
  int GetNumInputs() const { return m_inputs; }
  int GetNumOutputs() const { return m_outputs; }
  bool AcceptsMonoInput() const { return m_acceptsMono; }
  int GetLatency() const { return latency; }
  int GetTail() const { return m_tail; }

  // What the chain connection and the streamer keep per instance.
  int startCountdown = 0;
  int latency = 0;
  int inputCount = 0;
  int sideChainCount = 0;
  int outputCount = 0;
  bool usable = true;
  // The plug-in takes a side-chain on inputs 3 and 4 (VST2 "4in2out"); without side-chain channels
  // it does not run.
  bool can4in2out = false;
  // The rate of the last stream prepared; the host callback answers it on any thread.
  std::atomic<int> sampleRate{44100};

protected:
  int m_inputs;
  int m_outputs;

private:
  EKind m_kind;
  QString m_name;
  bool m_acceptsMono;
  int m_tail;
  std::unique_ptr<TAbstractAudioQueueElement> m_element;
  std::unique_ptr<TElementBuffers> m_block;
  int m_blockChannels = 0;
  // The dry delay line of each channel (latency + block size frames) and its write position.
  std::vector<float> m_dryLine[2];
  int m_dryWrite = 0;
  std::vector<float> m_dryRows[2];
  float* m_dryPointers[2] = {nullptr, nullptr};
  std::vector<float> m_difference;
};

// Fits the instances of the slots to c channels of the configuration value with s side-chain
// channels: a refused VST3 arrangement bypasses and marks the slot (the warning "The following
// plug-in cannot be connected for processing a ..." posted to the main thread when the mark was not
// set yet); a VST2 plug-in answering the speaker request takes c. Each slot passes its output count,
// at most 2, on to the next.
void ConnectPluginChain(std::vector<TPluginSlot>& chain, int channels, int configuration,
                        int sideChainChannels);
// The warning's text for the channel count and the plug-in's name.
QString CannotConnectPluginText(int channels, QString const& name);
