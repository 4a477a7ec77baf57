/*
 * Carries out the life of an undoable command: execution, undo, redo, merging with an older one of
 * its kind, and cloning. The history given at construction supplies the clock and receives the log
 * lines. A macro passes each of these steps on to its sub-operations and turns the finished ones
 * back when one throws. The swap and switch bases reduce undo and redo to repeating a single step,
 * so that step has to be its own inverse.
 */
#include "core/runtime/TOperation.h"

#include "core/runtime/TChiefOperator.h"

#include <QCoreApplication>
#include <QDateTime>

#include <atomic>
#include <cstring>
#include <vector>

namespace
{
// Both counters are shared by the histories of all threads, hence atomic. They are incremented
// before use, so the first id is 1.
std::atomic<int> s_operationIds{0};
std::atomic<int> s_sequenceIds{0};

bool SameText(char const* a, char const* b)
{
  // Null counts as empty text, because strcmp must not be given a null pointer.
  return std::strcmp(a ? a : "", b ? b : "") == 0;
}

void DeleteState(TObject* state)
{
  if (state)
    state->DeleteSelf();
}

// The caller owns the result. It is null for a null state, and also for a state whose class keeps
// TObject's CreateClone.
TObject* CloneState(TObject const* state)
{
  return state ? state->CreateClone(nullptr) : nullptr;
}

// After a sub-operation took part in a pass of its macro.
void NoteAction(TOperation& op, int action, EOperationContext context)
{
  op.SetLastAction(action);
  // Undoing refreshes the time as well, so the last execution time is that of the latest pass in
  // either direction.
  op.UpdateExecutionTime();
  op.GetHistory().UpdateLogFile(op, context);
}

QTime LocalTimeOfDay(int64_t wallMs)
{
  return wallMs == TOperation::kNoTime ? QTime() : QDateTime::fromMSecsSinceEpoch(wallMs).time();
}

// Both lists hold sub-operations of the same kinds, pairwise in order.
bool SameKinds(TFlexList<TOperation> const& a, TFlexList<TOperation> const& b)
{
  // With equal counts the pairwise walk below reaches the end of both lists together, so no
  // element is left uncompared.
  if (a.GetCount() != b.GetCount())
    return false;
  for (TOperation *x = a.GetHead(), *y = b.GetHead(); x && y;
       x = TFlexList<TOperation>::GetNext(x), y = TFlexList<TOperation>::GetNext(y))
    if (!x->IsTypeOf(*y))
      return false;
  return true;
}

template<typename TFunction> void IgnoringErrors(TFunction&& function)
{
  try
  {
    function();
  }
  catch (...)
  {
    // Turning back is best effort: the first failure is the one reported.
  }
}
} // namespace

TOperation::TTemplate const g_nullOperationTemplate("__Null__", EOpKeep, "", "");

// --- TOperationClock

TOperationClock::~TOperationClock() = default;

int64_t TOperationClock::GetMilliseconds() const
{
  return GetMsCount64();
}

int64_t TOperationClock::GetWallClockMilliseconds() const
{
  return QDateTime::currentMSecsSinceEpoch();
}

TOperationClock& TOperationClock::System()
{
  static TOperationClock clock;
  return clock;
}

// --- TOperation

TOperation::TOperation(TTemplate const& kind, TChiefOperator& history, long firstKey, long secondKey)
    : m_template(&kind), m_history(&history), m_firstKey(firstKey), m_secondKey(secondKey),
      m_uniqueId(++s_operationIds)
{
}

// The copy starts outside any list and macro, with last action 0, so it can be added to another
// macro. The GUI states are cloned because each operation deletes its own in the destructor.
TOperation::TOperation(TOperation const& other)
    : TListElement(other), m_template(other.m_template), m_history(other.m_history),
      m_firstKey(other.m_firstKey), m_secondKey(other.m_secondKey), m_context(other.m_context),
      m_guiStateBeforeDoing(CloneState(other.m_guiStateBeforeDoing)),
      m_guiStateBeforeUndoing(CloneState(other.m_guiStateBeforeUndoing)), m_uniqueId(++s_operationIds),
      m_sequenceId(other.m_sequenceId),
      m_flags(static_cast<uint8_t>(other.m_flags & (kMergingClosed | kForceMergeAtOnce)))
{
}

TOperation::~TOperation()
{
  DeleteState(m_guiStateBeforeDoing);
  DeleteState(m_guiStateBeforeUndoing);
}

QString TOperation::GetShortDescription() const
{
  return QCoreApplication::translate("Command", m_template->shortDescription);
}

QString TOperation::GetDetailedDescription() const
{
  return QCoreApplication::translate("Command", m_template->detailedDescription);
}

void TOperation::Reexecute(int arg)
{
  Execute(arg);
}

void TOperation::Unexecute(int) {}

bool TOperation::AcceptAsExecuted()
{
  return true;
}

bool TOperation::MergeWithPreviousOperation(TOperation&)
{
  return true;
}

bool TOperation::IsMacro() const
{
  return false;
}

void TOperation::SetContext(char const* context)
{
  m_context = context ? context : "";
}

void TOperation::AdoptGuiStateBeforeDoing(TObject* state)
{
  // Adopting the state already held must change nothing: going on would delete it and then keep a
  // dangling pointer.
  if (state == m_guiStateBeforeDoing)
    return;
  DeleteState(m_guiStateBeforeDoing);
  m_guiStateBeforeDoing = state;
}

void TOperation::AdoptGuiStateBeforeUndoing(TObject* state)
{
  if (state == m_guiStateBeforeUndoing)
    return;
  DeleteState(m_guiStateBeforeUndoing);
  m_guiStateBeforeUndoing = state;
}

TObject* TOperation::ReleaseGuiStateBeforeDoing()
{
  TObject* state = m_guiStateBeforeDoing;
  // Clearing the member passes ownership on; otherwise the destructor would delete the caller's
  // object.
  m_guiStateBeforeDoing = nullptr;
  return state;
}

void TOperation::UpdateExecutionTime()
{
  TOperationClock const& clock = m_history->GetClock();
  m_lastExecutionWallMs = clock.GetWallClockMilliseconds();
  m_lastExecutionMs = clock.GetMilliseconds();
  // Set once and kept through later passes: executed at 1000 and redone at 9000, the operation has
  // first time 1000 and last time 9000.
  if (m_firstExecutionMs == kNoTime)
    m_firstExecutionMs = m_lastExecutionMs;
}

QTime TOperation::GetLastExecutionTime() const
{
  return LocalTimeOfDay(m_lastExecutionWallMs);
}

bool TOperation::IsTypeOf(TOperation const& other) const
{
  // The names are compared as text, so two template objects with the same name count as one kind.
  // Differing keys are enough to keep operations apart, even under the same template.
  return m_firstKey == other.m_firstKey && m_secondKey == other.m_secondKey &&
         std::strcmp(m_context.c_str(), other.m_context.c_str()) == 0 &&
         SameText(m_template->name, other.m_template->name) && IsMacro() == other.IsMacro();
}

bool TOperation::IsMergeableAtOnce() const
{
  return !IsMergingClosed() && ((m_flags & kForceMergeAtOnce) != 0 || m_template->Has(EOpMergeAtOnce));
}

bool TOperation::IsMergeableWithDelay() const
{
  return !IsMergingClosed() && m_template->Has(EOpMergeWithDelay);
}

bool TOperation::IsMergeable() const
{
  return !IsMergingClosed() && m_template->Has(EOpMergeAtOnce | EOpMergeWithDelay);
}

int TOperation::AllocSequenceId()
{
  return ++s_sequenceIds;
}

// --- TMacroOperation

TMacroOperation::TMacroOperation(TTemplate const& kind, TChiefOperator& history)
    : TOperation(kind, history, 0, 0)
{
}

TMacroOperation::TMacroOperation(TMacroOperation const& other) : TOperation(other)
{
  for (TOperation* sub : other.m_operations)
  {
    // A sub-operation whose CreateClone returns null is left out, so the copy can be shorter than
    // the source. AddOperation is used rather than a bare append because it also sets the clone's
    // owning macro.
    auto* clone = dynamic_cast<TOperation*>(sub->CreateClone(nullptr));
    if (clone)
      AddOperation(clone);
  }
}

TObject* TMacroOperation::CreateClone(void*) const
{
  return new TMacroOperation(*this);
}

// Answers true when at least one sub-operation did something; an empty macro answers false. A
// sub-operation that answers false does not stop the pass.
bool TMacroOperation::Execute(int arg)
{
  // Those that answered true in this pass, for turning them back.
  std::vector<TOperation*> done;
  try
  {
    for (TOperation* sub = m_operations.GetHead(); sub; sub = TFlexList<TOperation>::GetNext(sub))
    {
      if (sub->Execute(arg))
      {
        sub->SetLastAction(1);
        done.push_back(sub);
      }
      sub->UpdateExecutionTime();
      sub->GetHistory().UpdateLogFile(*sub, EOperationDone);
    }
  }
  catch (...)
  {
    // Newest first, because later changes may build on earlier ones. The sub-operation that threw
    // is not in the list, so it has to clean up after itself.
    for (auto p = done.rbegin(); p != done.rend(); ++p)
    {
      IgnoringErrors([&] { (*p)->Unexecute(arg); });
      NoteAction(**p, 2, EOperationUndone);
    }
    throw;
  }
  return !done.empty();
}

void TMacroOperation::Reexecute(int arg)
{
  // Declared outside the try block so that the handler knows which sub-operation threw.
  TOperation* sub = m_operations.GetHead();
  try
  {
    for (; sub; sub = TFlexList<TOperation>::GetNext(sub))
    {
      sub->Reexecute(arg);
      NoteAction(*sub, 1, EOperationRedone);
    }
  }
  catch (...)
  {
    // Starts just before the one that threw: if the third of three fails, the second and then the
    // first are undone. If the first fails, there is nothing to turn back.
    for (TOperation* p = sub ? TFlexList<TOperation>::GetPrevious(sub) : nullptr; p;
         p = TFlexList<TOperation>::GetPrevious(p))
    {
      IgnoringErrors([&] { p->Unexecute(arg); });
      NoteAction(*p, 2, EOperationUndone);
    }
    throw;
  }
}

void TMacroOperation::Unexecute(int arg)
{
  TOperation* sub = m_operations.GetTail();
  try
  {
    for (; sub; sub = TFlexList<TOperation>::GetPrevious(sub))
    {
      sub->Unexecute(arg);
      NoteAction(*sub, 2, EOperationUndone);
    }
  }
  catch (...)
  {
    // Undoing runs from tail to head, so those already undone lie after the failing one. They are
    // redone in forward order: if the first of three fails, the second and then the third are
    // redone.
    for (TOperation* p = sub ? TFlexList<TOperation>::GetNext(sub) : nullptr; p;
         p = TFlexList<TOperation>::GetNext(p))
    {
      IgnoringErrors([&] { p->Reexecute(arg); });
      NoteAction(*p, 1, EOperationRedone);
    }
    throw;
  }
}

bool TMacroOperation::MergeWithPreviousOperation(TOperation& older)
{
  if (!older.IsMacro())
    return false;
  auto& olderMacro = static_cast<TMacroOperation&>(older);
  // Checked before any sub-operation is touched, so macros with different contents are refused
  // with both unchanged. A macro nested in another one is refused too.
  if (GetOwningMacro() || olderMacro.GetOwningMacro() || !SameKinds(m_operations, olderMacro.m_operations))
    return false;
  for (TOperation *a = m_operations.GetHead(), *b = olderMacro.m_operations.GetHead(); a && b;
       a = TFlexList<TOperation>::GetNext(a), b = TFlexList<TOperation>::GetNext(b))
    if (!a->MergeWithPreviousOperation(*b))
      return false;
  return true;
}

bool TMacroOperation::IsMacro() const
{
  return true;
}

// Takes ownership, since the list deletes its items. The operation must not be linked in another
// list, as it has only one pair of links. Null is ignored.
int TMacroOperation::AddOperation(TOperation* op)
{
  if (op)
  {
    m_operations.Append(op);
    op->m_owningMacro = this;
  }
  return m_operations.GetCount();
}

// Hands the operation back to the caller, who must delete it or add it elsewhere. One that belongs
// to another macro, or to none, is ignored, and the count is returned unchanged.
int TMacroOperation::DetachOperation(TOperation* op)
{
  if (op && op->m_owningMacro == this)
  {
    m_operations.Detach(op);
    op->m_owningMacro = nullptr;
  }
  return m_operations.GetCount();
}

TOperation* TMacroOperation::DetachFirstOperation()
{
  TOperation* first = m_operations.GetHead();
  if (first)
    DetachOperation(first);
  return first;
}

// Both macros must allow the same way of merging: one with only EOpMergeAtOnce and one with only
// EOpMergeWithDelay do not match. Empty macros never do.
bool TMacroOperation::IsTrulyMergeableWith(TMacroOperation const& other) const
{
  bool const atOnce = IsMergeableAtOnce() && other.IsMergeableAtOnce();
  bool const delayed = IsMergeableWithDelay() && other.IsMergeableWithDelay();
  if (!atOnce && !delayed)
    return false;
  return GetCount() != 0 && SameKinds(m_operations, other.m_operations);
}

// --- TSwapOperation, TStringOperation, TSwitchOperation, TNullOperation

void TSwapOperation::Reexecute(int arg)
{
  Swap(arg);
}

void TSwapOperation::Unexecute(int arg)
{
  Swap(arg);
}

TStringOperation::TStringOperation(TTemplate const& kind, TChiefOperator& history, long firstKey,
                                   long secondKey, QString const& newValue)
    : TSwapOperation(kind, history, firstKey, secondKey), m_storedValue(newValue)
{
}

bool TStringOperation::Execute(int arg)
{
  // Swap flips the flag, so setting it first leaves it false once the new text is in place. From
  // then on false means applied and true means undone.
  m_swapped = true;
  if (GetCurrentValue() == m_storedValue)
    return false;
  Swap(arg);
  return true;
}

// With the property at "A" and "B" stored, executing leaves the property at "B" and "A" stored;
// undoing exchanges them again, and so does redoing.
void TStringOperation::Swap(int arg)
{
  m_swapped = !m_swapped;
  // Read before the property is overwritten, otherwise the old text would be lost and undo
  // impossible.
  QString const previous = GetCurrentValue();
  SetCurrentValue(m_storedValue);
  m_storedValue = previous;
  NotifyValueChanged(arg);
}

bool TStringOperation::MergeWithPreviousOperation(TOperation& older)
{
  // After "A" to "B" and then "B" to "C", the older operation stores "A" and this one "B". Taking
  // over "A" makes one undo go from "C" straight back to "A".
  if (auto* olderText = dynamic_cast<TStringOperation*>(&older))
    m_storedValue = olderText->m_storedValue;
  return true;
}

QString TStringOperation::GetDetailedDescription() const
{
  QString const current = GetCurrentValue();
  // While the change is applied the stored value is the old text; after an undo it is the new one.
  // Choosing by the flag keeps the description the same in both states.
  QString const& oldText = m_swapped ? current : m_storedValue;
  QString const& newText = m_swapped ? m_storedValue : current;
  return QCoreApplication::translate("QObject", "Old name: %1 / New name: %2").arg(oldText, newText);
}

// The result of Execute is dropped here and in Unexecute, so a derived class cannot report through
// it that nothing was toggled.
void TSwitchOperation::Reexecute(int arg)
{
  Execute(arg);
}

void TSwitchOperation::Unexecute(int arg)
{
  Execute(arg);
}

bool TSwitchOperation::MergeWithPreviousOperation(TOperation&)
{
  return false;
}

TNullOperation::TNullOperation(TChiefOperator& history) : TOperation(g_nullOperationTemplate, history, 0, 0)
{
}

TObject* TNullOperation::CreateClone(void*) const
{
  return new TNullOperation(*this);
}

bool TNullOperation::Execute(int)
{
  return true;
}

// --- TOperationId, TOperationTimer

bool TOperationId::operator==(TOperationId const& other) const
{
  return context == other.context && flags == other.flags && SameText(name, other.name);
}

// The pointer is kept and written in the destructor, so the target must outlive this object. An
// operation without EOpTimed gets no timer, which leads to the 0 stored at the end.
TOperationTimer::TOperationTimer(TOperation const* op, double* elapsed) : m_elapsed(elapsed)
{
  if (elapsed && (!op || op->GetTemplate().Has(EOpTimed)))
    m_timer = std::make_unique<TTimer>(TTimer::ESeconds, true, TTimer::EHighResolutionCounter);
}

TOperationTimer::~TOperationTimer()
{
  if (m_elapsed)
    *m_elapsed = m_timer ? m_timer->GetElapsedTime() : 0.0;
}
