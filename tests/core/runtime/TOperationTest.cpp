/*
 * Exercises single operations, macros and the timer. Operations are constructed with a
 * TChiefOperator, but most checks call Execute, Unexecute or Reexecute on them directly; the
 * switch test is the one that submits to the history and uses its undo and redo. Effects land in a
 * TTestDocument, whose value or text is then compared. Static counters of live objects and merges
 * keep their values between tests, so a test resets the one it reads.
 */
#include "core/runtime/TOperation.h"

#include "core/runtime/OperationTestItems.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct TCountedState : public TObject
{
  explicit TCountedState(int n_) : n(n_) { ++alive; }
  ~TCountedState() override { --alive; }
  // Cloning goes through the int constructor, which counts the new object; the implicit copy
  // constructor would not, and alive would then fall below the true number.
  TObject* CreateClone(void*) const override { return new TCountedState(n); }
  int n;
  static int alive;
};
int TCountedState::alive = 0;
} // namespace

TEST(TOperationTest, TemplatesFillInMissingDescriptions)
{
  struct Case
  {
    TOperation::TTemplate kind;
    char const* shortText;
    char const* detailedText;
  };
  // A missing short text becomes empty, and a missing detailed text falls back to the short one:
  // "Move" with nullptr gives "Move" for both.
  Case const cases[] = {{TOperation::TTemplate("Name"), "", ""},
                        {TOperation::TTemplate("Name", 0, nullptr, nullptr), "", ""},
                        {TOperation::TTemplate("Name", 0, "Move", nullptr), "Move", "Move"},
                        {TOperation::TTemplate("Name", 0, "Move", "Move the clip"), "Move", "Move the clip"}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.detailedText);
    EXPECT_STREQ(c.kind.shortDescription, c.shortText);
    EXPECT_STREQ(c.kind.detailedDescription, c.detailedText);
  }
  EXPECT_STREQ(g_nullOperationTemplate.name, "__Null__");
  EXPECT_EQ(g_nullOperationTemplate.flags, EOpKeep);
}

TEST(TOperationTest, KindsCompareKeysContextNameAndMacroness)
{
  TChiefOperator history("kinds", nullptr, -1, 0);
  TTestDocument doc;
  // A second template object with the same name: kinds compare by text.
  TOperation::TTemplate const samePlain("Plain", EOpKeep, "", nullptr);
  TAddOperation base(g_plainKind, history, doc, 1, 5);
  // Differs from base in its amount, 2 against 1, which plays no part in the kind; the last
  // argument, 5, is the key that has to match.
  TAddOperation sameName(samePlain, history, doc, 2, 5);
  TAddOperation otherKey(g_plainKind, history, doc, 1, 6);
  TAddOperation otherContext(g_plainKind, history, doc, 1, 5);
  otherContext.SetContext("left");
  TAddOperation otherName(g_atOnceKind, history, doc, 1, 5);
  // Named like the plain kind, so that the name cannot be what tells the macro from the keyless
  // operation below.
  TOperation::TTemplate const plainMacro("Plain", EOpKeep, "", nullptr);
  TMacroOperation macro(plainMacro, history);

  EXPECT_TRUE(base.IsTypeOf(sameName));
  EXPECT_FALSE(base.IsTypeOf(otherKey));
  EXPECT_FALSE(base.IsTypeOf(otherContext));
  EXPECT_FALSE(base.IsTypeOf(otherName));
  TAddOperation keyless(g_plainKind, history, doc, 1, 0);
  EXPECT_FALSE(keyless.IsTypeOf(macro)) << "a macro and a plain operation are never of one kind";
  EXPECT_FALSE(macro.IsTypeOf(keyless));
}

TEST(TOperationTest, MergeabilityFollowsFlagsAndTemplate)
{
  TChiefOperator history("flags", nullptr, -1, 0);
  TTestDocument doc;
  struct Case
  {
    TOperation::TTemplate const* kind;
    bool forceAtOnce;
    bool closed;
    bool atOnce;
    bool delayed;
  };
  // Forcing makes a plain operation mergeable at once, yet IsMergeable goes by the template's
  // flags and stays false for it. Closing wins over both the flags and the force, as the last case
  // shows.
  Case const cases[] = {
      {&g_plainKind, false, false, false, false},  {&g_plainKind, true, false, true, false},
      {&g_atOnceKind, false, false, true, false},  {&g_atOnceKind, false, true, false, false},
      {&g_delayedKind, false, false, false, true}, {&g_delayedKind, true, true, false, false}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::string(c.kind->name) + (c.forceAtOnce ? " forced" : "") + (c.closed ? " closed" : ""));
    TAddOperation op(*c.kind, history, doc, 1);
    op.SetMergeableAtOnce(c.forceAtOnce);
    if (c.closed)
      op.CloseMerging();
    EXPECT_EQ(op.IsMergeableAtOnce(), c.atOnce);
    EXPECT_EQ(op.IsMergeableWithDelay(), c.delayed);
    EXPECT_EQ(op.IsMergeable(), !c.closed && c.kind->Has(EOpMergeAtOnce | EOpMergeWithDelay));
  }
}

TEST(TOperationTest, CopyKeepsTheKindAndStartsFresh)
{
  TChiefOperator history("copy", nullptr, -1, 0);
  TTestDocument doc;
  TCountedState::alive = 0;
  {
    TAddOperation op(g_plainKind, history, doc, 3, 4);
    op.SetContext("ctx");
    op.SetSequenceId(9);
    // This action, the closed merging and the execution time below give the original values that
    // differ from a new operation's, so the checks can tell what a copy carries over and what it
    // resets.
    op.SetLastAction(1);
    op.CloseMerging();
    op.AdoptGuiStateBeforeDoing(new TCountedState(1));
    op.AdoptGuiStateBeforeUndoing(new TCountedState(2));
    op.UpdateExecutionTime();

    // Kind, context, sequence id and closed merging are carried over; the id is new, and the last
    // action and execution times start empty.
    TAddOperation copy(op);
    EXPECT_NE(copy.GetUniqueId(), op.GetUniqueId());
    EXPECT_GT(copy.GetUniqueId(), op.GetUniqueId());
    EXPECT_TRUE(copy.IsTypeOf(op));
    EXPECT_STREQ(copy.GetContext().c_str(), "ctx");
    EXPECT_EQ(copy.GetSequenceId(), 9);
    EXPECT_TRUE(copy.IsMergingClosed());
    EXPECT_EQ(copy.GetLastAction(), 0);
    EXPECT_FALSE(copy.GetLastExecutionTime().isValid());
    EXPECT_EQ(copy.GetFirstExecutionMs(), TOperation::kNoTime);
    ASSERT_NE(copy.GetGuiStateBeforeDoing(), nullptr);
    EXPECT_NE(copy.GetGuiStateBeforeDoing(), op.GetGuiStateBeforeDoing());
    EXPECT_EQ(static_cast<TCountedState*>(copy.GetGuiStateBeforeUndoing())->n, 2);
    // The copy clones both GUI states instead of sharing them: 2 + 2 = 4 objects. Sharing would
    // make two operations delete the same state.
    EXPECT_EQ(TCountedState::alive, 4);
    // Adopting null deletes the state held so far, leaving 3.
    copy.AdoptGuiStateBeforeDoing(nullptr);
    EXPECT_EQ(TCountedState::alive, 3);
  }
  EXPECT_EQ(TCountedState::alive, 0) << "GUI states are deleted with their operation";
}

TEST(TOperationTest, FirstExecutionTimeIsKept)
{
  TChiefOperator history("times", nullptr, -1, 0);
  TFakeClock clock(QTime(23, 59, 59, 900));
  history.SetClock(&clock);
  TTestDocument doc;
  TAddOperation op(g_plainKind, history, doc, 1);
  op.UpdateExecutionTime();
  // 200 ms after 23:59:59.900 is past midnight, so the time of day wraps to 00:00:00.100 while the
  // millisecond count runs on from 0 to 200.
  clock.ms = 200;
  op.UpdateExecutionTime();
  EXPECT_EQ(op.GetLastExecutionTime(), QTime(0, 0, 0, 100));
  EXPECT_EQ(op.GetFirstExecutionMs(), 0);
  EXPECT_EQ(op.GetLastExecutionMs(), 200);
}

TEST(TOperationTest, IdsAreCountedUpAndSequenceIdsAllocated)
{
  TChiefOperator history("ids", nullptr, -1, 0);
  TTestDocument doc;
  TAddOperation a(g_plainKind, history, doc, 1);
  TAddOperation b(g_plainKind, history, doc, 1);
  EXPECT_GE(a.GetUniqueId(), 1);
  EXPECT_EQ(b.GetUniqueId(), a.GetUniqueId() + 1);
  // Sequence ids are drawn from a static counter that other tests may have advanced, so the checks
  // compare neighbours instead of fixed numbers.
  int const first = TOperation::AllocSequenceId();
  EXPECT_GE(first, 1);
  EXPECT_EQ(TOperation::AllocSequenceId(), first + 1);
}

TEST(TOperationTest, OperationIdsCompareNamesAsText)
{
  // A separate array has another address than the literal, so the first comparison can succeed
  // only by text.
  char name[] = "Move";
  EXPECT_EQ(TOperationId(EOperationDone, "Move", 8), TOperationId(EOperationDone, name, 8));
  EXPECT_NE(TOperationId(EOperationDone, "Move", 8), TOperationId(EOperationUndone, "Move", 8));
  EXPECT_NE(TOperationId(EOperationDone, "Move", 8), TOperationId(EOperationDone, "Move", 9));
  EXPECT_NE(TOperationId(EOperationDone, "Move", 8), TOperationId(EOperationDone, "Cut", 8));
  // A null name has to be comparable too: the default id equals one built from it.
  EXPECT_EQ(TOperationId(), TOperationId(EOperationNone, nullptr, 0));
}

TEST(TOperationTest, MacroManagesItsSubOperations)
{
  TChiefOperator history("macro", nullptr, -1, 0);
  TTestDocument doc;
  TOperationCounters::Get().alive = 0;
  {
    // The scope destroys the macro and the clone before the final count, so a sub-operation that
    // outlives its owner shows as alive.
    TMacroOperation macro(g_macroKind, history);
    EXPECT_TRUE(macro.IsMacro());
    EXPECT_EQ(macro.DetachFirstOperation(), nullptr);
    auto* a = new TAddOperation(g_plainKind, history, doc, 1);
    auto* b = new TAddOperation(g_atOnceKind, history, doc, 2);
    // Returns the new number of sub-operations and makes the macro their owner.
    EXPECT_EQ(macro.AddOperation(a), 1);
    EXPECT_EQ(macro.AddOperation(b), 2);
    EXPECT_EQ(a->GetOwningMacro(), &macro);

    // Runs both sub-operations: 0 + 1 + 2 = 3. Unexecute takes both steps back and records action
    // 2 in them.
    EXPECT_TRUE(macro.Execute(0));
    EXPECT_EQ(doc.value, 3);
    macro.Unexecute(0);
    EXPECT_EQ(doc.value, 0);
    EXPECT_EQ(a->GetLastAction(), 2);

    // CreateClone returns a base pointer that the caller owns, hence the cast and the unique_ptr.
    std::unique_ptr<TMacroOperation> clone(static_cast<TMacroOperation*>(macro.CreateClone(nullptr)));
    ASSERT_EQ(clone->GetCount(), 2);
    // The clone carries copies of both sub-operations.
    EXPECT_TRUE(clone->Execute(0));
    EXPECT_EQ(doc.value, 3);
    clone->Unexecute(0);
    EXPECT_EQ(doc.value, 0);
    EXPECT_FALSE(clone->IsTrulyMergeableWith(macro)) << "the macro kind itself is not mergeable";

    // Returns the number left. Detaching hands ownership back, so the test deletes the operation
    // itself.
    EXPECT_EQ(macro.DetachOperation(a), 1);
    EXPECT_EQ(a->GetOwningMacro(), nullptr);
    delete a;
    TOperation* first = macro.DetachFirstOperation();
    EXPECT_EQ(first, b);
    delete first;
    EXPECT_EQ(macro.GetCount(), 0);
  }
  EXPECT_EQ(TOperationCounters::Get().alive, 0);
}

TEST(TOperationTest, MacroMergingNeedsMatchingSubOperations)
{
  // Carries the merge flag itself, since without it two macros do not merge, whatever they
  // contain.
  TOperation::TTemplate const mergeableMacro("Drag", EOpKeep | EOpMergeAtOnce, "Drag", nullptr);
  TChiefOperator history("merge", nullptr, -1, 0);
  TTestDocument doc;
  auto build = [&](std::vector<TOperation::TTemplate const*> kinds)
  {
    auto macro = std::make_unique<TMacroOperation>(mergeableMacro, history);
    for (auto* kind : kinds)
      macro->AddOperation(new TAddOperation(*kind, history, doc, 1));
    return macro;
  };
  auto empty1 = build({});
  auto empty2 = build({});
  // The two answers differ for empty macros: they do not count as truly mergeable, yet merging
  // them succeeds because there is nothing to combine.
  EXPECT_FALSE(empty1->IsTrulyMergeableWith(*empty2));
  EXPECT_TRUE(empty1->MergeWithPreviousOperation(*empty2));

  auto pair1 = build({&g_plainKind, &g_atOnceKind});
  auto pair2 = build({&g_plainKind, &g_atOnceKind});
  auto single = build({&g_plainKind});
  auto swapped = build({&g_atOnceKind, &g_plainKind});
  // The first sub-operations are of the plain kind, which does not merge by itself; inside a
  // mergeable macro it is enough that the kinds match position by position. That is why the
  // swapped pair is refused although it holds the same kinds.
  EXPECT_TRUE(pair1->IsTrulyMergeableWith(*pair2));
  EXPECT_FALSE(pair1->IsTrulyMergeableWith(*single));
  EXPECT_FALSE(pair1->IsTrulyMergeableWith(*swapped));
  EXPECT_FALSE(pair1->MergeWithPreviousOperation(*swapped));
  EXPECT_FALSE(pair1->MergeWithPreviousOperation(*single));

  // Reset after the refused attempts, so the 2 below counts one merge for each pair of
  // sub-operations.
  TOperationCounters::Get().merges = 0;
  EXPECT_TRUE(pair1->MergeWithPreviousOperation(*pair2));
  EXPECT_EQ(TOperationCounters::Get().merges, 2);
  // Each sub-operation took its older twin's step: one pass adds both.
  int const before = doc.value;
  EXPECT_TRUE(pair1->Execute(0));
  // Each of the two sub-operations now adds 1 + 1. The total of 4 also shows that the refused
  // merges left pair1 unchanged.
  EXPECT_EQ(doc.value - before, 4);
}

TEST(TOperationTest, MacroTurnsBackWhenASubOperationThrows)
{
  TChiefOperator history("rollback", nullptr, -1, 0);
  TTestDocument doc;
  struct Case
  {
    EFault fault; // of the third of four sub-operations
    int start;    // the document's value before the pass
  };
  // The second sub-operation answers false when executed, so an execution turns back only the first.
  Case const cases[] = {{EExecuteThrows, 0}, {ERedoThrows, 0}, {EUndoThrows, 15}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(int(c.fault));
    TMacroOperation macro(g_macroKind, history);
    // The amounts 1, 2, 4 and 8 give each combination its own sum, so a wrong final value tells
    // which steps were left over.
    macro.AddOperation(new TAddOperation(g_plainKind, history, doc, 1));
    macro.AddOperation(new TAddOperation(g_plainKind, history, doc, 2, 0, EExecuteAnswersFalse));
    macro.AddOperation(new TAddOperation(g_plainKind, history, doc, 4, 0, c.fault));
    macro.AddOperation(new TAddOperation(g_plainKind, history, doc, 8));
    // The value is set by hand because the macro is new in each pass. The undo case starts from 1
    // + 2 + 4 + 8 = 15, as if all four steps were in force.
    doc.value = c.start;
    if (c.fault == EExecuteThrows)
      EXPECT_THROW(macro.Execute(0), std::runtime_error);
    else if (c.fault == ERedoThrows)
      EXPECT_THROW(macro.Reexecute(0), std::runtime_error);
    else
      EXPECT_THROW(macro.Unexecute(0), std::runtime_error);
    // The exception reaches the caller only after the steps already made are turned back: the
    // failed undo must end at 15 again, not at a partial sum.
    EXPECT_EQ(doc.value, c.start) << "the document is not left half changed";
  }
}

TEST(TOperationTest, StringOperationSkipsAnUnchangedText)
{
  TChiefOperator history("text", nullptr, -1, 0);
  TTestDocument doc;
  doc.text = "same";
  TRenameOperation op(g_plainKind, history, doc, "same");
  // A text equal to the current one makes Execute answer false and send no notification.
  EXPECT_FALSE(op.Execute(0));
  EXPECT_EQ(doc.textNotifications, 0);
  TRenameOperation change(g_plainKind, history, doc, "new");
  EXPECT_TRUE(change.Execute(0));
  EXPECT_EQ(doc.text, "new");
  // Execute swaps the document's text with the stored one, so after "new" goes in, "same" is kept
  // for undoing; Unexecute swaps them back.
  EXPECT_EQ(change.GetStoredValue(), "same");
  change.Unexecute(0);
  EXPECT_EQ(doc.text, "same");
  EXPECT_EQ(change.GetStoredValue(), "new");
  // The description still names "same" as the old text, although after the undo the stored value
  // is "new".
  EXPECT_EQ(change.GetDetailedDescription(), "Old name: same / New name: new");
}

TEST(TOperationTest, SwitchOperationTogglesAndNeverMerges)
{
  struct TToggle : public TSwitchOperation
  {
    TToggle(TChiefOperator& h, bool& flag_) : TSwitchOperation(g_atOnceKind, h, 0, 0), flag(&flag_) {}
    // Nothing else changes the flag, so undo and redo must come through here as well; toggling
    // twice restores the value, which makes one method enough for both directions.
    bool Execute(int) override
    {
      *flag = !*flag;
      return true;
    }
    bool* flag;
  };
  TChiefOperator history("switch", nullptr, -1, 0);
  bool flag = false;
  history.SubmitOperation(new TToggle(history, flag));
  // Same kind and key as the one before, and the template allows merging at once. Two undo steps
  // must remain all the same: merged into one, the toggles would cancel out.
  history.SubmitOperation(new TToggle(history, flag));
  EXPECT_FALSE(flag);
  EXPECT_EQ(history.GetNumUndoableOperations(), 2);
  history.UndoOperation();
  EXPECT_TRUE(flag);
  history.RedoOperation();
  EXPECT_FALSE(flag);
}

TEST(TOperationTest, TimerMeasuresOnlyWhenAsked)
{
  TChiefOperator history("timer", nullptr, -1, 0);
  TTestDocument doc;
  TAddOperation plain(g_plainKind, history, doc, 1);
  TAddOperation timed(g_timedKind, history, doc, 1);
  double elapsed = -1.0;
  struct Case
  {
    TOperation const* op;
    double* destination;
    bool measuring;
  };
  // Measuring needs a destination and either a timed operation or none at all. A plain operation
  // switches it off, but its destination is still written.
  Case const cases[] = {{&timed, nullptr, false},
                        {nullptr, nullptr, false},
                        {&plain, &elapsed, false},
                        {&timed, &elapsed, true},
                        {nullptr, &elapsed, true}};
  for (Case const& c : cases)
  {
    // A value the timer cannot produce, so a destination that was never written can be told from
    // one set to 0.
    elapsed = -1.0;
    {
      // The timer lives in its own scope so that its destructor has run before the value is
      // checked.
      TOperationTimer timer(c.op, c.destination);
      // Long enough for any clock to see time pass.
      QThread::msleep(20);
    }
    if (c.destination)
    {
      if (c.measuring)
        EXPECT_GT(elapsed, 0.0);
      else
        EXPECT_EQ(elapsed, 0.0);
    }
    else
    {
      EXPECT_EQ(elapsed, -1.0);
    }
  }
}
