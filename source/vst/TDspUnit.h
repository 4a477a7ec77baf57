// TDspUnit: the base of every owner of a plug-in chain (clips and tracks), here in its least form:
// the owner's kind, the bypass-all value and the stored group of the chain, without slots yet (no
// unit holds a plug-in). The stored chain is kept as read and written back unchanged, so that a
// save loses no plug-in. The owner supplies its name, its document and what a slot event means.
// Main thread only.
#pragma once

#include "core/files/TStoredGroup.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TDocument;
class TMontageVstPlugin;
class TTaggedInputStream;
class TTaggedOutputStream;

// ---- montage streaming: a slot of a chain as the montage streamer runs it ----
struct TPluginSlot
{
  // Shared by copies of the unit: a copied clip plays through the same instance until it gets its own.
  std::shared_ptr<TMontageVstPlugin> instance;
  bool bypass = false;
  // Set by the chain connection when the plug-in refused the channels; cleared when it connects.
  bool notConnectable = false;
  bool switchedOff = false;
  // 0 the plug-in's output, 1 to 3 the dry and wet mixes.
  int32_t mixMode = 0;
  float level = 1.0f;
};

class TDspUnit
{
public:
  // The kind chooses the editor context of the chain's plug-ins: clips give 0, tracks 1, the
  // montage output 2.
  explicit TDspUnit(int32_t kind) : m_unitKind(kind) {}
  TDspUnit(TDspUnit const&) = default;
  TDspUnit& operator=(TDspUnit const&) = default;
  virtual ~TDspUnit();

  virtual QString GetUnitName(int flags) const = 0;
  virtual TDocument* GetOwnerDocument() const = 0;
  virtual void OnSlotEvent(int event, long slotId) = 0;

  int32_t GetUnitKind() const { return m_unitKind; }
  // Slots that hold a plug-in.
  int CountPlugins() const;
  // Instantiates (or, with false, deactivates) the plug-ins of the chain; either way the owner's
  // document hears event 61 through the owner.
  void CreatePluginInstances(bool create);

  // The chain under the tag: the group is always written, holding what was read into it (the slot
  // list "eff" of a stored chain).
  void SaveSlots(TTaggedOutputStream& stream, char const* tag) const;
  void LoadSlots(TTaggedInputStream& stream, char const* tag);

  // Non-zero: the renderer skips the chain ("bpa").
  int32_t m_bypassAll = 0;

  // ---- montage streaming (TDspUnitStreaming.cpp) ----
  // A slot runs when its instance is usable and neither bypassed, marked not connectable nor off.
  static bool IsActiveSlot(TPluginSlot const& slot);
  // Sums over the active slots.
  int GetActiveLatencySum() const;
  int GetActiveTailSum() const;
  // Prepares every slot's instance for blocks of the size at the rate, then fits the chain to the
  // channels (ConnectPluginChain). Under the owner's document mutex, before streaming.
  void PrepareForStreaming(int sampleRate, int blockSize, int channels, int configuration,
                           int sideChainChannels, bool reset, int flags);
  // Every instance restarts from silence.
  void ResetForStreaming();
  std::vector<TPluginSlot> m_slots;

private:
  int32_t m_unitKind = 0;
  TStoredGroup m_storedChain;
};
