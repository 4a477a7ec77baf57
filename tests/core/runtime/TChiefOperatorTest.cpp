/*
 * Runs an undo history against a test document whose value is the sum of the deltas in effect, so
 * a wrong step shows up as a wrong number. Most behaviour is in a table: Sequences lists actions
 * with the state expected after them, Perform turns an action into a call on the history, and
 * ExpectConsistent checks the bookkeeping after it. The tests behind the table cover hooks, nested
 * calls, queries, deletion, logging, timing and exceptions. Submitted operations belong to the
 * history, while the document and the fake clock are declared before it and so outlive it.
 */
#include "core/runtime/TChiefOperator.h"
#include "support/FileBytes.h"

#include "core/runtime/OperationTestItems.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// --- The table of sequences: each step is an action and the state expected after it.

enum EAct
{
  ADo,
  AUndo,
  ARedo,
  AWait,
  ABreak,
  ARepeat,
  AMacroStart,
  AMacroEnd
};

// One action as plain data. Which fields count depends on act: the builder functions below fill
// those that Perform reads for it and leave the rest at their defaults.
struct TAction
{
  EAct act;
  TOperation::TTemplate const* kind = nullptr;
  int n = 0; // delta, milliseconds, execute-while-recording, or accept
  long key = 0;
  // Operations next to each other with the same nonzero number are undone and redone as one group;
  // 0 means no group. In the table, three operations of sequence 7 take the value from 15 back to
  // 1 in a single undo.
  int sequence = 0;
  EFault fault = ENoFault;
  bool unwrap = false;
};

TAction Do(TOperation::TTemplate const& kind, int delta, long key = 0, int sequence = 0)
{
  return {ADo, &kind, delta, key, sequence, ENoFault, false};
}
// The operation carries its fault with it, so the failure may come well after the submission: one
// made with ERedoThrows executes and undoes normally and fails only when redone.
TAction DoFaulty(TOperation::TTemplate const& kind, int delta, EFault fault)
{
  return {ADo, &kind, delta, 0, 0, fault, false};
}
TAction Undo()
{
  return {AUndo};
}
TAction Redo()
{
  return {ARedo};
}
// Moves the fake clock only; nothing sleeps, so long waits cost no time.
TAction Wait(int ms)
{
  return {AWait, nullptr, ms};
}
// Closes the current run of delayed operations. Normally 1, 2, 4 of the delayed kind stay three
// steps until another kind follows and then become one; after a break they remain separate, so 1,
// 2, break, plain 4 gives three steps.
TAction Break()
{
  return {ABreak};
}
// Submits the last operation once more. Repeats form a run: after 1 and two repeats the value is 3
// with two steps on the undo side, one undo takes it back to 0, and the redo brings back a single
// step worth 3. Repeating that one adds 3 again.
TAction Repeat()
{
  return {ARepeat};
}
// With true, operations change the document while being recorded; with false they wait for
// acceptance. In both cases the undo count stays as it was until the outermost macro is accepted.
TAction MacroStart(bool executeWhileRecording)
{
  return {AMacroStart, nullptr, executeWhileRecording ? 1 : 0};
}
// Rejecting an executed recording turns its operations back: 8, then 9 and 11, then 8 again. With
// unwrap, a macro holding one operation is replaced by that operation, which can then merge with
// the next one as if it had never been recorded.
TAction MacroEnd(bool accept, bool unwrap = false)
{
  return {AMacroEnd, nullptr, accept ? 1 : 0, 0, 0, ENoFault, unwrap};
}

// An action and what must hold right after it: the document value and the number of steps on the
// undo and redo sides.
struct TStep
{
  TAction action;
  int value;
  int undo;
  int redo;
  // The answer expected from Perform. An undo or redo with nothing left to do also answers true;
  // such a step shows only in the unchanged numbers. False stands for an operation that failed.
  bool ok = true;
};

struct TSequence
{
  char const* name;
  // -1 sets no limit and 0 keeps nothing. With 3, plain operations 1, 2, 4, 8 lose the first one,
  // so undoing everything stops at 1, not 0. A trivial operation may exceed the limit: it makes
  // four steps and drops nothing.
  int maxCount;
  // In seconds, with 0 for no limit; age is checked when an operation is submitted. With 10 and
  // operations at 0 s and 9 s, one at 10.001 s removes the first and keeps the second.
  int maxAge;
  // Two sequences start just before midnight, since the time of day falls back to 0 there. From
  // 23:59:59.800, a wait of 600 ms exceeds the merge window of 500 ms although the later time is
  // the smaller number, so the operations stay apart; 300 ms later they merge.
  QTime start;
  std::vector<TStep> steps;
  // What IsHistoryTruncated must answer at the end. Only a loss to a positive count limit sets it:
  // the age limit sequence drops operations and still expects false, as does a maximum count of 0.
  bool truncated = false;
};

TOperation::TTemplate const& P = g_plainKind;
TOperation::TTemplate const& A = g_atOnceKind;
TOperation::TTemplate const& W = g_windowKind;
TOperation::TTemplate const& D = g_delayedKind;
TOperation::TTemplate const& T = g_trivialKind;
TOperation::TTemplate const& U = g_unkeptKind;
TOperation::TTemplate const& R = g_repeatKind;
QTime const kNoon(12, 0);

// Deltas are mostly distinct powers of two, so a sum tells which operations are in effect: 5 is 1
// and 4 without 2. When adding a sequence, give the state after each step, not the change, and set
// truncated if the count limit drops something.
std::vector<TSequence> const& Sequences()
{
  // The least obvious case is that of trivial operations. After 1, 2 and an undo, a trivial 100
  // leaves the redo side alone; the redo of 2 then pushes it out of the history, but its effect
  // stays, giving 103 with two steps. A trivial 200 gives way to 4 in the same way, so undoing all
  // that is left ends at 300, not 0. An operation of a kind that is not kept goes further and
  // empties both sides.
  static std::vector<TSequence> const sequences = {
      {"do, undo and redo",
       -1,
       0,
       kNoon,
       {{Do(P, 1), 1, 1, 0},
        {Do(P, 2), 3, 2, 0},
        {Undo(), 1, 1, 1},
        {Undo(), 0, 0, 2},
        {Undo(), 0, 0, 2},
        {Redo(), 1, 1, 1},
        {Do(P, 4), 5, 2, 0},
        {Redo(), 5, 2, 0}}},
      {"merged at once, other keys apart",
       -1,
       0,
       kNoon,
       {{Do(A, 1), 1, 1, 0},
        {Do(A, 2), 3, 1, 0},
        {Do(A, 4, 9), 7, 2, 0},
        {Undo(), 3, 1, 1},
        {Undo(), 0, 0, 2},
        {Redo(), 3, 1, 1},
        {Redo(), 7, 2, 0}}},
      {"merged within 500 ms only",
       -1,
       0,
       kNoon,
       {{Do(W, 1), 1, 1, 0},
        {Wait(500), 1, 1, 0},
        {Do(W, 2), 3, 1, 0},
        {Wait(501), 3, 1, 0},
        {Do(W, 4), 7, 2, 0},
        {Undo(), 3, 1, 1},
        {Undo(), 0, 0, 2}}},
      {"merge window across midnight",
       -1,
       0,
       QTime(23, 59, 59, 800),
       {{Do(W, 1), 1, 1, 0},
        {Wait(600), 1, 1, 0},
        {Do(W, 2), 3, 2, 0},
        {Wait(300), 3, 2, 0},
        {Do(W, 4), 7, 2, 0},
        {Undo(), 1, 1, 1}}},
      {"delayed run collapses when another kind follows",
       -1,
       0,
       kNoon,
       {{Do(D, 1), 1, 1, 0},
        {Do(D, 2), 3, 2, 0},
        {Do(D, 4), 7, 3, 0},
        {Do(P, 8), 15, 2, 0},
        {Undo(), 7, 1, 1},
        {Undo(), 0, 0, 2},
        {Redo(), 7, 1, 1},
        {Redo(), 15, 2, 0}}},
      {"break keeps a delayed run apart",
       -1,
       0,
       kNoon,
       {{Do(D, 1), 1, 1, 0},
        {Do(D, 2), 3, 2, 0},
        {Break(), 3, 2, 0},
        {Do(P, 4), 7, 3, 0},
        {Undo(), 3, 2, 1},
        {Undo(), 1, 1, 2},
        {Undo(), 0, 0, 3}}},
      {"count limit drops the oldest",
       3,
       0,
       kNoon,
       {{Do(P, 1), 1, 1, 0},
        {Do(P, 2), 3, 2, 0},
        {Do(P, 4), 7, 3, 0},
        {Do(P, 8), 15, 3, 0},
        {Undo(), 7, 2, 1},
        {Undo(), 3, 1, 2},
        {Undo(), 1, 0, 3},
        {Undo(), 1, 0, 3}},
       true},
      {"trivial operation at the limit drops nothing",
       3,
       0,
       kNoon,
       {{Do(P, 1), 1, 1, 0},
        {Do(P, 2), 3, 2, 0},
        {Do(P, 4), 7, 3, 0},
        {Do(T, 100), 107, 4, 0},
        {Undo(), 7, 3, 1}},
       false},
      {"trivial operations keep the redo side and give way",
       -1,
       0,
       kNoon,
       {{Do(P, 1), 1, 1, 0},
        {Do(P, 2), 3, 2, 0},
        {Undo(), 1, 1, 1},
        {Do(T, 100), 101, 2, 1},
        {Redo(), 103, 2, 0},
        {Do(T, 200), 303, 3, 0},
        {Do(P, 4), 307, 3, 0},
        {Undo(), 303, 2, 1},
        {Undo(), 301, 1, 2},
        {Undo(), 300, 0, 3}}},
      {"maximum count 0 keeps nothing",
       0,
       0,
       kNoon,
       {{Do(P, 1), 1, 0, 0}, {Do(P, 2), 3, 0, 0}, {Undo(), 3, 0, 0}}},
      {"a kind that is not kept clears the history",
       -1,
       0,
       kNoon,
       {{Do(P, 1), 1, 1, 0}, {Do(P, 2), 3, 2, 0}, {Undo(), 1, 1, 1}, {Do(U, 4), 5, 0, 0}, {Undo(), 5, 0, 0}}},
      {"failed execution leaves the history unchanged",
       -1,
       0,
       kNoon,
       {{Do(P, 1), 1, 1, 0},
        {Do(P, 2), 3, 2, 0},
        {Undo(), 1, 1, 1},
        {DoFaulty(P, 4, EExecuteThrows), 1, 1, 1, false},
        {DoFaulty(P, 4, EExecuteAnswersFalse), 1, 1, 1, false},
        {DoFaulty(A, 4, EExecuteThrows), 1, 1, 1, false},
        {Redo(), 3, 2, 0}}},
      {"failed undo and redo keep their place",
       -1,
       0,
       kNoon,
       {{Do(P, 1), 1, 1, 0},
        {DoFaulty(P, 2, EUndoThrows), 3, 2, 0},
        {Undo(), 3, 2, 0, false},
        {DoFaulty(P, 4, ERedoThrows), 7, 3, 0},
        {Undo(), 3, 2, 1},
        {Redo(), 3, 2, 1, false}}},
      {"sequence groups undo and redo together",
       -1,
       0,
       kNoon,
       {{Do(P, 1), 1, 1, 0},
        {Do(P, 2, 0, 7), 3, 2, 0},
        {Do(P, 4, 0, 7), 7, 3, 0},
        {Do(P, 8, 0, 7), 15, 4, 0},
        {Do(P, 16, 0, 8), 31, 5, 0},
        {Undo(), 15, 4, 1},
        {Undo(), 1, 1, 4},
        {Redo(), 15, 4, 1},
        {Undo(), 1, 1, 4},
        {Undo(), 0, 0, 5}}},
      {"repeated operation undone with its run",
       -1,
       0,
       kNoon,
       {{Do(R, 1), 1, 1, 0},
        {Repeat(), 2, 2, 0},
        {Repeat(), 3, 2, 0},
        {Undo(), 0, 0, 1},
        {Redo(), 3, 1, 0},
        {Repeat(), 6, 2, 0}}},
      {"age limit",
       -1,
       10,
       kNoon,
       {{Do(P, 1), 1, 1, 0},
        {Wait(9000), 1, 1, 0},
        {Do(P, 2), 3, 2, 0},
        {Wait(1001), 3, 2, 0},
        {Do(P, 4), 7, 2, 0},
        {Wait(20000), 7, 2, 0},
        {Do(P, 8), 15, 1, 0}}},
      {"age limit across midnight",
       -1,
       10,
       QTime(23, 59, 59),
       {{Wait(2000), 0, 0, 0},
        {Do(P, 1), 1, 1, 0},
        {Wait(1000), 1, 1, 0},
        {Do(P, 2), 3, 2, 0},
        {Wait(3000), 3, 2, 0},
        {Do(P, 4), 7, 3, 0}}},
      {"macro executed while recorded",
       -1,
       0,
       kNoon,
       {{MacroStart(true), 0, 0, 0},
        {Do(P, 1), 1, 0, 0},
        {Do(P, 2), 3, 0, 0},
        {MacroEnd(true), 3, 1, 0},
        {Undo(), 0, 0, 1},
        {Redo(), 3, 1, 0}}},
      {"macro executed when accepted",
       -1,
       0,
       kNoon,
       {{Do(P, 8), 8, 1, 0},
        {MacroStart(false), 8, 1, 0},
        {Do(P, 1), 8, 1, 0},
        {Do(P, 2), 8, 1, 0},
        {MacroEnd(true), 11, 2, 0},
        {Undo(), 8, 1, 1}}},
      {"executed macro rejected",
       -1,
       0,
       kNoon,
       {{Do(P, 8), 8, 1, 0},
        {MacroStart(true), 8, 1, 0},
        {Do(P, 1), 9, 1, 0},
        {Do(P, 2), 11, 1, 0},
        {MacroEnd(false), 8, 1, 0},
        {Undo(), 0, 0, 1}}},
      {"recorded macro rejected",
       -1,
       0,
       kNoon,
       {{MacroStart(false), 0, 0, 0}, {Do(P, 1), 0, 0, 0}, {MacroEnd(false), 0, 0, 0}}},
      {"empty macro accepted", -1, 0, kNoon, {{MacroStart(true), 0, 0, 0}, {MacroEnd(true), 0, 0, 0}}},
      {"nested macros",
       -1,
       0,
       kNoon,
       {{MacroStart(true), 0, 0, 0},
        {Do(P, 1), 1, 0, 0},
        {MacroStart(true), 1, 0, 0},
        {Do(P, 2), 3, 0, 0},
        {MacroEnd(true), 3, 0, 0},
        {Do(P, 4), 7, 0, 0},
        {MacroEnd(true), 7, 1, 0},
        {Undo(), 0, 0, 1},
        {Redo(), 7, 1, 0}}},
      {"macro whose sub-operation throws is turned back",
       -1,
       0,
       kNoon,
       {{MacroStart(false), 0, 0, 0},
        {Do(P, 1), 0, 0, 0},
        {Do(P, 2), 0, 0, 0},
        {DoFaulty(P, 4, EExecuteThrows), 0, 0, 0},
        {MacroEnd(true), 0, 0, 0, false}}},
      {"throwing sub-operation left out of an executed recording",
       -1,
       0,
       kNoon,
       {{MacroStart(true), 0, 0, 0},
        {Do(P, 1), 1, 0, 0},
        {DoFaulty(P, 2, EExecuteThrows), 1, 0, 0, false},
        {MacroEnd(true), 1, 1, 0},
        {Undo(), 0, 0, 1}}},
      {"single sub-operation unwrapped",
       -1,
       0,
       kNoon,
       {{MacroStart(true), 0, 0, 0},
        {Do(A, 1), 1, 0, 0},
        {MacroEnd(true, true), 1, 1, 0},
        {Do(A, 2), 3, 1, 0},
        {Undo(), 0, 0, 1}}},
  };
  return sequences;
}

// The bookkeeping that every step must leave consistent.
void ExpectConsistent(TChiefOperator const& history)
{
  int const undo = history.GetNumUndoableOperations();
  int const redo = history.GetNumRedoableOperations();
  ASSERT_GE(undo, 0);
  std::vector<TOperation const*> ops;
  // Undo indexes run from 1 - undo, the oldest, up to 0, the latest: -2, -1, 0 for three steps.
  // The index just below must answer null, or the counter and the list disagree.
  for (int i = 1 - undo; i <= 0; ++i)
    ops.push_back(history.GetUndoableOperation(i));
  EXPECT_EQ(history.GetUndoableOperation(-undo), nullptr) << "the undo side holds every other operation";
  for (int i = 0; i < redo; ++i)
    ops.push_back(history.GetRedoableOperation(i));
  // The position is the next operation to redo, so it must be the head of the redo side.
  EXPECT_EQ(history.GetRedoableOperation(0), history.GetPosition());
  for (TOperation const* op : ops)
  {
    // ASSERT leaves only this function, which is enough to avoid the null dereference below; the
    // calling test goes on.
    ASSERT_NE(op, nullptr);
    // Operations inside a macro belong to the macro; those listed by the history itself must have
    // no owner.
    EXPECT_EQ(op->GetOwningMacro(), nullptr);
    EXPECT_EQ(&op->GetHistory(), &history);
  }
}

// Carries out one action and gives back the history's answer. Actions without an answer of their
// own count as successful.
bool Perform(TChiefOperator& history, TFakeClock& clock, TTestDocument& doc, TAction const& a)
{
  switch (a.act)
  {
  case ADo:
  {
    auto* op = new TAddOperation(*a.kind, history, doc, a.n, a.key, a.fault);
    // Has to come before the submission: afterwards the operation belongs to the history, which
    // may already have merged or deleted it.
    op->SetSequenceId(a.sequence);
    return history.SubmitOperation(op);
  }
  case AUndo:
    return history.UndoOperation();
  case ARedo:
    return history.RedoOperation();
  case AWait:
    clock.ms += a.n;
    return true;
  case ABreak:
    history.BreakUndoMerging();
    return true;
  case ARepeat:
    return history.RepeatOperation();
  case AMacroStart:
    // Only zero or nonzero matters here, as MacroStart stores its flag in n.
    history.StartMacroRecording(g_macroKind, a.n != 0);
    return true;
  case AMacroEnd:
    return history.ValidateMacroRecording(a.n != 0, false, a.unwrap);
  }
  return false;
}
} // namespace

TEST(TChiefOperatorTest, SequencesOfExecuteUndoAndRedo)
{
  for (TSequence const& sequence : Sequences())
  {
    SCOPED_TRACE(sequence.name);
    // The counter is shared by all tests, so operations left over from elsewhere must not count
    // here.
    TOperationCounters::Get().alive = 0;
    TTestDocument doc;
    TFakeClock clock(sequence.start);
    {
      // Lives in an inner block so that its destructor has run before the count of living
      // operations is checked.
      TChiefOperator history("test", nullptr, sequence.maxCount, sequence.maxAge);
      // Set before the first step, so that merge windows and age limits follow the fake clock from
      // the start.
      history.SetClock(&clock);
      int index = 0;
      for (TStep const& step : sequence.steps)
      {
        SCOPED_TRACE("step " + std::to_string(index++));
        EXPECT_EQ(Perform(history, clock, doc, step.action), step.ok);
        EXPECT_EQ(doc.value, step.value);
        EXPECT_EQ(history.GetNumUndoableOperations(), step.undo);
        EXPECT_EQ(history.GetNumRedoableOperations(), step.redo);
        EXPECT_EQ(history.FirstUndoableOperation() != nullptr, step.undo > 0);
        ExpectConsistent(history);
      }
      EXPECT_EQ(history.IsHistoryTruncated(), sequence.truncated);
    }
    EXPECT_EQ(TOperationCounters::Get().alive, 0) << "every operation is deleted";
  }
}

namespace
{
// A history that records its hooks.
class TRecordingHistory : public TChiefOperator
{
public:
  using TChiefOperator::TChiefOperator;
  // Once the base destructor runs, virtual calls no longer reach the overrides of this class and
  // events is gone. Cleaning up here lets the removal hooks run while both still exist.
  ~TRecordingHistory() override { CleanupHistory(false); }

  // A numbered state, so that the event list shows which one is restored; a clone keeps the
  // number.
  struct TState : public TObject
  {
    explicit TState(int n_) : n(n_) {}
    TObject* CreateClone(void*) const override { return new TState(n); }
    int n;
  };

  std::vector<std::string> events;
  int nextState = 0;

protected:
  // The cast relies on the states coming from CreateGuiState below.
  void RestoreGuiState(TObject* state) override
  {
    events.push_back("restore " + std::to_string(static_cast<TState*>(state)->n));
  }
  TObject* CreateGuiState(int beforeDoing) override
  {
    ++nextState;
    events.push_back("create " + std::to_string(beforeDoing) + " -> " + std::to_string(nextState));
    return new TState(nextState);
  }
  void BeginOperationRemoval(TOperation* op) override
  {
    // A null operation announces that the whole history goes at once.
    events.push_back(op ? "remove " + op->GetDetailedDescription().toStdString() : std::string("remove all"));
  }
  void EndOperationRemoval() override { events.push_back("removed"); }
  void OperationPerformed(TOperationId const& id) override
  {
    events.push_back("performed " + std::to_string(id.context) + " " + id.name);
  }
  void BeginUndoRedoSeries() override { events.push_back("series"); }
  void EndUndoRedoSeries() override { events.push_back("/series"); }
};
} // namespace

TEST(TChiefOperatorTest, HooksSeeStatesRemovalsAndResults)
{
  TTestDocument doc;
  // The limit of 2 makes the third submission drop the first operation, so the removal hooks
  // appear in the middle of a submission.
  TRecordingHistory history("hooks", nullptr, 2, 0);
  history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 1));
  history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 2));
  history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 4));
  history.UndoOperation(1);
  history.RedoOperation(1);
  // States are taken before the change they belong to. The third submission saves state 3, which
  // the undo restores after saving 4; the redo saves 5 and restores 4. The number after performed
  // is 1 for a submission, 2 for an undo and 3 for a redo.
  EXPECT_EQ(history.events,
            (std::vector<std::string>{"create 1 -> 1", "performed 1 Plain", "create 1 -> 2",
                                      "performed 1 Plain", "create 1 -> 3", "remove add 1", "removed",
                                      "performed 1 Plain", "create 0 -> 4", "restore 3", "performed 2 Plain",
                                      "create 0 -> 5", "restore 4", "performed 3 Plain"}));
  history.events.clear();
  history.CleanupHistory(true);
  // Clearing reports one removal for everything, then a result with context 0 and an empty name,
  // which equals a default operation id.
  EXPECT_EQ(history.events, (std::vector<std::string>{"remove all", "removed", "performed 0 "}));
  EXPECT_EQ(history.GetLastOperationId(), TOperationId());
}

TEST(TChiefOperatorTest, SubmittingInsideAnUndoIsRefused)
{
  // Calls back into the history while it is being undone. The pointer to the caller's flag lets
  // the result outlive the operation.
  struct TReentrant : public TOperation
  {
    TReentrant(TChiefOperator& h, bool& refused_) : TOperation(g_plainKind, h, 0, 0), refused(&refused_) {}
    bool Execute(int) override { return true; }
    void Unexecute(int) override
    {
      *refused = !GetHistory().UndoOperationEx(GetHistory().FirstUndoableOperation(), 0) &&
                 !GetHistory().RedoOperationEx(GetHistory().GetPosition(), 0);
    }
    bool* refused;
  };
  // Starts as false, so the test also fails if Unexecute is never called.
  bool refused = false;
  TChiefOperator history("busy", nullptr, -1, 0);
  TTestDocument doc;
  history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 1));
  history.SubmitOperation(new TReentrant(history, refused));
  EXPECT_TRUE(history.UndoOperation());
  EXPECT_TRUE(refused);
  // Only the outer undo took effect; the operation submitted first is still in place.
  EXPECT_EQ(history.GetNumUndoableOperations(), 1);
  EXPECT_EQ(doc.value, 1);
}

TEST(TChiefOperatorTest, UndoAndRedoUntilAnOperation)
{
  TTestDocument doc;
  TRecordingHistory history("until", nullptr, -1, 0);
  std::vector<TOperation*> ops;
  int const group = TOperation::AllocSequenceId();
  for (int i = 0; i < 5; ++i)
  {
    // Deltas 1, 2, 4, 8, 16 make the value show exactly which operations are in effect.
    auto* op = new TAddOperation(g_plainKind, history, doc, 1 << i);
    if (i == 2 || i == 3)
      op->SetSequenceId(group);
    ops.push_back(op);
    history.SubmitOperation(op);
  }
  // Drops the events of the submissions so that the first one left belongs to a series.
  history.events.clear();

  struct Case
  {
    bool undo;
    int target; // -1: an operation that is not in the history
    int value;
    int undoable;
  };
  // Targets inside the group {2, 3} end with the whole group.
  Case const cases[] = {{true, 4, 15, 4},   {true, 3, 3, 2}, {false, 2, 15, 4}, {true, 2, 3, 2},
                        {false, -1, 31, 5}, {true, 0, 0, 0}, {false, 4, 31, 5}, {true, -1, 0, 0}};
  // Never submitted, so the history neither finds nor owns it, and it can live on the stack.
  TAddOperation outsider(g_plainKind, history, doc, 0);
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.undo) + " until " + std::to_string(c.target));
    TOperation const* target = c.target < 0 ? &outsider : ops[static_cast<size_t>(c.target)];
    EXPECT_TRUE(c.undo ? history.UndoUntilOperation(target) : history.RedoUntilOperation(target));
    EXPECT_EQ(doc.value, c.value);
    EXPECT_EQ(history.GetNumUndoableOperations(), c.undoable);
    // The series must be closed again even when its target was not found.
    EXPECT_FALSE(history.IsSeriesInProgress());
  }
  EXPECT_EQ(history.events.front(), "series");
  EXPECT_EQ(history.events.back(), "/series");
}

TEST(TChiefOperatorTest, QueriesWalkFromThePosition)
{
  TTestDocument doc;
  TChiefOperator history("queries", nullptr, -1, 0);
  EXPECT_FALSE(history.HasNonTrivialUndoableOperations());
  EXPECT_TRUE(history.GetUndoDescription(0).isEmpty());
  std::vector<TOperation*> ops;
  for (int i = 0; i < 4; ++i)
  {
    ops.push_back(new TAddOperation(i == 3 ? g_trivialKind : g_plainKind, history, doc, i));
    history.SubmitOperation(ops.back());
  }
  history.UndoOperation();
  history.UndoOperation(); // undo side: 0 1, redo side: 2 3
  EXPECT_EQ(history.GetUndoableOperation(0), ops[1]);
  // On the undo side 0 is the latest operation and negative indexes go back; a positive one counts
  // as 0. The redo side mirrors this: 0 comes next, positive indexes go forward and negative ones
  // count as 0. Beyond the last operation the answer is null.
  EXPECT_EQ(history.GetUndoableOperation(5), ops[1]);
  EXPECT_EQ(history.GetUndoableOperation(-1), ops[0]);
  EXPECT_EQ(history.GetUndoableOperation(-2), nullptr);
  EXPECT_EQ(history.GetRedoableOperation(-3), ops[2]);
  EXPECT_EQ(history.GetRedoableOperation(1), ops[3]);
  EXPECT_EQ(history.GetRedoableOperation(2), nullptr);
  EXPECT_EQ(history.GetUndoDescription(0), "Plain");
  EXPECT_EQ(history.GetRedoDescription(1), "Trivial");
  EXPECT_TRUE(history.HasNonTrivialUndoableOperations());
  EXPECT_EQ(history.FindLastNonTrivialUndoableOperationId(), ops[1]->GetUniqueId());
  EXPECT_EQ(history.FindUndoableOperation(ops[0]->GetUniqueId()), ops[0]);
  // The search covers the undo side only, so an operation that has been undone is not found.
  EXPECT_EQ(history.FindUndoableOperation(ops[2]->GetUniqueId()), nullptr);
  EXPECT_EQ(history.FindUndoableOperationAfter(ops[0]->GetUniqueId()), ops[1]);
  // The latest undoable operation has no successor, although the redo side is not empty.
  EXPECT_EQ(history.FindUndoableOperationAfter(ops[1]->GetUniqueId()), nullptr);
  EXPECT_FALSE(history.CanRepeatOperation());
  EXPECT_TRUE(history.GetRepeatDescription().isEmpty());
}

TEST(TChiefOperatorTest, DeletingAnOperationMergesItsNeighbours)
{
  TTestDocument doc;
  TChiefOperator history("delete", nullptr, -1, 0);
  std::vector<TOperation*> ops;
  // The kinds alternate so that nothing merges on submission, although two of the operations would
  // merge if they were neighbours.
  for (TOperation::TTemplate const* kind : {&g_atOnceKind, &g_plainKind, &g_atOnceKind, &g_plainKind})
  {
    ops.push_back(new TAddOperation(*kind, history, doc, 1));
    history.SubmitOperation(ops.back());
  }
  // Removing the plain operation brings the two mergeable ones together. The later one survives
  // with delta 1 + 1 = 2, so 4 - 1 - 1 = 2 steps remain, and ops[0] and ops[1] may no longer be
  // touched.
  history.DeleteOperation(ops[1], true);
  ASSERT_EQ(history.GetNumUndoableOperations(), 2);
  EXPECT_EQ(history.GetUndoableOperation(-1), ops[2]);
  EXPECT_EQ(static_cast<TAddOperation*>(ops[2])->delta, 2);
  // A null operation is ignored.
  history.DeleteOperation(nullptr, true);
  EXPECT_EQ(history.GetNumUndoableOperations(), 2);
}

TEST(TChiefOperatorTest, UndoingOneSubOperationTakesItOutOfItsMacro)
{
  TTestDocument doc;
  TChiefOperator history("sub", nullptr, -1, 0);
  history.StartMacroRecording(g_macroKind, true);
  auto* first = new TAddOperation(g_plainKind, history, doc, 1);
  history.SubmitOperation(first);
  history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 2));
  ASSERT_TRUE(history.ValidateMacroRecording(true, false, false));
  auto* macro = static_cast<TMacroOperation*>(history.FirstUndoableOperation());
  ASSERT_TRUE(macro->IsMacro());

  // Undoes the first sub-operation alone: the value goes from 3 to 2, and the operation leaves the
  // macro to become a redo step of its own. The macro stays on the undo side with the other one.
  EXPECT_TRUE(history.UndoOperationEx(first, 0));
  EXPECT_EQ(doc.value, 2);
  EXPECT_EQ(first->GetOwningMacro(), nullptr);
  EXPECT_EQ(history.GetPosition(), first);
  EXPECT_EQ(macro->GetCount(), 1);
  EXPECT_TRUE(history.UndoOperation());
  EXPECT_EQ(doc.value, 0);
  // The macro and the operation taken out of it are now separate steps, so two redos are needed to
  // get back to 3.
  EXPECT_EQ(history.GetNumRedoableOperations(), 2);
  ExpectConsistent(history);
  EXPECT_TRUE(history.RedoOperation());
  EXPECT_TRUE(history.RedoOperation());
  EXPECT_EQ(doc.value, 3);
}

TEST(TChiefOperatorTest, StringOperationsMergeIntoOneRename)
{
  // Declared before the history, because the operations refer to their kind until they are
  // deleted.
  TOperation::TTemplate const renameKind("Rename", EOpKeep | EOpMergeAtOnce, "Rename", nullptr);
  TTestDocument doc;
  doc.text = "old";
  TChiefOperator history("rename", nullptr, -1, 0);
  EXPECT_FALSE(history.SubmitOperation(new TRenameOperation(renameKind, history, doc, "old")))
      << "the property holds the text already";
  for (char const* name : {"a", "ab", "abc"})
    EXPECT_TRUE(history.SubmitOperation(new TRenameOperation(renameKind, history, doc, name)));
  EXPECT_EQ(history.GetNumUndoableOperations(), 1);
  TOperation const* rename = history.FirstUndoableOperation();
  // The merged operation keeps the oldest old name and the latest new one.
  EXPECT_EQ(rename->GetDetailedDescription(), "Old name: old / New name: abc");
  history.UndoOperation();
  EXPECT_EQ(doc.text, "old");
  // Undoing must not swap the two names in the description, even though the document now holds the
  // old one.
  EXPECT_EQ(rename->GetDetailedDescription(), "Old name: old / New name: abc");
  history.RedoOperation();
  EXPECT_EQ(doc.text, "abc");
  // Three renames, one undo and one redo; the refused rename did not notify.
  EXPECT_EQ(doc.textNotifications, 5);
}

namespace
{
QByteArray ReadAll(TFileName const& path)
{
  return ::ReadAll(path.qString());
}
} // namespace

TEST(TChiefOperatorTest, LogFileHasOneCrLfLinePerAction)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TFileName const path(folder.filePath("operations.log"));
  TFakeClock clock(QTime(9, 30));
  TTestDocument doc;
  // Formats a time with the system's short format, as the log does, so the expected text fits the
  // locale of the machine.
  auto at = [&](int64_t ms) { return QLocale::system().toString(clock.TimeOfDay(ms), QLocale::ShortFormat); };
  {
    TChiefOperator history("Montage", &path, -1, 0);
    history.SetClock(&clock);
    // The times are set, not added, so the lines can be told apart by their minute. The operation
    // of the unlogged kind has no line in the expected text.
    clock.ms = 0;
    history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 1));
    clock.ms = 60000;
    history.SubmitOperation(new TAddOperation(g_unloggedKind, history, doc, 2));
    history.SubmitOperation(new TAddOperation(g_delayedKind, history, doc, 4));
    clock.ms = 120000;
    history.UndoOperation();
    history.RedoOperation();
    history.StartMacroRecording(g_macroKind, false);
    // Recorded without executing, so the lines of both sub-operations carry the time of
    // acceptance, 180000, not that of submission.
    history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 8));
    history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 16));
    clock.ms = 180000;
    history.ValidateMacroRecording(true, false, false);
    // Nothing has reached the file yet, so the content can be compared only after the block has
    // ended.
    EXPECT_TRUE(ReadAll(path).isEmpty()) << "written in batches";
    // Ends the logging as well: the 32 submitted next has no line in the expected text.
    history.CleanupHistory(false);
    history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 32));
  }
  QByteArray const expected = (at(0) + " Do: add 1 (Montage)\r\n" +        //
                               at(60000) + " Do: add 4 (Montage)\r\n" +    // submitted
                               at(120000) + " Undo: add 4 (Montage)\r\n" + //
                               at(120000) + " Do: add 4 (Montage)\r\n" +   // redone
                               at(180000) + " Do: add 8 (Montage)\r\n" +   // the macro's sub-operations
                               at(180000) + " Do: add 16 (Montage)\r\n" +  //
                               at(120000) + " Do: add 4 (Montage)\r\n" +   // the delayed run closed
                               at(180000) + " Do:  (Montage)\r\n")         // closing line
                                  .toUtf8();
  EXPECT_EQ(ReadAll(path), expected);
}

TEST(TChiefOperatorTest, DelayedMergeWritesALogLine)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TFileName const path(folder.filePath("merge.log"));
  TTestDocument doc;
  {
    // No fake clock is set, so the lines are compared by their endings only. The empty title also
    // leaves out the part in brackets.
    TChiefOperator history("", &path, -1, 0);
    for (int delta : {1, 2, 4})
      history.SubmitOperation(new TAddOperation(g_delayedKind, history, doc, delta));
    history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 8));
  }
  QList<QByteArray> lines = ReadAll(path).split('\n');
  // Six lines that end in a line feed split into seven pieces, the last one empty. The ASSERT also
  // keeps the loop below within the six endings.
  ASSERT_EQ(lines.size(), 7);
  EXPECT_TRUE(lines.takeLast().isEmpty());
  // The plain operation closes the delayed run, so the merged 1 + 2 + 4 = 7 is logged before the 8
  // that caused it.
  char const* endings[] = {"Do: add 1\r", "Do: add 2\r", "Do: add 4\r",
                           "Do: add 7\r", "Do: add 8\r", "Do: \r"};
  for (int i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(lines[i].endsWith(endings[i])) << lines[i].toStdString();
}

TEST(TChiefOperatorTest, ElapsedTimeOnlyForTimedKinds)
{
  TTestDocument doc;
  TChiefOperator history("timed", nullptr, -1, 0);
  // A negative start value shows that the call really wrote a result; it is set again before the
  // later calls.
  double elapsed = -1.0;
  history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 1), TChiefOperator::EExecute, 0, true,
                          &elapsed);
  EXPECT_EQ(elapsed, 0.0);
  elapsed = -1.0;
  history.SubmitOperation(new TAddOperation(g_timedKind, history, doc, 1), TChiefOperator::EExecute, 0, true,
                          &elapsed);
  // Compared with >=, since a very short operation may measure as 0 on a coarse clock.
  EXPECT_GE(elapsed, 0.0);
  elapsed = -1.0;
  history.UndoOperation(0, &elapsed);
  EXPECT_GE(elapsed, 0.0);
  elapsed = -1.0;
  // This undo reaches the plain operation, which is not timed, so exactly 0 is expected again.
  history.UndoOperation(0, &elapsed);
  EXPECT_EQ(elapsed, 0.0);
}

TEST(TChiefOperatorTest, AcceptedAsExecutedIsKeptWithoutExecuting)
{
  TTestDocument doc;
  TChiefOperator history("accept", nullptr, -1, 0);
  // The caller states that the change has been made already: the history takes the step and leaves
  // the document alone.
  EXPECT_TRUE(history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 5),
                                      TChiefOperator::EAcceptAsExecuted));
  EXPECT_EQ(doc.value, 0);
  EXPECT_EQ(history.GetNumUndoableOperations(), 1);
  // Submitting null succeeds and adds nothing.
  EXPECT_TRUE(history.SubmitOperation(nullptr));
  EXPECT_EQ(history.GetNumUndoableOperations(), 1);
  history.SubmitOperation(new TNullOperation(history));
  EXPECT_EQ(history.GetNumUndoableOperations(), 1) << "null operations are not kept";
}

TEST(TChiefOperatorTest, AViewThatFailsToRestoreKeepsDocumentAndHistoryTogether)
{
  struct TFailingView : public TChiefOperator
  {
    using TChiefOperator::TChiefOperator;

  protected:
    // Has to return an object, so that there is a state to restore and the throwing hook is
    // reached.
    TObject* CreateGuiState(int) override { return new TObject; }
    void RestoreGuiState(TObject*) override { throw std::runtime_error("view"); }
  };
  TTestDocument doc;
  TFailingView history("view", nullptr, -1, 0);
  history.SubmitOperation(new TAddOperation(g_plainKind, history, doc, 1));
  // The exception from the view must not count as a failed undo: the document has changed by then,
  // so the step has to move to the redo side with it.
  EXPECT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(doc.value, 0);
  EXPECT_EQ(history.GetNumRedoableOperations(), 1);
  EXPECT_TRUE(history.RedoOperation(1));
  EXPECT_EQ(doc.value, 1);
  EXPECT_EQ(history.GetNumUndoableOperations(), 1);
}

TEST(TChiefOperatorTest, AMergeThatThrowsKeepsBothSteps)
{
  struct TFragileMerge : public TAddOperation
  {
    using TAddOperation::TAddOperation;
    // Throws after the operation has been executed, when the history tries to join it with the one
    // before.
    bool MergeWithPreviousOperation(TOperation&) override { throw std::runtime_error("merge"); }
  };
  TTestDocument doc;
  TChiefOperator history("merge", nullptr, -1, 0);
  history.SubmitOperation(new TAddOperation(g_atOnceKind, history, doc, 1));
  EXPECT_TRUE(history.SubmitOperation(new TFragileMerge(g_atOnceKind, history, doc, 2)));
  // The failed merge leaves two separate steps, so one undo takes back only the 2 and the value
  // returns to 1.
  EXPECT_EQ(history.GetNumUndoableOperations(), 2);
  history.UndoOperation();
  EXPECT_EQ(doc.value, 1);
  ExpectConsistent(history);
}
