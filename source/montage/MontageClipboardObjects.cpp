#include "source/montage/MontageClipboardObjects.h"

#include "source/montage/MontageInsertion.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/waveeditor/AudioClipboardEdits.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/TAudioClipboardSource.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

void (*g_montageClipboardEvent)() = nullptr;

namespace
{
constexpr int32_t kLockedFlag = 0x004;

TMontage* s_clipboard = nullptr;
TMontage* s_companion = nullptr;

void DeleteClipboardObjects()
{
  delete std::exchange(s_clipboard, nullptr);
  delete std::exchange(s_companion, nullptr);
}

// A copy of the clips of the montage by mode, with its markers, that no document owns.
TMontage* CloneForClipboard(TMontage const& montage, int mode)
{
  auto* copy = new TMontage(montage, nullptr);
  copy->CopyContentFrom(montage, mode, nullptr, true, false, nullptr, false);
  return copy;
}

// The clips of the track that an erase may cut: audio and video ones that are not locked.
std::vector<TClip*> ErasableClips(TMontage const& montage, int track)
{
  std::vector<TClip*> clips;
  for (TClip* clip : montage.GetClips())
    if (clip->m_track == track && clip->m_mediaType != 1 && clip->m_mediaType != 3 &&
        (clip->m_flags & kLockedFlag) == 0)
      clips.push_back(clip);
  return clips;
}
} // namespace

void SetMontageClipboard(TMontage* clipboard, TMontage* companion, int trackIndex)
{
  DeleteClipboardObjects();
  SetMontageClipboardClearHook(&DeleteClipboardObjects);
  s_clipboard = clipboard;
  s_companion = companion;
  g_montageClipboardTrackIndex = trackIndex;
}

bool IsMontagePastePossible()
{
  return s_clipboard != nullptr || HasAudioToPaste(true);
}

void TMontage::CopyToMontageClipboard(int mode)
{
  ClearSystemClipboard();
  ClearMontageClipboard();
  TMontage* clipboard = CloneForClipboard(*this, mode);
  TMontage* companion = CloneForClipboard(*this, mode);
  int track = -1;
  for (TClip const* clip : clipboard->GetClips())
    track = track < 0 ? clip->m_track : std::min(track, clip->m_track);
  SetMontageClipboard(clipboard, companion, track);
  // Every montage's Paste follows, not only the one of the view that copied.
  if (g_montageClipboardEvent)
    g_montageClipboardEvent();
  // A lone audio clip of an open audio document is also on the audio clipboard, as its range.
  std::vector<TClip*> const copied = clipboard->GetClips();
  TClip const* clip = copied.size() == 1 ? copied.front() : nullptr;
  auto* wave = clip && clip->m_mediaType == 0 && clip->m_media
                   ? qobject_cast<TWave*>(clip->m_media->GetDocument())
                   : nullptr;
  if (wave)
  {
    // Without the clipboard source step, which would clear the montage clipboard just filled.
    CopyToAudioClipboard(*wave, clip->m_sourceStart, clip->m_sourceEnd, clip->m_channelMask, false);
    g_clipboardSource.Reset(0);
    BuildClipboardSource(g_clipboardSource, clip->m_media, clip->m_sourceStart, clip->m_sourceEnd,
                         int64_t(clip->m_channelMask));
  }
}

bool TMontage::CopyClipRange(TClip& clip, TFrameRange& range)
{
  range.first = std::max(range.first, clip.m_start);
  range.last = std::min(range.last, clip.m_end);
  auto* wave =
      clip.m_mediaType == 0 && clip.m_media ? qobject_cast<TWave*>(clip.m_media->GetDocument()) : nullptr;
  if (range.last < range.first || !wave)
    return false;
  frame_t const first = std::min(clip.m_sourceStart + (range.first - clip.m_start), clip.m_sourceEnd);
  frame_t const last = std::min(clip.m_sourceStart + (range.last - clip.m_start), clip.m_sourceEnd);
  CopyToAudioClipboard(*wave, first, last, clip.m_channelMask, true);
  return true;
}

void TMontage::CutClipRange(TClip& clip, TFrameRange range)
{
  ClearSystemClipboard();
  if (CopyClipRange(clip, range) && GetTimeSelectionTrack() != -1)
    DeleteSelectionRange(range, clip.m_track, m_rippleMode);
}

bool TMontage::CutFocusedClip()
{
  TClip* clip = m_focusedClip;
  if (!clip)
    return false;
  CopyToMontageClipboard(3);
  DeleteClip(*clip);
  return true;
}

void TMontage::CutSelectedClips()
{
  ClearSystemClipboard();
  CopyToMontageClipboard(2);
  DeleteSelectedClips(false);
}

bool TMontage::DeleteClip(TClip& clip)
{
  return DeleteClips({&clip});
}

bool TMontage::DeleteSelectedClips(bool ask)
{
  std::vector<TClip*> clips;
  GetSelectedClips(clips, -1);
  if (ask && clips.size() > 1 &&
      !MessOkCancel(QCoreApplication::translate("AudioMontage", "%1 clips will be deleted. Are you sure?")
                        .arg(clips.size()),
                    QString()))
    return false;
  return DeleteClips(clips);
}

void TMontage::DeleteSelectionRange(TFrameRange range, int track, int ripple)
{
  if (range.last < range.first)
    return;
  m_history.StartMacroRecording(g_kindDeleteSelectionRange, true);
  TGlobalMontageOptions const& options = GlobalMontageOptions();
  bool const snapWaveform = options.snapXFadeToWaveform;
  bool snapAdjacent = options.snapXFadeToWaveformEx;
  bool snapCrossfade = options.snapXFade;
  int32_t const savedCrossfadeMode = m_options.m_autoCrossfadeMode;
  uint8_t const savedAutoFades = m_options.m_autoCreateFades;
  if (IsAutoCreateFades() || GetAutoCrossfadeMode() != 0)
  {
    // The edges of the gap crossfade as a drag closing it would make them.
    m_options.m_autoCrossfadeMode = 3;
    m_options.m_autoCreateFades = 1;
    snapAdjacent = snapAdjacent || snapWaveform;
    snapCrossfade = snapCrossfade || !snapAdjacent;
  }
  else
    snapAdjacent = false;

  TClip* remainder = nullptr;
  for (TClip* clip : ErasableClips(*this, track))
  {
    TFrameRange const overlap{std::max(clip->m_start, range.first), std::min(clip->m_end, range.last)};
    if (overlap.first <= overlap.last)
      EraseRangeOfClip(*clip, overlap, true, &remainder);
  }
  std::set<TClip*> selected;
  for (TClip* clip : GetClips())
  {
    if (clip->IsSelected())
      selected.insert(clip);
    clip->Deselect();
  }
  TClip* follower = remainder;
  if (!follower && ripple != 0)
    for (TClip* clip : GetClips())
      if (!clip->IsFixed() && clip->m_start >= range.last + 1 &&
          (ripple == 2 || track < 0 || clip->m_track == track) &&
          (!follower || clip->m_start < follower->m_start))
        follower = clip;
  if (follower)
  {
    follower->Select();
    TClipMoveState state(*this, m_window, *follower, ripple, snapWaveform, snapAdjacent, snapCrossfade, false,
                         false);
    if (!state.GetMovedClips().empty())
    {
      frame_t offset = -(range.last - range.first + 1);
      state.ConstrainOffset(offset);
      state.MoveTo(offset);
      state.AdjustOffset(0);
    }
  }
  for (TClip* clip : GetClips())
    clip->SetSelected(selected.count(clip) != 0);
  ClearTimeSelection();
  m_options.m_autoCreateFades = savedAutoFades;
  m_options.m_autoCrossfadeMode = savedCrossfadeMode;
  m_history.ValidateMacroRecording(true, true, true);
}

void TMontage::DeleteTimeRange(TFrameRange range, int track)
{
  m_history.StartMacroRecording(g_kindDeleteTimeRange, true);
  for (TClip* clip : ErasableClips(*this, track))
  {
    TFrameRange const overlap{std::max(clip->m_start, range.first), std::min(clip->m_end, range.last)};
    if (overlap.first <= overlap.last)
      EraseRangeOfClip(*clip, overlap, true, nullptr);
  }
  m_history.ValidateMacroRecording(true, true, true);
}

void TMontage::EraseRangeAcrossTracks(TFrameRange range)
{
  m_history.StartMacroRecording(g_kindEraseRangeInAllTracks, true);
  for (int track = 0; track < GetTrackCount(); ++track)
    if (!m_options.m_imt || !m_tracks[std::size_t(track)].m_muted)
      DeleteTimeRange(range, track);
  m_history.ValidateMacroRecording(true, true, false);
}

void TMontage::Paste(int track, frame_t position)
{
  // The system clipboard's range becomes the audio clipboard here, when it holds one (newer content
  // there clears the montage clipboard).
  bool const audio = EnsureAudioClipboard() && HasAudioToPaste(false);
  // Every other copy clears the montage clipboard, so when it exists it is the newest copy, its clips
  // whole (a lone copied clip also left its range on the audio clipboard).
  if (s_clipboard)
    PasteClips(s_clipboard->GetClips(), QStringList(), &s_clipboard->GetMontageMarkers(), position, -1, track,
               false);
  else if (audio)
    PasteAudioClipboard(track, position);
  else if (QStringList const files = SystemClipboardAudioFiles(); !files.isEmpty())
  {
    TFileNameList list;
    StringListToFileNameList(files, list, false);
    AddFilesAt(list, GetCursorPosition(), m_focusedTrack, m_rippleMode);
  }
}

void TMontage::PasteAudioClipboard(int track, frame_t position)
{
  TAudioClipboardSource const source = g_clipboardSource;
  TWave* const clipboard = g_audioClipboard;
  // A range cut out of its file lives only in the clipboard document.
  bool const ownDocument =
      source.fileName.qString().isEmpty() || source.fileName.IsEqual(clipboard->GetFileName(0), 0);
  QList<TWave*> opened;
  TAbstractMedia* media = nullptr;
  if (ownDocument)
  {
    // The next copy refills the clipboard document in place and freeing the clipboard deletes it:
    // the clip plays an untitled copy of its audio instead, which the montage keeps as any untitled
    // audio it references. A copy nothing ends up playing goes again below.
    try
    {
      TWave* const copy =
          NewWaveFromRange(nullptr, *clipboard, false, 0, clipboard->GetLength() - 1, 1 | 8, 0);
      opened << copy;
      media = copy->GetMedia();
    }
    catch (TException const& exception)
    {
      WarnUser(exception);
      return;
    }
  }
  else
  {
    QStringList refused;
    opened = OpenAudioDocuments({source.fileName.qString()}, refused);
    if (opened.isEmpty())
    {
      WarnNotInserted(refused);
      return;
    }
    opened.first()->SetHasLimitedLife(false);
    media = opened.first()->GetMedia();
  }
  // A file opened for nothing goes again.
  struct TRelease
  {
    QList<TWave*> const& opened;
    ~TRelease() { CloseUnusedFiles(opened); }
  } const release{opened};

  TSamplePattern pattern;
  if (!media || !media->GetSamplePattern(pattern))
    return;
  TFrameRange range{source.start, source.end};
  uint64_t copied = source.channels < 0 ? ~uint64_t(0) : uint64_t(source.channels);
  if (ownDocument)
  {
    // The clipboard document holds exactly the copied range (from a file or an untitled document),
    // a single copied channel as its first one.
    range = {0, clipboard->GetLength() - 1};
    copied = (copied & 3) == 3 ? ~uint64_t(0) : 1;
  }
  if (range.first < 0 || range.last < range.first ||
      media->GetMediaLength(pattern.m_sampleRate) < range.last + 1)
    return;
  uint64_t channels = copied & pattern.m_channelMask;
  int const pair = pattern.m_channelMask == 3 ? FindMidSidePair(track) : -1;
  if (pair >= 0)
    track = pair;
  TAudioTrack const* const destination = GetTrack(track);
  if (!destination)
    return;
  // The audio clipboard holds audio: media type 0.
  if (destination->m_trackType != 0)
  {
    WarnMediaTypeMismatch(0, destination->m_trackType);
    return;
  }
  if (pair >= 0)
    channels = 3;
  if (channels == 0 || ((channels & 2) && pattern.m_channelCount == 1))
    return;
  if (destination->m_channelCount == 2 && (channels == 1 || channels == 2))
  {
    WarnPasteMonoIntoStereo();
    return;
  }
  if (destination->m_channelCount == 1 && pair < 0 && channels == 3)
  {
    WarnPasteStereoIntoMono();
    return;
  }
  int const mode = m_rippleMode != 0 ? 6 : 5;
  if (pair < 0 || channels != 3)
  {
    PasteAt(QStringList(), QString(), position, media, channels, range, track, mode, nullptr, m_rippleMode,
            nullptr, nullptr);
    return;
  }
  m_history.StartMacroRecording(KindPasteStereoToMidSide(), true);
  TClip* const left = PasteAt(QStringList(), QString(), position, media, 1, range, pair, mode, nullptr,
                              m_rippleMode, nullptr, nullptr);
  TClip* const right = left ? PasteAt(QStringList(), QString(), position, media, 2, range, pair + 1, mode,
                                      nullptr, m_rippleMode, nullptr, nullptr)
                            : nullptr;
  if (!right)
  {
    // Both channels or neither: a half-pasted pair is undone.
    m_history.ValidateMacroRecording(false, true, false);
    return;
  }
  // The two halves of the range move together.
  left->m_siblingUid = right->m_uid;
  right->m_siblingUid = left->m_uid;
  m_history.ValidateMacroRecording(true, true, false);
}
