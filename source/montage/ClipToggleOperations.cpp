/*
 * Applies property changes to montage clips as steps of the montage's history, from the TMontage
 * starters at the end down to the operations that do the work. The envelope, gain and media steps
 * make their change in Execute, while the mute and crossfade steps find the clips already changed
 * and hold the earlier state. The swap operations then exchange that state with the clips on undo
 * and redo. The media substitution instead keeps old and new values side by side and writes one
 * set or the other. The two lock toggles bypass the history.
 */
#include "source/montage/ClipToggleOperations.h"

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TCriticalSection.h"
#include "source/documents/MontageMediaResize.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>

#include <algorithm>
#include <bitset>
#include <utility>

namespace
{
constexpr int kClipsMovedOrResized = 23;
constexpr int kClipLockToggled = 45;
constexpr int kClipTimeLockToggled = 46;
constexpr int kClipsMuted = 52;
constexpr int kClipGainsChanged = 70;
constexpr int kClipMediaSubstituted = 77;
constexpr int kEnvelopeOrderToggled = 104;

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

long ClipValue(TClip* clip)
{
  return static_cast<long>(reinterpret_cast<intptr_t>(clip));
}

// Exchanges the clip's ranges, envelopes, manual values and cue point with the state's.
void SwapState(TClipResizeEntry& state)
{
  state.SwapWith(*state.m_clip);
}

QString MediaName(TAbstractMedia const* media)
{
  return media ? media->GetMediaTitle(0) : QString();
}

// The file of the montage's media entry of the uid, as the montage resolves it; empty for none.
TFileName FileOf(TMontage const& montage, int32_t uid)
{
  TFileName name;
  for (TMediaFileEntry const* entry : montage.GetMediaFiles())
    if (entry->m_reference.m_uid == uid)
      montage.ResolveMediaFile(entry->m_reference, 0, &name, nullptr, nullptr, nullptr);
  return name;
}

// Looks among the montage's own entries, so Apply gets the media through the entry Execute
// registered. Null when no entry carries the uid.
TAbstractMedia* MediaOf(TMontage const& montage, int32_t uid)
{
  for (TMediaFileEntry const* entry : montage.GetMediaFiles())
    if (entry->m_reference.m_uid == uid)
      return entry->m_reference.GetMedia();
  return nullptr;
}

// The files the clip played before, most recent first, without the current one.
void PutFirst(TFileNameList& list, TFileName const& previous, TFileName const& current)
{
  QList<TFileName> names = QFileNameListFromTFileNameList(list);
  auto const same = [](TFileName const& a, TFileName const& b)
  { return a.qString().compare(b.qString(), Qt::CaseInsensitive) == 0; };
  auto const drop = [&](TFileName const& name)
  {
    // Runs from the back because removeAt moves the later names down; a forward loop would step
    // over the name after a removed one.
    for (int i = names.size() - 1; i >= 0; --i)
      if (same(names[i], name))
        names.removeAt(i);
  };
  // With the list B, C, a change from A to B gives A, C, and the undo from B to A then gives B, C.
  // Dropping the name before prepending it keeps a file from standing in the list twice. An empty
  // name, which FileOf gives for an unknown uid, changes nothing.
  if (!previous.qString().isEmpty())
  {
    drop(previous);
    names.prepend(previous);
  }
  if (!current.qString().isEmpty())
    drop(current);
  QFileNameListToTFileNameList(names, &list);
}
} // namespace

bool TClip::PlaysWholeMedia() const
{
  if (m_mediaType != 0 || !m_media || !m_media->GetDocument())
    return false;
  // A clip's end is its last frame, hence the + 1: a clip at 100..599 plays the whole of a media
  // 500 frames long. m_wholeMedia overrides the comparison while Apply exchanges the media.
  return m_wholeMedia ||
         (m_montage && m_media->GetMediaLength(m_montage->m_sampleRate) == m_end - m_start + 1);
}

// The envelope before or after the plug-ins.

TOp_EnvPrePostToggle::TOp_EnvPrePostToggle(TMontage& montage, TClip& clip)
    : TSwapOperation(g_kindEnvPrePostToggle, montage.GetHistory(), ClipValue(&clip), 0), m_clip(&clip),
      m_montage(montage)
{
}

QString TOp_EnvPrePostToggle::GetDetailedDescription() const
{
  return Translate("Clip Name: \"%1\"").arg(m_clip->GetDisplayName());
}

bool TOp_EnvPrePostToggle::Execute(int notify)
{
  // Flipping a bit is its own inverse, so the first execution, undo and redo can all be the same
  // Swap.
  Swap(notify);
  return true;
}

void TOp_EnvPrePostToggle::Swap(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    m_clip->m_flags ^= 0x080;
  }
  if (notify)
    m_montage.SendNotification(kEnvelopeOrderToggled, ClipValue(m_clip));
}

// Muting.

TOp_MuteClips::TOp_MuteClips(TMontage& montage, QMap<int32_t, bool> muteMap)
    : TSwapOperation(g_kindMuteClips, montage.GetHistory(), 0, 0), m_montage(montage),
      m_muteMap(std::move(muteMap))
{
}

// ToggleClipsMute has set the flags before it submits the operation, so only the announcement is
// left to do. Swapping here would undo the mute at once.
bool TOp_MuteClips::Execute(int)
{
  m_montage.SendNotification(kClipsMuted);
  return true;
}

void TOp_MuteClips::Swap(int notify)
{
  {
    // Builds a second map of the bits found while writing the stored ones, then keeps it for the
    // next swap. Clips are looked up by uid, so the operation holds no clip pointers; a uid the
    // montage does not know now is left out of the new map.
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    QMap<int32_t, bool> current;
    for (auto it = m_muteMap.cbegin(); it != m_muteMap.cend(); ++it)
      if (TClip* clip = m_montage.FindClipById(it.key()))
      {
        current.insert(it.key(), clip->IsMuted());
        clip->m_flags =
            it.value() ? (clip->m_flags | TClip::kMutedFlag) : (clip->m_flags & ~TClip::kMutedFlag);
      }
    m_muteMap = current;
  }
  // Reached with the lock released; Execute only sends the notification.
  Execute(notify);
}

// Gains.

TOp_AdjustMultiGain::TOp_AdjustMultiGain(TMontage& montage, std::vector<TClipGain> gains)
    : TSwapOperation(g_kindAdjustMultiGain, montage.GetHistory(), 0, 0), m_montage(montage),
      m_gains(std::move(gains))
{
}

bool TOp_AdjustMultiGain::Execute(int notify)
{
  Swap(notify);
  return true;
}

void TOp_AdjustMultiGain::Swap(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    // On entry each element holds the gain to set, afterwards the one it replaced. A clip may
    // stand in the list only once: with 0.5 and then 0.8 for a clip at 1.0, the next swap, running
    // in the same order, would end at 0.5 and not at 1.0.
    for (TClipGain& entry : m_gains)
      std::swap(entry.gain, entry.clip->m_gain);
  }
  if (notify)
    m_montage.SendNotification(kClipGainsChanged);
}

// Crossfades.

TOp_XFadeClip::TOp_XFadeClip(TMontage& montage, TClipResizeEntry const& a, TClipResizeEntry const& b)
    : TSwapOperation(g_kindXFadeClip, montage.GetHistory(), ClipValue(a.m_clip), ClipValue(b.m_clip)),
      m_montage(montage), m_stateA(a), m_stateB(b)
{
  m_stateA.m_envelopes.FreeCurves();
  m_stateB.m_envelopes.FreeCurves();
}

QString TOp_XFadeClip::GetDetailedDescription() const
{
  return Translate("Crossfade clips \"%1\" and \"%2\"")
      .arg(m_stateA.m_clip->GetDisplayName(), m_stateB.m_clip->GetDisplayName());
}

bool TOp_XFadeClip::Execute(int notify)
{
  TClip const& a = *m_stateA.m_clip;
  TClip const& b = *m_stateB.m_clip;
  // The drag has changed the clips already and the states hold their earlier bounds. Equal bounds
  // on both clips therefore mean nothing moved, and false reports that there is no step to keep.
  if (a.m_start == m_stateA.m_start && a.m_end == m_stateA.m_end && b.m_start == m_stateB.m_start &&
      b.m_end == m_stateB.m_end)
    return false;
  m_montage.UpdateClipBoundMarkers(true, nullptr, 0);
  // The drag may have carried a clip's end past every other clip's.
  m_montage.UpdateEndPosition();
  if (notify)
    m_montage.SendNotification(kClipsMovedOrResized);
  return true;
}

void TOp_XFadeClip::Swap(int notify)
{
  {
    // Both clips change under one lock, so nobody who takes it sees one clip moved and its partner
    // not. Bound markers and the montage's end depend on the new bounds and so are updated after
    // the swap.
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    SwapState(m_stateA);
    SwapState(m_stateB);
  }
  m_montage.UpdateClipBoundMarkers(true, nullptr, 0);
  m_montage.UpdateEndPosition();
  if (notify)
    m_montage.SendNotification(kClipsMovedOrResized);
}

bool TOp_XFadeClip::MergeWithPreviousOperation(TOperation& older)
{
  // Taking over the older step's states lets this one stand for both: when a clip's end goes from
  // 100 to 110 and then to 125, one undo leads back to 100. This holds only for the same two clips
  // in the same roles; otherwise the steps stay separate.
  auto* previous = dynamic_cast<TOp_XFadeClip*>(&older);
  if (!previous || previous->m_stateA.m_clip != m_stateA.m_clip ||
      previous->m_stateB.m_clip != m_stateB.m_clip)
    return false;
  m_stateA = previous->m_stateA;
  m_stateB = previous->m_stateB;
  return true;
}

// Substituting the media.

TOp_SubstituteMediaInOneClip::TOp_SubstituteMediaInOneClip(TMontage& montage, TClip& clip,
                                                           TMediaReference const& media, uint64_t channelMask,
                                                           frame_t sourceStart, frame_t length, bool rename)
    : TOperation(g_kindSubstituteMediaInOneClip, montage.GetHistory(), 0, 0), m_montage(montage),
      m_clip(&clip), m_oldMedia(clip.m_media), m_oldUid(clip.m_mediaUid), m_newMedia(media),
      m_oldSourceStart(clip.m_sourceStart), m_oldFades(TManualFades::Of(clip)),
      m_oldChannelMask(clip.m_channelMask), m_newSourceStart(sourceStart), m_newChannelMask(channelMask),
      m_rename(rename)
{
  // When the new media has too few frames left after the wanted source start, the clip starts at
  // its beginning instead. With a media of 1000 frames, a start of 800 and a length of 300, only
  // 200 remain, so the start becomes 0.
  TAbstractMedia const* next = m_newMedia.GetMedia();
  if (next && next->GetMediaLength(montage.m_sampleRate) - m_newSourceStart < length)
    m_newSourceStart = 0;
}

TOp_SubstituteMediaInOneClip::~TOp_SubstituteMediaInOneClip()
{
  // Until Execute ran no entry was taken for the new media (its uid is 0).
  m_montage.ReleaseMediaFile(m_applied ? m_oldUid : m_newUid, false);
}

QString TOp_SubstituteMediaInOneClip::GetDetailedDescription() const
{
  return Translate("Old file %1; New file: %2").arg(MediaName(m_oldMedia), MediaName(m_newMedia.GetMedia()));
}

bool TOp_SubstituteMediaInOneClip::Execute(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    m_newUid = m_montage.AddMediaFile(m_newMedia);
    // A name the user has changed is kept: the clip is renamed only while its name still equals
    // the old media's title. That is also why undo can restore the name from the old media alone.
    if (m_rename && m_clip->m_name != MediaName(m_oldMedia))
      m_rename = false;
    m_newFades = TManualFades::Of(*m_clip);
    // The manual range moves with the source start: going from 500 to 0 turns a range of 600..900
    // into 100..400. Its end is then held to the length of the new media. The old fades were saved
    // in the constructor and stay as they were.
    frame_t const shift = m_newSourceStart - m_clip->m_sourceStart;
    m_newFades.rangeStart += shift;
    m_newFades.rangeEnd += shift;
    if (TAbstractMedia const* next = m_newMedia.GetMedia())
      m_newFades.rangeEnd = std::min(m_newFades.rangeEnd, next->GetMediaLength(m_montage.m_sampleRate));
  }
  // The uid and the new fades have to be set by now, since Apply reads both.
  Reexecute(notify);
  return true;
}

void TOp_SubstituteMediaInOneClip::Reexecute(int notify)
{
  Apply(true, notify);
}

void TOp_SubstituteMediaInOneClip::Unexecute(int notify)
{
  Apply(false, notify);
}

void TOp_SubstituteMediaInOneClip::Apply(bool toNew, int notify)
{
  int32_t const fromUid = toNew ? m_oldUid : m_newUid;
  int32_t const toUid = toNew ? m_newUid : m_oldUid;
  // The old media comes from the pointer saved at construction, the new one from the montage entry
  // taken in Execute.
  TAbstractMedia* const to = toNew ? MediaOf(m_montage, m_newUid) : m_oldMedia;
  TClip& clip = *m_clip;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    // Has to be asked while the clip still has its former media. Keeping the answer in the clip
    // lets PlaysWholeMedia go on saying yes during OnMediaFileChanged, even where the new media
    // has another length; it is cleared after that call.
    clip.m_wholeMedia = clip.PlaysWholeMedia();
    PutFirst(clip.m_fileList, FileOf(m_montage, fromUid), FileOf(m_montage, toUid));
    if (m_rename)
      clip.m_name = MediaName(to);
    clip.m_media = to;
    clip.m_mediaUid = toUid;
    frame_t const start = toNew ? m_newSourceStart : m_oldSourceStart;
    // The end moves by the same distance as the start, so the source range keeps its length:
    // 500..799 with a new start of 0 becomes 0..299. This must come before the start is
    // overwritten.
    clip.m_sourceEnd += start - clip.m_sourceStart;
    clip.m_sourceStart = start;
    TManualFades const& fades = toNew ? m_newFades : m_oldFades;
    clip.m_manualFadeIn = fades.fadeIn;
    clip.m_manualFadeOut = fades.fadeOut;
    clip.m_manualRangeStart = fades.rangeStart;
    clip.m_manualRangeEnd = fades.rangeEnd;
    clip.m_channelMask = toNew ? m_newChannelMask : m_oldChannelMask;
    // The count follows from the mask, one channel per set bit, so the two cannot disagree.
    clip.m_channelCount = static_cast<int32_t>(std::bitset<64>(clip.m_channelMask).count());
    // Tells the destructor which of the two media entries the clip is not using.
    m_applied = toNew;
  }
  if (toNew)
    m_montage.UpdateClipBoundMarkers(true, &clip, -m_oldSourceStart);
  else
    m_montage.UpdateClipBoundMarkers(true, nullptr, 0);
  for (TMediaFileEntry* entry : m_montage.GetMediaFiles())
    if (entry->m_reference.m_uid == clip.m_mediaUid)
    {
      m_montage.OnMediaFileChanged(*entry, g_autoResizeOnResizedMedia, true);
      break;
    }
  clip.m_wholeMedia = false;
  if (notify)
    m_montage.SendNotification(kClipMediaSubstituted, ClipValue(&clip));
}

// The starters.

void TMontage::ToggleClipLock(TClip& clip)
{
  // Changed in place without an operation, so undo does not bring the earlier lock state back. The
  // same goes for the time lock below.
  clip.m_flags ^= 0x004;
  SendNotification(kClipLockToggled, ClipValue(&clip));
}

void TMontage::ToggleClipTimeLock(TClip& clip)
{
  clip.m_flags ^= 0x800;
  SendNotification(kClipTimeLockToggled, ClipValue(&clip));
}

bool TMontage::ToggleEnvelopeAfterEffects(TClip& clip)
{
  return m_history.SubmitOperation(new TOp_EnvPrePostToggle(*this, clip), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}

bool TMontage::ToggleClipsMute(TClip* clip)
{
  QMap<int32_t, bool> muteMap;
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    std::vector<TClip*> affected;
    // The given clip counts even when it is not selected; a null clip leaves just the selection.
    for (auto const& each : m_clips)
      if (each.get() == clip || each->IsSelected())
        affected.push_back(each.get());
    // One unmuted clip is enough to mute them all: of three clips with one muted, the first call
    // mutes the other two and the next call unmutes all three.
    bool const mute =
        std::any_of(affected.begin(), affected.end(), [](TClip const* c) { return !c->IsMuted(); });
    for (TClip* each : affected)
    {
      // The bit is saved before it is changed, since the operation expects the state the clips no
      // longer have.
      muteMap.insert(each->m_uid, each->IsMuted());
      each->m_flags = mute ? (each->m_flags | TClip::kMutedFlag) : (each->m_flags & ~TClip::kMutedFlag);
    }
  }
  return m_history.SubmitOperation(new TOp_MuteClips(*this, muteMap), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}

bool TMontage::AdjustClipGains(std::vector<TClipGain> gains)
{
  return m_history.SubmitOperation(new TOp_AdjustMultiGain(*this, std::move(gains)), TChiefOperator::EExecute,
                                   1, true, nullptr);
}

bool TMontage::XFadeClips(TClipResizeEntry const& earlier, TClipResizeEntry const& later, bool mergeAtOnce)
{
  auto* op = new TOp_XFadeClip(*this, earlier, later);
  // Set before submitting, which hands the operation over to the history. The clips already show
  // the crossfade; the two entries describe them as they were before it.
  op->SetMergeableAtOnce(mergeAtOnce);
  return m_history.SubmitOperation(op, TChiefOperator::EExecute, 1, true, nullptr);
}

void TMontage::GetFocusedCrossfade(TClip*& earlier, TClip*& later) const
{
  // The focused clip counts as the later one. Callers get both clips or two nulls, never a single
  // one.
  later = GetFocusedClip(false);
  earlier = later ? FindCrossfadePartner(*later) : nullptr;
  if (!earlier)
    later = nullptr;
}

bool TMontage::SubstituteClipMedia(TClip& clip, TMediaReference const& media, uint64_t channelMask,
                                   frame_t sourceStart, frame_t length, bool rename)
{
  return m_history.SubmitOperation(
      new TOp_SubstituteMediaInOneClip(*this, clip, media, channelMask, sourceStart, length, rename),
      TChiefOperator::EExecute, 1, true, nullptr);
}
