// TDspUnit: the base of every owner of a plug-in chain (clips, tracks and the montage output) and
// TPluginSlot, one position of the chain: the plug-in it names, its stored state, routing, level,
// tail, bypass and, while the montage runs it, its instance. A slot that cannot be read keeps its
// stored bytes and writes them back unchanged, so that a save loses no plug-in. The owner supplies
// its name, its document and what a slot event means. Main thread, except the streaming part (under
// the owner's document mutex).
#pragma once

#include "core/files/TStoredGroup.h"
#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TDocument;
class TMontageVstPlugin;
class TPluginUi;
class TScopedProgressBar;
class TTaggedInputStream;
class TTaggedOutputStream;

// The stored state of a slot's plug-in, applied when the plug-in is instantiated.
struct TSlotPreset
{
  // Sent to the plug-in as its program name.
  QString name;
  // A VST2 chunk, or its parameter values as consecutive 32-bit floats; for VST3 a preset stream
  // with the processor and controller states.
  QByteArray data;
  bool isChunk = false;
  bool isValid = false;
  // 0: a program chunk; n > 0: a bank taken while program n - 1 was current.
  int32_t bankCode = 0;

  // A record that is not valid equals nothing.
  bool operator==(TSlotPreset const& other) const;
  bool operator!=(TSlotPreset const& other) const { return !(*this == other); }
  // isChunk and bankCode stay.
  void Clear();
};

// What a montage file read hands to the chains it restores, over both passes: the first collects
// the plug-ins that are not installed, the second (remapping mode) applies the user's replacements.
struct TMontageLoadContext
{
  struct TMissingPluginUsage
  {
    TPluginRef ref;
    // 4 clip, 5 track, 6 montage output.
    int usageKind = 4;
    QString ownerName;
  };
  // Missing plug-in key -> replacement (the empty reference until the user chooses one).
  QHash<QByteArray, TPluginRef> remapping;
  QHash<QByteArray, QList<TMissingPluginUsage>> usage;
  bool remappingMode = false;
  // Set by the reader of each owner: 0 clip, 1 track, 2 montage output, and its display name.
  int unitKind = 0;
  QString ownerName;
  // The montage's "plt": window geometry is read only from files of platform 2.
  int32_t platform = 2;
};

// The marker a user chooses as replacement to drop a missing plug-in's slot.
extern TPluginRef const g_removePluginSlotRef;

struct TPluginSlot
{
  // An empty slot with the defaults below and the next uniqueId.
  TPluginSlot();
  // A copy with a new uniqueId; cannotConnect cleared.
  TPluginSlot(TPluginSlot const& other);
  // Keeps every field, the uniqueId too (a chain growing its list moves its slots).
  TPluginSlot(TPluginSlot&& other) noexcept = default;
  // Keeps the own uniqueId; cannotConnect cleared.
  TPluginSlot& operator=(TPluginSlot const& other);
  TPluginSlot& operator=(TPluginSlot&& other) noexcept = default;
  ~TPluginSlot();

  bool IsEmpty() const { return pluginRef.IsEmpty() && storedSlot.IsEmpty(); }
  // Empties the slot: its editor is torn down, the instance goes, the reference, tail, preset and
  // missing mark are reset; bypass, level, routing, channel processing and geometry stay.
  void ClearPlugin();
  // Bit 0: another plug-in or preset; bit 1: level, bypass, routing, tail or channel processing.
  int GetDifferences(TPluginSlot const& other) const;
  // Opens the plug-in through the audio engine for blocks of 2048 frames in the editor context (2
  // clip, 3 track, 4 montage output) and applies the stored preset. True when an instance runs;
  // false marks the slot missing (its name added to missingNames when given). Main thread.
  bool CreateInstance(int uiContext, QStringList* missingNames = nullptr);

  // The section (tag, index) with the slot's keys; a slot that could not be read writes its stored
  // group back as it was read.
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // False only when the section is absent. A section that is damaged (a value outside its range, a
  // value the stream cannot give) is kept as a missing slot holding the section's bytes.
  bool RestoreState(TTaggedInputStream& stream, TMontageLoadContext& context, char const* tag, int index);

  TPluginRef pluginRef;
  QByteArray windowGeometry;
  TSlotPreset preset;
  // Frames the plug-in adds after its input ends.
  int32_t tail = 0;
  float level = 1.0f;
  // 0 the plug-in's output (insert), 1 to 3 the dry and wet mixes of the streamer.
  int32_t mixMode = 0;
  int32_t uniqueId = 0;
  int32_t channelProcessing = 0;
  bool bypass = false;
  // Set by the chain connection when the plug-in refused the channels; cleared when it connects.
  bool notConnectable = false;
  // The plug-in could not be created (not installed, failed to load) or its record not read.
  bool missing = false;
  bool switchedOff = false;
  // ---- montage streaming ----
  // Shared by copies of the unit: a copied clip plays through the same instance until it gets its own.
  std::shared_ptr<TMontageVstPlugin> instance;
  // The section of a slot that could not be read, written back unchanged.
  TStoredGroup storedSlot;
  // The open editor of the slot's plug-in; not copied.
  QPointer<TPluginUi> editor;

private:
  // Inside the slot's section; throws on a damaged value.
  void ReadKeys(TTaggedInputStream& stream, TMontageLoadContext& context);
};

class TDspUnit
{
public:
  // The kind chooses the editor context of the chain's plug-ins: clips give 0, tracks 1, the
  // montage output 2.
  explicit TDspUnit(int32_t kind);
  // The slots copied with their uniqueIds (CopySlots); a new unitId.
  TDspUnit(TDspUnit const& other);
  TDspUnit& operator=(TDspUnit const& other);
  virtual ~TDspUnit();

  virtual QString GetUnitName(int flags) const = 0;
  virtual TDocument* GetOwnerDocument() const = 0;
  virtual void OnSlotEvent(int event, long slotId) = 0;

  int32_t GetUnitKind() const { return m_unitKind; }
  int32_t GetUnitId() const { return m_unitId; }
  // Slots that name a plug-in (a missing one too).
  int CountPlugins() const;
  bool HasPlugins() const { return CountPlugins() > 0; }
  // The source's slots replace the own ones, keeping their uniqueIds.
  void CopySlots(std::vector<TPluginSlot> const& source);
  // The index of the slot, -1 when none has the id.
  int FindSlotById(int32_t uniqueId) const;
  // Slot index becomes equal to newSlot; a running plug-in that stays the same keeps running. False
  // for a negative index or when nothing differed.
  bool SetSlot(TPluginSlot const& newSlot, int index);
  // With true, every slot naming a plug-in gets its instance (CreateInstance); either way the owner's
  // document hears event 61 through the owner. Nothing without an owner document.
  void CreatePluginInstances(bool create, QStringList* missingNames = nullptr);
  // Every slot naming a plug-in gets its instance, in order, each one step of the shared counter on
  // the progress bar when one is given. False only when an instance failed without its slot being
  // marked missing; the names of the missing ones go to missingNames.
  bool InstantiateWithProgress(QStringList* missingNames, TScopedProgressBar* progress, int64_t& counter);
  // Every live editor of a slot that names a plug-in is torn down, except the one of keptSlot, whose
  // window is shown and raised.
  void CloseEditorsExcept(bool canSaveParams, int keptSlot);
  // The window that shows the chain's plug-ins, set by the montage views.
  QPointer<QObject> m_effectWindow;
  // The editor context of the chain's plug-ins: 2 clip, 3 track, 4 montage output.
  int GetPluginUiContext() const { return 2 + m_unitKind; }

  // The chain under the tag: "eff" with "Siz" and one "E" per slot, nothing at all when no slot
  // names a plug-in.
  void SaveSlots(TTaggedOutputStream& stream, char const* tag) const;
  // Appends the slots read that name a plug-in; a damaged slot does not end the chain. Without a
  // context, a context of the first pass is used. False when the group is absent. storedIndices
  // gets the stored index of each slot appended: empty slots are not kept, so those behind move up.
  bool LoadSlots(TTaggedInputStream& stream, char const* tag, TMontageLoadContext* context = nullptr,
                 std::vector<int>* storedIndices = nullptr);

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
  // Every instance is switched off. Under the owner's document mutex.
  void SwitchOffAll();
  // Every instance is switched off and restarts from silence.
  void ResetForStreaming();
  std::vector<TPluginSlot> m_slots;

private:
  int32_t m_unitKind = 0;
  int32_t m_unitId = 0;
};
