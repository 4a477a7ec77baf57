/*
 * Implements a montage clip, which places a range of a media source on a track, and the list of
 * such clips. A clip refers to its media through a uid in the montage's media file entries;
 * RestoreState looks the uid up there, so those entries must be present before clips are read.
 * CloneInto takes a counted use of an entry in the target montage, and DeleteSelf gives a clip's
 * use back. Clip ids come from one counter shared by all montages, which reading a clip raises
 * past stored ids. Changes of selection keep the montage's cached counts in step or mark them
 * stale.
 */
#include "source/montage/TClip.h"

#include "source/montage/ClipOperations.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageRenderMeasuring.h"
#include "source/montage/TMontage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TCriticalSection.h"
#include "source/documents/SequencerProjectInfo.h"
#include "source/documents/TWave.h"
#include "source/documents/base/SampleRangeStreams.h"
#include "source/documents/base/TAbstractMedia.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
std::atomic<int32_t> g_lastClipId{0};

// Wraps back to 1 rather than run past the bound (a negative id or -1 means "none").
int32_t Next(std::atomic<int32_t>& counter)
{
  // A failed exchange reloads last, so next is worked out again from the value another thread
  // left. After 7 comes 8; after kMaxId comes 1.
  int32_t last = counter.load();
  int32_t next = 0;
  do
    next = last >= TClip::kMaxId ? 1 : last + 1;
  while (!counter.compare_exchange_weak(last, next));
  return next;
}

void Raise(std::atomic<int32_t>& counter, int32_t value)
{
  // The counter only goes up: with 5 in it, a stored id of 9 makes it 9 and the next new id is 10,
  // while a stored 3 changes nothing. The loop also ends when another thread has raised it far
  // enough.
  int32_t last = counter.load();
  while (last < value && !counter.compare_exchange_weak(last, value))
  {
  }
}

bool UsableId(int32_t value)
{
  return value >= 1 && value <= TClip::kMaxId;
}

// A 32-bit pair of an old stream: in binary two 32-bit values, in XML "a,b".
bool ReadOldRange(TTaggedInputStream& stream, char const* tag, frame_t& start, frame_t& end)
{
  // Serves as the mark for "not found". It differs from the empty range (0, -1) used elsewhere, so
  // a stored empty range still counts as found.
  TSampleRange const none(0, -2);
  TSampleRange const wide = ReadSampleRange(stream, none, tag);
  if (wide != none)
  {
    start = wide.first;
    end = wide.second;
    return true;
  }
  // Two 32-bit values take exactly 8 bytes. Another size is refused, which also keeps the copy
  // below from reading past the data.
  if (stream.GetBinarySize(tag) != 8)
    return false;
  QByteArray const bytes = stream.GetBinary(QByteArray(), tag);
  int32_t values[2];
  std::memcpy(values, bytes.constData(), sizeof values);
  start = values[0];
  end = values[1];
  return true;
}
} // namespace

TClip::TClip(TMontage* montage) : TDspUnit(0), m_montage(montage) {}

// The base of the copying routes: it draws a new id and clones the media data, so each clip
// deletes its own. Media, media uid and sibling id are not taken over, because whether the copy
// may use them depends on its montage; the callers fill them in.
TClip::TClip(TClip const& other, bool keepGroup)
    : TListElement(other), TDspUnit(other), m_start(other.m_start), m_end(other.m_end),
      m_sourceStart(other.m_sourceStart), m_sourceEnd(other.m_sourceEnd), m_channelMask(other.m_channelMask),
      m_channelCount(other.m_channelCount), m_track(other.m_track), m_mediaType(other.m_mediaType),
      m_uid(NextClipId()), m_montage(other.m_montage), m_color(other.m_color), m_flags(other.m_flags),
      m_gapMs(other.m_gapMs), m_state(other.m_state), m_group(keepGroup ? other.m_group : 0),
      m_name(other.m_name), m_comment(other.m_comment), m_gain(other.m_gain), m_panValue(other.m_panValue),
      m_panMode(other.m_panMode), m_cuePoint(other.m_cuePoint), m_manualFadeIn(other.m_manualFadeIn),
      m_manualFadeOut(other.m_manualFadeOut), m_manualRangeStart(other.m_manualRangeStart),
      m_manualRangeEnd(other.m_manualRangeEnd), m_inPass(other.m_inPass),
      m_pluginsActive(other.m_pluginsActive), m_marks(other.m_marks | 8),
      m_mediaData(other.m_mediaData ? other.m_mediaData->CreateClone(nullptr) : nullptr),
      m_fileList(other.m_fileList), m_envelopes(other.m_envelopes), m_storedMediaData(other.m_storedMediaData)
{
}

// A true copy with the same id, unlike the clones. The constructor it delegates to still draws an
// id, so the counter moves on by one although that id is then replaced.
TClip::TClip(TClip const& other) : TClip(other, true)
{
  m_uid = other.m_uid;
  m_siblingUid = other.m_siblingUid;
  m_media = other.m_media;
  m_mediaUid = other.m_mediaUid;
  m_marks = other.m_marks;
  m_wholeMedia = other.m_wholeMedia;
  m_savedSelected = other.m_savedSelected;
  m_groupMark = other.m_groupMark;
  m_pickable = other.m_pickable;
}

TClip::~TClip()
{
  if (m_mediaData)
    m_mediaData->DeleteSelf();
}

// Mode 0 orders by id, mode 2 by start and then by track, other modes by track alone. The starts
// are compared and not subtracted, because a frame difference may not fit an int.
int TClip::Compare(TObject const& other, long mode) const
{
  TClip const& clip = static_cast<TClip const&>(other);
  if (mode == 0)
    return m_uid - clip.m_uid;
  if (mode == 2 && m_start != clip.m_start)
    return m_start < clip.m_start ? -1 : 1;
  return m_track - clip.m_track;
}

// The clone belongs to no montage and no group. It keeps the media and its uid without taking a
// counted use, and as its montage is null, DeleteSelf gives none back.
TObject* TClip::CreateClone(void*) const
{
  auto* copy = new TClip(*this, false);
  copy->m_montage = nullptr;
  copy->m_media = m_media;
  copy->m_mediaUid = m_mediaUid;
  return copy;
}

TClip* TClip::CloneInto(TMontage* target, bool keepGroup, QHash<QString, QString> const* nameMap) const
{
  auto* copy = new TClip(*this, keepGroup);
  copy->m_montage = target;
  if (!target)
  {
    copy->m_media = m_media;
    copy->m_mediaUid = m_mediaUid;
    return copy;
  }
  TMediaFileEntry const* entry = nullptr;
  if (m_montage && m_mediaUid != 0)
    for (TMediaFileEntry const* held : m_montage->GetMediaFiles())
      if (held->m_reference.m_uid == m_mediaUid)
        entry = held;
  if (!entry || !entry->m_reference.HasSource())
  {
    copy->m_media = m_media;
    return copy;
  }
  // Works on a copy, so a new file name does not change the entry of the source montage.
  TMediaReference reference(entry->m_reference);
  if (nameMap && reference.IsPlaceholderName())
  {
    reference.SetFileName(nameMap->value(reference.GetFileName().qString()));
    // The media held belongs to the old name and must not go along under the new one.
    reference.SetMedia(nullptr);
  }
  // One counted use of the target's entry, as reading a clip takes one.
  target->RegisterMediaReference(reference);
  // Uid and media are read from the reference only after it was registered, so what the target
  // sets in it is what the copy gets.
  copy->m_mediaUid = reference.m_uid;
  copy->m_media = reference.GetMedia();
  if (copy->m_media && copy->m_mediaUid != 0)
  {
    // The copy already holds its use of the entry: a failing media gives it back.
    try
    {
      copy->m_media->AddUser(target);
    }
    catch (...)
    {
      // DeleteSelf releases the use through the copy's montage and media uid, which is why both
      // are set before AddUser can throw.
      copy->DeleteSelf();
      throw;
    }
  }
  return copy;
}

void TClip::DeleteSelf()
{
  if (m_montage)
  {
    // The plug-in instances go first, then event 60 is sent while the clip still exists, and the
    // media use is given back last. The lock covers these steps and is released before the clip is
    // deleted.
    TScopedCriticalSection const lock(m_montage->GetCriticalSection());
    m_pluginsActive = false;
    CreatePluginInstances(false);
    m_montage->GetPublisher().SendNotification(60, reinterpret_cast<intptr_t>(this), 0);
    m_montage->ReleaseMediaFile(m_mediaUid, false);
  }
  delete this;
}

QString TClip::GetUnitName(int flags) const
{
  QString name = m_name;
  if ((flags & 1) && m_montage)
    name += QStringLiteral(" [") + m_montage->FormatPosition(m_start) + QStringLiteral("]");
  return name;
}

TDocument* TClip::GetOwnerDocument() const
{
  return m_montage;
}

void TClip::OnSlotEvent(int event, long slotId)
{
  if (m_montage)
    m_montage->GetPublisher().SendNotification(
        event, reinterpret_cast<intptr_t>(static_cast<TDspUnit*>(this)), static_cast<double>(slotId));
  // A slot that lost its plug-in takes its level envelope with it. The chain holds no slots yet, so
  // no slot id names one.
  if (event == 63)
    if (int const index = FindEmptiedSlotIndex(slotId); index >= 0)
      OnEmptiedSlot(index);
}

// Without a montage only the flag is kept; no instances are made or removed and no event is sent.
void TClip::SetPluginsActive(bool active)
{
  m_pluginsActive = active;
  if (!m_montage)
    return;
  CreatePluginInstances(active);
  m_montage->GetPublisher().SendNotification(60, reinterpret_cast<intptr_t>(this), 0);
}

QString TClip::GetDisplayName() const
{
  switch (m_mediaType)
  {
  case 0:
    return m_name;
  case 1:
  case 2:
    return m_media ? m_media->GetMediaTitle(1) : QString();
  default:
    return QCoreApplication::translate("AudioMontage", "Text");
  }
}

bool TClip::HasSequencerProject() const
{
  if (m_mediaType != 0 || !m_media)
    return false;
  // A document that is null or not a wave gives null here, and the answer is then false. The
  // leading colons below are needed because the member function hides the free one of the same
  // name.
  auto* const wave = dynamic_cast<TWave*>(m_media->GetDocument());
  return wave && ::HasSequencerProject(*wave);
}

int32_t TClip::NextClipId()
{
  return Next(g_lastClipId);
}

void TClip::SetSelected(bool selected)
{
  bool const changed = selected != IsSelected();
  m_state = selected ? (m_state | kSelectedState) : (m_state & ~kSelectedState);
  if (!m_montage)
    return;
  // Marked stale even when the selection did not change, and before the early returns, so the
  // first selected clip is looked up again.
  m_montage->m_firstSelectedClipStale = true;
  // Counting again walks every clip: a listed clip's change moves the counts by one instead.
  if (!changed || m_montage->m_selectionCountsStale)
    return;
  // The counts cover listed clips only by steps, so a change on an unlisted clip asks for a full
  // count instead.
  if (!m_listed)
  {
    m_montage->m_selectionCountsStale = true;
    return;
  }
  // Deselecting an audio clip takes counts of 3 selected and 2 selected audio clips to 2 and 1;
  // for another media type the second stays.
  int32_t const step = selected ? 1 : -1;
  m_montage->m_selectedClipCount += step;
  if (m_mediaType == 0)
    m_montage->m_selectedAudioClipCount += step;
}

frame_t TClip::GetMinimumLength() const
{
  // Both ends belong to the range, so 0 to 99 is 100 frames. A clip shorter than the montage's
  // minimum may keep its own length.
  frame_t const length = m_sourceEnd - m_sourceStart + 1;
  return m_montage ? std::min(length, m_montage->GetMinimumClipLength()) : length;
}

frame_t TClip::GetDfmInSamples() const
{
  if (!m_montage)
    return 0;
  // Flag 0x400 makes the clip use its own m_gapMs instead of the montage's value: 100 ms at 48000
  // Hz gives 4800 samples.
  if ((m_flags & 0x400) == 0)
    return m_montage->GetDfmInSamples();
  return static_cast<frame_t>(std::llround(m_gapMs * double(m_montage->m_sampleRate) * 0.001));
}

void TClip::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  stream.SetValue(m_uid, "uid");
  stream.SetValue(m_siblingUid, "sid");
  stream.SetValue(m_mediaType, "typ");
  // Live media data wins over the group kept from reading; either way at most one "mda" is
  // written.
  if (m_mediaData)
    m_mediaData->WriteState(stream, 0, "mda", 0);
  else if (!m_storedMediaData.IsEmpty())
  {
    TTaggedOutputStream::TScopedGroup const mediaData(stream, "mda");
    m_storedMediaData.Write(stream);
  }
  stream.SetValue(m_mediaUid, "isi");
  stream.SetValue(static_cast<short>(m_channelMask & 0xffff), "ch");
  WriteSampleRange(stream, {m_sourceStart, m_sourceEnd}, "RangeInSource:rs6");
  WriteSampleRange(stream, {m_start, m_end}, "rm");
  m_envelopes.WriteState(stream, "env");
  {
    // The braces close "nmt" before the next key. Without them "itr" and what follows would land
    // inside this group, where RestoreState does not look for them.
    TTaggedOutputStream::TScopedGroup const manual(stream, "nmt");
    stream.SetValue(static_cast<long long>(m_manualFadeIn), "fi2");
    stream.SetValue(static_cast<long long>(m_manualFadeOut), "fo2");
    WriteSampleRange(stream, {m_manualRangeStart, m_manualRangeEnd}, "rn2");
  }
  stream.SetValue(m_track, "itr");
  stream.SetValue(reinterpret_cast<char16_t const*>(m_name.utf16()), "na8");
  stream.SetValue(m_group, "gi");
  stream.SetValue(reinterpret_cast<char16_t const*>(m_comment.utf16()), "co8");
  stream.SetValue(m_flags, "sfl");
  stream.SetValue(static_cast<long long>(m_cuePoint), "qp1");
  stream.SetValue(m_gapMs, "cec");
  stream.SetValue(m_panMode, "pan");
  stream.SetValue(m_gain, "gai");
  stream.SetValue(m_panValue, "Pva");
  m_fileList.GetList().WriteState(stream, 0, "afi", 0);
  SaveSlots(stream, "laq");
  stream.SetValue(m_bypassAll, "bpa");
  stream.SetValue(m_color, "tn");
  stream.SetValue(m_state, "ofl");
}

bool TClip::RestoreState(TTaggedInputStream& stream, char const* tag, int index, TMontage* montage)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  // A clip read in place while listed must not leave the listing montage's counts and spans
  // behind.
  TMontage* const listing = m_listed ? m_montage : nullptr;
  m_montage = montage;

  // An id outside 1 .. kMaxId would make the shared counter overflow and ids repeat.
  int32_t const uid = stream.GetValue(m_uid, "uid");
  // A missing uid keeps the present id if that is usable; otherwise a new one is drawn.
  m_uid = UsableId(uid) ? uid : NextClipId();
  Raise(g_lastClipId, m_uid);
  int32_t const sibling = stream.GetValue(0, "sid");
  m_siblingUid = UsableId(sibling) ? sibling : 0;
  Raise(g_lastClipId, m_siblingUid);

  m_mediaType = stream.GetValue(0, "typ");
  // No media data object can be built from its group yet: it is kept for the next save.
  m_storedMediaData.Read(stream, "mda");
  // Read from the stream, then translated by the montage before the lookup, since the entry may
  // have another uid than the one stored. Without a matching entry m_media stays null, but the uid
  // is kept.
  m_mediaUid = stream.GetValue(0, "isi");
  int64_t mediaLength = 0;
  m_media = nullptr;
  if (montage)
  {
    m_mediaUid = montage->RemapMediaUid(m_mediaUid);
    if (TMediaFileEntry* entry = montage->FindMediaFileByUid(m_mediaUid))
    {
      m_media = entry->m_reference.GetMedia();
      mediaLength = entry->m_mediaLength;
    }
  }

  // The cast back to unsigned restores a mask whose top bit made the stored short negative. The
  // default 3 has two bits set, hence two channels.
  m_channelMask = static_cast<uint16_t>(stream.GetValue(short(3), "ch"));
  m_channelCount = static_cast<int32_t>(std::bitset<16>(m_channelMask).count());

  // The old key "rs" is tried first; only without it is the current range read, with the values
  // held as defaults.
  if (!ReadOldRange(stream, "rs", m_sourceStart, m_sourceEnd))
  {
    TSampleRange const source = ReadSampleRange(stream, {m_sourceStart, m_sourceEnd}, "RangeInSource:rs6");
    m_sourceStart = source.first;
    m_sourceEnd = source.second;
  }
  TSampleRange const range = ReadSampleRange(stream, {m_start, m_end}, "rm");
  m_start = range.first;
  m_end = range.second;
  if (m_sourceStart < 0)
    m_sourceStart = 0;
  if (m_sourceEnd <= m_sourceStart)
    m_sourceEnd = m_end - m_start;
  // True when the source range spans the media exactly: 0 to 999 against a length of 1000. A
  // length of 0, also used when no entry was found, never counts as whole.
  m_wholeMedia = mediaLength != 0 && mediaLength == m_sourceEnd - m_sourceStart + 1;
  m_envelopes.RestoreState(stream, "env");

  // Without a stored "nmt" group the manual range is the source range, so this must come after the
  // source range has been corrected.
  m_manualRangeStart = m_sourceStart;
  m_manualRangeEnd = m_sourceEnd;
  {
    TTaggedInputStream::TScopedGroup const manual(stream, "nmt");
    if (manual.Exists())
    {
      frame_t start = 0;
      frame_t end = -1;
      // The form of the range also decides which fade keys are read: "fin" and "fou" go with the
      // old pair, "fi2" and "fo2" with the current one.
      if (ReadOldRange(stream, "ran", start, end))
      {
        m_manualFadeIn = stream.GetValue(0, "fin");
        m_manualFadeOut = stream.GetValue(0, "fou");
      }
      else
      {
        m_manualFadeIn = stream.GetValue(0LL, "fi2");
        m_manualFadeOut = stream.GetValue(0LL, "fo2");
        TSampleRange const manualRange = ReadSampleRange(stream, {0, -1}, "rn2");
        start = manualRange.first;
        end = manualRange.second;
      }
      m_manualRangeStart = start;
      m_manualRangeEnd = end;
    }
  }

  // The montage grows its track list to the clip's track: a damaged index must not make it huge.
  m_track = std::clamp(stream.GetValue(0, "itr"), 0, kMaxTrack);
  m_name = stream.GetValue(u"", "na8", "nam", 0).qString();
  int32_t const groupId = stream.GetValue(0, "gi");
  m_group = UsableId(groupId) ? groupId : 0;
  m_comment = stream.GetValue(u"", "co8", "com", 0).qString();

  m_flags = stream.GetValue(3, "sfl");
  // INT_MIN stands for a missing key, so that 0 and ordinary negative cue points in the old form
  // are still accepted.
  int32_t const oldCue = stream.GetValue(INT_MIN, "qpt");
  if (oldCue != INT_MIN)
    m_cuePoint = oldCue;
  else
    m_cuePoint = stream.GetValue(0LL, "qp1");
  m_gapMs = stream.GetValue(m_gapMs, "cec");
  m_panMode = stream.GetValue(1, "pan");
  m_gain = stream.GetValue(1.0f, "gai");
  m_panValue = stream.GetValue(m_panValue, "Pva");
  TMontageLoadContext* const plugins = montage ? montage->GetPluginLoadContext() : nullptr;
  // Set after the name was read and before LoadSlots, so the plug-ins are loaded with this clip's
  // kind and name.
  if (plugins)
  {
    plugins->unitKind = GetUnitKind();
    plugins->ownerName = GetUnitName(0);
  }
  // Has to be taken before LoadSlots fills the chain, as it decides below whether the level
  // envelopes are renumbered or only cut off at the end.
  bool const chainWasEmpty = m_slots.empty();
  std::vector<int> storedSlots;
  LoadSlots(stream, "laq", plugins, &storedSlots);
  m_bypassAll = stream.GetValue(m_bypassAll, "bpa");
  m_fileList.GetList().RestoreState(stream, 0, "afi", 0);
  // The chain read holds every stored slot that names a plug-in, those waiting for it too: a level
  // envelope follows its slot when empty slots before it were not kept, and one of a slot not read
  // has nothing to act on.
  if (m_envelopes.Count() >= 2)
  {
    if (chainWasEmpty)
      m_envelopes.RenumberEffectLevels(storedSlots);
    else
      m_envelopes.RemoveEffectLevelsFrom(int32_t(m_slots.size()));
  }
  TakeLoneFirstChannelLevel();
  EnsureLevelEnvelope(false, true);

  // These flags tie the cue point to a fade and override the value read above; 0x010 wins if both
  // are set. With a source range of 0 to 999 and a manual fade-out of 100, flag 0x020 puts it at
  // 899.
  if (m_flags & 0x010)
    m_cuePoint = m_manualFadeIn;
  else if (m_flags & 0x020)
    m_cuePoint = m_sourceEnd - m_sourceStart - m_manualFadeOut;
  m_color = stream.GetValue(0, "tn");
  m_state = stream.GetValue(0, "ofl");
  if (listing)
  {
    // m_state was written directly and not through SetSelected, and the media type may have
    // changed too, so stepping the counts is not enough.
    listing->m_selectionCountsStale = true;
    // Done last, once the new start, end and track are in place.
    listing->RefreshClipSpans();
  }
  return true;
}

void TClip::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  WriteState(stream, tag, index);
}

bool TClip::RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index)
{
  // The context is read as a montage pointer, the form in which TClipList::RestoreState hands its
  // montage to the list.
  return RestoreState(stream, tag, index, reinterpret_cast<TMontage*>(context));
}

// TClipList

namespace
{
// The factory given to the list for new items. It passes the context on as the montage, and the
// clip starts with a default state.
TObject* MakeClip(long context, int, char const*)
{
  return new TClip(reinterpret_cast<TMontage*>(context));
}
} // namespace

TClipList::TClipList() : TFlexList<TClip>(EAutoDeleteItems, &MakeClip) {}

TClipList::TClipList(TClipList const& other) : TFlexList<TClip>(other) {}

void TClipList::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  GetList().WriteState(stream, 0, tag, index);
}

bool TClipList::RestoreState(TTaggedInputStream& stream, TMontage* montage, char const* tag, int index)
{
  return GetList().RestoreState(stream, reinterpret_cast<long>(montage), tag, index);
}
