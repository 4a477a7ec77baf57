// What the montage answers to the workspace, the views and the montage file as a document.
#include "source/montage/TMontage.h"

#include "source/AudioEngine/TPluginUiWindow.h"

#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"

#include "source/documents/base/TAbstractMedia.h"

TAudioTrack* TMontage::GetFocusedTrackRecord()
{
  if (TAudioTrack* track = GetTrack(m_focusedTrack))
    return track;
  return GetTrack(0);
}

TFrameRange TMontage::GetSelectionOrFocusedClipRange() const
{
  TFrameRange range;
  if (GetSelectedClipsRange(range, false))
    return range;
  if (m_focusedClip)
    return {m_focusedClip->m_start, m_focusedClip->m_end};
  return {0, -1};
}

int TMontage::GetStreamChannelCount() const
{
  return m_channelType == ETypeMono || m_channelType == ETypeStereo ? 2 : m_channelCount;
}

std::vector<TClip*> TMontage::GetClipsOfMediaFile(TMediaReference const& reference) const
{
  std::vector<TClip*> clips;
  if (reference.m_uid == 0)
    return clips;
  for (auto const& clip : m_clips)
    if (clip->m_mediaType == 0 && clip->m_mediaUid == reference.m_uid)
      clips.push_back(clip.get());
  return clips;
}

QHash<TClip*, TFrameRange> TMontage::MapClipPositions() const
{
  QHash<TClip*, TFrameRange> positions;
  for (auto const& clip : m_clips)
  {
    if (clip->m_mediaType != 0)
      continue;
    bool const whole =
        clip->m_wholeMedia || (clip->m_media && clip->m_sourceStart == 0 &&
                               clip->m_sourceEnd + 1 == clip->m_media->GetMediaLength(m_sampleRate));
    if (whole)
      positions.insert(clip.get(), {clip->m_start, clip->m_end});
  }
  return positions;
}

int TMontage::GetTypeForChannels(int) const
{
  return 0;
}

bool TMontage::GetTimeRulerFormat(TTimeRulerFormat& format) const
{
  format = m_timeRulerFormat;
  return true;
}

void TMontage::SetPluginWindowsHidden(bool hidden)
{
  m_objectFlags[1] = hidden ? 1 : 0;
  // The editors of the clips' and tracks' chains open in windows made for the montage.
  if (hidden)
    ClosePluginWindowsOfOwner(this);
}

void TMontage::CreateListModels()
{
  if (!m_clipListModel)
    m_clipListModel = std::make_unique<TClipListModel>(this);
  if (!m_markerListModel)
    m_markerListModel = std::make_unique<TMarkerListModel>(this);
}
