#include "source/montage/TMontage.h"

#include "source/montage/MontageOutputFormat.h"
#include "source/montage/TClip.h"

#include "core/files/TFileNameList.h"

#include <algorithm>

TMontage::TMontage(TDocManager* manager) : TAudioObject(manager) {}

TMontage::~TMontage() = default;

QList<TAudioFile*> TMontage::GetReferencedAudioFiles() const
{
  return {};
}

bool TMontage::_InstantiateEffects(bool)
{
  // A montage without clips and tracks has no plug-in to load.
  m_effectsInstantiated = true;
  return true;
}

TAudioFileFormatConfig const* TMontage::GetOwnOutputFormat() const
{
  return GetMontageOutputFormat(*this);
}

TClip* TMontage::AddClip(std::unique_ptr<TClip> clip)
{
  clip->m_montage = this;
  clip->m_id = m_nextClipId++;
  m_clips.push_back(std::move(clip));
  return m_clips.back().get();
}

std::vector<TClip*> TMontage::GetClips() const
{
  std::vector<TClip*> clips;
  clips.reserve(m_clips.size());
  for (auto const& clip : m_clips)
    clips.push_back(clip.get());
  return clips;
}

TClip* TMontage::GetFocusedClip(bool) const
{
  return m_focusedClip;
}

void TMontage::SetFocusedClip(TClip* clip)
{
  bool const own =
      std::any_of(m_clips.begin(), m_clips.end(), [clip](auto const& c) { return c.get() == clip; });
  m_focusedClip = own ? clip : nullptr;
}

int TMontage::GetTrackCount() const
{
  int count = 0;
  for (auto const& clip : m_clips)
    count = std::max(count, clip->m_track + 1);
  return count;
}

void TMontage::SetFocusedTrack(int track, bool notify)
{
  int const focused = std::max(0, std::min(track, GetTrackCount() - 1));
  bool const changed = focused != m_focusedTrack;
  m_focusedTrack = focused;
  if (notify)
    GetPublisher().SendNotification(56, changed ? 1 : 0, focused);
}

QVector<TAddFilesAtCall>& AddFilesAtCalls()
{
  static QVector<TAddFilesAtCall> calls;
  return calls;
}

bool TMontage::AddFilesAt(TFileNameList const& files, frame_t position, int track, int rippleMode)
{
  AddFilesAtCalls().append({this, StringListFromFileNameList(files), position, track, rippleMode});
  return false;
}
