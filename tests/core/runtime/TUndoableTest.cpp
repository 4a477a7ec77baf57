/*
 * Drives TUndoable through a small test document whose state is one integer, and checks what its
 * undo and redo lists hold afterwards. Each edit stores a memento of the value before it. Undo and
 * redo hand a stored memento to RestoreMemento, which swaps it with the current value and returns
 * a memento for the opposite direction. A shared counter of live mementos ties the list counts to
 * object lifetime, so a leak or a double deletion shows up as a mismatch. The first test is
 * table-driven; the others cover rejection, name filtering, notifications, totals and memento ids.
 */
#include "core/runtime/TUndoable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Raised by both constructors of TIntMemento and lowered by its destructor. Tests that compare it
// with an absolute number set it to 0 first, because it is shared by the whole program run.
int s_liveMementos = 0;

// The whole state of the test document: one integer.
class TIntMemento : public TUndoMemento
{
public:
  // The time is fixed at 10:00, so a test can compare GetTime() with a known value.
  TIntMemento(QString const& name, int code, bool collapsible, int value_, bool major = false)
      : TUndoMemento(name, QTime(10, 0), code, collapsible, major), value(value_)
  {
    ++s_liveMementos;
  }
  // Has to count as well: the destructor lowers the counter for copies too. The comparable and
  // supersedesAll flags are not copied but start at their defaults.
  TIntMemento(TIntMemento const& other) : TUndoMemento(other), value(other.value) { ++s_liveMementos; }
  ~TIntMemento() override { --s_liveMementos; }

  // Fixed round sizes let a total be read as a number of mementos: 300 bytes of memory means three
  // were counted.
  int GetMemorySize() const override { return 100; }
  int GetDiskSpace() const override { return 10; }
  int GetNumFiles() const override { return 1; }
  bool IsSameState(TUndoMemento const& other) const override
  {
    // The unchecked cast holds because these tests put only TIntMemento objects into the lists.
    return value == static_cast<TIntMemento const&>(other).value;
  }
  bool IsComparable() const override { return comparable; }
  // With supersedesAll set, this memento claims to cover every other one, whatever its value. The
  // flag is off by default, so ordinary edits are rejected only for an equal state.
  bool Supersedes(TUndoMemento const& newer) const override { return supersedesAll && &newer != this; }

  int value;
  bool comparable = true;
  bool supersedesAll = false;
};

class TIntDocument : public TUndoable
{
public:
  explicit TIntDocument(int maxMementos) : TUndoable(maxMementos) {}
  // Empties both lists, so the live counter can be expected at 0 once the document has gone out of
  // scope. The null pointer means that nobody asks whether there was something to undo.
  ~TIntDocument() { ClearUndoRedoMementos(false, nullptr); }

  // Keeps the state from before the edit.
  void Edit(QString const& name, int code, bool collapsible, int newValue)
  {
    // The memento must be built before value changes, since it keeps the state to return to. With
    // value 1, Edit to 2 stores 1. The false is keepRedo: a new edit discards what could be
    // redone.
    AddToUndoList(new TIntMemento(name, code, collapsible, value), false);
    value = newValue;
  }

  // Swaps states: with value 2 and a memento holding 1, it returns a new memento holding 2 and
  // sets value to 1. The replacement must be created before value is overwritten, and it takes
  // over name, code and collapsibility so that it still stands for the same action. The memento
  // passed in is not deleted here; the live count only works out if the base class disposes of it.
  TUndoMemento* RestoreMemento(TUndoMemento* memento, bool redo) override
  {
    ++restores;
    lastRedo = redo;
    auto* m = static_cast<TIntMemento*>(memento);
    auto* replaced = new TIntMemento(m->GetName(), m->GetActionCode(), m->IsCollapsible(), value);
    value = m->value;
    return replaced;
  }
  // Logs the keepRedo flag of each notification, so a test can check both how many came and in
  // which mode.
  void MementoAdded(TUndoMemento*, bool keepRedo) override { added.push_back(keepRedo); }
  void StateRestored(bool redo) override { restored.push_back(redo); }

  void Suspend(bool on) { m_suspended = on; }

  int value = 0;
  int restores = 0;
  bool lastRedo = false;
  std::vector<bool> added;
  std::vector<bool> restored;
};

enum EAct
{
  AEdit,
  AUndo,
  ARedo,
  ASetMax
};

// One action together with the state expected right after it: the document value and the lengths
// of both lists. Fields that an action does not use are filled with null, 0 or false by the
// helpers below.
struct TStep
{
  EAct act;
  char const* name; // AEdit: the action and its code
  int code;
  bool collapsible;
  int n; // AEdit: the new value; ASetMax: the maximum
  int value;
  int undo;
  int redo;
  // Expected return value of undo or redo. Edits and changes of the maximum return nothing, so
  // they keep true.
  bool ok = true;
};

// An edit of the action (name, code 1) to newValue; the expected value, undo and redo counts.
TStep Edit(char const* name, int newValue, bool collapsible, int value, int undo, int redo, int code = 1)
{
  // The braces follow the field order of TStep, not the parameter order, so inserting a field
  // there means changing all four helpers.
  return {AEdit, name, code, collapsible, newValue, value, undo, redo};
}
TStep Undo(int value, int undo, int redo, bool ok = true)
{
  return {AUndo, nullptr, 0, false, 0, value, undo, redo, ok};
}
TStep Redo(int value, int undo, int redo, bool ok = true)
{
  return {ARedo, nullptr, 0, false, 0, value, undo, redo, ok};
}
TStep SetMax(int n, int value, int undo, int redo)
{
  return {ASetMax, nullptr, 0, false, n, value, undo, redo};
}

// A starting maximum, the steps to run on a fresh document, and whether the history must count as
// truncated after the last step.
struct TSequence
{
  char const* name;
  int maxMementos;
  std::vector<TStep> steps;
  bool truncated;
};
} // namespace

// Runs each sequence on its own document and compares value and list lengths after every step, so
// a failure names the first step that went wrong.
TEST(TUndoableTest, SequencesOfEditsUndosAndRedos)
{
  bool const C = true;  // collapsible
  bool const N = false; // not collapsible
  // In the collapsing sequence the three gain edits store 0, 1 and 2. When cut follows, storing 3,
  // only the 0 survives of that run, so two undos go 4, 3, 0. With a maximum of 2, edits to 1, 2
  // and 3 store 0, 1 and 2 and drop the 0, so undo stops at 1. Lowering the maximum to 1 after
  // three undos keeps the nearest redo, which leads to 1, and drops those leading to 2 and 3.
  TSequence const sequences[] = {
      {"undo and redo",
       10,
       {Edit("a", 1, N, 1, 1, 0), Edit("a", 2, N, 2, 2, 0), Undo(1, 1, 1), Undo(0, 0, 2),
        Undo(0, 0, 2, false), Redo(1, 1, 1), Redo(2, 2, 0), Redo(2, 2, 0, false)},
       false},
      {"a new edit discards the redo side",
       10,
       {Edit("a", 1, N, 1, 1, 0), Edit("a", 2, N, 2, 2, 0), Undo(1, 1, 1), Edit("b", 5, N, 5, 2, 0),
        Undo(1, 1, 1), Undo(0, 0, 2)},
       false},
      {"adding beyond the maximum drops the oldest",
       2,
       {Edit("a", 1, N, 1, 1, 0), Edit("a", 2, N, 2, 2, 0), Edit("a", 3, N, 3, 2, 0), Undo(2, 1, 1),
        Undo(1, 0, 2), Undo(1, 0, 2, false)},
       true},
      {"lowering the maximum drops the oldest and truncates",
       5,
       {Edit("a", 1, N, 1, 1, 0), Edit("a", 2, N, 2, 2, 0), Edit("a", 3, N, 3, 3, 0), SetMax(2, 3, 2, 0),
        Undo(2, 1, 1), Undo(1, 0, 2)},
       true},
      {"lowering the maximum below the redo side",
       5,
       {Edit("a", 1, N, 1, 1, 0), Edit("a", 2, N, 2, 2, 0), Edit("a", 3, N, 3, 3, 0), Undo(2, 2, 1),
        Undo(1, 1, 2), Undo(0, 0, 3), SetMax(1, 0, 0, 1), Redo(1, 1, 0), Redo(1, 1, 0, false)},
       true},
      {"raising the maximum changes nothing",
       2,
       {Edit("a", 1, N, 1, 1, 0), Edit("a", 2, N, 2, 2, 0), SetMax(10, 2, 2, 0), Edit("a", 3, N, 3, 2, 0)},
       true},
      {"a collapsible run collapses when another action follows",
       10,
       {Edit("gain", 1, C, 1, 1, 0), Edit("gain", 2, C, 2, 2, 0), Edit("gain", 3, C, 3, 3, 0),
        Edit("cut", 4, N, 4, 2, 0), Undo(3, 1, 1), Undo(0, 0, 2), Redo(3, 1, 1), Redo(4, 2, 0)},
       false},
      {"a run that is not collapsible stays whole",
       10,
       {Edit("gain", 1, N, 1, 1, 0), Edit("gain", 2, N, 2, 2, 0), Edit("gain", 3, N, 3, 3, 0),
        Edit("cut", 4, N, 4, 4, 0), Undo(3, 3, 1), Undo(2, 2, 2)},
       false},
      {"an action code tells runs apart",
       10,
       {Edit("gain", 1, C, 1, 1, 0), Edit("gain", 2, C, 2, 2, 0), Edit("gain", 3, C, 3, 2, 0, 2),
        Undo(2, 1, 1), Undo(0, 0, 2)},
       false},
      {"maximum 0 keeps nothing", 0, {Edit("a", 1, N, 1, 0, 0), Undo(1, 0, 0, false)}, false},
  };
  for (TSequence const& sequence : sequences)
  {
    SCOPED_TRACE(sequence.name);
    // Starts each sequence from 0, so a failed one does not spoil the counts of the next.
    s_liveMementos = 0;
    {
      // Lives in an inner scope, so its destructor has run before the final check for 0 live
      // mementos.
      TIntDocument doc(sequence.maxMementos);
      int index = 0;
      for (TStep const& step : sequence.steps)
      {
        SCOPED_TRACE("step " + std::to_string(index++));
        // Stays true for edits and changes of the maximum, matching the default of TStep::ok.
        bool ok = true;
        switch (step.act)
        {
        case AEdit:
          doc.Edit(step.name, step.code, step.collapsible, step.n);
          break;
        case AUndo:
          ok = doc.UndoCurrentState();
          break;
        case ARedo:
          ok = doc.RedoLastUndoneState();
          break;
        case ASetMax:
          doc.SetMaxNumOfUndoMementos(step.n);
          break;
        }
        EXPECT_EQ(ok, step.ok);
        EXPECT_EQ(doc.value, step.value);
        EXPECT_EQ(doc.GetUndoList().GetCount(), step.undo);
        EXPECT_EQ(doc.GetRedoList().GetCount(), step.redo);
      }
      EXPECT_EQ(doc.IsHistoryTruncated(), sequence.truncated);
      // Every living memento must sit in one of the two lists. A higher count means a dropped,
      // collapsed or restored memento was not deleted.
      EXPECT_EQ(s_liveMementos, doc.GetUndoList().GetCount() + doc.GetRedoList().GetCount());
    }
    EXPECT_EQ(s_liveMementos, 0);
  }
}

TEST(TUndoableTest, SameOrSupersededStateIsNotAdded)
{
  s_liveMementos = 0;
  TIntDocument doc(10);
  doc.Edit("a", 1, false, 1);
  doc.Edit("a", 1, false, 2);
  doc.UndoCurrentState();
  // The two edits stored 0 and 1, and the undo took the 1 back. So value is 1, the undo side holds
  // the 0 and the redo side one memento.
  ASSERT_EQ(doc.GetRedoList().GetCount(), 1);
  doc.added.clear();

  // Same state as the newest memento (value 0): dropped, but the redo side is gone already.
  doc.AddToUndoList(new TIntMemento("a", 1, false, 0), false);
  EXPECT_EQ(doc.GetUndoList().GetCount(), 1);
  EXPECT_EQ(doc.GetRedoList().GetCount(), 0);
  EXPECT_TRUE(doc.added.empty()) << "no notification for a memento that was not kept";

  // Not compared when the new memento is not comparable.
  auto* incomparable = new TIntMemento("a", 1, false, 0);
  incomparable->comparable = false;
  // This memento also holds 0 and would be rejected as equal if it were compared. The true is
  // keepRedo and reappears in the notification.
  doc.AddToUndoList(incomparable, true);
  EXPECT_EQ(doc.GetUndoList().GetCount(), 2);
  EXPECT_EQ(doc.added, std::vector<bool>{true});

  static_cast<TIntMemento*>(doc.GetUndoList().GetHead())->comparable = true;
  static_cast<TIntMemento*>(doc.GetUndoList().GetHead())->supersedesAll = true;
  // The value 7 differs from the stored 0, so IsSameState cannot reject this memento; only the
  // supersedesAll flag set on the head can.
  doc.AddToUndoList(new TIntMemento("b", 2, false, 7), false);
  EXPECT_EQ(doc.GetUndoList().GetCount(), 2);
  // Only the two listed mementos are alive, so both rejected ones were deleted by the document,
  // which had taken ownership of them.
  EXPECT_EQ(s_liveMementos, 2);
}

// The first argument is compared with the second, not with the document's own value: 5 against 5
// is refused, 4 against 5 is kept. A null memento is refused too.
TEST(TUndoableTest, AdoptsAMementoOnlyWhenTheStateDiffers)
{
  TIntDocument doc(10);
  TIntMemento const after("a", 1, false, 5);
  EXPECT_FALSE(doc.AdoptMementoIfDifference(new TIntMemento("a", 1, false, 5), after));
  EXPECT_TRUE(doc.GetUndoList().IsEmpty());
  EXPECT_TRUE(doc.AdoptMementoIfDifference(new TIntMemento("a", 1, false, 4), after));
  EXPECT_EQ(doc.GetUndoList().GetCount(), 1);
  EXPECT_FALSE(doc.AdoptMementoIfDifference(nullptr, after));
}

TEST(TUndoableTest, NameFilterSkipsRepeatedActions)
{
  TIntDocument doc(10);
  EXPECT_TRUE(doc.IsUndoEnabledFor("zoom"));
  // The filter refuses a name only while the newest undo entry carries that same name. Hence zoom
  // is refused right after a zoom edit and accepted again once cut has followed.
  doc.DoNotSaveUndoMementosWithName("zoom");
  EXPECT_TRUE(doc.IsUndoEnabledFor("zoom")) << "nothing of that name is pending yet";
  doc.Edit("zoom", 1, false, 1);
  EXPECT_FALSE(doc.IsUndoEnabledFor("zoom"));
  EXPECT_TRUE(doc.IsUndoEnabledFor("cut"));
  doc.Edit("cut", 2, false, 2);
  EXPECT_TRUE(doc.IsUndoEnabledFor("zoom"));
  doc.Edit("zoom", 1, false, 3);
  // A zoom edit is pending again here, so the next check passes only because the filter has been
  // lifted.
  doc.SaveUndoMementosWithAnyName();
  EXPECT_TRUE(doc.IsUndoEnabledFor("zoom"));
  EXPECT_EQ(doc.GetPendingActionName(doc.GetUndoList()), "zoom");
  EXPECT_TRUE(doc.GetPendingActionName(doc.GetRedoList()).isEmpty());

  doc.Suspend(true);
  EXPECT_FALSE(doc.IsUndoEnabled());
  EXPECT_FALSE(doc.IsUndoEnabledFor("cut"));
  // A maximum of 0 turns undo off as a whole, just as suspending does.
  TIntDocument disabled(0);
  EXPECT_FALSE(disabled.IsUndoEnabled());
}

TEST(TUndoableTest, UndoAndRedoCallTheVirtualsOnlyWhenThereIsSomething)
{
  TIntDocument doc(10);
  EXPECT_FALSE(doc.UndoCurrentState());
  EXPECT_FALSE(doc.RedoLastUndoneState());
  EXPECT_EQ(doc.restores, 0);
  EXPECT_TRUE(doc.restored.empty());
  doc.Edit("a", 1, false, 1);
  doc.UndoCurrentState();
  EXPECT_FALSE(doc.lastRedo);
  doc.RedoLastUndoneState();
  EXPECT_TRUE(doc.lastRedo);
  EXPECT_EQ(doc.restored, (std::vector<bool>{false, true}));
  // The edit reports false and the redo true. The undo reports nothing, although it put a memento
  // on the redo side.
  EXPECT_EQ(doc.added, (std::vector<bool>{false, true})) << "a redo adds without dropping the redo side";
}

TEST(TUndoableTest, ClearingAndTotals)
{
  TIntDocument doc(10);
  // Starts at true so that the false written by the call is visible.
  bool hadUndo = true;
  doc.ClearUndoRedoMementos(false, &hadUndo);
  EXPECT_FALSE(hadUndo);
  doc.AddToUndoList(new TIntMemento("a", 1, false, 1, true), false);
  doc.AddToUndoList(new TIntMemento("b", 1, false, 2), false);
  doc.AddToRedoList(new TIntMemento("c", 1, false, 3));
  // A null memento must be ignored; the totals below count three mementos, not four.
  doc.AddToRedoList(nullptr);
  EXPECT_EQ(doc.GetInvolvedUndoMemory(), 300);
  // Memory covers all three mementos, while disk space and files come to two, which matches the
  // undo side alone.
  EXPECT_EQ(doc.GetInvolvedUndoDiskSpace(), 20);
  EXPECT_EQ(doc.GetNumInvolvedUndoFiles(), 2);
  EXPECT_TRUE(doc.HasMajorModification());
  doc.ClearRedoMementos();
  EXPECT_TRUE(doc.GetRedoList().IsEmpty());

  doc.SetMaxNumOfUndoMementos(1);
  EXPECT_TRUE(doc.IsHistoryTruncated());
  EXPECT_FALSE(doc.HasMajorModification()) << "the major memento was the oldest";
  doc.ClearUndoRedoMementos(false, &hadUndo);
  EXPECT_TRUE(hadUndo);
  // Passing false keeps the truncated mark even though both lists are emptied; only the call with
  // true resets it.
  EXPECT_TRUE(doc.IsHistoryTruncated());
  doc.ClearUndoRedoMementos(true, nullptr);
  EXPECT_FALSE(doc.IsHistoryTruncated());
}

TEST(TUndoableTest, MementoCopiesTakeANewId)
{
  TIntMemento a("a", 1, true, 1, true);
  TIntMemento b(a);
  EXPECT_GT(b.GetUniqueId(), a.GetUniqueId());
  EXPECT_EQ(b.GetName(), "a");
  EXPECT_TRUE(b.IsCollapsible());
  EXPECT_TRUE(b.IsMajor());
  TIntMemento c("c", 2, false, 3);
  int const id = c.GetUniqueId();
  // The cast limits the assignment to the TUndoMemento part, so c.value stays 3. Name and code are
  // taken from a, but c keeps its own id, unlike a copy-constructed memento, which gets a higher
  // one.
  static_cast<TUndoMemento&>(c) = a;
  EXPECT_EQ(c.GetUniqueId(), id);
  EXPECT_EQ(c.GetName(), "a");
  EXPECT_EQ(c.GetActionCode(), 1);
  EXPECT_EQ(c.GetTime(), QTime(10, 0));
}
