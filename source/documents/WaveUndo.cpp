/*
 * Records states of an audio file document and puts them back for undo, redo and failed edits. A
 * transaction captures a memento before the edit; Commit compares it with the state afterwards and
 * offers it to the document's history, while a transaction destroyed without Commit applies it
 * instead. RestoreWaveUndoMemento serves undo and redo alike: it captures the current state as the
 * counter step, then applies the given one. The flags set at capture decide throughout whether
 * audio, markers or both are held, compared and restored.
 */
#include "source/documents/WaveUndo.h"

#include "core/text/StringUtilities.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/TDisplayNotifier.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/base/WaveDocumentOptions.h"

#include <QCoreApplication>

// From 100 ms on StringFromMilliseconds formats the time, 2 to 99 are shown as plain milliseconds,
// and anything lower reads "1 ms", so a time of 0 is never shown.
QString ElapsedTimeTextFor(int milliseconds)
{
  if (milliseconds > 99)
    return StringFromMilliseconds(milliseconds);
  if (milliseconds >= 2)
    return QCoreApplication::translate("QFile", "%1 ms").arg(milliseconds);
  return QCoreApplication::translate("QFile", "1 ms");
}

QString ElapsedTimeText(QTime const& start, int* elapsedMs)
{
  // msecsTo compares times of day only: from 23:59:59.900 to 00:00:00.100 it gives -86399800, and
  // adding a day makes that 200. Whole days are not counted.
  int ms = start.msecsTo(QTime::currentTime());
  // Across midnight the time of day starts again.
  if (ms < 0)
    ms += 24 * 60 * 60 * 1000;
  if (elapsedMs)
    *elapsedMs = ms;
  return ElapsedTimeTextFor(ms);
}

// ---- mementos ----

namespace
{
// Holds the document's lock for a scope, so it is released even when a copy throws. Not copyable,
// because a second object would unlock twice.
class TLock
{
public:
  explicit TLock(TWave const& document) : m_document(document) { m_document.Lock(); }
  ~TLock() { m_document.Unlock(); }
  TLock(TLock const&) = delete;
  TLock& operator=(TLock const&) = delete;

private:
  TWave const& m_document;
};
} // namespace

TWaveUndoMemento::TWaveUndoMemento(TWave& document, int flags, QString const& name, QTime const& time, int id,
                                   bool mergeable, bool withViewSnapshot)
    : TUndoMemento(name, time, id, mergeable, true)
{
  Capture(document, flags, withViewSnapshot);
}

TWaveUndoMemento::~TWaveUndoMemento() = default;

// Copies the parts named by the flags. The lock spans the whole method, so audio, selection and
// markers belong to the same moment.
void TWaveUndoMemento::Capture(TWave& document, int flags, bool withViewSnapshot)
{
  TLock const lock(document);
  if (flags & kUndoAudio)
  {
    try
    {
      // A failed copy leaves null instead of stopping the edit: Apply then skips the audio and
      // IsSameState reports a difference.
      m_channels = std::make_unique<QVector<TVirtualWave>>(document.GetChannels());
    }
    catch (...)
    {
      m_channels.reset();
    }
    m_format = document;
    // Plain pointers that add no user; the segments in m_channels keep the files alive, and
    // PutBackFiles counts users again on restore.
    m_file = document.GetAudioFile(0);
    m_secondFile = document.GetAudioFile(1);
    m_editChannelMask = document.GetRawEditChannels();
    m_cursor = document.GetCursorPosition();
    m_selectionStart = document.GetSelectionStart();
    m_selectionEnd = document.GetSelectionEnd();
    m_length = document.GetLength();
  }
  if (flags & kUndoMarkers)
  {
    try
    {
      m_markers = std::make_unique<TWaveMarkerSequence>(document.GetWaveMarkers());
    }
    catch (...)
    {
      m_markers.reset();
    }
  }
  m_viewSnapshot = withViewSnapshot ? CreateWaveGuiSnapshot(document) : nullptr;
  m_flags = flags;
}

// Restores only what was both requested and successfully copied. The memento itself stays
// unchanged; undoing merely selects which of its two view snapshots is shown.
void TWaveUndoMemento::Apply(TWave& document, bool undoing) const
{
  {
    TLock const lock(document);
    if ((m_flags & kUndoAudio) && m_channels)
    {
      // Segments, format and files describe the same audio, so they change under one lock; a
      // thread that also takes it cannot meet new segments with the old format.
      document.GetChannels() = *m_channels;
      static_cast<TSamplePattern&>(document) = m_format;
      document.PutBackFiles(m_file, m_secondFile);
      document.SetRawEditChannels(m_editChannelMask);
      document.SetSelectionRaw(m_selectionStart, m_selectionEnd);
      document.SetCursorPosition(m_cursor);
    }
    if ((m_flags & kUndoMarkers) && m_markers)
    {
      document.GetWaveMarkers() = *m_markers;
      // A save may have happened between capture and restore, so the restored markers count as
      // changed.
      document.GetWaveMarkers().SetChangedSinceSaved(true);
    }
  }
  if (g_waveDocumentOptions.undoRedoWithSnapshot)
  {
    TWaveControlSnapshot const* snapshot = undoing ? m_viewSnapshot.get() : m_redoViewSnapshot.get();
    if (snapshot)
      ApplyWaveGuiSnapshot(document, *snapshot);
  }
  // Independent of the snapshot option; a memento that recorded no setting leaves the document's
  // own in place.
  if (m_masterSectionUse != EMasterSectionNotRecorded)
    document.SetUseMasterSection(m_masterSectionUse == EMasterSectionOn);
}

void TWave::PutBackFiles(TAudioFile* first, TAudioFile* second)
{
  // Users are added before the held files are released, so a file in both sets, such as A when A
  // and B replace A alone, stays in use throughout. If both slots already match, no count changes.
  TAudioFile* const wanted[2] = {first, second};
  if (wanted[0] != m_files[0] || wanted[1] != m_files[1])
  {
    // The step's segments keep its files alive; the document counts them as its own again.
    for (TAudioFile* file : wanted)
      if (file)
        file->AddUser();
    ReleaseHeldFiles();
    m_files[0] = first;
    m_files[1] = second;
  }
  m_fileCount = (first ? 1 : 0) + (second ? 1 : 0);
}

// An estimate: 200 fixed, 104 per segment and 64 per marker, so 10 segments and 5 markers give
// 1560. View snapshots are not counted.
int TWaveUndoMemento::GetMemorySize() const
{
  int size = 200;
  if ((m_flags & kUndoAudio) && m_channels)
    size += 104 * CountSegments(*m_channels);
  if ((m_flags & kUndoMarkers) && m_markers)
    size += 64 * m_markers->GetCount();
  return size;
}

// Cursor, selection and edit channels are not compared, so an edit that moved only those counts as
// no change. A missing copy on either side counts as a difference, so a change that cannot be
// checked is not taken for none.
bool TWaveUndoMemento::IsSameState(TUndoMemento const& other) const
{
  auto const* o = dynamic_cast<TWaveUndoMemento const*>(&other);
  if (!o || o->m_flags != m_flags)
    return false;
  if (m_flags & kUndoAudio)
  {
    if (!m_channels || !o->m_channels || m_channels->size() != o->m_channels->size())
      return false;
    for (int i = 0; i < m_channels->size(); ++i)
      if (!(*m_channels)[i].IsEqual((*o->m_channels)[i]))
        return false;
    if (!(m_format == o->m_format) || m_file != o->m_file || m_secondFile != o->m_secondFile)
      return false;
  }
  if (m_flags & kUndoMarkers)
  {
    if (!m_markers || !o->m_markers || !m_markers->IsEqualTo(*o->m_markers))
      return false;
  }
  return true;
}

bool TWaveUndoMemento::ContainsFile(TAudioFile const* file) const
{
  // Segments refer to the physical source, not to the TAudioFile, so the file is translated first.
  // Without a factory, a file or an audio copy the answer is false.
  IAudioFileSegmentFactory* const factory = GetSegmentFactory();
  IPhysicalAudioFile const* const source = factory && file ? factory->SourceOf(file) : nullptr;
  if (!source || !m_channels)
    return false;
  for (TVirtualWave const& channel : *m_channels)
    if (channel.ContainsFile(source))
      return true;
  return false;
}

// Sums over all channels, so a file with one segment in each of two channels counts as 2.
int TWaveUndoMemento::CountSegmentsOf(TAudioFile const* file) const
{
  IAudioFileSegmentFactory* const factory = GetSegmentFactory();
  IPhysicalAudioFile const* const source = factory && file ? factory->SourceOf(file) : nullptr;
  if (!source || !m_channels)
    return 0;
  struct TCount
  {
    IPhysicalAudioFile const* source;
    int count;
  } count{source, 0};
  for (TVirtualWave const& channel : *m_channels)
    channel.ForEachSegmentUntil(
        [](TAbstractAudioFileSegment& segment, void* user)
        {
          auto& c = *static_cast<TCount*>(user);
          if (segment.source == c.source)
            ++c.count;
          // False lets the walk go on, as the total needs every segment.
          return false;
        },
        &count);
  return count.count;
}

// ---- transactions ----

TWaveUndoTransaction::TWaveUndoTransaction(TWave& document, int flags, QString const& name, int id,
                                           bool mergeable, bool undoWanted, bool mergeSameId)
    : m_document(document), m_name(name), m_flags(flags), m_id(id), m_mergeable(mergeable)
{
  // The before state is always taken: an edit without an undo step of its own must still be put back
  // when it fails half-way. The flags decide only whether Commit records a step.
  m_record = undoWanted && document.IsUndoEnabledFor(name);
  // The newest step with this id already holds the state before the series began, so undoing it
  // takes back this edit too. An id of 0 never merges.
  if (m_record && id != 0 && mergeSameId)
  {
    TUndoMemento const* newest = document.GetUndoList().GetHead();
    if (newest && newest->GetActionCode() == id)
      m_record = false;
  }
  // Captured after m_record is settled, because that also decides whether a view snapshot is
  // taken.
  m_before = std::make_unique<TWaveUndoMemento>(document, flags, name, QTime::currentTime(), id, mergeable,
                                                m_record);
}

// Rolls back an edit that never reached Commit, and also one where capturing the after state
// threw. Otherwise Commit has emptied m_before and nothing happens here.
TWaveUndoTransaction::~TWaveUndoTransaction()
{
  // A fresh memento has no redo snapshot: the view stays as the failed edit left it.
  if (m_before)
    m_before->Apply(m_document, false);
}

// Returns true only when the history took a step. False can still mean a changed document, as when
// undo is off or the edit was merged.
bool TWaveUndoTransaction::Commit()
{
  if (!m_record)
  {
    // No step of its own (undo off, or merged into the newest step), but the file may still differ
    // from the document now: without the changed flag a close would not ask and the edit be lost.
    bool changed = false;
    if (m_before)
    {
      TWaveUndoMemento const after(m_document, m_flags, m_name, QTime::currentTime(), m_id, m_mergeable,
                                   false);
      changed = !m_before->IsSameState(after);
    }
    m_before.reset();
    if (changed)
    {
      m_document._SetChangedStatus(true);
      NotifyWaveDocumentChanged(m_document);
    }
    if (m_flags & kUndoMarkers)
      emit m_document.SignalMarkerUpdate();
    return false;
  }
  if (!m_before)
    return false;
  // Read now, because m_before is handed over two steps later.
  frame_t const lengthBefore = m_before->GetLength();
  TWaveUndoMemento const after(m_document, m_flags, m_name, QTime::currentTime(), m_id, m_mergeable, false);
  int const position = m_document.GetUndoPosition();
  bool const added = m_document.AdoptMementoIfDifference(m_before.release(), after);
  if (!added)
  {
    if (m_flags & kUndoMarkers)
      emit m_document.SignalMarkerUpdate();
    return false;
  }
  // An edit the file does not hold yet: its step moves the undo position off the saved one; an edit
  // whose memento the history dropped has no step to undo and keeps the document changed until saved.
  if (m_document.GetUndoPosition() == position)
    m_document._SetChangedStatus(true);
  NotifyWaveDocumentChanged(m_document);
  if (m_flags & kUndoAudio)
    m_document.NotifyAudioChanged(m_document.GetLength() != lengthBefore);
  else
  {
    emit m_document.SignalDataChanged();
    emit m_document.SignalPossibleStyleSwitch();
    m_document.NotifyViews(0, 0, 0, nullptr);
  }
  return true;
}

void NotifyWaveDocumentChanged(TWave& document)
{
  TDisplayNotifier::NotifyDocumentChanged(&document);
  document.UpdateViewTitles();
}

// Both values go into one arg call, so a "%2" inside the operation's name is not replaced by the
// time.
QString PerformedText(QString const& name, QString const& elapsed)
{
  return QCoreApplication::translate("QFile", "\"%1\" was performed in %2").arg(name, elapsed);
}

QString UndoneText(QString const& name)
{
  return QCoreApplication::translate("QFile", "\"%1\" was undone").arg(name);
}

QString RedoneText(QString const& name)
{
  return QCoreApplication::translate("QFile", "\"%1\" was redone").arg(name);
}

// Exchanges the document's state for the memento's and hands the caller a new counter step that
// reverses this; the given memento is not deleted here. A memento of another type yields null and
// leaves the document untouched.
TUndoMemento* RestoreWaveUndoMemento(TWave& document, TUndoMemento* memento, bool redo)
{
  auto* given = dynamic_cast<TWaveUndoMemento*>(memento);
  if (!given)
    return nullptr;
  frame_t const length = document.GetLength();
  // Must be captured before Apply overwrites the state. It takes over the given step's flags, so
  // it covers the same parts.
  auto* counter = new TWaveUndoMemento(document, given->GetFlags(), given->GetName(), QTime::currentTime(),
                                       given->GetActionCode(), given->IsCollapsible(), false);
  if (given->GetMasterSectionUse() != TWaveUndoMemento::EMasterSectionNotRecorded)
    counter->SetMasterSectionUse(document.GetUseMasterSection() ? TWaveUndoMemento::EMasterSectionOn
                                                                : TWaveUndoMemento::EMasterSectionOff);
  // On undo the counter gets the given step's view as its redo view, which Apply shows when the
  // counter is redone. On redo it stores the current view for the next undo.
  if (g_waveDocumentOptions.undoRedoWithSnapshot)
  {
    // A later redo shows the view in which the edit was made.
    if (redo)
      counter->SetViewSnapshot(CreateWaveGuiSnapshot(document));
    else if (TWaveControlSnapshot const* snapshot = given->GetViewSnapshot())
      counter->SetRedoViewSnapshot(std::make_unique<TWaveControlSnapshot>(*snapshot));
  }
  // Noted before Apply, like the length and the rate, so that signals go out only for what really
  // changed.
  auto const selection = document.GetSelection();
  if (given->GetFlags() & kUndoAudio)
  {
    int32_t const rate = document.m_sampleRate;
    given->Apply(document, !redo);
    document.NotifyViews(0, 0, 1, nullptr);
    if (document.m_sampleRate != rate)
    {
      emit document.SignalUpdatedSampleRate();
      // Playback runs at the rate it started with: it starts again with the document's play range.
      if (document.IsBeingPlayed())
        CallSlotAsync(QCoreApplication::instance(), "_StopThenPlayAgain");
    }
  }
  else
  {
    given->Apply(document, !redo);
    document.NotifyViews(0, 0, 0, nullptr);
  }
  if (given->GetFlags() & kUndoMarkers)
  {
    document.GetWaveMarkers().SetModified(true);
    emit document.SignalDataChanged();
    emit document.SignalPossibleStyleSwitch();
  }
  if (document.GetLength() != length)
    emit document.SignalNewSize();
  if (document.GetSelection() != selection)
    emit document.SignalUpdatedSelectedRange(&document, BProgramAction);
  NotifyWaveDocumentChanged(document);
  QString const name = given->GetName();
  emit document.SignalOperationDone(redo ? RedoneText(name) : UndoneText(name), 4000, 0);
  return counter;
}
