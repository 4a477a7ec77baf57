// The main window's registry and its menus against plain Qt actions, and a refresh of every action
// against calling the same slots directly. Offscreen; run in a release build.
#include "bench/workspace/BenchApplication.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TMenuCommandBarBuilder.h"
#include "source/transport/ui/RecordActions.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/ActionSeedTables.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// The main window's actions with their groups, in the window's order.
void BuildRegistry(TActionRegistry& registry)
{
  // Both registry benchmarks and the counting pass of BM_PlainActionsAndMenus fill their registry
  // through these six calls, so a group added here changes their times and also the number of
  // plain actions built for comparison.
  CreateWaveActions(registry);
  CreateMontageActions(registry);
  CreatePodcastActions(registry);
  CreateWorkspaceActions(registry);
  CreateAmbrelActions(registry);
  CreateSingleActions(registry);
}

// The same with every menu of the main window: its bar, the invisible menus it takes and the pop-ups
// its views open. The tool windows' bars belong to their own windows' registries.
int BuildRegistryAndMenus(QWidget& window, TActionRegistry& registry)
{
  BuildRegistry(registry);
  // This one list serves twice: its names drive the loop that creates the menus' actions, and the
  // whole list then goes to BuildMenus together with the bar.
  TMenuReferenceList const references{{"InvisibleMenuAppMisc", kMenuReferenceInvisible},
                                      {"InvisibleMenuAudioActions", kMenuReferenceInvisible},
                                      {"InvisibleMenuMontageActions", kMenuReferenceInvisible}};
  // The actions for the bar and for each referenced menu are created first, so the registry
  // already holds them when BuildMenus receives it.
  TMenuCommandBarBuilder::CreateMenuActions("MenuBarMain", registry);
  for (TMenuReference const& reference : references)
    TMenuCommandBarBuilder::CreateMenuActions(reference.menuName, registry);
  // The bar and its invisible menus count as one. With the eight pop-ups below the function
  // returns 9, or 8 if BuildMenus reports failure.
  int menus = TMenuCommandBarBuilder::BuildMenus(&window, "MenuBarMain", references, registry) ? 1 : 0;
  for (char const* popup : {"PoupMenuWaveZoom", "PopupMenuWaveTimeRuler", "PopupMenuWaveTimeRuler2",
                            "PopupMenuWaveLevelRuler", "PopupMenuWaveLevelRuler2",
                            "PopupMenuMontageTimeRuler", "PopupMenuMontageZoom", "PopupMenuMontageTrack"})
  {
    // Each pop-up is deleted as soon as it is built, so its destruction is part of the measured
    // time and the pop-ups do not pile up under the window. Deleting null does nothing, so the
    // counter advances once per name whatever BuildMenu returns.
    delete TMenuCommandBarBuilder::BuildMenu(popup, registry, &window);
    ++menus;
  }
  return menus;
}

void BM_RegistryAndMenus(benchmark::State& state)
{
  // A QWidget needs a living QApplication. The first call creates it, and doing that here keeps
  // its start-up and the seed table registration out of the timed loop.
  Application();
  for (auto _ : state)
  {
    // Window and registry are new in every iteration, so the time covers their destruction as well
    // as their construction. The registry is declared second and is therefore destroyed first,
    // while the window it was given still exists.
    QWidget window;
    TActionRegistry registry(&window);
    // The rule is set before any action is created, as in BM_UpdateAllActions. BM_RegistryOnly
    // does not set it.
    registry.SetContextRule(true);
    benchmark::DoNotOptimize(BuildRegistryAndMenus(window, registry));
  }
}
BENCHMARK(BM_RegistryAndMenus)->Unit(benchmark::kMillisecond);

// The registry alone, without menus.
void BM_RegistryOnly(benchmark::State& state)
{
  Application();
  for (auto _ : state)
  {
    QWidget window;
    TActionRegistry registry(&window);
    BuildRegistry(registry);
    // The size is read only to give DoNotOptimize a value that depends on the finished registry.
    benchmark::DoNotOptimize(registry.GetActionNames().size());
  }
}
BENCHMARK(BM_RegistryOnly)->Unit(benchmark::kMillisecond);

// As many plain actions, each with its text, its keys and an entry in a menu.
void BM_PlainActionsAndMenus(benchmark::State& state)
{
  Application();
  // The number of actions comes from a real build with all menus, done once before timing. The
  // inner scope destroys that window and registry before the loop starts, so they do not weigh on
  // the plain version.
  int count = 0;
  {
    QWidget window;
    TActionRegistry registry(&window);
    BuildRegistryAndMenus(window, registry);
    count = registry.GetActionNames().size();
  }
  // The vector holds pointers into the global seed tables, not copies of the rows.
  std::vector<TActionSeed const*> seeds;
  // Tables are read in this order, each up to the row whose name is null, until count seeds are
  // collected. With a count of 3 and tables of 2 and 5 rows, both rows of the first and one of the
  // second are taken; every later table then ends at its first test.
  for (TActionSeed const* table :
       {g_ambrelActionSeeds, g_applicationActionSeeds, g_sharedActionSeeds, g_waveActionSeeds,
        kRecordActionSeeds, g_montageActionSeeds, g_podcastActionSeeds})
    for (TActionSeed const* seed = table; seed->name && int(seeds.size()) < count; ++seed)
      seeds.push_back(seed);
  for (auto _ : state)
  {
    // The menu is a child of the window but is declared after it, so it is destroyed first and
    // leaves the window's child list. In the other order the window would delete an object that
    // lives on the stack.
    QWidget window;
    QMenu menu(&window);
    for (TActionSeed const* seed : seeds)
    {
      // The window owns the action and deletes it at the end of the iteration, inside the timed
      // region. Turning the seed's text and keys into Qt values is timed too.
      auto* action = new QAction(SeedText(seed->text), &window);
      action->setShortcut(DecodeSeedKeys(*seed));
      // Adding the action to the window makes its shortcut active there; adding it to the menu
      // creates the entry. Neither call takes ownership, which stays with the parent given to the
      // constructor.
      window.addAction(action);
      menu.addAction(action);
    }
    benchmark::DoNotOptimize(menu.actions().size());
  }
  state.counters["actions"] = count;
}
BENCHMARK(BM_PlainActionsAndMenus)->Unit(benchmark::kMillisecond);

// A target whose slots answer a seed table of their own.
class TBenchTarget : public QObject
{
  Q_OBJECT

public slots:
  // The 64 slots do the same work and differ only in name, so a pass over them reaches 64 separate
  // methods. Name and parameter type are both part of the contract: BM_InvokeSameSlots looks each
  // slot up by the text of its signature, an underscore followed by the action name and then the
  // parameter type.
  void _ActBench00(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench01(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench02(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench03(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench04(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench05(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench06(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench07(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench08(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench09(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench10(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench11(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench12(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench13(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench14(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench15(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench16(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench17(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench18(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench19(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench20(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench21(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench22(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench23(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench24(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench25(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench26(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench27(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench28(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench29(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench30(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench31(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench32(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench33(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench34(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench35(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench36(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench37(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench38(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench39(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench40(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench41(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench42(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench43(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench44(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench45(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench46(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench47(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench48(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench49(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench50(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench51(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench52(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench53(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench54(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench55(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench56(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench57(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench58(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench59(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench60(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench61(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench62(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
  void _ActBench63(const TActionRegistry* r) { r->IsExecuteContext(true, false, nullptr, nullptr); }
};

// Must match the number of slots in TBenchTarget, numbered 00 to 63. A larger value would produce
// names that no slot answers, and both benchmarks would still count them as processed items.
constexpr int kSlotCount = 64;

// Seed table for the slots of TBenchTarget. The rows store bare pointers to the characters held by
// names, so names must stay alive and unchanged as long as rows is used. That is why all names are
// made before the first row.
struct TBenchSeeds
{
  std::vector<QByteArray> names;
  std::vector<TActionSeed> rows;
  TBenchSeeds()
  {
    // The number is padded to two digits to match the slots: 7 gives ActBench07, for the slot
    // _ActBench07.
    for (int i = 0; i < kSlotCount; ++i)
      names.push_back(QByteArray("ActBench") + QByteArray::number(i).rightJustified(2, '0'));
    for (QByteArray const& name : names)
      rows.push_back(TActionSeed{name.constData(),
                                 nullptr,
                                 0x200,
                                 0,
                                 -1,
                                 "Bench",
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 {0, 0, 0, 0},
                                 0,
                                 0});
    // The empty row ends the table with a null name. CreateActionsFromArray receives only a
    // pointer and no length, so this row must stay last; the table has 65 rows for 64 actions.
    rows.push_back(TActionSeed{});
  }
};

void BM_UpdateAllActions(benchmark::State& state)
{
  Application();
  // Seeds, window and target are all declared before the registry, so they outlive it. The
  // registry is given pointers into the seeds and a finder that refers to the target.
  TBenchSeeds const seeds;
  QWidget window;
  TBenchTarget target;
  TActionRegistry registry(&window);
  // The finder ignores its arguments and names the same single target for every request. It is
  // installed before the actions are created.
  registry.SetTargetFinder([&target](TActionRegistry const&, int) { return QList<QObject*>{&target}; });
  registry.SetContextRule(true);
  registry.CreateActionsFromArray(seeds.rows.data());
  for (auto _ : state)
    registry.UpdateAllActions();
  // Counting 64 items per iteration turns the result into a rate per action, which can be compared
  // directly with BM_InvokeSameSlots.
  state.SetItemsProcessed(state.iterations() * kSlotCount);
}
BENCHMARK(BM_UpdateAllActions);

// The same slots called through QMetaMethod::invoke, each reporting to the registry as well.
void BM_InvokeSameSlots(benchmark::State& state)
{
  Application();
  TBenchSeeds const seeds;
  QWidget window;
  TBenchTarget target;
  // No actions are created in this registry; it serves only as the argument the slots report to.
  TActionRegistry registry(&window);
  std::vector<QMetaMethod> methods;
  // Methods are looked up once, before timing, so the loop measures the calls alone. The text must
  // equal the normalized signature, for example _ActBench07(const TActionRegistry*); otherwise
  // indexOfMethod returns -1 and the resulting QMetaMethod is invalid.
  for (QByteArray const& name : seeds.names)
    methods.push_back(target.metaObject()->method(
        target.metaObject()->indexOfMethod(QByteArray("_" + name + "(const TActionRegistry*)").constData())));
  TActionRegistry const* argument = &registry;
  // A direct connection runs the slot at once in this thread, so no event queue enters the time.
  // The type named in Q_ARG must be the slot's parameter type, which is why the pointer is held as
  // const.
  for (auto _ : state)
    for (QMetaMethod const& method : methods)
      method.invoke(&target, Qt::DirectConnection, Q_ARG(const TActionRegistry*, argument));
  state.SetItemsProcessed(state.iterations() * kSlotCount);
}
BENCHMARK(BM_InvokeSameSlots);
} // namespace

#include "ActionRegistryBench.moc"
