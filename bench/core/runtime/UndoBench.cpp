// The undo history against a plain std command stack (a vector of owned commands with a cursor, a
// deque when bounded), on operations that add to one integer. Each benchmark reports the time per
// operation ("per_op"): it must stay flat from 1e3 to 1e5 operations.
//   ExecuteUndo: submit N operations to an unlimited history, then undo all of them.
//   AtLimit: a history bounded to N operations, already full, takes 1e4 more (each drops the oldest).
#include "core/runtime/TChiefOperator.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

namespace
{
// Pairs of benchmarks run the same additions through TChiefOperator and through TStdStack, as TAdd
// and TStdAdd objects that change a shared long. One pair builds a history, undoes it completely
// and discards it in each iteration; the other fills a bounded history once and keeps submitting
// to it. PerOperation turns the measured time into a cost per operation, so that runs of different
// sizes can be compared.
TOperation::TTemplate const g_addKind("Add", EOpKeep, "Add", nullptr);

class TAdd : public TOperation
{
public:
  // Only a reference to target is kept, so the integer must outlive the history; the benchmarks
  // declare value first.
  TAdd(TChiefOperator& history, long& target, long delta)
      : TOperation(g_addKind, history, 0, 0), m_target(target), m_delta(delta)
  {
  }
  bool Execute(int) override
  {
    m_target += m_delta;
    return true;
  }
  // Exact inverse of Execute: deltas 0 to 999 add up to 499500, and undoing all of them brings the
  // target back to its start.
  void Unexecute(int) override { m_target -= m_delta; }

private:
  long& m_target;
  long m_delta;
};

// The reference: the usual command stack.
struct TCommand
{
  // The stack deletes commands through unique_ptr<TCommand>, which needs a virtual destructor
  // here.
  virtual ~TCommand() = default;
  virtual void Do() = 0;
  virtual void Undo() = 0;
};

struct TStdAdd : TCommand
{
  TStdAdd(long& target, long delta) : m_target(target), m_delta(delta) {}
  void Do() override { m_target += m_delta; }
  void Undo() override { m_target -= m_delta; }
  long& m_target;
  long m_delta;
};

class TStdStack
{
public:
  // A limit of 0 means unbounded.
  explicit TStdStack(size_t limit = 0) : m_limit(limit) {}
  void Submit(std::unique_ptr<TCommand> command)
  {
    command->Do();
    // Drops the commands that were undone, since a new one replaces that branch. The cursor never
    // exceeds the size, so this can't add null entries.
    m_commands.resize(m_cursor);
    m_commands.push_back(std::move(command));
    // With limit 3 and A, B, C stored, submitting D makes four, A goes, and the cursor ends at 3
    // behind D.
    if (m_limit && m_commands.size() > m_limit)
      m_commands.pop_front();
    m_cursor = m_commands.size();
  }
  void Undo()
  {
    // Undoing only moves the cursor; the command stays stored until the next Submit cuts it off.
    // At cursor 0 nothing happens.
    if (m_cursor)
      m_commands[--m_cursor]->Undo();
  }

private:
  std::deque<std::unique_ptr<TCommand>> m_commands;
  size_t m_cursor = 0;
  size_t m_limit;
};

void PerOperation(benchmark::State& state, double operations)
{
  // The count is multiplied by the iterations, divided by the time and inverted: 2000 operations
  // in 10 iterations taking 0.02 s give 1 microsecond.
  state.counters["per_op"] = benchmark::Counter(operations, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

void BM_ChiefOperatorExecuteUndo(benchmark::State& state)
{
  long const n = state.range(0);
  long value = 0;
  for (auto _ : state)
  {
    auto history = std::make_unique<TChiefOperator>("bench", nullptr, -1, 0);
    for (long i = 0; i < n; ++i)
      history->SubmitOperation(new TAdd(*history, value, i));
    for (long i = 0; i < n; ++i)
      history->UndoOperation();
    state.PauseTiming();
    // Held by pointer so that the history can be destroyed here, while the clock is stopped.
    history.reset();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(value);
  // Each of the n operations counts twice, once submitted and once undone.
  PerOperation(state, 2.0 * static_cast<double>(n));
}

void BM_StdStackExecuteUndo(benchmark::State& state)
{
  long const n = state.range(0);
  long value = 0;
  for (auto _ : state)
  {
    auto stack = std::make_unique<TStdStack>();
    for (long i = 0; i < n; ++i)
      stack->Submit(std::make_unique<TStdAdd>(value, i));
    for (long i = 0; i < n; ++i)
      stack->Undo();
    state.PauseTiming();
    stack.reset();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(value);
  PerOperation(state, 2.0 * static_cast<double>(n));
}

// The same for both limits: a round replaces a history of 1000 ten times over, but one of 100000
// only by a tenth.
constexpr long kAtLimitOperations = 10000;

void BM_ChiefOperatorAtLimit(benchmark::State& state)
{
  int const limit = static_cast<int>(state.range(0));
  long value = 0;
  TChiefOperator history("bench", nullptr, limit, 0);
  // Filled before timing, so that the timed submissions meet a full history from the first one on.
  for (int i = 0; i < limit; ++i)
    history.SubmitOperation(new TAdd(history, value, i));
  for (auto _ : state)
  {
    for (long i = 0; i < kAtLimitOperations; ++i)
      history.SubmitOperation(new TAdd(history, value, i));
  }
  // Marks the run as failed if the history grew, shrank or dropped nothing, as its time would then
  // not measure submission at the limit.
  if (history.GetNumUndoableOperations() != limit || !history.IsHistoryTruncated())
    state.SkipWithError("the history did not stay at its limit");
  benchmark::DoNotOptimize(value);
  PerOperation(state, static_cast<double>(kAtLimitOperations));
}

void BM_StdStackAtLimit(benchmark::State& state)
{
  size_t const limit = static_cast<size_t>(state.range(0));
  long value = 0;
  TStdStack stack(limit);
  for (size_t i = 0; i < limit; ++i)
    stack.Submit(std::make_unique<TStdAdd>(value, static_cast<long>(i)));
  for (auto _ : state)
  {
    for (long i = 0; i < kAtLimitOperations; ++i)
      stack.Submit(std::make_unique<TStdAdd>(value, i));
  }
  benchmark::DoNotOptimize(value);
  PerOperation(state, static_cast<double>(kAtLimitOperations));
}
} // namespace

// At a constant cost per operation, the iteration time here grows a hundredfold between the two
// sizes, while the AtLimit times stay level.
BENCHMARK(BM_ChiefOperatorExecuteUndo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStackExecuteUndo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChiefOperatorAtLimit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStackAtLimit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
