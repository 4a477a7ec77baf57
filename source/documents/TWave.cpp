/*
 * Keeps an audio document as virtual channels over one or two audio files, together with its
 * markers, selection, edit cursor and undo position. Construction runs Init, attaches the files
 * and then fills the channels, and a failure at any point ends in Release. Channel edits take the
 * document's mutex and change segment lists, not the files. Selection and cursor changes store the
 * new state first in most paths, then tell the views by hint numbers and the rest of the program
 * by signals. Whether the document counts as changed follows from comparing its undo position with
 * the one noted at the last match with the file.
 */
#include "source/documents/TWave.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMemoryStream.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/KeyboardState.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/IMarkerPositionSnap.h"
#include "source/documents/MontageDeletion.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/WaveMarkerEdits.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/WaveUndo.h"
#include "source/documents/base/WaveDocumentOptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
// Hints for NotifyViews. The range hints travel with a first and last frame and kHintCursorMoved
// with a position, while the redraw hints are sent without numbers.
int const kHintDataChanged = 0;
int const kHintRangeLeft = 1000;
int const kHintRangeRight = 1001;
int const kHintRangeAll = 1002;
int const kHintRedrawOnce = 1003;
int const kHintRedrawTwice = 1004;
int const kHintPlaybackRange = 1005;
int const kHintNoPlaybackRange = 1006;
int const kHintCursorMoved = 1007;

// Holds a document's mutex for the scope.
class TDocumentLock
{
public:
  // Unlocks on every way out of the scope, exceptions included. Methods holding it call others
  // that take it again, as RebuildChannels does with EqualizeChannelLengths, so the mutex has to
  // allow re-entry by the same thread.
  explicit TDocumentLock(TAudioObject const& document) : m_document(document) { m_document.Lock(); }
  ~TDocumentLock() { m_document.Unlock(); }
  TDocumentLock(TDocumentLock const&) = delete;
  TDocumentLock& operator=(TDocumentLock const&) = delete;

private:
  TAudioObject const& m_document;
};

// An empty name stands for the file's own.
TFileName NameFor(TAudioFile const* file, TFileName const& name)
{
  // An empty name without a file stays empty, and the constructor then registers no name.
  return name.IsEmpty() && file ? file->GetFileName() : name;
}

TSamplePattern PatternOf(TAudioFile const* file)
{
  // Copies only the pattern part of the file, or gives the default pattern without a file.
  return file ? static_cast<TSamplePattern const&>(*file) : TSamplePattern();
}

[[noreturn]] void ThrowFileText(char const* source)
{
  QString const text = QCoreApplication::translate("QFile", source);
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()));
}

[[noreturn]] void ThrowTooManyChannels()
{
  ThrowFileText("An audio file document holds one or two channels; this format has more.");
}

QString FileText(char const* source)
{
  return QCoreApplication::translate("QFile", source);
}

// The selection a memento hands over. A default memento (the one a file opens with) holds start and
// end -1, which is no selection: frames before the first never were one.
std::pair<frame_t, frame_t> SelectionOf(TWaveMemento const& memento)
{
  // Ends are inclusive, so -1..-1 would count as one frame; -1, -2 has its end before its start
  // and reads as empty.
  if (memento.selectionStart < 0 || memento.selectionEnd < memento.selectionStart)
    return {-1, -2};
  return {frame_t(memento.selectionStart), frame_t(memento.selectionEnd)};
}
} // namespace

// ---- construction ----

TWave::TWave(TAudioFile* file, TFileName const& name, bool takeFile, TWaveMementoRef const& memento,
             TDocManager* manager)
    : TAudioObject(PatternOf(file), GetWaveKindFactory(), nullptr, QString(), manager), TUndoable(2147483647),
      TAbstractMedia(this)
{
  // A constructor that throws does not run its own destructor, so the handler calls Release to
  // give back the file uses and owned state gathered so far.
  try
  {
    TFileName const ownName = NameFor(file, name);
    if (!ownName.IsEmpty())
      TAudioObject::UpdateFileNameList(ownName, 0);
    Init(memento);
    if (file)
    {
      // Comes after Init, which sets the file pointers to null without releasing them. The file
      // count must be set before RebuildChannels, which reads it to choose the file of the second
      // channel.
      AttachFile(file, 0);
      if (takeFile)
        file->SetOwner(this);
      m_fileCount = 1;
      RebuildChannels(true, -1);
    }
  }
  catch (...)
  {
    Release();
    throw;
  }
}

TWave::TWave(TAudioFile* file, TDocManager* manager)
    : TWave(file, TFileName(), true, TWaveMementoRef(), manager)
{
}

TWave::TWave(TFileName const&, TFileName const& name, int, uint64_t frames, int channels, int sampleRate,
             int bits, TDocManager* manager)
    : TAudioObject(TSamplePattern(MakeBitFormatFlags(bits, 1), channels, true, sampleRate),
                   GetWaveKindFactory(), &name, QString(), manager),
      TUndoable(2147483647), TAbstractMedia(this)
{
  try
  {
    if (m_channelCount > 2)
      ThrowTooManyChannels();
    Init(TWaveMementoRef());
    // Blank audio is zero bytes: the pattern is signed (also at 8 bits, as the file is headerless).
    int64_t const frameBytes = int64_t(std::max(1, m_channelCount)) * std::max(1, GetBytesPerSample());
    // The size is signed 64-bit, so the frame count is checked by division before multiplying.
    // Stereo at 3 bytes a sample gives 6 bytes a frame and a limit of the largest int64 divided by
    // 6.
    if (frames > uint64_t(std::numeric_limits<int64_t>::max() / frameBytes))
      ThrowFileText("The new audio file would be too large.");
    int64_t const size = int64_t(frames) * m_channelCount * GetBytesPerSample();
    TAudioFile* const file = NewTemporaryAudioFile(this, *this, size);
    AttachFile(file, 0);
    m_fileCount = 1;
    // A file held in memory is zeroed here. Null data counts as lack of memory only when bytes
    // were asked for, so a document of 0 frames passes.
    if (TMemoryFile* memory = file->GetMemoryFile())
    {
      if (size > 0 && !memory->GetData())
        ThrowFileText("There is not enough memory for the new audio file.");
      if (size > 0)
        std::memset(memory->GetData(), 0, size_t(size));
    }
    // The saved channels stay empty, so the new audio does not compare equal to a saved state
    // unless it has no frames.
    RebuildChannels(false, -1);
  }
  catch (...)
  {
    Release();
    throw;
  }
}

TWave::TWave(TFileName const* name, TWave& source, bool monoToStereo, frame_t start, frame_t end, int flags,
             uint64_t channelMask, TDocManager* manager)
    : TAudioObject(source, GetWaveKindFactory(), name, QString(), manager), TUndoable(2147483647),
      TAbstractMedia(this)
{
  try
  {
    if (monoToStereo)
      SetNumChannels(2, -1, 0);
    else if (channelMask != 0)
      SetMask(channelMask == 2 ? 1 : channelMask, -1, 0);
    else if ((flags & 4) && source.GetEditChannels() != 3)
      SetNumChannels(1, -1, 0);
    if (m_channelCount > 2)
      ThrowTooManyChannels();
    Init(TWaveMementoRef());
    _SetChangedStatus(true);

    // Flag 1 takes the channels the source has, flag 4 its edit channels, and otherwise the
    // caller's mask counts. A result of 0 means all channels of the source.
    uint64_t sourceChannels = (flags & 1)   ? source.m_channelMask
                              : (flags & 4) ? source.GetEditChannels()
                                            : channelMask;
    if (sourceChannels == 0)
      sourceChannels = source.m_channelMask;
    // Flag 8 keeps the caller's start and end, flag 16 takes the process range, and without either
    // the whole source is copied. An empty process range 1..0 makes CopyRange return null, which
    // InsertFile ignores, so the copy then has no audio.
    if (!(flags & 8))
    {
      if (flags & 16)
        std::tie(start, end) = GetProcessRange(source, nullptr);
      else
      {
        start = 0;
        end = source.GetLength() - 1;
      }
    }

    // This file has no audio of its own; it gives the document a record with the right pattern,
    // while the segments go on reading the source's files.
    auto* file = new TAudioFile();
    static_cast<TSamplePattern&>(*file) = *this;
    AttachFile(file, 0);
    m_fileCount = 1;

    TDocumentLock const lock(*this);
    TDocumentLock const sourceLock(source);
    if (sourceChannels != 3 && monoToStereo)
    {
      // One source channel feeds both sides. It is copied twice because InsertFile takes over and
      // deletes what it is given.
      TVirtualWave const& from = source.m_channels[(sourceChannels & 1) ? 0 : 1];
      m_channels[0].InsertFile(from.CopyRange(start, end), 0);
      m_channels[1].InsertFile(from.CopyRange(start, end), 0);
    }
    else
    {
      // Packs the chosen channels from the first slot on: with mask 2 the source's second channel
      // lands in m_channels[0].
      int next = 0;
      for (int c = 0; c < 2; ++c)
        if ((sourceChannels & (uint64_t(1) << c)) && next < m_channels.size())
          m_channels[next++].InsertFile(source.m_channels[c].CopyRange(start, end), 0);
    }
    // The markers inside the range come along, moved with it.
    if (start < end)
      m_markers = TMarkerSequence(source.m_markers, TFrameRange{start + 1, end}, 1);
    EqualizeChannelLengths(true, true);
  }
  catch (...)
  {
    Release();
    throw;
  }
}

TWave::TWave(TSamplePattern const& pattern, bool dualMono, QString const& title, TDocManager* manager)
    : TAudioObject(pattern, GetWaveKindFactory(), nullptr, title, manager), TUndoable(2147483647),
      TAbstractMedia(this)
{
  try
  {
    // Two channels at most: the two-channel copies of the editing paths would drop the others.
    if (pattern.m_channelCount > 2)
      ThrowTooManyChannels();
    Init(TWaveMementoRef());
    // With dualMono, a two-channel pattern gets two files of one channel each; otherwise one file
    // carries the whole pattern. The channels get no segments here, so the document starts with
    // length 0.
    int const count = pattern.m_channelCount == 2 && dualMono ? 2 : 1;
    for (int i = 0; i < count; ++i)
    {
      auto* file = new TAudioFile();
      static_cast<TSamplePattern&>(*file) = pattern;
      if (count == 2)
        file->SetNumChannels(1, -1, 0);
      AttachFile(file, i);
    }
    m_fileCount = count;
  }
  catch (...)
  {
    Release();
    throw;
  }
}

TWave::~TWave()
{
  Release();
}

void TWave::AttachFile(TAudioFile* file, int index)
{
  // Adds a use that Release or ReleaseHeldFiles gives back later. The document's type record comes
  // from the first file only, also for a pair.
  m_files[index] = file;
  file->AddUser();
  if (index == 0)
  {
    m_fileType = file->GetTypeRecord();
  }
}

void TWave::Init(TWaveMementoRef const& memento)
{
  m_viewSnapshots.clear();
  m_docMemento = memento;
  if (memento)
  {
    // Taken over without checking against the audio, whose length is not known yet;
    // RebuildChannels later drops a cursor or selection that lies past the end.
    std::tie(m_selectionStart, m_selectionEnd) = SelectionOf(*memento);
    m_editChannels = uint64_t(memento->editChannels);
    m_editCursor = memento->cursor;
    m_viewSnapshots = memento->snapshots;
  }
  else
  {
    m_editCursor = 0;
    m_selectionStart = -1;
    m_selectionEnd = -2;
    m_editChannels = 3;
  }
  // Even a mono document has two channel entries, so code may index m_channels[1] without asking;
  // the spare one stays empty after RebuildChannels.
  int const count = std::max(2, int(m_channelCount));
  while (m_channels.size() < count)
    m_channels.append(TVirtualWave(GetSegmentFactory()));
  while (m_savedChannels.size() < count)
    m_savedChannels.append(TVirtualWave(GetSegmentFactory()));
  // Overwrites the pointers without releasing, so Init belongs before AttachFile and not on a
  // document that already holds files.
  m_files[0] = m_files[1] = nullptr;
  m_fileCount = 0;
  m_isAudioClipboard = false;
  m_peakProgress = 0;
  m_flags &= uint8_t(~(RecordedForMontage | kHasLoopMarkers | DeleteAfterSaving));
  SetMaxNumOfUndoMementos(2147483647);
}

void TWave::Release()
{
  // The montages whose clips play this document let go of it while it is still whole.
  GetMediaPublisher().SendNotification(2);
  // The global pointers to this document are cleared before its contents go, so that they are not
  // left pointing at a dead one.
  if (g_audioClipboard == this)
    g_audioClipboard = nullptr;
  if (g_followedDocument == this)
    g_followedDocument = nullptr;
  if (IsBeingPlayed())
    DocumentTransport::StopPlayback();
  m_viewSnapshots.clear();
  m_docMemento.reset();
  {
    TDocumentLock const lock(*this);
    // Segments count uses of their audio files. Channels and undo steps are dropped before the
    // document gives back its own uses below.
    m_channels.clear();
    m_savedChannels.clear();
  }
  ClearUndoRedoMementos(true, nullptr);
  // A recording outside the discarded montage's folder loses its flag here, which makes the next
  // condition fail and keeps the file.
  if ((m_flags & RecordedForMontage) && g_montageDeletionCount > 0 && HasUserFileName() && m_files[0] &&
      !LiesInDiscardedMontageFolder(GetFileName(0).qString()))
    ClearRecordedForMontage();
  if ((m_flags & RecordedForMontage) && g_montageDeletionCount > 0 && HasUserFileName() && m_files[0])
  {
    // A recording the discarded montage made in its own new-files folder goes with it, markers too.
    m_files[0]->MarkForDeletion();
    TFileName markerFile = GetFileName(0);
    QString path = markerFile.qString();
    int const dot = path.lastIndexOf('.');
    // Cuts the extension only when the dot belongs to the last part of the path: "/a/take.wav"
    // leads to "/a/take.mrk", while "/a.b/take" keeps its folder and leads to "/a.b/take.mrk".
    if (dot > path.lastIndexOf('/'))
      path.truncate(dot);
    QFile::remove(path + QStringLiteral(".mrk"));
  }
  for (TAudioFile*& file : m_files)
  {
    if (file)
    {
      // A file this document owns is given up; the last use then condemns it.
      if (file->GetOwner() == this)
        file->SetOwner(nullptr);
      file->Release();
    }
    file = nullptr;
  }
  m_fileCount = 0;
  m_markers = TWaveMarkerSequence();
  m_savedMarkers = TWaveMarkerSequence();
}

// ---- the audio ----

void TWave::RebuildChannels(bool copyToSaved, int channel)
{
  TDocumentLock const lock(*this);
  // The undo steps describe the channels as they were before, so they go whenever the channels are
  // built anew, even for a single channel.
  ClearUndoRedoMementos(true, nullptr);
  IAudioFileSegmentFactory* const factory = GetSegmentFactory();
  int const count = std::max(2, int(m_channelCount));
  while (m_channels.size() < count)
    m_channels.append(TVirtualWave(factory));
  while (m_savedChannels.size() < count)
    m_savedChannels.append(TVirtualWave(factory));
  // Gives a channel one segment covering its whole file, or nothing for a missing or empty file.
  // The saved channel is emptied too and is refilled only with copyToSaved.
  auto rebuild = [&](int i, TAudioFile* file, int fileChannel)
  {
    m_channels[i].Clear();
    m_savedChannels[i].Clear();
    if (file && file->GetNumFrames() > 0 && factory)
      m_channels[i].InsertSegment(factory->CreateFileSegment(file, 0, file->GetNumFrames(), fileChannel), 0);
  };
  // A channel of -1 means all, so it passes this test as well as the ones below; 0 rebuilds only
  // the first.
  if (channel < 1)
    rebuild(0, m_files[0], 0);
  if (channel < 0 || channel == 1)
  {
    // A pair of mono files gives the second file's channel 0, a stereo file gives channel 1 of the
    // first file, and a mono document gives no file and so an empty second channel.
    TAudioFile* const file = m_channelCount > 1 ? (m_fileCount == 2 ? m_files[1] : m_files[0]) : nullptr;
    rebuild(1, file, file && file->m_channelCount > 1 ? 1 : 0);
  }
  for (int i = 2; i < m_channels.size(); ++i)
    if (channel < 0 || channel == i)
      rebuild(i, m_files[0],
              m_files[0] && m_files[0]->m_channelCount > 0 ? i % m_files[0]->m_channelCount : 0);
  if (copyToSaved)
  {
    // Equalized before the copy, so that the saved channels match the working ones exactly;
    // padding added afterwards would make them differ.
    EqualizeChannelLengths(true, true);
    for (int i = 0; i < m_channels.size(); ++i)
      if (channel < 0 || channel == i)
        m_savedChannels[i] = m_channels[i];
  }
  frame_t const length = GetLength();
  // A cursor equal to the length is allowed, just after the last frame. A selection must end on an
  // existing frame or it is dropped whole, and the cursor returns to 0 with it.
  if (m_editCursor > length)
    m_editCursor = 0;
  if (m_selectionEnd >= length && HasSelection())
  {
    m_selectionStart = -1;
    m_selectionEnd = -2;
    m_editCursor = 0;
  }
  m_editChannels &= m_channelMask;
  if ((m_editChannels & 2) && m_channelCount == 1)
    m_editChannels = 1;
}

void TWave::ReattachFile(TAudioFile* file)
{
  {
    TDocumentLock const lock(*this);
    // The new file gets its use before the old ones are released, so its count cannot reach zero
    // if it is already held here. The owner is set after the release for the same reason, since
    // releasing clears it.
    file->AddUser();
    ReleaseHeldFiles();
    m_files[0] = file;
    file->SetOwner(this);
    m_fileCount = 1;
    m_fileType = file->GetTypeRecord();
    // The pattern has to be the new file's before the rebuild, which chooses channels and files by
    // the channel count.
    ApplySamplePattern(*file);
    static_cast<TSamplePattern&>(*this) = *file;
    RebuildChannels(true, -1);
  }
  // Past the inner scope, so that this code's lock is released before the signals reach their
  // receivers.
  SetMatchesFile();
  NotifyAudioChanged(true);
}

void TWave::EqualizeChannelLengths(bool rethrow, bool trimSilentTails)
{
  TDocumentLock const lock(*this);
  try
  {
    int const count = std::min<int>(m_channelCount, m_channels.size());
    if (count < 2)
      return;
    // Each step matches channel 0 with one other, so with three or more channels an early one can
    // be left short. Lengths 10, 20, 30 become 30, 20, 30 after the first pass, and the second
    // brings the middle one to 30.
    for (int pass = 0; pass < (count >= 3 ? 2 : 1); ++pass)
      for (int i = 1; i < count; ++i)
        m_channels[0].EqualizeLengths(m_channels[i], trimSilentTails);
  }
  catch (...)
  {
    // With rethrow false a failure is swallowed, and the channels may keep different lengths.
    if (rethrow)
      throw;
  }
}

void TWave::ReplaceRangeWithDocument(frame_t start, frame_t end, uint64_t channels, TWave& source,
                                     frame_t sourceLength)
{
  TDocumentLock const lock(*this);
  TDocumentLock const sourceLock(source);
  // The source is used up by this call: it is shortened to sourceLength here when longer, and its
  // first two channels are emptied at the end. A sourceLength of 0 or less uses all of it.
  if (sourceLength > 0 && sourceLength < source.GetLength())
  {
    for (TVirtualWave& channel : source.m_channels)
      channel.RemoveRange(sourceLength, channel.GetLength() - 1);
    source.EqualizeChannelLengths(true, true);
  }
  if (channels & 1)
  {
    // An end before the start removes nothing, which turns the replacement into a plain insertion
    // at the start.
    m_channels[0].RemoveRange(start, end);
    m_channels[0].InsertCopyOf(&source.m_channels[0], start);
  }
  if ((channels & 2) && m_channels.size() > 1)
  {
    m_channels[1].RemoveRange(start, end);
    // The source's second channel is used only when both channels are replaced from a stereo
    // source. Replacing the right channel alone reads the source's first channel.
    bool const second = (channels & 1) && source.m_channelMask == 3;
    m_channels[1].InsertCopyOf(&source.m_channels[second ? 1 : 0], start);
  }
  source.m_channels[0].Clear();
  source.m_channels[1].Clear();
}

void TWave::OverwriteFromWave(frame_t start, uint64_t channels, TWave const& source)
{
  TDocumentLock const lock(*this);
  TDocumentLock const sourceLock(source);
  if (source.m_channels.isEmpty())
    return;
  if ((channels & 1) && !m_channels.isEmpty())
    m_channels[0].OverwriteWithCopyOf(&source.m_channels[0], start);
  if ((channels & 2) && m_channels.size() > 1)
  {
    // The entry count alone does not show a stereo source, because a mono document has a spare
    // second entry; the channel count decides.
    bool const second = (channels & 1) && source.m_channels.size() > 1 && source.m_channelCount > 1;
    m_channels[1].OverwriteWithCopyOf(&source.m_channels[second ? 1 : 0], start);
  }
}

bool TWave::ChannelsReadFile(QVector<TVirtualWave> const& channels, TAudioFile const* file)
{
  IAudioFileSegmentFactory* const factory = GetSegmentFactory();
  // Without a factory the source is null, and ContainsFile then answers false for each channel.
  IPhysicalAudioFile const* source = factory ? factory->SourceOf(file) : nullptr;
  for (TVirtualWave const& channel : channels)
    if (channel.ContainsFile(source))
      return true;
  return false;
}

void TWave::ReleaseHeldFiles()
{
  for (TAudioFile*& held : m_files)
  {
    if (held)
    {
      // Only an ownership held by this document is given up; a file owned elsewhere just loses one
      // use.
      if (held->GetOwner() == this)
        held->SetOwner(nullptr);
      held->Release();
    }
    held = nullptr;
  }
}

bool TWave::UsesAudioFile(TAudioFile const* file) const
{
  TDocumentLock const lock(*this);
  return ChannelsReadFile(m_channels, file);
}

uint64_t TWave::ChannelWithAudio(int side) const
{
  if (m_channelCount < 2)
    return 1;
  auto silent = [this](int i)
  {
    TVirtualWave const& c = m_channels[i];
    // Neighbouring silences are joined after edits, so a silent channel is normally one segment
    // without a source. Any longer list counts as audio.
    return c.GetCount() == 0 || (c.GetCount() == 1 && !c.GetHead()->source);
  };
  int const own = side ? 1 : 0;
  int const other = 1 - own;
  // Answers a channel bit, not an index. Asked for the right side with only the left holding
  // audio, it gives 1; when both are silent, the side asked for is kept.
  return silent(own) && !silent(other) ? uint64_t(1) << other : uint64_t(1) << own;
}

frame_t TWave::GetLength() const
{
  // Channel 0 speaks for all channels, which relies on them having been equalized after an edit
  // that changed one alone.
  return m_channels.isEmpty() ? 0 : m_channels[0].GetLength();
}

frame_t TWave::GetLengthWithMargin() const
{
  frame_t const length = GetLength();
  frame_t const rate = std::max<frame_t>(m_sampleRate, 1);
  // The margin is 40 percent of the length but at least 60 seconds. At 44100 Hz, 10 seconds of
  // audio give 70 seconds in all, and 300 seconds give 420.
  frame_t const margin = std::max<frame_t>(length * 2 / 5, 60 * rate);
  return std::max<frame_t>(length + margin, 10 * rate);
}

void TWave::NotifyAudioChanged(bool sizeChanged)
{
  emit SignalDataChanged();
  DocumentTransport::FlushPlayback(this);
  if (sizeChanged)
    emit SignalNewSize();
}

// ---- the file's records and what saving chose ----

void TWave::SetSaveAs(QSharedPointer<TAudioFileFormatConfig> const& format)
{
  m_saveAsFormat = format;
}

int64_t TWave::GetFileSize() const
{
  return m_files[0] ? m_files[0]->GetFileSize() : 0;
}

QDateTime TWave::GetFileDateTime() const
{
  return m_files[0] ? m_files[0]->GetFileDate() : QDateTime();
}

void TWave::GetFileNames(TFileName* name, TFileName* secondName, TFileName const* base,
                         QString* compactName) const
{
  TFileName const first = GetFileName(0);
  TFileName const second = GetFileName(1);
  if (name)
    *name = first;
  if (secondName)
    *secondName = second;
  if (compactName)
    *compactName =
        TFileName::GetCompactFileName(&first, second.IsEmpty() ? nullptr : &second, base).qString();
}

int64_t TWave::GetTimeReference() const
{
  // -1 stands for a file type without this field; other types are not searched.
  if (m_fileType.type != EFileTypeWave)
    return -1;
  return GetBextTimeReference(m_fileType.properties.metaData);
}

bool TWave::SetTimeReference(int64_t value)
{
  if (m_fileType.type != EFileTypeWave)
    return false;
  // Changes the type record in the document, not the file on disk. The document is marked changed
  // only when the metadata accepted the value.
  if (!SetBextTimeReference(m_fileType.properties.metaData, value))
    return false;
  _SetChangedStatus(true);
  return true;
}

int TWave::DropUndoStepsReadingFile(TAudioFile const* file)
{
  TDocumentLock const lock(*this);
  int dropped = 0;
  for (TFlexList<TUndoMemento>* list : {&m_undoList, &m_redoList})
  {
    TUndoMemento* memento = list->GetHead();
    while (memento)
    {
      // Taken before Delete, which ends the memento. Steps that are not wave mementos fail the
      // cast and stay.
      TUndoMemento* const next = TFlexList<TUndoMemento>::GetNext(memento);
      auto const* wave = dynamic_cast<TWaveUndoMemento const*>(memento);
      if (wave && wave->ContainsFile(file))
      {
        list->Delete(memento);
        ++dropped;
      }
      memento = next;
    }
  }
  // Each step holds a whole state, so the steps that stay remain sound.
  return dropped;
}

// ---- edit channels, selection and cursor ----

uint64_t TWave::GetEditChannels()
{
  // Without a selection the answer is all channels, and the stored choice is left alone;
  // ClampEditChannels answers the stored choice in both cases.
  if (!HasSelection())
    return m_channelMask;
  m_editChannels &= m_channelMask;
  return m_editChannels;
}

uint64_t TWave::ClampEditChannels()
{
  m_editChannels &= m_channelMask;
  return m_editChannels;
}

int TWave::RangeHint() const
{
  return m_editChannels == 1 ? kHintRangeLeft : m_editChannels == 2 ? kHintRangeRight : kHintRangeAll;
}

void TWave::SetSelectionStart(frame_t position)
{
  frame_t end = m_selectionEnd;
  // A start beyond the old end cannot keep that end. With 100..200 selected, 300 selects from 300
  // to the last frame, as it does without a selection.
  if (!HasSelection() || end < position)
    end = GetLength() - 1;
  SelectRange(position, end, ClampEditChannels(), true, true);
}

void TWave::SetSelectionEnd(frame_t position)
{
  frame_t start = m_selectionStart;
  if (!HasSelection() || position < start)
    start = 0;
  SelectRange(start, position, ClampEditChannels(), true, true);
}

void TWave::SelectRange(frame_t start, frame_t end, uint64_t channels, bool repaint, bool userAction)
{
  frame_t const length = GetLength();
  if (length == 0)
    return;
  BUserAction const action = userAction ? BUserIntent : BProgramAction;
  if (end < start)
  {
    ClearSelection(repaint, action);
    return;
  }
  start = std::max<frame_t>(start, 0);
  end = std::min(end, length - 1);
  // Old values are read before the fields are overwritten, to see whether anything changed and
  // which stretches to repaint. An identical call returns without hints or signals.
  uint64_t const oldChannels = ClampEditChannels();
  frame_t const oldStart = m_selectionStart;
  frame_t const oldEnd = m_selectionEnd;
  bool const hadSelection = HasSelection();
  if (channels == oldChannels && hadSelection && oldStart == start && oldEnd == end)
    return;
  m_selectionStart = start;
  m_selectionEnd = end;
  m_editChannels = channels;
  bool const channelsChanged = channels != oldChannels;

  // The stretches that changed: where the starts and the ends differ when the ranges overlap, else
  // both ranges whole.
  std::vector<std::pair<frame_t, frame_t>> stretches;
  // From 100..200 to 150..250 only 100..150 and 200..250 are repainted; the common middle looks
  // the same. Ranges that do not meet are repainted whole, the old one to erase it.
  if (hadSelection && oldStart <= end && start <= oldEnd)
  {
    if (oldStart != start)
      stretches.emplace_back(std::min(oldStart, start), std::max(oldStart, start));
    if (oldEnd != end)
      stretches.emplace_back(std::min(oldEnd, end), std::max(oldEnd, end));
  }
  else
  {
    if (hadSelection)
      stretches.emplace_back(oldStart, oldEnd);
    stretches.emplace_back(start, end);
  }
  if (start != oldStart || end != oldEnd)
    DocumentTransport::OnDocumentEdited(this, 0, 1, 0);
  if (repaint)
  {
    // One frame wider on each side so that the edges are redrawn too, kept within the audio.
    // RangeHint goes by the new channels, hence the extra hint for both when the channels changed.
    for (auto const& stretch : stretches)
      NotifyViews(RangeHint(), std::max<frame_t>(stretch.first - 1, 0),
                  std::min(stretch.second + 1, length - 1));
    if (channelsChanged)
      NotifyViews(kHintRangeAll, start, end + 1);
  }
  emit SignalUpdatedSelectedRange(this, action);
  if (channelsChanged)
    emit SignalNewCursorPosition(this, action);
}

void TWave::SelectAll(uint64_t channels, frame_t position, bool repaint)
{
  frame_t const length = GetLength();
  frame_t start = 0;
  frame_t end = length - 1;
  // Narrows the selection to the stretch between the markers around the position. With markers at
  // 1000 and 5000, position 3000 selects 1000..4999; where a marker is missing, the end of the
  // file serves.
  if (position >= 0 && !m_markers.IsEmpty())
  {
    if (TMarker* before = m_markers.FindPrevious(position + 1, nullptr, true, 0xffffffffu))
      start = std::min<frame_t>(before->GetPosition(), length - 1);
    if (TMarker* after = m_markers.FindNext(position, nullptr, true, 0xffffffffu))
      end = start < after->GetPosition() ? std::min<frame_t>(after->GetPosition() - 1, length - 1) : start;
  }
  // A stretch of one frame or none is not selected.
  if (start >= end)
    return;
  if (IsShiftPressed() && HasSelection())
  {
    // Shift joins the new stretch with the old selection and whatever lies between: 1000..4999 and
    // 6000..7000 become 1000..7000.
    start = std::min(start, m_selectionStart);
    end = std::max(end, m_selectionEnd);
  }
  SelectRange(start, end, channels, repaint, true);
}

bool TWave::SetCursorPosition(uint64_t channels, frame_t position, bool repaintAll, bool, bool userIntent)
{
  // The upper limit includes the margin after the audio, so the cursor may stand beyond the last
  // frame.
  position = std::clamp<frame_t>(position, 0, std::max<frame_t>(GetLengthWithMargin() - 1, 0));
  // Noted before the test below, so a user's click on the present position still counts as a move
  // by the user although the method answers false.
  if (userIntent)
    SetCursorMovedByUser(true);
  uint64_t const old = ClampEditChannels();
  if (channels == old && position == m_editCursor)
    return false;
  if (repaintAll)
  {
    NotifyViews(kHintRedrawOnce);
    m_editChannels = channels;
    m_editCursor = position;
    // Kept equal to the cursor, because DoAfterStopCommand puts the cursor back to this value.
    m_cursorAfterStop = position;
  }
  else
  {
    m_editChannels = channels;
    m_editCursor = position;
    m_cursorAfterStop = position;
    NotifyViews(kHintCursorMoved, position);
    OnAudioChanged();
  }
  if (channels != old)
  {
    NotifyViews(kHintRedrawOnce);
    NotifyViews(kHintRangeAll, std::max<frame_t>(m_selectionStart - 1, 0),
                std::min(m_selectionEnd + 1, GetLength() - 1));
  }
  emit SignalNewCursorPosition(this, userIntent ? BUserIntent : BProgramAction);
  return true;
}

void TWave::SetCursor(frame_t position, BUserAction userIntent)
{
  position = std::clamp<frame_t>(position, 0, std::max<frame_t>(GetLengthWithMargin() - 1, 0));
  // Unlike SetCursorPosition, an unchanged position returns before the user flag is set, and the
  // edit channels are left alone.
  if (position == m_editCursor)
    return;
  m_editCursor = position;
  m_cursorAfterStop = position;
  if (userIntent)
    SetCursorMovedByUser(true);
  NotifyViews(kHintCursorMoved, position);
  OnAudioChanged();
  emit SignalNewCursorPosition(this, userIntent);
}

void TWave::SetSelectionRaw(frame_t start, frame_t end)
{
  // Stores without clamping, repainting or signalling; the caller answers for valid frames and for
  // telling the views.
  m_selectionStart = start;
  m_selectionEnd = end;
}

std::pair<frame_t, frame_t> GetProcessRange(TAudioObject const& document, bool* whole)
{
  if (whole)
    *whole = false;
  if (document.HasSelection())
    return document.GetSelection();
  if (g_waveDocumentOptions.processAllIfNoSelection)
  {
    if (whole)
      *whole = true;
    // An empty document gives 0..-1, which is as empty as the 1..0 below: callers recognise both
    // by the end lying before the start. whole is true only on this path.
    return {0, document.GetLength() - 1};
  }
  return {1, 0};
}

// ---- after playback ----

void TWave::DoAfterStopCommand(frame_t start, frame_t stop, bool cancelled, bool scrollToPending,
                               bool goToStopUnlessNearEnd, bool backToStart)
{
  if (DocumentTransport::GetTransportPlayMode() != 0)
    return;
  TAudioObject::DoAfterStopCommand(start, stop, cancelled, scrollToPending, goToStopUnlessNearEnd,
                                   backToStart);
  // While editing is locked the cursor and view are left as they are; pending events are handled,
  // but no user input.
  if (IsEditLocked())
  {
    ProcessApplicationEvents(
        "virtual void TWave::DoAfterStopCommand(frame_t, frame_t, bool, bool, bool, bool)", 1,
        QEventLoop::ExcludeUserInputEvents);
    return;
  }
  if (cancelled)
    return;
  NotifyViews(kHintNoPlaybackRange);
  SetCursorPosition(ClampEditChannels(), m_cursorAfterStop, false, false, false);
  IAudioEditorPane* view = GetActiveEditorPane(this);
  if (!view || !view->IsViewVisible())
    return;
  frame_t const pending = view->TakePendingScrollFrame();
  // A pending frame goes first. Otherwise the view follows the current position, except when
  // scrollToPending is set and scrolling during playback is off: then it stays where it is.
  if (scrollToPending && pending >= 0)
    view->ScrollToFrame(pending, true);
  else if (!(scrollToPending && g_waveDocumentOptions.scrollOnPlay == 0))
    view->EnsureFrameVisible(GetCurrentPosition(), -1);
}

// ---- closing and names ----

bool TWave::CheckBusyBeforeClosing(bool warn)
{
  if (GetProcessingCount() == 0)
    return false;
  if (warn)
    MessOk(FileText("%1 is being processed. It cannot be closed now.").arg(GetTitle(1)), QString());
  return true;
}

int TWave::CanCloseDocument(QObject* parent, int mode, bool flag)
{
  // The message is shown before the base class is asked anything, and 2 refuses the closing.
  if (CheckBusyBeforeClosing(true))
    return 2;
  return TAudioObject::CanCloseDocument(parent, mode, flag);
}

void TWave::OnUserOpeningAlreadyOpenedDocument()
{
  // A document the user opens on purpose stops being a mere preview, so CloseIfPreviewOnly will
  // leave it open from now on.
  SetPreviewOnly(0);
  SetHasLimitedLife(false);
}

void TWave::CloseIfPreviewOnly(bool keep)
{
  if (keep || !GetPreviewOnly())
    return;
  if (TDocManager* manager = GetDocManager())
    QMetaObject::invokeMethod(manager, "_DeleteDoc", Qt::QueuedConnection,
                              Q_ARG(QByteArray, GetId().toRfc4122()));
}

bool TWave::IsAttachedTo(TFileName const& name) const
{
  if (TAudioObject::IsAttachedTo(name))
    return true;
  // Covers the second file of a mono pair as well.
  for (int i = 0; i < m_fileCount && i < 2; ++i)
    if (m_files[i] && m_files[i]->GetFile() && m_files[i]->GetFileName().IsEqual(name, 1))
      return true;
  return false;
}

bool TWave::UpdateFileNameList(TFileName const& name, int index)
{
  if (m_fileCount == 2)
  {
    // A pair of mono files is named after both of its files, whatever name is given.
    ClearFileNameList();
    for (int i = 0; i < 2; ++i)
      if (m_files[i])
        TAudioObject::UpdateFileNameList(m_files[i]->GetFileName(), i);
    return true;
  }
  // A document of one file has only one name, so a second one is refused.
  if (index > 0)
    return false;
  return TAudioObject::UpdateFileNameList(name, index);
}

QString TWave::GetHintAboutChangedState() const
{
  if (m_channels.size() < 2 || m_savedChannels.size() < 2)
    return QString();
  // Both conditions are needed: equal audio with unchanged markers gives an empty text, as does
  // changed audio with changed markers.
  if (m_channels[0].IsEqual(m_savedChannels[0]) && m_channels[1].IsEqual(m_savedChannels[1]) &&
      m_markers.HasChangedSinceSaved())
    return QCoreApplication::translate("QObject", "Only Markers");
  return QString();
}

namespace
{
// Positions are unique in the process: a memento taken over from another document never matches.
int NewUndoPosition()
{
  // Edits commit on worker threads too.
  static std::atomic<int> s_last{0};
  return ++s_last;
}
} // namespace

TUndoMemento* TWave::RestoreMemento(TUndoMemento* memento, bool redo)
{
  auto const* const restored = dynamic_cast<TWaveUndoMemento const*>(memento);
  // The restored memento is still read after this call, so the call must leave it alive.
  TUndoMemento* const replaced = RestoreWaveUndoMemento(*this, memento, redo);
  if (!restored || !replaced)
    return replaced;
  // The counter-memento brings back the state just left.
  if (auto* const counter = dynamic_cast<TWaveUndoMemento*>(replaced))
    counter->SetUndoPosition(m_undoPosition);
  m_undoPosition = restored->GetUndoPosition();
  return replaced;
}

void TWave::MementoAdded(TUndoMemento* memento, bool keepRedo)
{
  // A redo puts its counter-memento back without a report of its own.
  if (keepRedo || !memento)
    return;
  // A new step: its memento brings back the state before it, which this position leaves.
  if (auto* const step = dynamic_cast<TWaveUndoMemento*>(memento))
    step->SetUndoPosition(m_undoPosition);
  // A fresh number even after an undo, so a new edit made from an old state cannot be taken for
  // the undone one that may have been saved.
  m_undoPosition = NewUndoPosition();
  ReportChangedStatus();
  int ms = 0;
  QString const elapsed = ElapsedTimeText(memento->GetTime(), &ms);
  // Shown for 4000 ms; the last argument is the elapsed time in whole seconds, so 2500 ms gives 2.
  emit SignalOperationDone(PerformedText(memento->GetName(), elapsed), 4000, ms / 1000);
  // The montages playing this file changed with it.
  NotifyUsersOfEdit();
}

void TWave::StateRestored(bool)
{
  ReportChangedStatus();
  NotifyAudioChanged(false);
  NotifyUsersOfEdit();
}

void TWave::SetMatchesFile()
{
  m_savedUndoPosition = m_undoPosition;
  _SetChangedStatus(false);
}

bool TWave::IsChanged() const
{
  // Saved at position 7, an undo to 6 makes the document changed and the redo back to 7 makes it
  // unchanged again, provided the other two conditions are false.
  return TAudioObject::IsChanged() || IsHistoryTruncated() || m_undoPosition != m_savedUndoPosition;
}

// ---- memento ----

TWaveMementoRef TWave::GrabMemento()
{
  TWaveMementoRef memento(new TWaveMemento(*this));
  // The view's part comes from the first pane; without a pane the memento holds the document's
  // state alone.
  if (IAudioEditorPane* view = GetFirstEditorPane(this))
    memento->AssignSubWindowMemento(view->GetViewMemento());
  m_docMemento = memento;
  return memento;
}

bool TWave::ApplyMemento(TWaveMementoRef const& memento)
{
  // A null memento replaces the remembered one but leaves selection, cursor and snapshots as they
  // are. Nothing is repainted or signalled here.
  m_docMemento = memento;
  if (!memento)
    return false;
  std::tie(m_selectionStart, m_selectionEnd) = SelectionOf(*memento);
  m_editChannels = uint64_t(memento->editChannels);
  m_editCursor = memento->cursor;
  m_viewSnapshots = memento->snapshots;
  return true;
}

// ---- selection and cursor hooks ----

bool TWave::IsChannelSelected(bool secondChannel) const
{
  uint64_t const channels = m_editChannels & m_channelMask;
  return HasSelection() && (channels & (secondChannel ? 2 : 1));
}

bool TWave::IsSelectionOnBothChannels() const
{
  return HasSelection() && (m_editChannels & m_channelMask & 3) == 3;
}

bool TWave::HasView() const
{
  return HasFirstView(this);
}

void TWave::_OpenViewIfChanged()
{
  if (IsModified() && !HasView() && g_waveDocumentHooks.showDocument)
    g_waveDocumentHooks.showDocument(*this);
}

bool TWave::GetViewTimeRulerFormat(TTimeRulerFormat& format) const
{
  IAudioEditorPane* view = GetFirstEditorPane(this);
  if (!view)
    return false;
  format = view->GetTimeRulerFormat();
  return true;
}

QString TWave::FormatPosition(frame_t position) const
{
  IAudioEditorPane* view = GetFirstEditorPane(this);
  return view ? view->FormatPosition(position) : QString();
}

void TWave::RepaintViews(bool twice)
{
  NotifyViews(twice ? kHintRedrawTwice : kHintRedrawOnce);
}

void TWave::ShowPlaybackPosition(frame_t start, frame_t end)
{
  // A negative start stands for no playback range, and the views are told to remove it.
  if (start >= 0)
    NotifyViews(kHintPlaybackRange, start, end);
  else
    NotifyViews(kHintNoPlaybackRange, start, end);
}

void TWave::ClearSelection(bool repaint, BUserAction userAction)
{
  if (!HasSelection())
    return;
  frame_t const start = m_selectionStart;
  frame_t const end = m_selectionEnd;
  // Kept so that the cleared range is still known, both for later use and for the repaint below,
  // which needs the old frames.
  m_previousSelectionStart = start;
  m_previousSelectionEnd = end;
  m_selectionStart = 0;
  m_selectionEnd = -1;
  ClampEditChannels();
  if (repaint)
    NotifyViews(RangeHint(), start, end);
  emit SignalUpdatedSelectedRange(this, userAction);
  DocumentTransport::OnDocumentEdited(this, 0, 1, 0);
}

void TWave::ExtendSelectionFrom(frame_t position)
{
  frame_t end = m_selectionEnd;
  if (!HasSelection() || end < position)
    end = GetLength() - 1;
  SelectRange(position, end, ClampEditChannels(), true, true);
}

void TWave::ExtendSelectionTo(frame_t position)
{
  // A start after the position cannot be kept and falls back to 0: with 100..200 selected, 50
  // selects 0..50 and 150 selects 100..150.
  frame_t const start = HasSelection() && m_selectionStart <= position ? m_selectionStart : 0;
  SelectRange(start, position, ClampEditChannels(), true, true);
}

bool TWave::MovePlayingPosition(frame_t position)
{
  return DocumentTransport::MovePlaybackTo(position);
}

IAudioEditorPane* TWave::MainPane(IAudioEditorPane* pane) const
{
  return pane ? pane : GetFirstEditorPane(this);
}

void TWave::RevealPosition(frame_t position, int side)
{
  if (IAudioEditorPane* view = GetFirstEditorPane(this))
    view->EnsureFrameVisible(position, side < 0 ? 0 : side == 0 ? -1 : 1);
}

// ---- pane commands ----

void TWave::SetCursorAndCenter(IAudioEditorPane* pane, frame_t position)
{
  // Nothing scrolls when the cursor did not move. The view is given m_editCursor because the
  // position may have been clamped.
  if (SetCursorPosition(ClampEditChannels(), position, false, false, false))
  {
    if (IAudioEditorPane* view = MainPane(pane))
      view->EnsureFrameVisible(m_editCursor, -1);
    NotifyViews(kHintRedrawTwice);
  }
}

void TWave::SelectFromCursorTillStart(IAudioEditorPane* pane)
{
  if (GetLength() == 0 || m_editCursor <= 0)
    return;
  // The frame under the cursor is left out here and included by SelectFromCursorTillEnd, so the
  // two selections meet without overlapping.
  SelectRange(0, m_editCursor - 1, ClampEditChannels(), true, true);
  if (IAudioEditorPane* view = MainPane(pane))
    view->EnsureFrameVisible(m_editCursor, -1);
}

void TWave::SelectFromCursorTillEnd(IAudioEditorPane* pane)
{
  frame_t const length = GetLength();
  if (length == 0 || m_editCursor >= length)
    return;
  SelectRange(m_editCursor, length - 1, ClampEditChannels(), true, true);
  if (IAudioEditorPane* view = MainPane(pane))
    view->EnsureFrameVisible(m_editCursor, -1);
}

void TWave::MoveCursorToStart(IAudioEditorPane* pane)
{
  if (GetCurrentPosition() == 0)
    return;
  SetCursorAndCenter(pane, 0);
}

void TWave::MoveCursorToEnd(IAudioEditorPane* pane)
{
  frame_t const length = GetLength();
  if (length == 0 || m_editCursor == length)
    return;
  // The length is one past the last frame, a position the cursor limits allow.
  SetCursorAndCenter(pane, length);
}

void TWave::MoveCursorToSelectionStart(IAudioEditorPane* pane)
{
  if (m_selectionStart < 0 || m_selectionStart == m_editCursor)
    return;
  if (IsBeingPlayed())
    DocumentTransport::MovePlaybackTo(m_selectionStart);
  else
    SetCursorAndCenter(pane, m_selectionStart);
}

void TWave::MoveCursorToSelectionEnd(IAudioEditorPane* pane)
{
  // One past the selection, since its end is inclusive. An end below 0 covers both forms of an
  // empty selection, -1..-2 and 0..-1.
  frame_t const target = m_selectionEnd + 1;
  if (m_selectionEnd < 0 || m_editCursor == target)
    return;
  // During playback the playing position is moved and the edit cursor stays.
  if (IsBeingPlayed())
    DocumentTransport::MovePlaybackTo(target);
  else
    SetCursorAndCenter(pane, target);
}

void TWave::ToggleCursorChannel()
{
  if (m_channelCount != 2)
    return;
  uint64_t const channels = ClampEditChannels();
  // Cycles left, right, both: 1 becomes 2, 2 becomes 3, and anything else returns to 1.
  m_editChannels = channels == 1 ? 2 : channels == 2 ? 3 : 1;
  emit SignalNewCursorPosition(this, BUserIntent);
  if (!IsBeingPlayed())
  {
    NotifyViews(kHintRedrawOnce);
    NotifyViews(kHintRedrawTwice);
  }
  if (HasSelection())
  {
    frame_t const start = m_selectionStart;
    frame_t const end = m_selectionEnd;
    // Stored first, so that the selection is taken again with the new channels.
    SelectRange(start, end, m_editChannels, true, false);
    NotifyViews(kHintRangeAll, start, end);
  }
}

void TWave::NotifyDataChanged()
{
  emit SignalDataChanged();
  emit SignalPossibleStyleSwitch();
  NotifyViews(kHintDataChanged, 0, 0);
}

void TWave::NotifyStyleChanged(bool flag)
{
  emit SignalPossibleStyleSwitch();
  NotifyViews(kHintDataChanged, 0, flag ? 1 : 0);
}

// ---- predicates ----

bool TWave::HasSelectionOnChannels(uint64_t mask)
{
  return (ClampEditChannels() & mask) && HasSelection();
}

bool TWave::HasSingleChannelSelection()
{
  return HasSelection() && ClampEditChannels() != 0 && !IsSelectionOnBothChannels();
}

bool TWave::CanCopyToStereo()
{
  if (HasSelection())
    return HasSingleChannelSelection();
  // Without a selection the whole file is meant, which needs a mono document with audio and the
  // option to process everything.
  return m_channelCount == 1 && GetLength() > 0 && g_waveDocumentOptions.processAllIfNoSelection;
}

bool TWave::HasProcessRange(bool) const
{
  if (HasSelection())
    return true;
  return g_waveDocumentOptions.processAllIfNoSelection && GetLength() > 0;
}

bool TWave::HasMonoProcessRange()
{
  // A selection on exactly one channel qualifies in any document; the whole file qualifies only
  // when it is mono and the option allows it.
  uint64_t const channels = ClampEditChannels();
  if (HasSelection() && channels != 0 && (channels & 3) != 3)
    return true;
  if (IsSelectionOnBothChannels() || !g_waveDocumentOptions.processAllIfNoSelection || m_channelCount != 1)
    return false;
  return GetLength() > 0;
}

bool TWave::HasStereoProcessRange()
{
  if (m_channelMask != 3)
    return false;
  return IsSelectionOnBothChannels() ||
         (!HasSelection() && g_waveDocumentOptions.processAllIfNoSelection && GetLength() > 0);
}

// ---- markers made by hand ----

TMarker* TWave::AddNewMarker(frame_t position, int type, IMarkerPositionSnap const* view, QString const& name,
                             QString const& comment)
{
  if (!CanProcess(1))
    return nullptr;
  if (position < 0)
    position = GetNewMarkerPosition();
  // Without a view nothing else would keep the marker inside the file.
  position = view ? view->SnapMarkerPosition(type, position) : std::clamp<frame_t>(position, 0, GetLength());
  // A marker conflicts with one of its own type or its partner type at the same position. For CD
  // track types, any CD track marker there refuses it.
  uint32_t conflicting = MarkerTypeBit(type) | MarkerTypeBit(GetPartnerType(type));
  if (IsCdTrackType(type))
    conflicting |= kCdTrackTypes;
  if (m_markers.FindAt(position, conflicting))
    return nullptr;
  TWaveUndoTransaction transaction(*this, kUndoMarkers, QCoreApplication::translate("QObject", "New Marker"));
  bool const cdAligned =
      type == EMarkerCdTrackEnd || type == EMarkerCdTrackSplice || type == EMarkerCdTrackIndex;
  auto* const marker = new TMarker(position, name, comment, type, cdAligned ? EMarkerCdAligned : 0, 0);
  // The list takes the marker, also when it refuses it (then it is gone).
  int const result = m_markers.AddMarker(this, marker);
  // Bit 2 of the result says the list kept the marker; without it the pointer must not be used,
  // and null is returned.
  if (result & 2)
    m_markers.SelectMarker(marker, true, false);
  m_markers.ShowTypeFamily(type, false);
  m_markers.UpdateRegions();
  // Committed also when refused: a rollback would replace the markers by copies, and the caller's
  // pointers to them with them.
  if (transaction.Commit())
  {
    m_markers.UpdateModified(this);
    NotifyStyleChanged(false);
  }
  return (result & 2) ? marker : nullptr;
}

TMarker* TWave::CreateMarker(int type, QString const& name, frame_t position)
{
  // Needs an active pane for its snapping, so without one no marker is made, although AddNewMarker
  // itself can work without a view.
  IAudioEditorPane const* const pane = GetActiveEditorPane(this);
  if (!pane)
    return nullptr;
  return AddNewMarker(position, type, pane->GetMarkerPositionSnap(), name, QString());
}

namespace
{
QString MarkerPairStepName(int startType)
{
  switch (startType)
  {
  case EMarkerLoopStart:
    return QCoreApplication::translate("Markers", "New Loop markers");
  case EMarkerExclusionStart:
    return QCoreApplication::translate("Markers", "New Exclusion markers");
  case EMarkerRegionStart:
    return QCoreApplication::translate("Markers", "New Region markers");
  case EMarkerErrorStart:
    return QCoreApplication::translate("Markers", "New Error markers");
  case EMarkerCorrectionStart:
    return QCoreApplication::translate("Markers", "New Correction markers");
  default:
    return QString();
  }
}
} // namespace

bool TWave::CreateMarkerPair(int startType, int endType, QString const& startName, QString const& endName,
                             bool showMessages)
{
  frame_t const start = GetSelectionStart();
  frame_t const end = GetSelectionEnd();
  // Covers a missing selection as well, whose end lies before its start.
  if (end < start || start < 0)
    return false;
  QString const stepName = MarkerPairStepName(startType);
  bool const undoOn = IsUndoEnabledFor(stepName);
  TWaveUndoTransaction transaction(*this, kUndoMarkers, stepName);
  // Clears the marker selection first, since the new pair is inserted as selected.
  if (m_markers.DeselectAll())
    emit SignalMarkerSelection();
  bool made = true;
  // A CD track takes the inclusive range and places its own markers; a negative answer means none
  // was made.
  if (startType == EMarkerCdTrackStart)
    made = m_markers.AddCdTrack(*this, {start, end}, startName, endName, showMessages, true) >= 0;
  else
  {
    m_markers.Insert(new TMarker(start, startName, QString(), startType, EMarkerSelected, 0));
    // The end marker stands on the first frame after the selection: 100..199 gives markers at 100
    // and 200. Normalize runs once both are in the list, so it does not meet half a pair.
    m_markers.Insert(new TMarker(end + 1, endName, QString(), endType, EMarkerSelected, 0));
    m_markers.Normalize(this, true);
  }
  if (made)
  {
    m_markers.ShowTypeFamily(startType, false);
    m_markers.ShowTypeFamily(endType, false);
    m_markers.UpdateRegions();
  }
  NotifyViews(kHintRedrawOnce);
  // Committed also when nothing changed: a rollback would put copies in place of the markers that
  // callers still point at.
  bool const committed = transaction.Commit() || !undoOn;
  if (!committed || !made)
    return false;
  m_markers.SetChanged(true);
  m_markers.UpdateModified(this);
  return true;
}
