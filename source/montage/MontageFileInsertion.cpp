// Adding audio files to a montage: opening them, refusing those that do not fit the destination, one
// clip per file (or per channel onto a mid/side pair) laid out on a track or one track per file.
#include "source/montage/IMontageWindow.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace
{
// Clips laid out one after another start on multiples of this many frames.
constexpr frame_t kLayoutGrid = 588;
constexpr int kMaxListedFiles = 10;

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// Resolves links and relative parts, so that two spellings of one file compare equal. Qt gives an
// empty canonical path for a file that does not exist; the absolute path stands in then.
QString CanonicalOrClean(QString const& path)
{
  QFileInfo const info(path);
  QString const canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// An empty list shows nothing. With 12 refused files the message names indexes 0 to 9, and index
// 10 adds the dots and ends the loop.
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

// The one deferred AddFilesAt waiting for its slot; a later deferred call replaces it.
struct TDeferredAddFiles
{
  // Turns null when the montage is destroyed while the call waits, so the record never holds a
  // dangling pointer.
  QPointer<TMontage> montage;
  QStringList files;
  frame_t position = 0;
  int track = -1;
  int rippleMode = 0;
  bool addGap = false;
  bool noAutoFades = false;
};

// One record for all montages, which is why the slot has to compare its montage with this.
TDeferredAddFiles& Deferred()
{
  static TDeferredAddFiles record;
  return record;
}

// Empty until SetAddFilesQuestion installs a function; AskAndAddFiles does nothing as long as it
// is empty.
TMontage::TAddFilesQuestion& AddFilesQuestion()
{
  static TMontage::TAddFilesQuestion question;
  return question;
}

// Restores the montage's automatic-fades setting however the call ends.
class TAutoFadesOverride
{
public:
  TAutoFadesOverride(TMontage& montage, bool noAutoFades)
      : m_options(montage.GetOptions()), m_saved(m_options.m_autoCreateFades)
  {
    // The insertion asks IsAutoCreateFades for each clip it builds, so the choice has to be in the
    // options beforehand. Without noAutoFades the setting in force is written as a plain 1 or 0.
    m_options.m_autoCreateFades = noAutoFades ? 0 : (montage.IsAutoCreateFades() ? 1 : 0);
  }
  ~TAutoFadesOverride() { m_options.m_autoCreateFades = m_saved; }
  TAutoFadesOverride(TAutoFadesOverride const&) = delete;
  TAutoFadesOverride& operator=(TAutoFadesOverride const&) = delete;

private:
  // Must stay declared before m_saved: members are initialised in this order, and m_saved is read
  // through this reference.
  TMontage::TOptions& m_options;
  uint8_t m_saved;
};
} // namespace

// Takes paths, opens them and inserts them on an audio track. A deferred call only records its
// arguments, so its true means that the call is waiting, not that files went in.
bool TMontage::AddFilesAt(TFileNameList const& files, frame_t position, int track, int rippleMode,
                          bool addGap, bool noAutoFades, bool deferred)
{
  if (deferred)
  {
    Deferred() = {this, StringListFromFileNameList(files), position, track, rippleMode, addGap, noAutoFades};
    // The slot is given by its name as text, so renaming _AddFilesAt means changing this string
    // too.
    CallSlotAsync(this, "_AddFilesAt");
    return true;
  }
  if (track < 0)
    track = m_focusedTrack;
  TAudioTrack const* destination = GetTrack(track);
  if (!destination || files.GetCount() == 0)
    return false;
  QStringList const names = StringListFromFileNameList(files);
  // The first file sets the type, ignoring case: "a.wav" with "b.WAV" passes, while "a.wav" with
  // "c.flac" refuses the whole call before a file is opened.
  QString const extension = QFileInfo(names.first()).suffix();
  for (QString const& name : names)
    if (QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) != 0)
    {
      MessOk(Translate("You can only add multiple files at the same time if they have the same file type."),
             QString());
      return false;
    }
  // A negative position means behind the present content: with an end position of 999 and a gap of
  // 200 the files start at 1200.
  if (position < 0)
    position = m_endPosition + GetDfmInSamples() + 1;
  if (destination->m_trackType != 0)
    return false;

  TAutoFadesOverride const fades(*this, noAutoFades);
  QStringList refused;
  try
  {
    QList<TWave*> const documents = OpenAudioDocuments(names, refused);
    bool inserted = false;
    if (!documents.isEmpty())
      // The refused files are listed once, with those the insertion refuses.
      inserted = InsertAudioDocuments(documents, nullptr, nullptr, position, track, rippleMode, addGap, -1, 0,
                                      refused);
    // Has to follow the insertion: until the clips refer to their documents, each newly opened one
    // would look unused and be closed.
    CloseUnusedFiles(documents);
    WarnNotInserted(refused);
    return inserted;
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
    return false;
  }
}

void TMontage::_AddFilesAt()
{
  // Only this montage's own record runs, and only once: a replaced call's slot finds nothing.
  if (Deferred().montage != this)
    return;
  // The record is emptied before the work starts, so a deferred call arriving while the insertion
  // runs is stored in a free record and not wiped afterwards.
  TDeferredAddFiles const call = std::exchange(Deferred(), TDeferredAddFiles());
  // Resolved here for the lock test alone; AddFilesAt gets the recorded track and resolves a
  // negative one itself.
  int const track = call.track < 0 ? m_focusedTrack : call.track;
  if (m_window && m_window->RefuseLockedTrack(track))
    return;
  TFileNameList files;
  StringListToFileNameList(call.files, files, false);
  AddFilesAt(files, call.position, call.track, call.rippleMode, call.addGap, call.noAutoFades);
}

void TMontage::SetAddFilesQuestion(TAddFilesQuestion question)
{
  AddFilesQuestion() = std::move(question);
}

void TMontage::AskAndAddFiles(QObject* view, frame_t position, int track, bool montageFiles)
{
  if (track < 0)
    track = m_focusedTrack;
  TAudioTrack const* const destination = GetTrack(track);
  // Only audio tracks take files.
  if (!destination || destination->m_trackType != 0 || !AddFilesQuestion())
    return;
  // The casts give both branches one pointer type, which the conditional operator needs.
  TDocFactory* const factory =
      montageFiles ? static_cast<TDocFactory*>(g_montageFactory) : static_cast<TDocFactory*>(g_waveFactory);
  if (!factory)
    return;
  try
  {
    // Montage files come back as names and go through AddFilesAt; audio files come back as open
    // documents and go through AddOpenedFiles.
    QStringList names;
    QList<TDocument*> opened;
    if (!AddFilesQuestion()(view, *factory, Translate("Select file(s)"), !montageFiles, names, opened))
      return;
    if (montageFiles)
    {
      // The track may have gone while the dialog ran.
      TAudioTrack const* const target = GetTrack(track);
      if (target && target->m_midSideLink == 0 && !names.isEmpty())
      {
        TFileNameList files;
        StringListToFileNameList(names, files, false);
        AddFilesAt(files, position, track, m_rippleMode);
      }
      return;
    }
    QList<TWave*> documents;
    for (TDocument* document : opened)
      if (auto* const wave = qobject_cast<TWave*>(document))
        documents << wave;
    AddOpenedFiles(position, track, documents);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

// Inserts documents that are already open and takes charge of them: one that nothing uses
// afterwards is deleted here, so the caller must not touch its pointers again without checking.
bool TMontage::AddOpenedFiles(frame_t position, int track, QList<TWave*> const& documents)
{
  if (documents.isEmpty())
    return false;
  auto const inUse = [](TWave const* document)
  { return document->HasView() || document->IsReferenced(nullptr); };
  // Done before the insertion, since a document played by a new clip counts as in use and would be
  // passed over.
  for (TWave* document : documents)
    if (!inUse(document))
      document->AddToMenuHistory(true);
  QStringList refused;
  bool const inserted =
      InsertAudioDocuments(documents, nullptr, nullptr, position, track, m_rippleMode, false, -1, 0, refused);
  WarnNotInserted(refused);
  // A document that gave no clip and that nothing else uses was opened for this call alone.
  QSet<TWave*> done;
  // A document may be listed twice. The set is asked first, so a deleted one is never dereferenced
  // by inUse.
  for (TWave* document : documents)
    if (!done.contains(document) && !inUse(document))
    {
      done.insert(document);
      document->DeleteSelf();
    }
  return inserted;
}

// Opens the files one by one, so that a failure refuses that file alone. The result holds the
// opened documents in the order of the names; the titles of the others are appended to refused.
QList<TWave*> TMontage::OpenAudioDocuments(QStringList const& names, QStringList& refused) const
{
  QList<TWave*> documents;
  // Stays empty for a montage without a user's file name, which switches the comparison with
  // itself off.
  QString const own = HasUserFileName() ? CanonicalOrClean(GetFileName(0).qString()) : QString();
  // What is open now stays open when CloseUnusedFiles closes what this call opened.
  TDocManager const* const manager = GetApplicationDocManager();
  if (manager)
    manager->MarkDocumentsAsAlreadyOpen(GetWaveKindFactory());
  for (QString const& name : names)
  {
    // A montage never becomes its own clip. Other montage files open as no audio document and are
    // refused below, so no chain through other montages can form here.
    if (!own.isEmpty() && CanonicalOrClean(name) == own)
    {
      refused << QFileInfo(name).fileName();
      continue;
    }
    QList<TWave*> one;
    if (OpenWaveDocuments({TFileName(name)}, one, false) != 1)
    {
      refused << QFileInfo(name).fileName();
      continue;
    }
    if (manager && !manager->IsMarkedAlreadyOpen(one.first()))
      NoteOpenedAudioDocument(one.first());
    documents << one.first();
  }
  return documents;
}

// Relies on the marks set by OpenAudioDocuments, so it belongs after it in the same call. Without
// a document manager nothing counts as open before, and only references keep a document.
void TMontage::CloseUnusedFiles(QList<TWave*> const& documents)
{
  TDocManager const* const manager = GetApplicationDocManager();
  // A file listed twice is one document.
  QSet<TWave*> done;
  for (TWave* document : documents)
    if (!done.contains(document) && !(manager && manager->IsMarkedAlreadyOpen(document)) &&
        !document->IsReferenced(nullptr))
    {
      done.insert(document);
      document->DeleteSelf();
    }
}

void TMontage::WarnNotInserted(QStringList const& refused)
{
  ShowNotInserted(refused);
}

// Answers the first track of the pair for either member: with link 4 on track 2 and link 5 on
// track 3, both 2 and 3 give 2. A member without its adjacent partner gives -1.
int TMontage::FindMidSidePair(int track) const
{
  TAudioTrack const* const current = GetTrack(track);
  if (!current)
    return -1;
  TAudioTrack const* const previous = GetTrack(track - 1);
  TAudioTrack const* const next = GetTrack(track + 1);
  if (current->m_midSideLink == 5 && previous && previous->m_midSideLink == 4)
    return track - 1;
  if (current->m_midSideLink == 4 && next && next->m_midSideLink == 5)
    return track;
  return -1;
}

// Other kinds of documents are dropped silently. Track kind 0 selects the layout one after another
// on a single track.
bool TMontage::InsertDocumentsAt(QList<TDocument*> const& documents, frame_t position, int track)
{
  QList<TWave*> waves;
  for (TDocument* const document : documents)
    if (auto* const wave = qobject_cast<TWave*>(document))
      waves << wave;
  return !waves.isEmpty() &&
         InsertAudioDocuments(waves, nullptr, nullptr, position, track, GetRippleMode(), false, 0, 0);
}

// Shows the refused files itself; callers that collect refusals from several steps use the
// overload below, so that the user sees one list.
bool TMontage::InsertAudioDocuments(QList<TWave*> const& documents, QHash<QString, QString> const* nameMap,
                                    std::vector<frame_t> const* positions, frame_t position, int track,
                                    int rippleMode, bool addGap, int trackKind, int channelPart)
{
  QStringList refused;
  bool const inserted = InsertAudioDocuments(documents, nameMap, positions, position, track, rippleMode,
                                             addGap, trackKind, channelPart, refused);
  WarnNotInserted(refused);
  return inserted;
}

// Works in two stages. The loop turns each fitting file into a clip of a separate montage (mode 1)
// or queues it (mode 2, one track per file; mode 4, one track per channel). Then the clips are
// inserted together, or each queued entry calls this method again for its own track.
bool TMontage::InsertAudioDocuments(QList<TWave*> const& documents, QHash<QString, QString> const* nameMap,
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
  // The pair is looked up only for whole files. A nested call for one channel must stay on its
  // given track; looking again would move it to the pair's first track and queue the file anew.
  bool midSidePair = false;
  if (channelPart == 0)
    if (int const pair = FindMidSidePair(track); pair >= 0)
    {
      track = pair;
      midSidePair = true;
    }
  // Taken after the track may have moved to the start of the pair, so the channel tests below see
  // that track.
  TAudioTrack const& destination = *GetTrack(track);
  int perGroup = positions && !positions->empty()
                     ? std::max<int>(1, documents.size() / static_cast<int>(positions->size()))
                     : documents.size();
  // The clips of mode 1 are built in a montage of their own, which the insertion copies them from.
  std::unique_ptr<TMontage> built;
  QList<TWave*> queued;
  frame_t relative = 0;
  for (int i = 0; i < documents.size(); ++i)
  {
    TWave* const document = documents[i];
    if (positions && !positions->empty())
      if (std::size_t const group = static_cast<std::size_t>(i / perGroup); group < positions->size())
        position = (*positions)[group];
    frame_t const length = document->GetMediaLength(m_sampleRate);
    // Mode 2 takes every channel count, because it adds matching tracks. Otherwise the counts must
    // agree, except that a stereo file may be split over a pair or give one of its channels.
    bool const channelsFit =
        mode == 2 || document->m_channelCount == destination.m_channelCount ||
        (document->m_channelCount == 2 && (midSidePair || channelPart == 1 || channelPart == 2));
    // Nothing is resampled here: a file at another rate than the montage's is refused, as is one
    // without a single frame.
    if (!channelsFit || length < 1 || document->m_sampleRate != m_sampleRate)
    {
      refused << document->GetFileName(0).GetTitleQ();
      continue;
    }
    if ((channelPart == 0 && midSidePair && destination.m_channelCount == 1 &&
         document->m_channelMask == 3) ||
        mode == 4)
    {
      // One entry per channel: files A and B queue as A, A, B, B, where even entries give the
      // first channel and odd ones the second.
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
    // Made for the first accepted file only, so a null pointer after the loop means that mode 1
    // has nothing to insert.
    if (!built)
      built = std::make_unique<TMontage>(*this, nullptr);
    TMediaFileEntry const* const entry = FindMediaFileOfWave(document);
    TMediaReference const reference = entry ? entry->m_reference : TMediaReference(document->GetMedia());
    QString const file = document->GetFileName().qString();
    QString const name = nameMap && nameMap->contains(file) ? nameMap->value(file) : document->GetTitle();
    // A bit mask: 1 is the first channel, 2 the second. The source range below is inclusive, so
    // 1000 frames give 0 to 999.
    uint64_t const channels = channelPart == 2 ? 2 : channelPart == 1 ? 1 : document->m_channelMask;
    built->CreateClip(relative, reference, name, channels, {0, length - 1}, track, IsAutoCreateFades(),
                      false);
    // Rounds up to the grid: a clip of 1000 frames at 0 with a gap of 200 gives 1200, and the next
    // clip starts at 3 * 588 = 1764.
    frame_t const next = relative + length + GetDfmInSamples();
    relative = (next + kLayoutGrid - 1) / kLayoutGrid * kLayoutGrid;
  }

  bool inserted = false;
  if (mode == 1 && built)
  {
    frame_t const start = positions && !positions->empty() ? positions->front() : position;
    inserted = InsertNewClips(built->GetClips(), start, track, rippleMode, addGap);
  }
  else if (!queued.isEmpty())
  {
    // Groups the new tracks and all nested insertions into one macro of the history, closed by
    // ValidateMacroRecording below.
    m_history.StartMacroRecording(g_kindAddFilesAcrossTracks, true);
    std::vector<TClip*> lefts, rights;
    for (int i = 0; i < queued.size(); ++i)
    {
      TWave* const document = queued[i];
      // Three files from track 2 without positions have a perGroup of 3 and go to tracks 2, 3 and
      // 4. Mode 4 alternates between the track and the one after it.
      int const index = track + (perGroup != 1 ? i % perGroup : mode == 4 ? i % 2 : i);
      int const channels = mode == 4 ? 1 : document->m_channelCount;
      // Looked up afresh for every entry, because an earlier one may have inserted a track.
      TAudioTrack const* target = GetTrack(index);
      // The track kind match compares audio tracks only: no other kind takes files.
      if (!target || target->m_trackType != 0 || target->m_channelCount != channels)
      {
        int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
        InsertNewTrack(index, channels, 0, dispatching);
        SetFocusedTrack(std::max(0, std::min(track, GetTrackCount() - 1)), true);
      }
      int const part = mode == 4 ? (i % 2 == 0 ? 1 : 2) : 0;
      // Only the first round over the tracks ripples: entries 0 and 1 in mode 4, else the first
      // perGroup entries. Later ones pass 0.
      int const ripple = i < (mode == 4 ? 2 : perGroup) ? rippleMode : 0;
      // The nested call returns no clips, so the new ones are found by comparing the montage's
      // clips before and after it.
      std::vector<TClip*> const before = CollectClipSet();
      if (InsertAudioDocuments({document}, nameMap, nullptr, position, index, ripple, addGap, -1, part,
                               refused))
        inserted = true;
      if (mode == 4)
      {
        std::set<TClip*> const old(before.begin(), before.end());
        for (TClip* clip : CollectClipSet())
          if (!old.count(clip))
            (part == 1 ? lefts : rights).push_back(clip);
        // The position moves on only after both channels are placed, so they start together. A
        // file of 1000 frames at 5000 puts the next one at 6000.
        if (i % 2 == 1)
          position += document->GetMediaLength(m_sampleRate);
      }
    }
    // Links the two channels of each file by their order of insertion. With unequal counts the
    // indexes could join clips of different files, so then none is linked.
    if (!lefts.empty() && lefts.size() == rights.size())
      for (std::size_t i = 0; i < lefts.size(); ++i)
      {
        lefts[i]->m_siblingUid = rights[i]->m_uid;
        rights[i]->m_siblingUid = lefts[i]->m_uid;
      }
    m_history.ValidateMacroRecording(true, true, false);
  }
  // True as soon as one file went in, even when others were refused.
  return inserted;
}
