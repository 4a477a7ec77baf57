// What the montage answers to the workspace, the views and the montage file as a document.
#include "source/montage/TMontage.h"

#include "source/AudioEngine/TPluginUiWindow.h"

#include "platform/ambrel/TDocFactory.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"

#include "source/documents/base/TAbstractMedia.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileNameList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <memory>

namespace
{
QString HookText(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}
} // namespace

namespace
{
constexpr int kUsedMediaChanged = 96;
} // namespace

bool TMontage::CanAddToFileHistory(QString const& entry) const
{
  TFileNameList names;
  DecodeFileNames(reinterpret_cast<char16_t const*>(entry.utf16()), names);
  if (names.IsEmpty() || names.GetHead()->qString().isEmpty())
    return false;
  QString const extension = QFileInfo(names.GetHead()->qString()).suffix();
  return extension.compare(QLatin1String("clip"), Qt::CaseInsensitive) != 0 &&
         extension.compare(QLatin1String("cli"), Qt::CaseInsensitive) != 0;
}

bool TMontage::HasUntitledMedia() const
{
  return std::any_of(m_clips.begin(), m_clips.end(),
                     [](auto const& clip)
                     { return clip->m_mediaType == 0 && clip->m_media && clip->m_media->IsUntitled(); });
}

void TMontage::ShowUntitledMedia()
{
  std::vector<TAbstractMedia*> shown;
  for (auto const& clip : m_clips)
  {
    TAbstractMedia* const media = clip->m_media;
    if (clip->m_mediaType != 0 || !media || !media->IsUntitled() ||
        std::find(shown.begin(), shown.end(), media) != shown.end())
      continue;
    shown.push_back(media);
    ShowClipMedia(*clip, TFrameRange{0, -1}, true, 0);
  }
}

void TMontage::ShowClipMedia(TClip const& clip, TFrameRange range, bool flag, int placement, double zoom)
{
  if (!clip.m_media)
    return;
  frame_t const cursor = GetCursorPosition();
  frame_t const position =
      std::min(clip.m_sourceStart + std::max<frame_t>(cursor - clip.m_start, 0), clip.m_sourceEnd);
  bool const whole = range.last < range.first;
  clip.m_media->ShowInEditor(whole ? -1 : range.first, whole ? -1 : range.last, position, flag, placement,
                             zoom);
}

bool TMontage::UsesDocument(TDocument* document) const
{
  auto* const audio = qobject_cast<TAudioObject*>(document);
  TAbstractMedia const* const media = audio ? audio->GetMedia() : nullptr;
  return media && std::any_of(m_clips.begin(), m_clips.end(),
                              [media](auto const& clip) { return clip->m_media == media; });
}

void TMontage::OnUsedDocumentChanged(TDocument* document)
{
  auto* const audio = qobject_cast<TAudioObject*>(document);
  if (!audio)
    return;
  TMediaFileEntry const* const entry = FindMediaFileOfWave(audio);
  TAbstractMedia* const media = entry ? entry->m_reference.GetMedia() : nullptr;
  _SetChangedStatus(true);
  if (media)
    SendNotification(kUsedMediaChanged, 0, 0, media);
}

TMontage* TMontage::OpenCopy(int mode)
{
  TMontage* const copy = CreateCopy(mode);
  if (!copy)
    return nullptr;
  if (!TDocFactory::OpenNewView(nullptr, *copy))
  {
    copy->DeleteSelf();
    return nullptr;
  }
  return copy;
}

void TMontage::KeepClipMediaFiles()
{
  for (auto const& clip : m_clips)
    if (clip->m_media)
      clip->m_media->ClearFlag();
}

void TMontage::CollectMediaFolders(TFileNameList& folders) const
{
  auto add = [&folders](TFileName const& name)
  {
    QString const folder = QFileInfo(name.qString()).absolutePath();
    for (QString const& known : folders.ToQStringList())
      if (TFileName(known).IsEqual(TFileName(folder), 0))
        return;
    folders.Append(new TFileName(folder));
  };
  for (auto const& entry : m_mediaFiles)
  {
    TFileName name;
    TFileName second;
    entry->m_reference.GetFileNames(*this, 1, &name, &second, nullptr, nullptr);
    if (name.IsEmpty() || IsPlaceholderFileName(name))
      continue;
    add(name);
    if (!second.IsEmpty() && !second.IsEqual(name, 0))
      add(second);
  }
}

void TMontage::OnClipsChanged()
{
  m_focusedClip = nullptr;
  m_selectionCountsStale = true;
  m_firstSelectedClipStale = true;
}

frame_t TMontage::GetLengthWithMarkers() const
{
  return std::max(GetLength(), m_markers.GetLastPosition());
}

bool TMontage::CanBeSaved(bool warn)
{
  if (!HasUntitledMedia())
    return true;
  if (warn)
  {
    MessOk(
        HookText("This Audio Montage is referencing some untitled Audio Files. You need to save these files "
                 "before saving the Audio Montage.\n$APP_NAME$ will now activate the corresponding audio "
                 "windows...")
            .replace(QLatin1String("$APP_NAME$"), QCoreApplication::applicationName()),
        QString());
    ShowUntitledMedia();
  }
  return false;
}

QString TMontage::GetPreferredFolder() const
{
  QMap<QString, int> votes;
  for (auto const& entry : m_mediaFiles)
  {
    if (!IsMediaFileUsed(*entry))
      continue;
    TFileName name;
    entry->m_reference.GetFileNames(*this, 1, &name, nullptr, nullptr, nullptr);
    if (!name.IsEmpty() && !IsPlaceholderFileName(name))
      ++votes[QFileInfo(name.qString()).absolutePath()];
  }
  QStringList folders = votes.keys();
  std::stable_sort(folders.begin(), folders.end(),
                   [](QString const& a, QString const& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QString best;
  int most = 0;
  for (QString const& folder : folders)
    if (votes.value(folder) > most && QDir(folder).exists())
    {
      best = folder;
      most = votes.value(folder);
    }
  return best;
}

bool TMontage::IsBusy(bool warn) const
{
  if (GetProcessingCount() == 0)
    return false;
  if (warn)
  {
    TMontage const* const named = m_sourceDocument ? m_sourceDocument.data() : this;
    MessOk(HookText("You cannot close %1 while it is still being processed.").arg(named->GetTitle(2)),
           QString());
  }
  return true;
}

TMontage* TMontage::CreateCopy(int mode) const
{
  auto copy = std::make_unique<TMontage>(*this, nullptr);
  if (mode == 2)
    copy->CopyContentFrom(*this, 4, nullptr, true, false, nullptr, true);
  else
  {
    copy->CopyContentFrom(*this, 0, nullptr, false, false, nullptr, false);
    copy->m_snapshots.clear();
  }
  copy->SetInitialised();
  return copy.release();
}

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

int TMontage::GetTypeForChannels(int) const
{
  return 0;
}

bool TMontage::GetViewTimeRulerFormat(TTimeRulerFormat& format) const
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
