// Small operations for the history tests: they add to an integer or rename a text of one document,
// count themselves, and can be told to fail or throw. The fake clock lets a test move time by hand.
#pragma once

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TOperation.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <stdexcept>

struct TTestDocument
{
  int value = 0;
  QString text;
  int textNotifications = 0;
};

struct TOperationCounters
{
  int alive = 0;
  int merges = 0;
  static TOperationCounters& Get()
  {
    static TOperationCounters counters;
    return counters;
  }
};

// Failure modes of a TAddOperation.
enum EFault : int
{
  ENoFault = 0,
  EExecuteAnswersFalse = 1,
  EExecuteThrows = 2,
  EUndoThrows = 3,
  ERedoThrows = 4
};

// Adds delta to the document's value; a merge sums the deltas, so the merged step undoes the run.
class TAddOperation : public TOperation
{
public:
  TAddOperation(TTemplate const& kind, TChiefOperator& history, TTestDocument& document, int delta_,
                long key = 0, EFault fault_ = ENoFault)
      : TOperation(kind, history, key, 0), doc(&document), delta(delta_), fault(fault_)
  {
    ++TOperationCounters::Get().alive;
  }
  TAddOperation(TAddOperation const& other)
      : TOperation(other), doc(other.doc), delta(other.delta), fault(other.fault)
  {
    ++TOperationCounters::Get().alive;
  }
  ~TAddOperation() override { --TOperationCounters::Get().alive; }

  TObject* CreateClone(void*) const override { return new TAddOperation(*this); }
  bool Execute(int) override
  {
    if (fault == EExecuteAnswersFalse)
      return false;
    if (fault == EExecuteThrows)
      throw std::runtime_error("execute");
    doc->value += delta;
    return true;
  }
  void Reexecute(int) override
  {
    if (fault == ERedoThrows)
      throw std::runtime_error("redo");
    doc->value += delta;
  }
  void Unexecute(int) override
  {
    if (fault == EUndoThrows)
      throw std::runtime_error("undo");
    doc->value -= delta;
  }
  bool MergeWithPreviousOperation(TOperation& older) override
  {
    ++TOperationCounters::Get().merges;
    delta += static_cast<TAddOperation&>(older).delta;
    return true;
  }
  QString GetDetailedDescription() const override { return QString("add %1").arg(delta); }

  TTestDocument* doc;
  int delta;
  EFault fault;
};

class TRenameOperation : public TStringOperation
{
public:
  TRenameOperation(TTemplate const& kind, TChiefOperator& history, TTestDocument& document,
                   QString const& name)
      : TStringOperation(kind, history, 0, 0, name), doc(&document)
  {
  }
  TObject* CreateClone(void*) const override { return new TRenameOperation(*this); }
  QString GetCurrentValue() const override { return doc->text; }
  void SetCurrentValue(QString const& value) override { doc->text = value; }
  void NotifyValueChanged(int) override { ++doc->textNotifications; }

  TTestDocument* doc;
};

// Both clocks move by ms; the wall clock starts at the given local time of a winter day, so that a
// test can run across midnight.
class TFakeClock : public TOperationClock
{
public:
  explicit TFakeClock(QTime start = QTime(12, 0))
      : wallStart(QDateTime(QDate(2024, 1, 15), start).toMSecsSinceEpoch())
  {
  }
  int64_t GetMilliseconds() const override { return ms; }
  int64_t GetWallClockMilliseconds() const override { return wallStart + ms; }
  // The local time of day after ms.
  QTime TimeOfDay(int64_t after) const { return QDateTime::fromMSecsSinceEpoch(wallStart + after).time(); }

  int64_t wallStart;
  int64_t ms = 0;
};

// Kinds used across the tests.
inline TOperation::TTemplate const g_plainKind("Plain", EOpKeep, "Plain", "Plain change");
inline TOperation::TTemplate const g_atOnceKind("AtOnce", EOpKeep | EOpMergeAtOnce, "At once", nullptr);
inline TOperation::TTemplate const g_windowKind("Window", EOpKeep | EOpMergeAtOnce | EOpMergeWithinWindow,
                                                "Window", nullptr);
inline TOperation::TTemplate const g_delayedKind("Delayed", EOpKeep | EOpMergeWithDelay, "Delayed", nullptr);
inline TOperation::TTemplate const g_trivialKind("Trivial", EOpKeep | EOpTrivial, "Trivial", nullptr);
inline TOperation::TTemplate const g_unkeptKind("Unkept", 0, "Unkept", nullptr);
inline TOperation::TTemplate const g_repeatKind("Repeat", EOpKeep | EOpMergeAtOnce | EOpRepeatable, "Repeat",
                                                nullptr);
inline TOperation::TTemplate const g_timedKind("Timed", EOpKeep | EOpTimed, "Timed", nullptr);
inline TOperation::TTemplate const g_unloggedKind("Unlogged", EOpKeep | EOpNotLogged, "Unlogged", nullptr);
inline TOperation::TTemplate const g_macroKind("Macro", EOpKeep, "Macro", nullptr);
