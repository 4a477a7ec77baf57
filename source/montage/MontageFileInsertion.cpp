// Adding audio files to a montage: opening them, refusing those that do not fit the destination, one
// clip per file (or per channel onto a mid/side pair) laid out on a track or one track per file.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
constexpr int kClipsRemoved = 5;
// Clips laid out one after another start on multiples of this many frames.
constexpr frame_t kLayoutGrid = 588;
constexpr int kMaxListedFiles = 10;

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// What one clip of a file is made of; the clip itself is made by the first execution.
struct TFileClip
{
  TMediaReference reference;
  QString name;
  uint64_t channels = 0;
  TFrameRange source;
  frame_t position = 0;
  int track = 0;
  bool autoFades = false;
};

// The clips of files on one track as one undoable step; it owns them while undone.
class TOp_InsertFileClips : public TOperation
{
public:
  TOp_InsertFileClips(TMontage& montage, std::vector<TFileClip> clips)
      : TOperation(g_kindInsertNewClip, montage.GetHistory(), 0, 0), m_montage(montage),
        m_planned(std::move(clips))
  {
  }
  ~TOp_InsertFileClips() override
  {
    for (auto& clip : m_removed)
      clip.release()->DeleteSelf();
  }

  QString GetDetailedDescription() const override
  {
    if (m_planned.size() == 1)
      return Translate("Insert clip");
    return Translate("Insert %1 clips").arg(m_planned.size());
  }
  bool Execute(int notify) override
  {
    {
      TScopedCriticalSection const lock(m_montage.GetCriticalSection());
      for (TFileClip const& planned : m_planned)
      {
        TClip* clip = m_montage.CreateClip(planned.position, planned.reference, planned.name,
                                           planned.channels, planned.source, planned.track, notify != 0);
        if (planned.autoFades)
          clip->EnsureLevelEnvelope(true, false);
        m_added.push_back(clip);
      }
    }
    Finish();
    return !m_added.empty();
  }
  void Reexecute(int notify) override
  {
    {
      TScopedCriticalSection const lock(m_montage.GetCriticalSection());
      for (auto& owned : m_removed)
      {
        frame_t const start = owned->m_start;
        int const track = owned->m_track;
        m_added.push_back(m_montage.AddClip(std::move(owned), nullptr, start, track, notify != 0, false));
      }
      m_removed.clear();
    }
    Finish();
  }
  void Unexecute(int notify) override
  {
    {
      TScopedCriticalSection const lock(m_montage.GetCriticalSection());
      for (TClip* clip : m_added)
        if (std::unique_ptr<TClip> removed = m_montage.RemoveClip(clip, false, false))
          m_removed.push_back(std::move(removed));
      m_added.clear();
      m_montage.UpdateEndPosition();
    }
    if (notify)
      m_montage.SendNotification(kClipsRemoved);
  }

private:
  void Finish()
  {
    m_montage.UpdateEndPosition();
    if (!m_added.empty())
      m_montage.SetFocusedClip(m_added.back(), false);
  }

  TMontage& m_montage;
  std::vector<TFileClip> m_planned;
  std::vector<TClip*> m_added;
  TMontage::TClipOwnerList m_removed;
};

QString CanonicalOrClean(QString const& path)
{
  QFileInfo const info(path);
  QString const canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void ShowNotInserted(QStringList const& refused)
{
  if (refused.isEmpty())
    return;
  QString text = Translate("The following files were not inserted (check the number of channels and the "
                           "sample rate):");
  text += "\n";
  for (int i = 0; i < refused.size(); ++i)
  {
    if (i == kMaxListedFiles)
    {
      text += "\n...";
      break;
    }
    text += QString("\n\"%1\"").arg(refused[i]);
  }
  MessOk(text, QString());
}

// Restores the montage's automatic-fades setting however the call ends.
class TAutoFadesOverride
{
public:
  TAutoFadesOverride(TMontage& montage, bool noAutoFades)
      : m_options(montage.GetOptions()), m_saved(m_options.m_autoCreateFades)
  {
    m_options.m_autoCreateFades = noAutoFades ? 0 : (montage.IsAutoCreateFades() ? 1 : 0);
  }
  ~TAutoFadesOverride() { m_options.m_autoCreateFades = m_saved; }
  TAutoFadesOverride(TAutoFadesOverride const&) = delete;
  TAutoFadesOverride& operator=(TAutoFadesOverride const&) = delete;

private:
  TMontage::TOptions& m_options;
  uint8_t m_saved;
};
} // namespace

bool TMontage::AddFilesAt(TFileNameList const& files, frame_t position, int track, int rippleMode,
                          bool addGap, bool noAutoFades)
{
  if (track < 0)
    track = m_focusedTrack;
  TAudioTrack const* destination = GetTrack(track);
  if (!destination || files.GetCount() == 0)
    return false;
  QStringList const names = StringListFromFileNameList(files);
  QString const extension = QFileInfo(names.first()).suffix();
  for (QString const& name : names)
    if (QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) != 0)
    {
      MessOk(Translate("You can only add multiple files at the same time if they have the same file type."),
             QString());
      return false;
    }
  if (position < 0)
    position = m_endPosition + GetDfmInSamples() + 1;
  if (destination->m_trackType != 0)
    return false;

  TAutoFadesOverride const fades(*this, noAutoFades);
  QStringList refused;
  QSet<TWave const*> openBefore;
  try
  {
    QList<TWave*> const documents = OpenFilesForClips(names, refused, openBefore);
    bool inserted = false;
    if (!documents.isEmpty())
      // The refused files are listed once, with those the insertion refuses.
      inserted = InsertFileDocuments(documents, nullptr, nullptr, position, track, rippleMode, addGap, -1, 0,
                                     refused);
    CloseUnusedFiles(documents, openBefore);
    WarnNotInserted(refused);
    return inserted;
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
    return false;
  }
}

bool TMontage::AddOpenedFiles(frame_t position, int track, QList<TWave*> const& documents)
{
  if (documents.isEmpty())
    return false;
  auto const inUse = [](TWave const* document)
  { return document->HasView() || document->IsReferenced(nullptr); };
  for (TWave* document : documents)
    if (!inUse(document))
      document->AddToMenuHistory(true);
  QStringList refused;
  bool const inserted =
      InsertFileDocuments(documents, nullptr, nullptr, position, track, m_rippleMode, false, -1, 0, refused);
  WarnNotInserted(refused);
  // A document that gave no clip and that nothing else uses was opened for this call alone.
  QSet<TWave*> done;
  for (TWave* document : documents)
    if (!done.contains(document) && !inUse(document))
    {
      done.insert(document);
      document->DeleteSelf();
    }
  return inserted;
}

QList<TWave*> TMontage::OpenFilesForClips(QStringList const& names, QStringList& refused,
                                          QSet<TWave const*>& openBefore) const
{
  QList<TWave*> documents;
  QString const own = HasUserFileName() ? CanonicalOrClean(GetFileName(0).qString()) : QString();
  TDocManager const* const manager = GetApplicationDocManager();
  for (QString const& name : names)
  {
    // A montage never becomes its own clip. Other montage files open as no audio document and are
    // refused below, so no chain through other montages can form here.
    if (!own.isEmpty() && CanonicalOrClean(name) == own)
    {
      refused << QFileInfo(name).fileName();
      continue;
    }
    TFileName const file(name);
    auto* const before = manager ? qobject_cast<TWave*>(manager->FindDocument(nullptr, file)) : nullptr;
    QList<TWave*> one;
    if (OpenWaveDocuments({file}, one, false) != 1)
    {
      refused << QFileInfo(name).fileName();
      continue;
    }
    if (one.first() == before)
      openBefore.insert(before);
    documents << one.first();
  }
  return documents;
}

void TMontage::CloseUnusedFiles(QList<TWave*> const& documents, QSet<TWave const*> const& openBefore)
{
  // A file listed twice is one document.
  QSet<TWave*> done;
  for (TWave* document : documents)
    if (!done.contains(document) && !openBefore.contains(document) && !document->IsReferenced(nullptr))
    {
      done.insert(document);
      document->DeleteSelf();
    }
}

void TMontage::WarnNotInserted(QStringList const& refused)
{
  ShowNotInserted(refused);
}

bool TMontage::InsertFileDocuments(QList<TWave*> const& documents, QHash<QString, QString> const* nameMap,
                                   std::vector<frame_t> const* positions, frame_t position, int track,
                                   int rippleMode, bool addGap, int trackKind, int channelPart)
{
  QStringList refused;
  bool const inserted = InsertFileDocuments(documents, nameMap, positions, position, track, rippleMode,
                                            addGap, trackKind, channelPart, refused);
  WarnNotInserted(refused);
  return inserted;
}

bool TMontage::InsertFileDocuments(QList<TWave*> const& documents, QHash<QString, QString> const* nameMap,
                                   std::vector<frame_t> const* positions, frame_t position, int track,
                                   int rippleMode, bool addGap, int trackKind, int channelPart,
                                   QStringList& refused)
{
  if (documents.isEmpty())
    return false;
  if (track < 0)
    track = m_focusedTrack;
  if (!GetTrack(track))
    return false;
  // -1 (any kind) does not ask for one track per file.
  int mode = trackKind >= 2 ? 2 : 1;
  bool midSidePair = false;
  if (channelPart == 0)
  {
    TAudioTrack const* previous = GetTrack(track - 1);
    TAudioTrack const* next = GetTrack(track + 1);
    if (GetTrack(track)->m_midSideLink == 5 && previous && previous->m_midSideLink == 4)
    {
      --track;
      midSidePair = true;
    }
    else if (GetTrack(track)->m_midSideLink == 4 && next && next->m_midSideLink == 5)
      midSidePair = true;
  }
  TAudioTrack const& destination = *GetTrack(track);
  int perGroup = positions && !positions->empty()
                     ? std::max<int>(1, documents.size() / static_cast<int>(positions->size()))
                     : documents.size();
  std::vector<TFileClip> clips;
  QList<TWave*> queued;
  frame_t relative = 0;
  for (int i = 0; i < documents.size(); ++i)
  {
    TWave* const document = documents[i];
    if (positions && !positions->empty())
      if (std::size_t const group = static_cast<std::size_t>(i / perGroup); group < positions->size())
        position = (*positions)[group];
    frame_t const length = document->GetMediaLength(m_sampleRate);
    bool const channelsFit =
        mode == 2 || document->m_channelCount == destination.m_channelCount ||
        (document->m_channelCount == 2 && (midSidePair || channelPart == 1 || channelPart == 2));
    if (!channelsFit || length < 1 || document->m_sampleRate != m_sampleRate)
    {
      refused << document->GetFileName(0).GetTitleQ();
      continue;
    }
    if ((channelPart == 0 && midSidePair && destination.m_channelCount == 1 &&
         document->m_channelMask == 3) ||
        mode == 4)
    {
      queued << document << document;
      mode = 4;
      perGroup = 1;
      continue;
    }
    if (mode == 2)
    {
      queued << document;
      continue;
    }
    TFileClip clip;
    TMediaFileEntry const* const entry = FindMediaFileOfWave(document);
    clip.reference = entry ? entry->m_reference : TMediaReference(document->GetMedia());
    QString const file = document->GetFileName().qString();
    clip.name = nameMap && nameMap->contains(file) ? nameMap->value(file) : document->GetTitle();
    clip.channels = channelPart == 2 ? 2 : channelPart == 1 ? 1 : document->m_channelMask;
    clip.source = {0, length - 1};
    clip.position = relative;
    clip.track = track;
    clip.autoFades = IsAutoCreateFades();
    clips.push_back(std::move(clip));
    frame_t const next = relative + length + GetDfmInSamples();
    relative = (next + kLayoutGrid - 1) / kLayoutGrid * kLayoutGrid;
  }

  bool inserted = false;
  if (mode == 1 && !clips.empty())
  {
    frame_t const start = positions && !positions->empty() ? positions->front() : position;
    for (TFileClip& clip : clips)
      clip.position += start;
    // The insertion engine's ripple and gap rules are not applied here: the clips are placed where
    // the layout puts them.
    (void)rippleMode;
    (void)addGap;
    inserted = m_history.SubmitOperation(new TOp_InsertFileClips(*this, std::move(clips)),
                                         TChiefOperator::EExecute, 1, true, nullptr);
  }
  else if (!queued.isEmpty())
  {
    m_history.StartMacroRecording(g_kindAddFilesAcrossTracks, true);
    std::vector<TClip*> lefts, rights;
    for (int i = 0; i < queued.size(); ++i)
    {
      TWave* const document = queued[i];
      int const index = track + (perGroup != 1 ? i % perGroup : mode == 4 ? i % 2 : i);
      int const channels = mode == 4 ? 1 : document->m_channelCount;
      TAudioTrack const* target = GetTrack(index);
      // The track kind match compares audio tracks only: no other kind takes files.
      if (!target || target->m_trackType != 0 || target->m_channelCount != channels)
      {
        int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
        InsertNewTrack(index, channels, 0, dispatching);
        SetFocusedTrack(std::max(0, std::min(track, GetTrackCount() - 1)), true);
      }
      int const part = mode == 4 ? (i % 2 == 0 ? 1 : 2) : 0;
      int const ripple = i < (mode == 4 ? 2 : perGroup) ? rippleMode : 0;
      std::vector<TClip*> const before = CollectClipSet();
      if (InsertFileDocuments({document}, nameMap, nullptr, position, index, ripple, addGap, -1, part,
                              refused))
        inserted = true;
      if (mode == 4)
      {
        std::set<TClip*> const old(before.begin(), before.end());
        for (TClip* clip : CollectClipSet())
          if (!old.count(clip))
            (part == 1 ? lefts : rights).push_back(clip);
        if (i % 2 == 1)
          position += document->GetMediaLength(m_sampleRate);
      }
    }
    if (!lefts.empty() && lefts.size() == rights.size())
      for (std::size_t i = 0; i < lefts.size(); ++i)
      {
        lefts[i]->m_siblingUid = rights[i]->m_uid;
        rights[i]->m_siblingUid = lefts[i]->m_uid;
      }
    m_history.ValidateMacroRecording(true, true, false);
  }
  return inserted;
}
