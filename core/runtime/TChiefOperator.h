// The undo and redo history of one document or view: executes operations, keeps them in one list
// whose front part can be undone and whose back part redone, merges runs of one kind, bounds the
// history by count and age, records macros, and logs one CR LF line per action. The history owns
// its operations. No locks: used by the thread that owns the document.
#pragma once

#include "core/runtime/TOperation.h"
#include "core/runtime/TSlotSequence.h"
#include "core/runtime/Trace.h"

#include <QString>
#include <QTime>

#include <memory>

#pragma GCC visibility push(default)

// One line of the operation log.
class TOperationLogEntry : public TLogEntry
{
public:
  TOperationLogEntry(QTime const& time, QString const& description, QString const& historyName, bool undo);
  // "<time> Do: <description> (<history>)", "Undo: " for an undo.
  QString GetAsText() const override;

  QTime time;
  QString description;
  QString historyName;
  bool undo;
};

class TChiefOperator
{
public:
  enum ESubmitMode : int
  {
    EExecute = 0,
    // The change is applied already: AcceptAsExecuted instead of Execute.
    EAcceptAsExecuted = 1
  };

  // maxCount 0 keeps no operation, a negative one sets no limit; maxAgeSeconds 0 or less sets none.
  // With a log file name, every action appends a line to that file (written every 1000 lines).
  TChiefOperator(char const* name, TFileName const* logFileName, int maxCount, int maxAgeSeconds);
  virtual ~TChiefOperator();
  TChiefOperator(TChiefOperator const&) = delete;
  TChiefOperator& operator=(TChiefOperator const&) = delete;

  // Deletes every operation and the log (after a last line that completes pending merges).
  void CleanupHistory(bool notify);

  // Takes ownership of op in every case. False, with the history unchanged and op deleted, when
  // op did nothing or threw.
  bool SubmitOperation(TOperation* op, ESubmitMode mode = EExecute, int arg = 0, bool keep = true,
                       double* elapsed = nullptr);
  // Inserts without executing.
  void AddOperation(TOperation* op);
  void DeleteOperation(TOperation* op, bool mergeNeighbours);
  void RemoveTrivialOperations();
  // The last undoable operation absorbs no older ones from now on.
  void BreakUndoMerging();
  void MergeNewlyExecutedOperation(TOperation* op);
  void MergeOperations(TOperation* newer, TOperation* older);

  // One given operation; refused while another undo or redo of this history is running.
  bool UndoOperationEx(TOperation* op, int arg);
  bool RedoOperationEx(TOperation* op, int arg);
  // The next step with the rest of its sequence group.
  bool UndoOperation(int arg = 0, double* elapsed = nullptr);
  bool RedoOperation(int arg = 0, double* elapsed = nullptr);
  // Step by step until the step that contains target (everything when target is not found).
  bool UndoUntilOperation(TOperation const* target, int arg = 0, double* elapsed = nullptr);
  bool RedoUntilOperation(TOperation const* target, int arg = 0, double* elapsed = nullptr);

  bool CanRepeatOperation() const;
  bool RepeatOperation(TOperation const* op, int arg);
  bool RepeatOperation(int arg = 0, double* elapsed = nullptr);

  // The operation that an undo would undo.
  TOperation* FirstUndoableOperation() const;
  // 0 or more: the last undoable one; -1 the one before it, and so on.
  TOperation* GetUndoableOperation(int index) const;
  QString GetUndoDescription(int index) const;
  // 0 or less: the first redoable one; 1 the one after it, and so on.
  TOperation* GetRedoableOperation(int index) const;
  QString GetRedoDescription(int index) const;
  QString GetRepeatDescription() const;
  int GetNumUndoableOperations() const;
  int GetNumRedoableOperations() const;
  bool HasNonTrivialUndoableOperations() const;
  TOperation* FindLastNonTrivialUndoableOperation() const;
  int FindLastNonTrivialUndoableOperationId() const;
  TOperation* FindUndoableOperation(int uniqueId) const;
  // The next newer undoable operation than the one with this id.
  TOperation* FindUndoableOperationAfter(int uniqueId) const;

  void StartMacroRecording(TOperation::TTemplate const& kind, bool executeWhileRecording);
  bool ValidateMacroRecording(bool accept, bool arg, bool unwrap);

  void UpdateLogFile(TOperation const& op, EOperationContext context);

  TString<char> const& GetName() const { return m_name; }
  // The first operation of the redo side; null when nothing can be redone.
  TOperation* GetPosition() const { return m_position; }
  TOperationId const& GetLastOperationId() const { return m_lastOperationId; }
  bool IsHistoryTruncated() const { return m_historyTruncated; }
  bool IsSeriesInProgress() const { return m_seriesInProgress; }
  // Off: a run of delayed-merge operations stays apart from the older run of its kind, so each run
  // is its own undo step. On at construction; the core never changes it, owners may.
  void SetMergeAcrossDelayedKinds(bool on) { m_mergeAcrossDelayedKinds = on; }

  // Not owned; must outlive the history. Null restores the system clock.
  void SetClock(TOperationClock* clock) { m_clock = clock ? clock : &TOperationClock::System(); }
  TOperationClock const& GetClock() const { return *m_clock; }

protected:
  // After an undo: the state from before doing; after a redo: the state from before undoing.
  virtual void RestoreGuiState(TObject* state);
  // 1 before doing, 0 before undoing or redoing. The caller owns the result.
  virtual TObject* CreateGuiState(int beforeDoing);
  // Null: the whole history is about to be cleared.
  virtual void BeginOperationRemoval(TOperation* op);
  virtual void EndOperationRemoval();
  virtual void OperationPerformed(TOperationId const& id);
  virtual void BeginUndoRedoSeries();
  virtual void EndUndoRedoSeries();

private:
  struct TMacroEntry
  {
    TMacroOperation* macro;
    bool executeWhileRecording;
  };
  static_assert(sizeof(TMacroEntry) == 16, "a macro stack slot is 16 bytes");

  TMacroEntry* InnermostMacro() const;
  TOperation* LastUndoable() const;
  static TOperation* Next(TOperation const* op) { return TFlexList<TOperation>::GetNext(op); }
  static TOperation* Previous(TOperation const* op) { return TFlexList<TOperation>::GetPrevious(op); }
  // Inserts just before the position and counts it.
  void InsertAtPosition(TOperation* op);
  // Unlinks and deletes one kept operation, with the removal hooks.
  void RemoveFromHistory(TOperation* op);
  void DeleteRedoSide();
  void DeleteAll();
  bool IsExpired(TOperation const& op, int64_t nowMs) const;
  // Deletes a macro emptied by taking out one of its sub-operations (and owners emptied with it).
  void DropEmptiedMacro(TMacroOperation* macro, bool mergeNeighbours);
  // A view that fails to restore leaves the undo or redo done.
  void RestoreView(TObject* state);
  bool InSameStep(TOperation const* first, TOperation const* target, bool backwards) const;
  // Where the next undo (the last undoable operation) or redo (the position) starts.
  TOperation* StepStart(bool undo) const;
  // UndoOperation and RedoOperation: one step with the rest of its sequence group.
  bool StepWithGroup(bool undo, int arg, double* elapsed);
  // UndoUntilOperation and RedoUntilOperation.
  bool StepUntil(bool undo, TOperation const* target, int arg, double* elapsed);

  TString<char> m_name;
  TFlexList<TOperation> m_history{ENoAutoDelete};
  TOperation* m_position = nullptr;
  TOperationId m_lastOperationId;
  int m_maxCount;
  int m_maxAge;
  int m_nonTrivialCount = 0;
  std::unique_ptr<TLogFile> m_log;
  TSlotSequence m_macroStack;
  int m_busy = 0;
  bool m_mergeAcrossDelayedKinds = true;
  bool m_seriesInProgress = false;
  bool m_historyTruncated = false;
  int m_macroTop = -1;
  TOperationClock* m_clock = &TOperationClock::System();
};

#pragma GCC visibility pop
