// Snapshot undo: an object derives from TUndoable (a secondary base, not deleted through it) and
// describes its states as TUndoMemento subclasses. Undoing restores the newest memento and keeps
// the memento of the replaced state for redo. Both lists own their mementos; one thread at a time.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"

#include <QString>
#include <QTime>

#pragma GCC visibility push(default)

class TUndoMemento : public TListElement
{
public:
  // Mementos of one action share the name and the code.
  TUndoMemento(QString const& name, QTime const& time, int actionCode, bool collapsible, bool major);
  // A new unique id.
  TUndoMemento(TUndoMemento const& other);
  // Time and unique id stay.
  TUndoMemento& operator=(TUndoMemento const& other);
  ~TUndoMemento() override;

  virtual int GetMemorySize() const;
  virtual int GetDiskSpace() const;
  virtual int GetNumFiles() const;
  virtual bool IsSameState(TUndoMemento const& other) const = 0;
  // Takes part in the comparisons and collapsing of the list.
  virtual bool IsComparable() const = 0;
  // Already covers the given newer memento.
  virtual bool Supersedes(TUndoMemento const& newer) const;

  QTime const& GetTime() const { return m_time; }
  QString const& GetName() const { return m_name; }
  int GetActionCode() const { return m_actionCode; }
  int GetUniqueId() const { return m_uniqueId; }
  bool IsMajor() const { return m_major; }
  // A run with this name and code collapses to its oldest member when another action follows.
  bool IsCollapsible() const { return m_collapsible; }

private:
  QTime m_time;
  QString m_name;
  int m_actionCode;
  int m_uniqueId;
  bool m_major;
  bool m_collapsible;
};

class TUndoable
{
public:
  // At most maxMementos undo mementos; 0 or less disables undo.
  explicit TUndoable(int maxMementos);
  TUndoable(TUndoable const&) = delete;
  TUndoable& operator=(TUndoable const&) = delete;

  virtual int GetNumInvolvedUndoFiles() const;
  // Undo and redo lists.
  virtual int GetInvolvedUndoMemory() const;
  virtual int GetInvolvedUndoDiskSpace() const;
  virtual void MementoAdded(TUndoMemento* memento, bool keepRedo);
  virtual bool HasMajorModification() const;
  // Brings the object into the memento's state; returns a memento of the replaced state (for the
  // opposite direction) or null.
  virtual TUndoMemento* RestoreMemento(TUndoMemento* memento, bool redo) = 0;
  virtual void StateRestored(bool redo);

  bool IsUndoEnabled() const;
  // Immediately repeated mementos of this action are not saved.
  void DoNotSaveUndoMementosWithName(QString const& name);
  void SaveUndoMementosWithAnyName();
  bool IsUndoEnabledFor(QString const& name) const;

  // Takes ownership of memento.
  void AddToUndoList(TUndoMemento* memento, bool keepRedo);
  // Adds memento when it differs from the given state (else deletes it); true when added.
  bool AdoptMementoIfDifference(TUndoMemento* memento, TUndoMemento const& state);
  void AddToRedoList(TUndoMemento* memento);
  bool UndoCurrentState();
  bool RedoLastUndoneState();
  void ClearUndoRedoMementos(bool clearTruncated, bool* hadUndo);
  void ClearRedoMementos();
  // Only lowers the maximum; mementos beyond it are dropped and the history marked truncated.
  void SetMaxNumOfUndoMementos(int maxMementos);
  QString GetPendingActionName(TFlexList<TUndoMemento> const& list) const;

  // Newest first.
  TFlexList<TUndoMemento> const& GetUndoList() const { return m_undoList; }
  // The memento of the next redo first.
  TFlexList<TUndoMemento> const& GetRedoList() const { return m_redoList; }
  // The oldest states can no longer be reached; cleared only by ClearUndoRedoMementos(true, ...).
  bool IsHistoryTruncated() const { return m_historyTruncated; }

protected:
  // Not deleted through this base.
  ~TUndoable();

  TFlexList<TUndoMemento> m_undoList{EAutoDeleteItems};
  TFlexList<TUndoMemento> m_redoList{EAutoDeleteItems};
  // Set by the owning object; disables undo while true.
  bool m_suspended = false;
  bool m_historyTruncated = false;
  int m_maxMementos;
  QString m_nameFilter;
};

#pragma GCC visibility pop
