// TMontageVstPlugin: one plug-in instance in a montage clip or track chain, as the montage streamer
// runs it: an engine element processing blocks of at most 2048 frames on the pull thread, with the
// channel counts the chain connection settled, its latency and a start countdown. It shares the
// element's plug-in instance (TVstInstanceRef), switches it on for a pass and off after it, and
// calls it directly for parameters and the rate. The VST2 and VST3 hand-shakes the connection needs
// are virtual, so that a host adapter or a test double answers them.
// ConnectPluginChain fits every slot of a chain to the channels it will receive and warns once per
// slot, on the main thread, when a plug-in cannot take them.
#pragma once

#include "source/vst/TVstInstance.h"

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
  // VST2: the dispatcher of the instance's effect, without a lock. The chain connection's speaker
  // request answers 1 without reaching the plug-in: the element arranged its speakers when it was
  // inserted. Without an effect the speaker request answers 1, anything else 0. A plug-in that throws
  // is traced and surfaces as a TException naming it.
  virtual intptr_t CallPlugin(int opcode, int index, intptr_t value, void* ptr, float opt);
  // One VST2 parameter, under the instance mutex, so that it never overlaps a block; an index the
  // effect does not have is not sent. Throws as CallPlugin.
  void SetParameter4(int index, float value);
  // effSetSampleRate with the rate when forced or when it differs from the rate last sent.
  void UpdateSampleRate(int rate, bool force);
  // On: the transport (playing when realTime) and the plug-in resumed (VST3: active, then
  // processing); off: the reverse. Nothing when it already is so, unless forceRestart, which
  // suspends and resumes it. Under the owner's document mutex; throws as CallPlugin.
  void Switch(bool on, bool forceRestart, bool realTime);
  bool IsOn() const { return m_isOn != 0; }

  // Opens the element for the rate, the block size and the channels in use (the element's latency
  // is read then), brings the rate up to date, prepares the dry delay line, restarts the start
  // countdown and switches the plug-in on; false when the element refuses or the plug-in throws (its
  // failure posted as a warning). Not on the pull thread: it allocates.
  bool PrepareForProcessing(int sampleRate, int blockSize, int channels, bool reset);
  // The dry line DelayDry reads: channels (1 or 2) rows holding latency frames of silence, with room
  // for a block of the prepared size. Storage is made again only when the channels, the latency or
  // the block size changed.
  void PrepareDelayLine(int channels, int latency);
  // Frames from in (the negotiated input count of rows, at most two) to out (the output count, at
  // most two); a block longer than the prepared block size goes through in pieces of that size. A
  // side-chained plug-in (can4in2out with side-chain channels) also reads in[2] and in[3], the
  // side-chain, on its third and fourth inputs. False when the plug-in fails. No allocation; the
  // element holds the instance mutex around the plug-in's call.
  bool ProcessReplacing(float const* const* in, float* const* out, int frames, int blockSize, int slotValue);
  void Reset();
  // The shell of the VST plug-in the element runs; null for any other element.
  TVstShell* Shell() const;
  // Null for VST3 and for any other element.
  Tolvarine::Vst2::AEffect* GetEffect() const;
  // The plug-in's state now: a VST2 chunk (with the bank code of a bank-keeping plug-in) or its
  // parameter values, a VST3 preset stream with both states. False, the record unchanged, when the
  // element runs no VST plug-in or the plug-in gives no state. Main thread, instance mutex.
  virtual bool CaptureState(TSlotPreset& preset);
  // A valid record with data to the plug-in: the chunk (then the program of a bank code above 0),
  // the values that both hold, or the VST3 states; then the program name. Main thread.
  virtual void ApplyPreset(TSlotPreset const& preset);
  // The slot's input delayed by the prepared latency, so that it lines up with the output: frames of
  // the channels go in, the dry rows (two, of the block size) come out. No allocation.
  float* const* DelayDry(float const* const* in, int channels, int frames);
  // A work row of the block size for the difference of wet and dry.
  float* DifferenceRow() { return m_difference.data(); }

  EKind GetKind() const { return m_kind; }
  QString const& GetName() const { return m_name; }
  int GetNumInputs() const { return m_inputs; }
  int GetNumOutputs() const { return m_outputs; }
  // VST2: the effect's effFlagsCanMono; any other element: the flag it was made with.
  bool CanMono() const;
  // VST2: the effect's program count; 0 otherwise.
  int GetNumPrograms() const;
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
  int m_isOn = 0;
  int m_sampleRateSent = 0;
  int m_blockSize = 0;
  // Declared before the element: the instance outlives the element's own use of it.
  TVstInstanceRef m_instance;
  std::unique_ptr<TAbstractAudioQueueElement> m_element;
  std::unique_ptr<TElementBuffers> m_block;
  int m_blockChannels = 0;
  // The dry delay line of each channel (latency + block size frames), its write position and the
  // frames it holds back.
  std::vector<float> m_dryLine[2];
  int m_dryWrite = 0;
  int m_dryLatency = 0;
  int m_dryChannels = 0;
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
