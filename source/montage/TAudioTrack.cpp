/*
 * Holds one montage track: its copying, its stored form and the rules for changing mute, solo,
 * lock and folding. Setters store the new value first and then notify the owning montage; mute
 * also takes the montage lock and has an active streamer prepare again, while solo is left to the
 * montage. WriteState and RestoreState use the same keys, and the plug-in slots are read after the
 * name because the load context carries that name. A track without an owner still works but
 * notifies nobody.
 */
#include "source/montage/TAudioTrack.h"

#include "source/montage/MontageStreamer.h"
#include "source/montage/TMontage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TSamplePattern.h"

#include <QCoreApplication>

namespace
{
QString OutputTrackName()
{
  return QCoreApplication::translate("TAudioTrack", "Montage Output");
}

// One key per track channel, with the routing entry as the index: the second output of channel 0
// is "o0" at index 1.
char const* const kDispatchingKeys[2] = {"o0", "o1"};
} // namespace

TAudioTrack::TAudioTrack(TMontage* owner, int32_t kind)
    : TDspUnit(kind), TChannelSet(2, 0, 0, TChannelSet::TypeForCount(2)), m_owner(owner),
      m_name(kind == kOutputUnit ? OutputTrackName() : QString())
{
}

TAudioTrack::TAudioTrack(TMontage* owner, int32_t index, int32_t channelCount, int32_t trackType,
                         int32_t const (&dispatching)[2][2])
    : TDspUnit(kTrackUnit), TChannelSet(channelCount, 0, 0, TChannelSet::TypeForCount(channelCount)),
      m_owner(owner), m_trackType(trackType), m_heightDivisor(trackType == 1 || trackType == 3 ? 2 : 1),
      m_index(index)
{
  for (int c = 0; c < 2; ++c)
    for (int o = 0; o < 2; ++o)
      m_dispatching[c][o] = dispatching[c][o];
}

// The members are copied by operator=, which lists them by hand. A new member has to be added
// there, or copies silently keep its default.
TAudioTrack::TAudioTrack(TAudioTrack const& other) : TDspUnit(other), TChannelSet(other)
{
  *this = other;
}

TAudioTrack& TAudioTrack::operator=(TAudioTrack const& other)
{
  if (this == &other)
    return *this;
  TDspUnit::operator=(other);
  TChannelSet::operator=(other);
  m_owner = other.m_owner;
  m_name = other.m_name;
  m_trackType = other.m_trackType;
  m_color = other.m_color;
  m_heightDivisor = other.m_heightDivisor;
  m_folded = other.m_folded;
  m_locked = other.m_locked;
  m_muteBeforeSolo = other.m_muteBeforeSolo;
  m_solo = other.m_solo;
  m_timeSelectionChannels = other.m_timeSelectionChannels;
  for (int c = 0; c < 2; ++c)
    for (int o = 0; o < 2; ++o)
      m_dispatching[c][o] = other.m_dispatching[c][o];
  m_index = other.m_index;
  m_mode = other.m_mode;
  m_midSideLink = other.m_midSideLink;
  m_effectiveMode = other.m_effectiveMode;
  m_mixingLevel = other.m_mixingLevel;
  m_muted = other.m_muted;
  // std::atomic cannot be copied, so each gain is loaded and stored on its own; a renderer reading
  // meanwhile may see one new and one old gain.
  for (int c = 0; c < 2; ++c)
    SetGain(c, other.GetGain(c));
  return *this;
}

TAudioTrack::~TAudioTrack() = default;

QString TAudioTrack::GetUnitName(int flags) const
{
  QString const name = m_name.trimmed();
  if (!name.isEmpty() || IsOutputTrack())
    return name;
  // With m_index 2 and no name this gives "#3", or "Track #3" in English when flag 2 is set.
  QString const number = "#" + QString::number(m_index + 1);
  if (flags & 2)
    return QCoreApplication::translate("TAudioTrack", "Track") + ' ' + number;
  return number;
}

TDocument* TAudioTrack::GetOwnerDocument() const
{
  return m_owner;
}

void TAudioTrack::OnSlotEvent(int event, long value)
{
  if (m_owner)
    m_owner->SendNotification(event, reinterpret_cast<intptr_t>(this), static_cast<double>(value));
}

void TAudioTrack::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  TSamplePattern::SaveChannelSet(*this, stream);
  stream.SetValue(reinterpret_cast<char16_t const*>(m_name.utf16()), "na8");
  for (int c = 0; c < 2; ++c)
    for (int o = 0; o < 2; ++o)
      stream.SetValue(m_dispatching[c][o], kDispatchingKeys[c], o);
  stream.SetValue(m_mode, "mod");
  for (int c = 0; c < 2; ++c)
    stream.SetValue(GetGain(c), "gai", c);
  stream.SetValue(m_midSideLink, "mst");
  stream.SetValue(static_cast<char>(m_timeSelectionChannels), "sch");
  stream.SetValue(m_heightDivisor, "hre");
  stream.SetValue(m_folded, "fol");
  stream.SetValue(m_locked, "lok");
  stream.SetValue(m_muted, "mut");
  stream.SetValue(m_muteBeforeSolo, "mbs");
  stream.SetValue(m_color, "col");
  stream.SetValue(m_trackType, "trt");
  SaveSlots(stream, "laq");
  stream.SetValue(m_bypassAll, "bpa");
}

bool TAudioTrack::RestoreState(TTaggedInputStream& stream, char const* tag, int index, TMontage* owner)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  m_owner = owner;
  TSamplePattern::LoadChannelSet(*this, stream);
  m_name = stream.GetValue(u"", "na8", "nam", 0).qString();
  // The stored name of the output track is dropped in favour of the current translation, so it
  // follows the user's language and not that of the saved file.
  if (IsOutputTrack())
    m_name = OutputTrackName();
  else if (m_name.isEmpty())
    m_name = DefaultName(index + 1);
  for (int c = 0; c < 2; ++c)
    for (int o = 0; o < 2; ++o)
      m_dispatching[c][o] = stream.GetValue(m_dispatching[c][o], kDispatchingKeys[c], o);
  m_mode = stream.GetValue(m_mode, "mod");
  for (int c = 0; c < 2; ++c)
    SetGain(c, stream.GetValue(GetGain(c), "gai", c));
  m_midSideLink = stream.GetValue(m_midSideLink, "mst");
  // Falls back to 0 and not to the value held, so a track read in place loses its old channel
  // selection when the key is missing. "mbs" and "col" are reset in the same way, whereas "fol",
  // "lok" and "mut" keep what is held.
  m_timeSelectionChannels = static_cast<uint8_t>(stream.GetValue(char(0), "sch"));
  // The track area divides by it: a damaged value keeps the one held.
  int32_t const divisor = stream.GetValue(m_heightDivisor, "hre");
  if (divisor >= 1)
    m_heightDivisor = divisor;
  m_folded = stream.GetValue(m_folded, "fol");
  m_locked = stream.GetValue(m_locked, "lok");
  m_muted = stream.GetValue(m_muted, "mut");
  m_muteBeforeSolo = stream.GetValue(false, "mbs");
  m_color = stream.GetValue(0, "col");
  m_trackType = stream.GetValue(m_trackType, "trt");
  TMontageLoadContext* const plugins = owner ? owner->GetPluginLoadContext() : nullptr;
  if (plugins)
  {
    // Filled in before LoadSlots, which gets this context. The name must have been read by now, or
    // the plug-ins would be loaded under the previous owner name.
    plugins->unitKind = GetUnitKind();
    plugins->ownerName = GetUnitName(0);
  }
  LoadSlots(stream, "laq", plugins);
  m_bypassAll = stream.GetValue(m_bypassAll, "bpa");
  return true;
}

// ---- track rules ----

namespace
{
constexpr int kTrackFolded = 9;
constexpr int kTrackLocked = 10;
constexpr int kTrackMuted = 11;
} // namespace

bool TAudioTrack::SetMute(bool mute, bool notify)
{
  if (m_trackType != 0 || m_muted == mute)
    return false;
  if (m_owner)
  {
    // The flag and the streamer's new preparation share one lock, so code holding that lock never
    // finds the new mute state with a streamer still prepared for the old one.
    TScopedCriticalSection const lock(m_owner->GetCriticalSection());
    m_muted = mute;
    // A stream under way takes the track's clips in or out from its next block.
    if (TMontageStreamer* streamer = m_owner->GetActiveStreamer())
      streamer->Reprepare();
  }
  else
    m_muted = mute;
  // Sent after the lock is released, so receivers do not run inside this lock scope.
  if (notify && m_owner)
    m_owner->SendNotification(kTrackMuted, m_index);
  return true;
}

void TAudioTrack::SetSolo(bool on)
{
  // Switching off passes null and not this track, so nothing here checks which track is soloed.
  // m_solo is not changed here either.
  if (m_trackType == 0 && m_owner)
    m_owner->SoloTrack(on ? this : nullptr);
}

void TAudioTrack::SetLocked(bool locked)
{
  if (m_locked == locked)
    return;
  // Stored before the event is sent, so a receiver that reads the track finds the new state.
  m_locked = locked;
  if (m_owner)
    m_owner->SendNotification(kTrackLocked, m_index);
}

void TAudioTrack::SetFolded(bool folded)
{
  if (m_folded == folded)
    return;
  m_folded = folded;
  if (m_owner)
    m_owner->SendNotification(kTrackFolded, m_index);
}

int32_t TAudioTrack::GetDispatch(int channel, int entry) const
{
  // The masks keep both indexes within the table, so channel 2 reads as channel 0. With the
  // default routing, channel 1 gives 1 for entry 0 and -1 for entry 1.
  int32_t const output = m_dispatching[channel & 1][entry & 1];
  return output < 0 ? -1 : output;
}
