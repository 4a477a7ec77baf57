/*
 * Keeps a chain of plug-in slots and moves it between copies, running instances and tagged
 * streams. SaveSlots writes a section per slot through WriteState; LoadSlots reads them back
 * through RestoreState and ReadKeys, which also collect or replace plug-ins the engine does not
 * know. CreateInstance turns a stored slot into a running TMontageVstPlugin and hands it the
 * stored preset. From then on saving and copying ask the instance for its state first and fall
 * back to the preset. Copied slots share one instance, and ids come from two process-wide
 * counters.
 */
#include "source/vst/TDspUnit.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/Trace.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/vst/VSTWrapper.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

TPluginRef const g_removePluginSlotRef = TPluginRef::Create(
    QStringLiteral("Remove plug-in slot"), 5, QByteArrayLiteral("{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"));

namespace
{
std::atomic<int32_t> g_lastSlotId{0};
std::atomic<int32_t> g_lastUnitId{0};

// Needed where a slot keeps an id it did not draw from the counter, as in CopySlots: the counter
// is lifted to at least that id, so that no later slot gets it again. With the counter at 5, id 9
// lifts it to 9 and the next new slot is 10, while id 3 leaves it at 5.
void RaiseSlotCounter(int32_t id)
{
  int32_t seen = g_lastSlotId.load();
  // A failed exchange reloads seen, so the loop also ends when another thread has already brought
  // the counter up to id.
  while (seen < id && !g_lastSlotId.compare_exchange_weak(seen, id))
  {
  }
}

// The modes the streamer knows: an insert and three mixes.
constexpr int32_t kLastRouting = 3;
// Channel processing: all channels, one of two, or the mid/side pair.
constexpr int32_t kLastChannelProcessing = 4;

bool IsRegistered(QByteArray const& key)
{
  return g_audioEngine && g_audioEngine->FindRegistered(key, nullptr);
}

TPluginRef ResolveStoredRef(QByteArray const& key, QString const& name, int kind, QByteArray const& id)
{
  // Without an engine the reference is built from the stored fields alone, and the key is attached
  // only when it is not empty.
  if (g_audioEngine)
    return g_audioEngine->ResolveStoredRef(key, name, kind, id);
  TPluginRef const ref = TPluginRef::Create(name, kind, id);
  return key.isEmpty() ? ref : ref.WithKey(key);
}

// The title a slot stores: a shell member's vendor before its name.
QString StoredTitle(TPluginRef const& ref)
{
  return g_audioEngine ? g_audioEngine->GetPluginDisplayName(ref) : ref.GetName();
}

// The values a slot section may hold; anything else marks the section damaged.
class TDamagedSlot : public std::runtime_error
{
public:
  TDamagedSlot() : std::runtime_error("damaged plug-in slot") {}
};

// Both ends are allowed: with last 3, the values 0 to 3 pass, while -1 and 4 throw. RestoreState
// catches the exception and keeps the section as stored.
void CheckRange(int32_t value, int32_t last)
{
  if (value < 0 || value > last)
    throw TDamagedSlot();
}
} // namespace

// ---- TSlotPreset ----

bool TSlotPreset::operator==(TSlotPreset const& other) const
{
  return isValid && other.isValid && name == other.name && isChunk == other.isChunk &&
         bankCode == other.bankCode && data == other.data;
}

void TSlotPreset::Clear()
{
  isValid = false;
  data.clear();
  name.clear();
}

// ---- TPluginSlot ----

TPluginSlot::TPluginSlot() : uniqueId(++g_lastSlotId) {}

// The instance is shared, not duplicated, so both slots drive the same running plug-in. The editor
// and notConnectable start at their defaults.
TPluginSlot::TPluginSlot(TPluginSlot const& other)
    : pluginRef(other.pluginRef), windowGeometry(other.windowGeometry), preset(other.preset),
      tail(other.tail), level(other.level), mixMode(other.mixMode), uniqueId(++g_lastSlotId),
      channelProcessing(other.channelProcessing), bypass(other.bypass), missing(other.missing),
      switchedOff(other.switchedOff), instance(other.instance), storedSlot(other.storedSlot)
{
}

TPluginSlot& TPluginSlot::operator=(TPluginSlot const& other)
{
  // ClearPlugin would wipe the source of a self-assignment before it is copied.
  if (this == &other)
    return *this;
  ClearPlugin();
  pluginRef = other.pluginRef;
  windowGeometry = other.windowGeometry;
  preset = other.preset;
  tail = other.tail;
  level = other.level;
  mixMode = other.mixMode;
  channelProcessing = other.channelProcessing;
  bypass = other.bypass;
  missing = other.missing;
  switchedOff = other.switchedOff;
  notConnectable = false;
  instance = other.instance;
  storedSlot = other.storedSlot;
  return *this;
}

TPluginSlot::~TPluginSlot() = default;

void TPluginSlot::ClearPlugin()
{
  // The editor is torn down before the instance is released. The instance itself ends only when no
  // other copy of the slot holds it.
  if (editor)
    editor->_DestroyUi(false, true);
  editor.clear();
  instance.reset();
  pluginRef = TPluginRef();
  tail = 0;
  preset.Clear();
  missing = false;
  storedSlot.Clear();
}

int TPluginSlot::GetDifferences(TPluginSlot const& other) const
{
  int flags = 0;
  // The preset counts only while this slot's reference has a name. A different key together with a
  // different level gives 3; a changed level with equal valid presets gives 2.
  if (pluginRef.GetKey() != other.pluginRef.GetKey() ||
      (!pluginRef.GetName().isEmpty() && preset != other.preset))
    flags |= 1;
  // An unordered comparison (a NaN level) counts as a difference.
  if (!(level == other.level) || bypass != other.bypass || mixMode != other.mixMode || tail != other.tail ||
      channelProcessing != other.channelProcessing)
    flags |= 2;
  return flags;
}

bool TPluginSlot::CreateInstance(int uiContext, QStringList* missingNames)
{
  if (instance)
    return true;
  if (pluginRef.IsEmpty())
    return false;
  TPlugin* made = nullptr;
  // A slot read from a damaged section is not opened: its record is not what the plug-in expects.
  if (g_audioEngine && storedSlot.IsEmpty())
  {
    // Whatever the engine throws ends as a missing slot, so one failing plug-in does not stop the
    // rest of the chain from opening.
    try
    {
      made = g_audioEngine->CreatePlugIn(pluginRef, nullptr, nullptr, nullptr, nullptr, channelProcessing,
                                         2048, uiContext);
    }
    catch (...)
    {
      made = nullptr;
    }
  }
  if (!made || !made->element)
  {
    missing = true;
    if (missingNames)
      missingNames->append(pluginRef.GetName());
    return false;
  }
  // From here the element has an owner, so it is released on each way out until the instance takes
  // it over.
  std::unique_ptr<TAbstractAudioQueueElement> element(made->element);
  int inputs = 2;
  int outputs = 2;
  if (auto const* wrapper = dynamic_cast<VSTWrapper const*>(element.get()))
  {
    inputs = wrapper->PluginInputs();
    outputs = wrapper->PluginOutputs();
  }
  auto const kind = pluginRef.GetKind() == 7 ? TMontageVstPlugin::EVst2 : TMontageVstPlugin::EVst3;
  instance = std::make_shared<TMontageVstPlugin>(kind, pluginRef.GetName(), std::move(element), inputs,
                                                 outputs, true, tail);
  // The constructor has looked up the plug-in's shell by now, and ApplyPreset does nothing without
  // one.
  if (preset.isValid)
    instance->ApplyPreset(preset);
  notConnectable = false;
  missing = false;
  return true;
}

void TPluginSlot::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  if (!storedSlot.IsEmpty())
  {
    // The section goes out whole and nothing else is written, since most fields of such a slot
    // hold defaults rather than what was stored.
    storedSlot.Write(stream);
    return;
  }
  stream.SetValue(pluginRef.GetKey().constData(), "uid");
  stream.SetValue(StoredTitle(pluginRef), "tit");
  stream.SetValue(int(pluginRef.GetKind()), "typ");
  stream.SetValue(pluginRef.GetId().constData(), "id3");
  // A running plug-in's own state, so that the user's edits in its editor are saved.
  TSlotPreset written = preset;
  // CaptureState changes written only when it succeeds, so after a failure written is still the
  // stored preset.
  if (instance && !instance->CaptureState(written))
    Trace(EMsgError,
          "Plug-in slot %d: the state of the running plug-in could not be read; the stored state is "
          "saved",
          int(uniqueId));
  {
    TTaggedOutputStream::TScopedGroup const pre(stream, "pre");
    stream.SetValue(reinterpret_cast<char16_t const*>(written.name.utf16()), "na8");
    stream.SetValue(written.isChunk, "chu");
    stream.SetValue(int(written.bankCode), "Bkc");
    stream.SetValue(written.isValid, "val");
    if (!written.data.isEmpty())
      stream.SetBinary(written.data.constData(), written.data.size(), "dat");
  }
  stream.SetValue(bypass, "byp");
  stream.SetValue(int(channelProcessing), "cpm");
  stream.SetValue(int(mixMode), "bus");
  stream.SetValue(level, "per");
  stream.SetValue(int(tail), "tai");
  stream.SetBinary(windowGeometry.constData(), windowGeometry.size(), "geo");
}

bool TPluginSlot::RestoreState(TTaggedInputStream& stream, TMontageLoadContext& context, char const* tag,
                               int index)
{
  // Everything is read into a separate slot and moved over at the end, so this slot is unchanged
  // when the section is absent. The move takes the uniqueId along, which is why it is set on the
  // new slot first.
  TPluginSlot read;
  read.uniqueId = uniqueId;
  bool damaged = false;
  {
    // The group has to be closed before storedSlot.Read below, which is given the same tag and
    // index from outside the section.
    TTaggedInputStream::TScopedGroup const group(stream, tag, index);
    if (!group.Exists())
      return false;
    try
    {
      read.ReadKeys(stream, context);
    }
    catch (...)
    {
      damaged = true;
    }
  }
  if (damaged)
  {
    // Kept as it was stored: the next save writes the same bytes.
    TPluginSlot kept;
    kept.uniqueId = uniqueId;
    kept.missing = true;
    // A reference resolved before the damage is kept, so that the slot can still be named; it
    // stays empty when the first keys already failed.
    kept.pluginRef = read.pluginRef;
    try
    {
      kept.storedSlot.Read(stream, tag, index);
    }
    catch (...)
    {
      // A stream too damaged to keep the section: the slot cannot be kept either.
      return false;
    }
    *this = std::move(kept);
    return true;
  }
  *this = std::move(read);
  return true;
}

void TPluginSlot::ReadKeys(TTaggedInputStream& stream, TMontageLoadContext& context)
{
  QByteArray const key = stream.GetValueBS(QByteArray(), "uid");
  QString const name = stream.GetValue(QString(), "tit");
  QByteArray id = stream.GetValueBS(QByteArray(), "id3");
  // A numeric id serves only when there is no textual one: 1234 becomes the text "1234", and 0
  // means none.
  if (id.isEmpty())
    if (int const oldId = stream.GetValue(0, "id"); oldId != 0)
      id = QByteArray::number(oldId);
  int const kind = stream.GetValue(0, "typ");
  pluginRef = ResolveStoredRef(key, name, kind, id);

  bool readPreset = true;
  if (!key.isEmpty() && !IsRegistered(key))
  {
    if (context.remappingMode)
    {
      auto const found = context.remapping.constFind(key);
      // No entry, or an empty one, means that no replacement was chosen; the slot then keeps its
      // reference and its preset is read as usual.
      if (found != context.remapping.constEnd() && !found->IsEmpty())
      {
        pluginRef = *found == g_removePluginSlotRef ? TPluginRef() : *found;
        // The stored state belongs to the missing plug-in, so a replacement starts without it.
        preset.Clear();
        readPreset = false;
      }
    }
    else
    {
      // Kinds 0, 1 and 2 give 4, 5 and 6; a value outside is clamped first, so 7 also gives 6.
      int const usageKind = 4 + std::clamp(context.unitKind, 0, 2);
      context.usage[key].append({pluginRef, usageKind, context.ownerName});
      context.remapping.insert(key, TPluginRef());
    }
  }
  if (readPreset)
  {
    TTaggedInputStream::TScopedGroup const pre(stream, "pre");
    if (pre.Exists())
    {
      preset.name = stream.GetValue(u"", "na8", "nam", 0).qString();
      preset.isChunk = stream.GetValue(preset.isChunk, "chu");
      preset.isValid = stream.GetValue(preset.isValid, "val");
      preset.bankCode = stream.GetValue(0, "Bkc");
      if (preset.bankCode < 0)
        throw TDamagedSlot();
      if (int const size = stream.GetBinarySize("dat"); size > 0)
      {
        preset.data = stream.GetBinary(QByteArray(), "dat");
        // A size the stream could not give is a damaged record, not a shorter state.
        if (preset.data.size() != size)
          throw TDamagedSlot();
      }
    }
  }
  bypass = stream.GetValue(bypass, "byp");
  channelProcessing = stream.GetValue(channelProcessing, "cpm");
  CheckRange(channelProcessing, kLastChannelProcessing);
  mixMode = stream.GetValue(mixMode, "bus");
  CheckRange(mixMode, kLastRouting);
  level = stream.GetValue(level, "per");
  // NaN and the infinities count as damage; other levels pass, negative ones too.
  if (!std::isfinite(level))
    throw TDamagedSlot();
  tail = stream.GetValue(tail, "tai");
  if (tail < 0)
    throw TDamagedSlot();
  if (context.platform == 2)
    windowGeometry = stream.GetBinary(QByteArray(), "geo");
}

// ---- TDspUnit ----

TDspUnit::TDspUnit(int32_t kind) : m_unitKind(kind), m_unitId(++g_lastUnitId) {}

TDspUnit::TDspUnit(TDspUnit const& other)
    : m_bypassAll(other.m_bypassAll), m_unitKind(other.m_unitKind), m_unitId(++g_lastUnitId)
{
  CopySlots(other.m_slots);
}

TDspUnit& TDspUnit::operator=(TDspUnit const& other)
{
  if (this == &other)
    return *this;
  // CopySlots goes first: it swaps the new chain in as its last step, so if building the copies
  // throws, the unit is still as it was.
  CopySlots(other.m_slots);
  m_effectWindow.clear();
  m_bypassAll = other.m_bypassAll;
  m_unitKind = other.m_unitKind;
  return *this;
}

TDspUnit::~TDspUnit() = default;

void TDspUnit::CopySlots(std::vector<TPluginSlot> const& source)
{
  // The chain is built apart and moved in at the end, so source may even be this unit's own list.
  std::vector<TPluginSlot> copies;
  copies.reserve(source.size());
  for (TPluginSlot const& slot : source)
  {
    copies.emplace_back(slot);
    TPluginSlot& copy = copies.back();
    // The copy constructor drew a fresh id; the source's id replaces it, so that FindSlotById
    // finds the same slot in both units.
    copy.uniqueId = slot.uniqueId;
    RaiseSlotCounter(slot.uniqueId);
    // The copy keeps what the running plug-in holds now, not what was last read.
    if (slot.instance && slot.storedSlot.IsEmpty() && !slot.instance->CaptureState(copy.preset))
      Trace(EMsgError,
            "Plug-in slot %d: the state of the running plug-in could not be read; the copy keeps "
            "the stored state",
            int(slot.uniqueId));
  }
  m_slots = std::move(copies);
}

int TDspUnit::FindSlotById(int32_t uniqueId) const
{
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i].uniqueId == uniqueId)
      return int(i);
  return -1;
}

bool TDspUnit::SetSlot(TPluginSlot const& newSlot, int index)
{
  if (index < 0)
    return false;
  // The gap is filled with empty slots: index 3 on a chain of one adds three.
  while (int(m_slots.size()) < index + 1)
    m_slots.emplace_back();
  TPluginSlot& slot = m_slots[size_t(index)];
  int const differences = slot.GetDifferences(newSlot);
  if (differences == 0)
    return false;
  // Another plug-in replaces the slot as a whole, instance included. With the same key the running
  // instance stays and at most receives the new preset.
  if (slot.pluginRef.GetKey() != newSlot.pluginRef.GetKey())
  {
    slot.ClearPlugin();
    slot = newSlot;
  }
  else if (!newSlot.preset.isValid)
    slot.preset.Clear();
  else if (slot.preset != newSlot.preset)
  {
    slot.preset = newSlot.preset;
    if (slot.instance)
      slot.instance->ApplyPreset(slot.preset);
  }
  slot.level = newSlot.level;
  slot.bypass = newSlot.bypass;
  slot.mixMode = newSlot.mixMode;
  slot.channelProcessing = newSlot.channelProcessing;
  slot.tail = newSlot.tail;
  slot.notConnectable = false;
  return true;
}

void TDspUnit::CreatePluginInstances(bool create, QStringList* missingNames)
{
  if (!GetOwnerDocument())
    return;
  if (create)
    for (TPluginSlot& slot : m_slots)
      if (!slot.pluginRef.IsEmpty())
        slot.CreateInstance(GetPluginUiContext(), missingNames);
  OnSlotEvent(61, 0);
}

bool TDspUnit::InstantiateWithProgress(QStringList* missingNames, TScopedProgressBar* progress,
                                       int64_t& counter)
{
  bool ok = true;
  for (TPluginSlot& slot : m_slots)
  {
    if (slot.pluginRef.IsEmpty())
      continue;
    // The counter belongs to the caller and moves only when a progress bar is given.
    if (progress)
      progress->NotifyProgress(++counter);
    if (!slot.CreateInstance(GetPluginUiContext(), missingNames) && !slot.missing)
      ok = false;
  }
  return ok;
}

void TDspUnit::CloseEditorsExcept(bool canSaveParams, int keptSlot)
{
  for (size_t i = 0; i < m_slots.size(); ++i)
  {
    TPluginSlot& slot = m_slots[i];
    if (slot.pluginRef.IsEmpty() || !slot.editor)
      continue;
    // A keptSlot that matches no index, such as -1, closes them all.
    if (int(i) == keptSlot)
    {
      slot.editor->ShowEditorWindow();
      continue;
    }
    slot.editor->_DestroyUi(canSaveParams, true);
    slot.editor.clear();
  }
}

void TDspUnit::SaveSlots(TTaggedOutputStream& stream, char const* tag) const
{
  if (!HasPlugins())
    return;
  TTaggedOutputStream::TScopedGroup const group(stream, tag);
  TTaggedOutputStream::TScopedGroup const chain(stream, "eff");
  // The size and the indices count empty slots too: a chain of A, empty, B is written with size 3.
  // LoadSlots then appends A and B and puts 0 and 2 into storedIndices.
  stream.SetValue(int(m_slots.size()), "Siz");
  for (size_t i = 0; i < m_slots.size(); ++i)
    m_slots[i].WriteState(stream, "E", int(i));
}

bool TDspUnit::LoadSlots(TTaggedInputStream& stream, char const* tag, TMontageLoadContext* context,
                         std::vector<int>* storedIndices)
{
  // Used only when the caller gives no context; what it collects about missing plug-ins is dropped
  // when the call ends.
  TMontageLoadContext firstPass;
  if (!context)
  {
    firstPass.unitKind = m_unitKind;
    firstPass.ownerName = GetUnitName(0);
    context = &firstPass;
  }
  TTaggedInputStream::TScopedGroup const group(stream, tag);
  if (!group.Exists())
    return false;
  TTaggedInputStream::TScopedGroup const chain(stream, "eff");
  if (!chain.Exists())
    return true;
  int const count = stream.GetValue(0, "Siz");
  // A section that cannot be read ends nothing: it stays in the chain as it was stored.
  for (int i = 0; i < count; ++i)
  {
    TPluginSlot slot;
    // A count larger than the sections written: nothing more is there.
    if (!slot.RestoreState(stream, *context, "E", i))
      break;
    if (slot.IsEmpty())
      continue;
    m_slots.push_back(std::move(slot));
    if (storedIndices)
      storedIndices->push_back(i);
  }
  return true;
}
