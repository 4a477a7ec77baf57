// The main window's refresh of every action (its own registry, every handler asked) and 10,000
// montage notifications of a clip-selection change, against as many direct QAction::setEnabled and
// setChecked calls on the same actions. Offscreen; run in a release build. Goals: at most 5x the
// direct calls, a full refresh within half a 16.7 ms frame.
#include "bench/workspace/BenchApplication.h"
#include "core/runtime/TEventPublisher.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
int constexpr kNotifications = 10000;

std::unique_ptr<TMainWorkspace> SetUpWorkspace()
{
  Application();
  auto workspace = std::make_unique<TMainWorkspace>();
  workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  workspace->SetUpApplicationWindow();
  workspace->GetActionRegistry().ConnectActions();
  QCoreApplication::processEvents();
  return workspace;
}

QList<QAction*> ActionsOf(TMainWorkspace& workspace)
{
  QList<QAction*> actions;
  for (QByteArray const& name : workspace.GetActionRegistry().GetActionNames())
    if (QAction* action = workspace.GetActionRegistry().GetAction(name))
      actions << action;
  return actions;
}

void BM_WorkspaceUpdateAllActions(benchmark::State& state)
{
  std::unique_ptr<TMainWorkspace> const workspace = SetUpWorkspace();
  TActionRegistry& registry = workspace->GetActionRegistry();
  int const count = ActionsOf(*workspace).size();
  state.counters["actions"] = count;
  for (auto _ : state)
    registry.UpdateAllActions();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WorkspaceUpdateAllActions)->Unit(benchmark::kMicrosecond);

// The reference: each action's state set directly, changing every time so that Qt does its work.
void BM_DirectSetEnabledSetChecked(benchmark::State& state)
{
  std::unique_ptr<TMainWorkspace> const workspace = SetUpWorkspace();
  QList<QAction*> const actions = ActionsOf(*workspace);
  state.counters["actions"] = actions.size();
  bool on = false;
  for (auto _ : state)
  {
    on = !on;
    for (QAction* action : actions)
    {
      action->setEnabled(on);
      action->setChecked(on);
    }
  }
  state.SetItemsProcessed(state.iterations() * actions.size());
}
BENCHMARK(BM_DirectSetEnabledSetChecked)->Unit(benchmark::kMicrosecond);

void BM_MontageSelectionNotifications(benchmark::State& state)
{
  std::unique_ptr<TMainWorkspace> const workspace = SetUpWorkspace();
  TEventPublisher montage("AudioMontage");
  for (auto _ : state)
    for (int i = 0; i < kNotifications; ++i)
      workspace->OnNotification(33, 0, 0, nullptr, &montage, 0);
  state.SetItemsProcessed(state.iterations() * kNotifications);
}
BENCHMARK(BM_MontageSelectionNotifications)->Unit(benchmark::kMillisecond);

// The reference: the same actions' states set directly, as often.
void BM_DirectMontageActionStates(benchmark::State& state)
{
  std::unique_ptr<TMainWorkspace> const workspace = SetUpWorkspace();
  TActionRegistry& registry = workspace->GetActionRegistry();
  // Those of them the window has (the others are not asked either).
  QList<QAction*> actions;
  for (char const* name :
       {"ActCutInMontage", "ActGroupClips", "ActSplitAtCursor", "ActSplitSelectedAtCursor"})
    if (QAction* action = registry.GetAction(name))
      actions << action;
  state.counters["actions"] = actions.size();
  bool on = false;
  for (auto _ : state)
    for (int i = 0; i < kNotifications; ++i)
    {
      on = !on;
      for (QAction* action : actions)
      {
        action->setEnabled(on);
        action->setChecked(on);
      }
    }
  state.SetItemsProcessed(state.iterations() * kNotifications);
}
BENCHMARK(BM_DirectMontageActionStates)->Unit(benchmark::kMillisecond);
} // namespace
