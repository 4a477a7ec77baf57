// Undo of audio file edits: every edit runs in a TWaveUndoTransaction, which keeps a memento of the
// document before the edit and puts it on the undo list only when the state after differs. Mementos
// share the channels' segment lists (no audio is copied) and copy the markers. Also the text of the
// time an edit took, used by saving too ("File saved in %1"). Main thread.
#pragma once

#include "core/runtime/TUndoable.h"
#include "source/documents/TVirtualAudioFile.h"
#include "source/documents/TWaveControlSnapshot.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TSamplePattern.h"

#include <QString>
#include <QTime>
#include <QVector>

#include <memory>

class TAudioFile;
class TWave;
class TWaveMarkerSequence;

// What a memento holds.
constexpr int kUndoAudio = 1;
constexpr int kUndoMarkers = 2;

class TWaveUndoMemento : public TUndoMemento
{
public:
  // The Master Section use to put back with the memento.
  enum EMasterSectionUse : int
  {
    EMasterSectionNotRecorded = 0,
    EMasterSectionOn = 1,
    EMasterSectionOff = 2
  };

  TWaveUndoMemento(TWave& document, int flags, QString const& name, QTime const& time, int id, bool mergeable,
                   bool withViewSnapshot);
  ~TWaveUndoMemento() override;

  void Capture(TWave& document, int flags, bool withViewSnapshot);
  // With the preference "UndoRedoWithSnapshot2" on, an undo shows the view snapshot, a redo the redo
  // snapshot.
  void Apply(TWave& document, bool undoing) const;

  // 200 bytes, 104 per segment and 64 per marker taken.
  int GetMemorySize() const override;
  int GetDiskSpace() const override { return 0; }
  int GetNumFiles() const override { return 0; }
  // Audio (segments, format, files) and markers as the flags say; cursor, selection and edit channels
  // take no part.
  bool IsSameState(TUndoMemento const& other) const override;
  bool IsComparable() const override { return true; }

  // Segments of the memento's audio read the file.
  bool ContainsFile(TAudioFile const* file) const;
  // The memento's segments that read the file (each holds one use of it).
  int CountSegmentsOf(TAudioFile const* file) const;

  int GetFlags() const { return m_flags; }
  frame_t GetLength() const { return m_length; }
  int32_t GetSampleRate() const { return m_format.m_sampleRate; }
  TAudioFile* GetFile() const { return m_file; }
  TWaveControlSnapshot const* GetViewSnapshot() const { return m_viewSnapshot.get(); }
  void SetViewSnapshot(std::unique_ptr<TWaveControlSnapshot> snapshot)
  {
    m_viewSnapshot = std::move(snapshot);
  }
  void SetRedoViewSnapshot(std::unique_ptr<TWaveControlSnapshot> snapshot)
  {
    m_redoViewSnapshot = std::move(snapshot);
  }
  EMasterSectionUse GetMasterSectionUse() const { return m_masterSectionUse; }
  void SetMasterSectionUse(EMasterSectionUse use) { m_masterSectionUse = use; }
  // The document's undo position of the state this memento brings back (TWave::GetUndoPosition).
  int GetUndoPosition() const { return m_undoPosition; }
  void SetUndoPosition(int position) { m_undoPosition = position; }

private:
  int m_undoPosition = 0;
  std::unique_ptr<QVector<TVirtualWave>> m_channels;
  TSamplePattern m_format;
  TAudioFile* m_file = nullptr;
  TAudioFile* m_secondFile = nullptr;
  uint64_t m_editChannelMask = 0;
  frame_t m_cursor = 0;
  frame_t m_selectionStart = 0;
  frame_t m_selectionEnd = -1;
  frame_t m_length = 0;
  std::unique_ptr<TWaveControlSnapshot> m_viewSnapshot;
  std::unique_ptr<TWaveControlSnapshot> m_redoViewSnapshot;
  std::unique_ptr<TWaveMarkerSequence> m_markers;
  int m_flags = 0;
  EMasterSectionUse m_masterSectionUse = EMasterSectionNotRecorded;
};

// Construct before touching the document, Commit after the edit; without a commit the destructor puts
// the document back as it was, also when no undo step is wanted (that only decides what Commit records).
class TWaveUndoTransaction
{
public:
  TWaveUndoTransaction(TWave& document, int flags, QString const& name, int id = 0, bool mergeable = false,
                       bool undoWanted = true, bool mergeSameId = false);
  ~TWaveUndoTransaction();
  TWaveUndoTransaction(TWaveUndoTransaction const&) = delete;
  TWaveUndoTransaction& operator=(TWaveUndoTransaction const&) = delete;

  // True when a new undo step was recorded.
  bool Commit();

private:
  TWave& m_document;
  std::unique_ptr<TWaveUndoMemento> m_before;
  QString m_name;
  int m_flags;
  int m_id;
  bool m_mergeable;
  bool m_record = false;
};

// The document's undo hook: puts the memento back and returns the counter-memento.
TUndoMemento* RestoreWaveUndoMemento(TWave& document, TUndoMemento* memento, bool redo);
// After an edit step, an undo or a redo: the application's display notifier hears of the change
// (kDocumentChanged with the document) and the views show their titles again.
void NotifyWaveDocumentChanged(TWave& document);
// The message of a finished edit, undo or redo.
QString PerformedText(QString const& name, QString const& elapsed);
QString UndoneText(QString const& name);
QString RedoneText(QString const& name);

// "1 ms" up to 1 ms, "%1 ms" from 2 to 99 ms, the long form above; the elapsed milliseconds go to
// elapsedMs when given.
QString ElapsedTimeText(QTime const& start, int* elapsedMs = nullptr);
// The same for a known number of milliseconds.
QString ElapsedTimeTextFor(int milliseconds);
