/*
 * Keeps an object's undo and redo histories as two lists of owned snapshots, each with the next
 * one to restore at its head. New snapshots go through AddToUndoList, which drops repeats, thins
 * out finished runs of one action and enforces the maximum. Undo and redo pass the head of one
 * list to the subclass's RestoreMemento, file the snapshot it returns in the other list, then
 * delete the used one and call StateRestored. AddToUndoList does not look at m_suspended, so
 * callers ask IsUndoEnabled or IsUndoEnabledFor first.
 */
#include "core/runtime/TUndoable.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<int> s_mementoIds{0};

// The filter that lets every name through.
QString const& AnyName()
{
  static QString const any = QStringLiteral("%%%%%%%%");
  return any;
}

void DeleteMemento(TUndoMemento* memento)
{
  if (memento)
    memento->DeleteSelf();
}
} // namespace

// --- TUndoMemento

TUndoMemento::TUndoMemento(QString const& name, QTime const& time, int actionCode, bool collapsible,
                           bool major)
    : m_time(time), m_name(name), m_actionCode(actionCode), m_uniqueId(++s_mementoIds), m_major(major),
      m_collapsible(collapsible)
{
}

TUndoMemento::TUndoMemento(TUndoMemento const& other)
    : TListElement(other), m_time(other.m_time), m_name(other.m_name), m_actionCode(other.m_actionCode),
      m_uniqueId(++s_mementoIds), m_major(other.m_major), m_collapsible(other.m_collapsible)
{
}

TUndoMemento& TUndoMemento::operator=(TUndoMemento const& other)
{
  TListElement::operator=(other);
  m_name = other.m_name;
  m_actionCode = other.m_actionCode;
  m_major = other.m_major;
  m_collapsible = other.m_collapsible;
  return *this;
}

TUndoMemento::~TUndoMemento() = default;

// Counts the base object alone; a subclass that holds more data has to override this to be counted
// in full by GetInvolvedUndoMemory.
int TUndoMemento::GetMemorySize() const
{
  return static_cast<int>(sizeof(TUndoMemento));
}

int TUndoMemento::GetDiskSpace() const
{
  return 0;
}

int TUndoMemento::GetNumFiles() const
{
  return 0;
}

bool TUndoMemento::Supersedes(TUndoMemento const&) const
{
  return false;
}

// --- TUndoable

TUndoable::TUndoable(int maxMementos) : m_maxMementos(maxMementos), m_nameFilter(AnyName()) {}

TUndoable::~TUndoable() = default;

int TUndoable::GetNumInvolvedUndoFiles() const
{
  int n = 0;
  for (TUndoMemento const* m : m_undoList)
    n += m->GetNumFiles();
  return n;
}

int TUndoable::GetInvolvedUndoMemory() const
{
  int n = 0;
  for (TUndoMemento const* m : m_undoList)
    n += m->GetMemorySize();
  for (TUndoMemento const* m : m_redoList)
    n += m->GetMemorySize();
  return n;
}

int TUndoable::GetInvolvedUndoDiskSpace() const
{
  int n = 0;
  for (TUndoMemento const* m : m_undoList)
    n += m->GetDiskSpace();
  return n;
}

void TUndoable::MementoAdded(TUndoMemento*, bool) {}

bool TUndoable::HasMajorModification() const
{
  for (TUndoMemento const* m : m_undoList)
    if (m->IsMajor())
      return true;
  return false;
}

void TUndoable::StateRestored(bool) {}

bool TUndoable::IsUndoEnabled() const
{
  return m_maxMementos > 0 && !m_suspended;
}

void TUndoable::DoNotSaveUndoMementosWithName(QString const& name)
{
  m_nameFilter = name;
}

void TUndoable::SaveUndoMementosWithAnyName()
{
  m_nameFilter = AnyName();
}

// With the filter set to Typing, a Typing snapshot is refused while the newest one is also Typing,
// and accepted again once another action lies on top.
bool TUndoable::IsUndoEnabledFor(QString const& name) const
{
  if (!IsUndoEnabled())
    return false;
  TUndoMemento const* newest = m_undoList.GetHead();
  return !(newest && newest->GetName() == name && m_nameFilter == name);
}

void TUndoable::AddToUndoList(TUndoMemento* memento, bool keepRedo)
{
  if (!memento || m_maxMementos <= 0)
  {
    DeleteMemento(memento);
    return;
  }
  // Comes before the repeat check, so a snapshot that is then dropped has still cleared the redo
  // steps.
  if (!keepRedo)
    m_redoList.DeleteAll();

  if (TUndoMemento* newest = m_undoList.GetHead())
  {
    if (newest->IsComparable() && memento->IsComparable() &&
        (newest->IsSameState(*memento) || newest->Supersedes(*memento)))
    {
      // The snapshot is gone after this, so a caller must not use its pointer once it has been
      // passed in.
      memento->DeleteSelf();
      return;
    }
    // With A3, A2, A1 in the list, newest first, the arrival of B deletes A3 and A2 and leaves B,
    // A1; a single undo step then covers the whole run of A.
    bool const otherAction =
        memento->GetName() != newest->GetName() || memento->GetActionCode() != newest->GetActionCode();
    if (otherAction && newest->IsComparable() && newest->IsCollapsible())
    {
      // The run keeps only its oldest member: the state from before its first action.
      TUndoMemento* oldest = newest;
      for (TUndoMemento* m = TFlexList<TUndoMemento>::GetNext(newest);
           m && m->GetName() == newest->GetName() && m->GetActionCode() == newest->GetActionCode();
           m = TFlexList<TUndoMemento>::GetNext(m))
        oldest = m;
      while (m_undoList.GetHead() != oldest)
        m_undoList.Delete(m_undoList.GetHead());
    }
  }

  m_undoList.Prepend(memento);
  if (m_undoList.GetCount() > m_maxMementos)
  {
    // One deletion is enough because a call adds one snapshot, and with a maximum of at least 1
    // the tail is not the one just added.
    m_undoList.Delete(m_undoList.GetTail());
    m_historyTruncated = true;
  }
  MementoAdded(memento, keepRedo);
}

bool TUndoable::AdoptMementoIfDifference(TUndoMemento* memento, TUndoMemento const& state)
{
  if (!memento)
    return false;
  if (memento->IsSameState(state))
  {
    memento->DeleteSelf();
    return false;
  }
  AddToUndoList(memento, false);
  return true;
}

void TUndoable::AddToRedoList(TUndoMemento* memento)
{
  if (!memento)
    return;
  if (m_maxMementos > 0)
    m_redoList.Prepend(memento);
  else
    memento->DeleteSelf();
}

bool TUndoable::UndoCurrentState()
{
  TUndoMemento* newest = m_undoList.GetHead();
  if (!newest)
    return false;
  // When restoring throws, both lists stay as they were.
  TUndoMemento* replaced = RestoreMemento(newest, false);
  // RestoreMemento may return the very object it was given; that one is deleted below and must not
  // enter the redo list. A null result is ignored by AddToRedoList.
  if (replaced != newest)
    AddToRedoList(replaced);
  m_undoList.Delete(newest);
  StateRestored(false);
  return true;
}

bool TUndoable::RedoLastUndoneState()
{
  TUndoMemento* next = m_redoList.GetHead();
  if (!next)
    return false;
  TUndoMemento* replaced = RestoreMemento(next, true);
  // Redo steps must be kept here: clearing them would delete next, which is still in that list,
  // and the steps after it.
  if (replaced != next)
    AddToUndoList(replaced, true);
  m_redoList.Delete(next);
  StateRestored(true);
  return true;
}

void TUndoable::ClearUndoRedoMementos(bool clearTruncated, bool* hadUndo)
{
  // Read before the lists are emptied; redo steps do not count.
  if (hadUndo)
    *hadUndo = !m_undoList.IsEmpty();
  m_undoList.DeleteAll();
  m_redoList.DeleteAll();
  if (clearTruncated)
    m_historyTruncated = false;
}

void TUndoable::ClearRedoMementos()
{
  m_redoList.DeleteAll();
}

void TUndoable::SetMaxNumOfUndoMementos(int maxMementos)
{
  if (maxMementos >= m_maxMementos)
    return;
  m_maxMementos = maxMementos;
  // A negative maximum stays stored and disables undo, but the loops need a floor of 0, since even
  // an empty list's count exceeds -1.
  int const keep = std::max(maxMementos, 0);
  // Dropping the oldest undo states truncates the history, as adding beyond the maximum does.
  while (m_undoList.GetCount() > keep)
  {
    m_undoList.Delete(m_undoList.GetTail());
    m_historyTruncated = true;
  }
  // The tail holds the redo steps farthest ahead, so the nearest ones stay reachable.
  if (m_redoList.GetCount() > keep)
  {
    while (m_redoList.GetCount() > keep)
      m_redoList.Delete(m_redoList.GetTail());
    m_historyTruncated = true;
  }
}

QString TUndoable::GetPendingActionName(TFlexList<TUndoMemento> const& list) const
{
  TUndoMemento const* first = list.GetHead();
  return first ? first->GetName() : QString();
}
