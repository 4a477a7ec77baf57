/*
 * Runs the undo history: one list of operations split by m_position, the first operation that can
 * be redone, or null when there is none. Operations before it can be undone, the nearest first.
 * SubmitOperation executes or accepts an operation, merges it with its neighbours, trims the
 * history and inserts it at the split; undo and redo run an operation and move the split across
 * it. While a macro is being recorded, submitted operations go into the innermost macro instead.
 * Subclasses follow all this through the hooks at the end.
 */
#include "core/runtime/TChiefOperator.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstring>

namespace
{
// Clears the busy mark on every way out.
class TBusyScope
{
public:
  explicit TBusyScope(int& busy) : m_busy(busy) { m_busy = 1; }
  ~TBusyScope() { m_busy = 0; }
  TBusyScope(TBusyScope const&) = delete;
  TBusyScope& operator=(TBusyScope const&) = delete;

private:
  int& m_busy;
};

TOperationId IdOf(TOperation const& op, EOperationContext context)
{
  return TOperationId(context, op.GetTemplate().name, op.GetTemplate().flags);
}

// Compares the text of the names, not their addresses.
bool IsNullKind(TOperation const& op)
{
  return std::strcmp(op.GetTemplate().name, g_nullOperationTemplate.name) == 0;
}
} // namespace

// --- TOperationLogEntry

TOperationLogEntry::TOperationLogEntry(QTime const& entryTime, QString const& entryDescription,
                                       QString const& entryHistoryName, bool entryUndo)
    : time(entryTime), description(entryDescription), historyName(entryHistoryName), undo(entryUndo)
{
}

QString TOperationLogEntry::GetAsText() const
{
  QString text = QLocale::system().toString(time, QLocale::ShortFormat);
  text += ' ';
  text += undo ? QCoreApplication::translate("QObject", "Undo: ")
               : QCoreApplication::translate("QObject", "Do: ");
  text += description;
  if (!historyName.isEmpty())
    text += " (" + historyName + ")";
  return text;
}

// --- Construction and clean-up

TChiefOperator::TChiefOperator(char const* name, TFileName const* logFileName, int maxCount,
                               int maxAgeSeconds)
    : m_name(name ? name : ""), m_maxCount(maxCount), m_maxAge(maxAgeSeconds),
      m_macroStack(static_cast<int>(sizeof(TMacroEntry)), 0, 20, EAutoDeleteItems, nullptr)
{
  if (logFileName)
    m_log = std::make_unique<TLogFile>(*logFileName, false, 1000);
}

TChiefOperator::~TChiefOperator()
{
  CleanupHistory(false);
  // Macros whose recording was never ended are reachable only through these entries, so they are
  // deleted here before the stack is cleared.
  for (int i = m_macroStack.GetCount() - 1; i >= 0; --i)
    static_cast<TMacroEntry*>(m_macroStack.GetSlot(i))->macro->DeleteSelf();
  m_macroStack.ClearAll();
  m_macroTop = -1;
}

void TChiefOperator::CleanupHistory(bool notify)
{
  if (m_log)
  {
    // An operation of another kind lets MergeNewlyExecutedOperation finish the last step's pending
    // merges and log them, so this has to happen while the log still exists.
    if (LastUndoable())
      SubmitOperation(new TNullOperation(*this), EExecute, 1, true, nullptr);
    m_log.reset();
  }
  DeleteAll();
  if (notify)
  {
    TOperationId const cleared;
    OperationPerformed(cleared);
    m_lastOperationId = cleared;
  }
}

// --- List primitives

TChiefOperator::TMacroEntry* TChiefOperator::InnermostMacro() const
{
  return m_macroTop >= 0 ? static_cast<TMacroEntry*>(m_macroStack.GetSlot(m_macroTop)) : nullptr;
}

TOperation* TChiefOperator::LastUndoable() const
{
  // With nothing to redo the whole list can be undone, so its tail is the last step.
  return m_position ? Previous(m_position) : m_history.GetTail();
}

void TChiefOperator::InsertAtPosition(TOperation* op)
{
  m_history.InsertBefore(op, m_position);
  if (!op->IsTrivial())
    ++m_nonTrivialCount;
}

void TChiefOperator::RemoveFromHistory(TOperation* op)
{
  BeginOperationRemoval(op);
  // The split moves on before the detach, while op still has its successor; otherwise m_position
  // would point at a deleted operation.
  if (op == m_position)
    m_position = Next(op);
  m_history.Detach(op);
  if (!op->IsTrivial())
    --m_nonTrivialCount;
  op->DeleteSelf();
  EndOperationRemoval();
}

void TChiefOperator::DeleteRedoSide()
{
  // Each removal moves m_position to the next operation, so the loop ends when the redo side is
  // empty.
  while (m_position)
    RemoveFromHistory(m_position);
}

void TChiefOperator::DeleteAll()
{
  // Announced once, with null standing for the whole history, instead of once per operation.
  BeginOperationRemoval(nullptr);
  m_position = nullptr;
  m_nonTrivialCount = 0;
  while (TOperation* op = m_history.GetHead())
  {
    m_history.Detach(op);
    op->DeleteSelf();
  }
  EndOperationRemoval();
}

bool TChiefOperator::IsExpired(TOperation const& op, int64_t nowMs) const
{
  // On the monotonic clock: a time of day would make everything look old just after midnight.
  return op.GetLastExecutionMs() < nowMs - static_cast<int64_t>(m_maxAge) * 1000;
}

// --- Doing

bool TChiefOperator::SubmitOperation(TOperation* op, ESubmitMode mode, int arg, bool keep, double* elapsed)
{
  // SubmitOperation takes over op on every path: it ends up in a macro or in the history, or it is
  // deleted. A macro that does not execute while recording collects the operation unexecuted and
  // reports success.
  TMacroEntry* recording = InnermostMacro();
  if (recording && !recording->executeWhileRecording)
  {
    if (elapsed)
      *elapsed = 0.0;
    if (op)
      recording->macro->AddOperation(op);
    return true;
  }

  TOperationTimer timer(op, elapsed);
  if (!op)
    return true;
  // Taken now because op may be deleted before OperationPerformed needs its identity.
  TOperationId const id = IdOf(*op, EOperationDone);

  bool done = false;
  try
  {
    if (mode != EExecute)
      done = op->AcceptAsExecuted();
    else
    {
      // During a recording no view state is captured here; the outermost macro got one when its
      // recording started.
      if (!recording && !op->GetGuiStateBeforeDoing())
        op->AdoptGuiStateBeforeDoing(CreateGuiState(1));
      done = op->Execute(arg);
    }
  }
  catch (...)
  {
    done = false;
  }
  if (!done)
  {
    op->DeleteSelf();
    return false;
  }

  op->SetLastAction(1);
  op->UpdateExecutionTime();

  if (recording)
  {
    recording->macro->AddOperation(op);
    return true;
  }

  // A real edit makes the undone steps obsolete and also drops trivial steps at the end of the
  // undo side. A trivial operation leaves the redo side usable.
  if (!op->IsTrivial())
  {
    DeleteRedoSide();
    RemoveTrivialOperations();
  }

  // An operation that is not kept cannot be undone, so the steps before it are cleared along with
  // it. It is not in the list yet, hence the separate removal calls around its deletion.
  if (!keep || m_maxCount == 0 || !op->GetTemplate().Has(EOpKeep))
  {
    BeginOperationRemoval(op);
    op->DeleteSelf();
    EndOperationRemoval();
    DeleteAll();
  }
  else
  {
    // A trivial operation is not counted against the limit, so it must not push an edit out.
    if (!op->IsTrivial() && m_maxCount > 0 && m_nonTrivialCount >= m_maxCount)
    {
      // Makes room for the new operation: with a limit of 3 and 3 counted steps, the oldest go
      // until 2 are left. Trivial steps met on the way go too. A negative limit means no limit.
      while (m_nonTrivialCount >= m_maxCount && m_history.GetHead())
        RemoveFromHistory(m_history.GetHead());
      m_historyTruncated = true;
    }
    if (m_maxAge > 0)
    {
      int64_t const now = m_clock->GetMilliseconds();
      while (m_history.GetHead() && IsExpired(*m_history.GetHead(), now))
        RemoveFromHistory(m_history.GetHead());
    }

    // Merging comes before the insertion, so LastUndoable still gives the step before op.
    MergeNewlyExecutedOperation(op);
    UpdateLogFile(*op, EOperationDone);

    // A null operation has done its work once the last step is merged; it never enters the
    // history.
    if (IsNullKind(*op))
      op->DeleteSelf();
    else
      InsertAtPosition(op);
  }

  // During the hook m_lastOperationId still holds the previous operation's id.
  OperationPerformed(id);
  m_lastOperationId = id;
  return true;
}

void TChiefOperator::AddOperation(TOperation* op)
{
  if (op)
    InsertAtPosition(op);
}

void TChiefOperator::DeleteOperation(TOperation* op, bool mergeNeighbours)
{
  if (!op)
    return;
  if (mergeNeighbours)
  {
    TOperation* const before = Previous(op);
    TOperation* const after = Next(op);
    // If after is m_position, the neighbours lie on opposite sides of the undo/redo split and must
    // stay separate.
    if (before && after && after != m_position)
      MergeOperations(after, before);
  }
  RemoveFromHistory(op);
}

void TChiefOperator::RemoveTrivialOperations()
{
  // Strips only the trailing run; a trivial step below a non-trivial one stays.
  while (TOperation* last = LastUndoable())
  {
    if (!last->IsTrivial())
      break;
    RemoveFromHistory(last);
  }
}

void TChiefOperator::BreakUndoMerging()
{
  // A closed step no longer absorbs earlier ones, since MergeOperations rejects it as the newer
  // side.
  if (TOperation* last = LastUndoable())
    last->CloseMerging();
}

void TChiefOperator::MergeNewlyExecutedOperation(TOperation* op)
{
  if (!op)
    return;
  // A repeatable operation stays a step of its own while it is the latest, and only the one before
  // it is merged further back. With A1 and A2 in the history, submitting A3 merges A1 into A2 and
  // leaves A2, A3. Other kinds absorb the last step directly.
  TOperation* last = LastUndoable();
  if (op->IsMergeableAtOnce())
  {
    if (!op->GetTemplate().Has(EOpRepeatable))
      MergeOperations(op, last);
    else if (last && last->IsTypeOf(*op))
      MergeOperations(last, Previous(last));
  }

  // Read again because the merge above may have deleted the previous last step. If op is of
  // another type, the last step's run is over, so its delayed merging is done and logged now.
  last = LastUndoable();
  if (last && last != op && !last->IsMergingClosed() &&
      last->GetTemplate().Has(EOpMergeAtOnce | EOpMergeWithDelay) && !last->IsTypeOf(*op))
  {
    MergeOperations(last, Previous(last));
    UpdateLogFile(*last, EOperationMerged);
  }
}

// The newer operation absorbs older ones of its type, walking back until one does not fit. Each
// absorbed operation is deleted; newer itself survives, so callers may go on using it.
void TChiefOperator::MergeOperations(TOperation* newer, TOperation* older)
{
  if (!newer || newer->IsMergingClosed() || !newer->GetTemplate().Has(EOpMergeAtOnce | EOpMergeWithDelay) ||
      newer->GetOwningMacro() || !older)
    return;
  bool const windowed = newer->GetTemplate().Has(EOpMergeWithinWindow);
  while (older)
  {
    if (older == newer || !older->IsTypeOf(*newer) || older->GetOwningMacro())
      return;
    // Monotonic milliseconds: a time of day would wrap at midnight.
    if (windowed && newer->GetFirstExecutionMs() - older->GetFirstExecutionMs() > kOperationMergeWindowMs)
      return;
    if (!m_mergeAcrossDelayedKinds && !older->IsMergingClosed() &&
        older->GetTemplate().Has(EOpMergeWithDelay))
      return;
    // Fetched before the merge, as older is deleted afterwards.
    TOperation* const before = Previous(older);
    bool merged = false;
    try
    {
      merged = newer->MergeWithPreviousOperation(*older);
    }
    catch (...)
    {
      // A merge that fails keeps both steps: the history stays whole.
      merged = false;
    }
    if (!merged)
      return;
    RemoveFromHistory(older);
    older = before;
  }
}

// --- Undoing and redoing

void TChiefOperator::DropEmptiedMacro(TMacroOperation* macro, bool mergeNeighbours)
{
  while (macro && macro->GetCount() == 0)
  {
    // Read before the macro is deleted. Removing an inner macro can empty its owner, so the loop
    // climbs; only the outermost macro is in the history and leaves through DeleteOperation.
    TMacroOperation* const owner = macro->GetOwningMacro();
    if (!owner)
    {
      DeleteOperation(macro, mergeNeighbours);
      return;
    }
    owner->DetachOperation(macro);
    macro->DeleteSelf();
    macro = owner;
  }
}

void TChiefOperator::RestoreView(TObject* state)
{
  try
  {
    RestoreGuiState(state);
  }
  catch (...)
  {
    // The document has changed already: the operation must move sides with it, whatever the view.
  }
}

// Undoes any given operation, not only the last. A call made while another undo or redo is running
// is refused with false. If Unexecute throws, the operation stays on its side, but
// OperationPerformed is still called.
bool TChiefOperator::UndoOperationEx(TOperation* op, int arg)
{
  if (m_busy)
    return false;
  TBusyScope const busy(m_busy);
  if (!op)
    return true;
  TOperationId const id = IdOf(*op, EOperationUndone);

  // Completes the merge that was held back while the operation was the latest, so the whole run is
  // undone in one step.
  if (op->IsMergeableAtOnce() && op->GetTemplate().Has(EOpRepeatable))
    MergeOperations(op, Previous(op));

  bool ok = true;
  try
  {
    if (arg)
      op->AdoptGuiStateBeforeUndoing(CreateGuiState(0));
    op->Unexecute(arg);
  }
  catch (...)
  {
    ok = false;
  }
  if (ok && arg && op->GetGuiStateBeforeDoing())
    RestoreView(op->GetGuiStateBeforeDoing());

  if (ok)
  {
    op->SetLastAction(2);
    op->UpdateExecutionTime();
    UpdateLogFile(*op, EOperationUndone);

    if (TMacroOperation* macro = op->GetOwningMacro())
    {
      // Undoing a member of a macro takes it out of the macro and makes it a step of its own at
      // the split.
      macro->DetachOperation(op);
      DropEmptiedMacro(macro, true);
      InsertAtPosition(op);
    }
    else if (op != m_position)
    {
      // An operation from further back moves to the split: with A B C before it and D after it,
      // undoing B gives A C before and B D after. C and A are now neighbours and may merge.
      TOperation* const after = Next(op);
      if (after != m_position)
      {
        TOperation* const before = Previous(op);
        m_history.Detach(op);
        m_history.InsertBefore(op, m_position);
        if (after)
          MergeOperations(after, before);
      }
    }
    m_position = op;
  }

  OperationPerformed(id);
  m_lastOperationId = id;
  return ok;
}

bool TChiefOperator::RedoOperationEx(TOperation* op, int arg)
{
  if (m_busy)
    return false;
  TBusyScope const busy(m_busy);
  if (!op)
    return true;
  TOperationId const id = IdOf(*op, EOperationRedone);

  // As in SubmitOperation, a real edit first clears the trivial steps at the end of the undo side.
  if (!op->IsTrivial())
    RemoveTrivialOperations();

  bool ok = true;
  try
  {
    if (arg)
      op->AdoptGuiStateBeforeDoing(CreateGuiState(0));
    op->Reexecute(arg);
  }
  catch (...)
  {
    ok = false;
  }
  if (ok && arg && op->GetGuiStateBeforeUndoing())
    RestoreView(op->GetGuiStateBeforeUndoing());

  if (ok)
  {
    op->SetLastAction(1);
    op->UpdateExecutionTime();
    // Must run before the split moves, while LastUndoable is still the step before op.
    MergeNewlyExecutedOperation(op);
    UpdateLogFile(*op, EOperationRedone);

    if (TMacroOperation* macro = op->GetOwningMacro())
    {
      macro->DetachOperation(op);
      DropEmptiedMacro(macro, false);
      InsertAtPosition(op);
    }
    else if (op == m_position)
      m_position = Next(op);
    else
    {
      // Redoing an operation further along moves it ahead of the split: with A before and B C D
      // after, redoing C gives A C before and B D after.
      m_history.Detach(op);
      m_history.InsertBefore(op, m_position);
    }
  }

  OperationPerformed(id);
  m_lastOperationId = id;
  return ok;
}

TOperation* TChiefOperator::StepStart(bool undo) const
{
  return undo ? LastUndoable() : m_position;
}

bool TChiefOperator::StepWithGroup(bool undo, int arg, double* elapsed)
{
  if (elapsed)
    *elapsed = 0.0;
  TOperation* op = StepStart(undo);
  if (!op)
    return true;
  // Id 0 means no group and gives a single step. With the ids 0, 5, 5 on the undo side, one undo
  // takes both fives and stops at the 0. If a member fails, those already undone stay undone.
  int const group = op->GetSequenceId();
  double total = 0.0;
  for (;;)
  {
    double seconds = 0.0;
    bool ok;
    {
      // The inner block ends the timer before its seconds are added to the total.
      TOperationTimer const timer(op, elapsed ? &seconds : nullptr);
      ok = undo ? UndoOperationEx(op, arg) : RedoOperationEx(op, arg);
    }
    total += seconds;
    if (elapsed)
      *elapsed = total;
    if (!ok)
      return false;
    op = StepStart(undo);
    if (!op || group == 0 || op->GetSequenceId() != group)
      return true;
  }
}

bool TChiefOperator::UndoOperation(int arg, double* elapsed)
{
  return StepWithGroup(true, arg, elapsed);
}

bool TChiefOperator::RedoOperation(int arg, double* elapsed)
{
  return StepWithGroup(false, arg, elapsed);
}

// Tells whether the next group step would include the target. StepUntil asks before taking the
// step, because the step may delete the target.
bool TChiefOperator::InSameStep(TOperation const* first, TOperation const* target, bool backwards) const
{
  // The target is compared by address only: it may have been merged away meanwhile.
  int const group = first->GetSequenceId();
  for (TOperation const* op = first; op;)
  {
    if (op == target)
      return true;
    if (group == 0)
      return false;
    op = backwards ? Previous(op) : Next(op);
    if (op && op->GetSequenceId() != group)
      return false;
  }
  return false;
}

bool TChiefOperator::StepUntil(bool undo, TOperation const* target, int arg, double* elapsed)
{
  BeginUndoRedoSeries();
  // Set after the opening hook and cleared before the closing one, so neither hook sees the flag
  // set by this series.
  m_seriesInProgress = true;
  bool result = true;
  {
    TOperationTimer const timer(nullptr, elapsed);
    // With a null target, or one not on this side, the series runs until the side is empty or a
    // step fails.
    while (TOperation* op = StepStart(undo))
    {
      // A target inside a sequence group ends the series with that group's step.
      bool const last = InSameStep(op, target, undo);
      if (!StepWithGroup(undo, arg, nullptr))
      {
        result = false;
        break;
      }
      if (last)
        break;
    }
  }
  m_seriesInProgress = false;
  EndUndoRedoSeries();
  return result;
}

bool TChiefOperator::UndoUntilOperation(TOperation const* target, int arg, double* elapsed)
{
  return StepUntil(true, target, arg, elapsed);
}

bool TChiefOperator::RedoUntilOperation(TOperation const* target, int arg, double* elapsed)
{
  return StepUntil(false, target, arg, elapsed);
}

// --- Repeating

bool TChiefOperator::CanRepeatOperation() const
{
  TOperation const* last = LastUndoable();
  // Repeating needs an empty redo side, so GetRepeatDescription can take the list's tail as the
  // last step.
  return last && !m_position && last->GetTemplate().Has(EOpRepeatable);
}

bool TChiefOperator::RepeatOperation(TOperation const* op, int arg)
{
  if (!op || !CanRepeatOperation())
    return true;
  // The clone is submitted like a new operation, so merging and the limits apply to it. Having
  // nothing to repeat counts as success.
  TObject* clone = op->CreateClone(nullptr);
  auto* copy = dynamic_cast<TOperation*>(clone);
  if (!copy)
  {
    if (clone)
      clone->DeleteSelf();
    return true;
  }
  return SubmitOperation(copy, EExecute, arg, true, nullptr);
}

bool TChiefOperator::RepeatOperation(int arg, double* elapsed)
{
  TOperation const* last = LastUndoable();
  TOperationTimer const timer(last, elapsed);
  return RepeatOperation(last, arg);
}

// --- Queries

TOperation* TChiefOperator::FirstUndoableOperation() const
{
  return LastUndoable();
}

TOperation* TChiefOperator::GetUndoableOperation(int index) const
{
  TOperation* op = LastUndoable();
  // Index 0 is the last step, -1 the one before it; positive values act like 0.
  // GetRedoableOperation counts upwards from 0 instead.
  for (int i = index; op && i < 0; ++i)
    op = Previous(op);
  return op;
}

QString TChiefOperator::GetUndoDescription(int index) const
{
  TOperation const* op = GetUndoableOperation(index);
  return op ? op->GetShortDescription() : QString();
}

TOperation* TChiefOperator::GetRedoableOperation(int index) const
{
  TOperation* op = m_position;
  for (int i = index; op && i > 0; --i)
    op = Next(op);
  return op;
}

QString TChiefOperator::GetRedoDescription(int index) const
{
  TOperation const* op = GetRedoableOperation(index);
  return op ? op->GetShortDescription() : QString();
}

QString TChiefOperator::GetRepeatDescription() const
{
  return CanRepeatOperation() ? m_history.GetTail()->GetShortDescription() : QString();
}

int TChiefOperator::GetNumUndoableOperations() const
{
  return m_history.GetCount() - GetNumRedoableOperations();
}

int TChiefOperator::GetNumRedoableOperations() const
{
  int n = 0;
  // Walks the whole redo side, so the cost of both counts grows with its length.
  for (TOperation const* op = m_position; op; op = Next(op))
    ++n;
  return n;
}

bool TChiefOperator::HasNonTrivialUndoableOperations() const
{
  TOperation const* first = m_history.GetHead();
  return first && !first->IsTrivial() && first != m_position;
}

TOperation* TChiefOperator::FindLastNonTrivialUndoableOperation() const
{
  for (TOperation* op = LastUndoable(); op; op = Previous(op))
    if (!op->IsTrivial())
      return op;
  return nullptr;
}

int TChiefOperator::FindLastNonTrivialUndoableOperationId() const
{
  TOperation const* op = FindLastNonTrivialUndoableOperation();
  return op ? op->GetUniqueId() : 0;
}

TOperation* TChiefOperator::FindUndoableOperation(int uniqueId) const
{
  for (TOperation* op = LastUndoable(); op; op = Previous(op))
    if (op->GetUniqueId() == uniqueId)
      return op;
  return nullptr;
}

TOperation* TChiefOperator::FindUndoableOperationAfter(int uniqueId) const
{
  // Holds the step just newer than op. The result is null both for an unknown id and when the id
  // belongs to the last step.
  TOperation* visited = nullptr;
  for (TOperation* op = LastUndoable(); op; op = Previous(op))
  {
    if (op->GetUniqueId() == uniqueId)
      return visited;
    visited = op;
  }
  return nullptr;
}

// --- Macros

void TChiefOperator::StartMacroRecording(TOperation::TTemplate const& kind, bool executeWhileRecording)
{
  auto macro = std::make_unique<TMacroOperation>(kind, *this);
  // Only the outermost macro captures the view; nested ones become part of it.
  if (m_macroTop < 0)
    macro->AdoptGuiStateBeforeDoing(CreateGuiState(1));
  TMacroEntry const entry{macro.get(), executeWhileRecording};
  // The smart pointer lets go only after the stack has taken the entry, so a throwing insertion
  // does not leak the macro.
  m_macroStack.InsertSlot(&entry, m_macroStack.GetCount());
  macro.release();
  ++m_macroTop;
}

bool TChiefOperator::ValidateMacroRecording(bool accept, bool arg, bool unwrap)
{
  if (m_macroTop < 0)
    return true;
  TMacroEntry const entry = *InnermostMacro();
  // Popped before anything is submitted, so that SubmitOperation adds this macro to the enclosing
  // recording, if there is one, and not to itself.
  m_macroStack.CutSlots(m_macroTop, 1);
  --m_macroTop;

  struct TDeleter
  {
    void operator()(TMacroOperation* m) const { m->DeleteSelf(); }
  };
  std::unique_ptr<TMacroOperation, TDeleter> macro(entry.macro);
  // Members that ran during the recording must not run twice, so their macro is only accepted;
  // otherwise it is executed now.
  ESubmitMode const mode = entry.executeWhileRecording ? EAcceptAsExecuted : EExecute;
  int const argument = arg ? 1 : 0;

  if (!accept)
  {
    // A rejected recording takes back what its members have already done; the guard then deletes
    // the macro.
    if (entry.executeWhileRecording && macro->GetCount() > 0)
      macro->Unexecute(argument);
    return true;
  }
  if (macro->GetCount() == 0)
    return true;
  if (macro->GetCount() == 1 && unwrap)
  {
    // The single member replaces its macro and inherits the view state captured when the recording
    // began.
    TOperation* sub = macro->DetachFirstOperation();
    sub->AdoptGuiStateBeforeDoing(macro->ReleaseGuiStateBeforeDoing());
    macro.reset();
    return SubmitOperation(sub, mode, argument, true, nullptr);
  }
  return SubmitOperation(macro.release(), mode, argument, true, nullptr);
}

// --- Log

void TChiefOperator::UpdateLogFile(TOperation const& op, EOperationContext context)
{
  if (op.GetTemplate().Has(EOpNotLogged))
    return;
  // Done, redone and merged operations are all logged as "Do: "; only an undo reads "Undo: ".
  if (m_log && !op.IsMacro())
    m_log->AddEntry(new TOperationLogEntry(op.GetLastExecutionTime(), op.GetDetailedDescription(),
                                           m_name.qString(), context == EOperationUndone));
}

// --- Hooks

void TChiefOperator::RestoreGuiState(TObject*) {}

TObject* TChiefOperator::CreateGuiState(int)
{
  // Without a subclass there is no view state, and undo and redo skip restoring it.
  return nullptr;
}

void TChiefOperator::BeginOperationRemoval(TOperation*) {}

void TChiefOperator::EndOperationRemoval() {}

void TChiefOperator::OperationPerformed(TOperationId const&) {}

void TChiefOperator::BeginUndoRedoSeries() {}

void TChiefOperator::EndUndoRedoSeries() {}
