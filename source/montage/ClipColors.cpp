/*
 * Chooses a clip's colour number by scoring the montage style's conditions against a description
 * of the clip. UpdateConditionalColour applies the result unless the user chose a colour;
 * SetUserClipColor sets or clears that choice, and clearing it runs the conditions again.
 * RefreshMontageClipColors repeats the choice for the open montages and redraws those that
 * changed.
 */
#include "source/montage/ClipColors.h"

#include "source/montage/IMontageWindow.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "platform/ambrel/TDocManager.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/preferences/TMontageStyle.h"

namespace
{
// What the conditions judge of the clip; whether it is an audio clip of an audio document, which
// alone the conditions but the keywords apply to.
bool DescribeClip(TClip const& clip, TStyleSubject& subject)
{
  // Set before the early return, because the keyword conditions need the title even for clips that
  // are not audio.
  subject.title = clip.m_name;
  TAbstractMedia const* media = clip.m_media;
  if (clip.m_mediaType != 0 || !media || !media->GetDocument())
    return false;
  TMediaFileEntry const* entry = nullptr;
  // There is no early exit, so if several entries have the clip's media id, the last one is used.
  if (clip.m_montage)
    for (TMediaFileEntry const* held : clip.m_montage->GetMediaFiles())
      if (held->m_reference.m_uid == clip.m_mediaUid)
        entry = held;
  if (entry && entry->m_reference.IsPlaceholderName())
    subject.extension = QStringLiteral("mon");
  else
  {
    TFileName name;
    media->GetFileNames(&name, nullptr, nullptr, nullptr);
    subject.extension = StyleExtensionOf(name.qString());
  }
  TSamplePattern pattern;
  if (media->GetSamplePattern(pattern))
  {
    subject.sampleRate = pattern.m_sampleRate;
    subject.bitsPerSample = pattern.m_bitsPerSample;
  }
  TAudioTrack const* track = clip.m_montage ? clip.m_montage->GetTrack(clip.m_track) : nullptr;
  // The track's channel count goes before the clip's own, which serves when there is no track.
  subject.channels = track ? track->m_channelCount : clip.m_channelCount;
  return true;
}

int ChooseColor(TMontageStyle const& style, TClip const& clip)
{
  TStyleSubject subject;
  if (DescribeClip(clip, subject))
    return ChooseClipScheme(style, subject);
  for (int i = kFirstCustomScheme; i <= kLastCustomScheme; ++i)
  {
    // Works on a copy, so that switching off the other tests leaves the style itself unchanged.
    // The first scheme that scores above 0 is taken.
    TWaveStyleCondition condition = style.m_schemes[i].m_condition;
    condition.m_useExtension = condition.m_useSampleRate = condition.m_useBits = condition.m_useChannels =
        false;
    if (condition.Score(subject, false) > 0)
      return i;
  }
  return 0;
}
} // namespace

bool TClip::UpdateConditionalColour()
{
  if ((m_flags & kUserClipColorFlag) || !g_montageStyle)
    return false;
  int32_t const before = m_color;
  if (int const color = ChooseColor(*g_montageStyle, *this))
  {
    m_color = color;
    m_flags |= kConditionalClipColorFlag;
  }
  else if (m_flags & kConditionalClipColorFlag)
  {
    // A clip that no longer meets a condition goes back to 0, but only if a condition gave it its
    // colour.
    m_flags &= ~kConditionalClipColorFlag;
    m_color = 0;
  }
  return m_color != before;
}

bool SetUserClipColor(TClip& clip, int color)
{
  if (color < 0 || color > kLastCustomScheme)
    return false;
  int32_t const before = clip.m_color;
  // Both flags have to go first: while the user flag stands, UpdateConditionalColour returns
  // without choosing.
  if (color == 0)
  {
    clip.m_flags &= ~(kUserClipColorFlag | kConditionalClipColorFlag);
    clip.m_color = 0;
    if (g_montageStyle)
      clip.UpdateConditionalColour();
  }
  else
  {
    clip.m_flags = (clip.m_flags | kUserClipColorFlag) & ~kConditionalClipColorFlag;
    clip.m_color = color;
  }
  // Compares numbers, not flags: going from a user's 3 to a condition that also gives 3 is no
  // change.
  bool const changed = clip.m_color != before;
  // Not an undoable step: the closing save of the montage must still write it.
  if (changed && clip.m_montage)
    clip.m_montage->ResetUnmodifiedClosingMode();
  return changed;
}

bool TMontage::RefreshClipColors(int track, int32_t mediaUid)
{
  bool changed = false;
  // A negative track or a media id of 0 matches nothing. Matching clips lose a user's colour too.
  // The call stands before the || so that it runs for every match.
  for (TClip* clip : GetClips())
    if ((track >= 0 && clip->m_track == track) || (mediaUid != 0 && clip->m_mediaUid == mediaUid))
      changed = SetUserClipColor(*clip, 0) || changed;
  return changed;
}

void RefreshMontageClipColors()
{
  TDocManager const* manager = GetApplicationDocManager();
  if (!manager || !g_montageStyle)
    return;
  for (TDocument* document : manager->GetDocuments())
  {
    auto* montage = qobject_cast<TMontage*>(document);
    if (!montage)
      continue;
    bool changed = false;
    // The update comes first in the expression, so a clip is still updated after an earlier one
    // has changed.
    for (TClip* clip : montage->GetClips())
      changed = clip->UpdateConditionalColour() || changed;
    if (changed && montage->GetWindow())
      montage->GetWindow()->Redraw(false);
    if (changed)
      montage->RepaintViews(false);
  }
}
