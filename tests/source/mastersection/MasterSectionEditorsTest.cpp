// Slot editors of the Master Section: made once through the registry's editor factory, their windows
// shown, hidden and unshaded, placements restored from the argument or the placement cache and read
// back, and the shared chain window's arrangement.
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

using MasterSectionEditors = TMasterSectionEditorFixture;

TEST_F(MasterSectionEditors, ShowingMakesOneEditorAttachedToTheElement)
{
  TPlugin* element = Insert(1, "Edited Fx");
  ASSERT_NE(nullptr, element);
  std::vector<int> visible;
  QObject::connect(section.get(), &TMasterSection::SignalNeedSlotVisible,
                   [&visible](int slot) { visible.push_back(slot); });
  EXPECT_EQ(nullptr, section->ShowSlotPlugin(1, true));
  section->ShowSlotPlugin(1, true);
  ASSERT_EQ(1u, editors.size());
  TTestEditor* editor = Editor(1);
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ(editors[0].data(), editor);
  EXPECT_EQ(element, editor->GetPlugin());
  EXPECT_EQ(editor, element->observer.data());
  EXPECT_EQ(0, editor->windowKind);
  EXPECT_EQ(1, editor->slot);
  EXPECT_EQ((std::vector<int>{1, 1}), visible);

  // Showing after the editor closed makes a new one.
  editor->_DestroyUi(true, true);
  EXPECT_EQ(nullptr, section->GetSlotEditor(1));
  section->ShowSlotWindow(1, true);
  ASSERT_EQ(2u, editors.size());
  ASSERT_NE(nullptr, Editor(1));
  EXPECT_TRUE(Editor(1)->Window()->IsWindowVisible());
}

TEST_F(MasterSectionEditors, ElementsWithoutEditorAndEmptySlotsShowNothing)
{
  ASSERT_NE(nullptr, Insert(0, "Plain Fx", false));
  section->ShowSlotPlugin(0, true);
  section->ShowSlotWindow(0, true);
  EXPECT_EQ(nullptr, section->GetSlotEditor(0));
  section->ShowSlotPlugin(2, true);
  section->ShowSlotWindow(2, true);
  section->ShowSlotPlugin(7, true);
  EXPECT_EQ(nullptr, section->GetSlotEditor(2));
  EXPECT_TRUE(editors.empty());
}

TEST_F(MasterSectionEditors, WindowsHideShowAndUnshade)
{
  ASSERT_NE(nullptr, Insert(0, "Window Fx"));
  section->ShowSlotPlugin(0, false);
  TTestPluginWindow* window = Editor(0)->Window();
  ASSERT_NE(nullptr, window);
  EXPECT_FALSE(window->IsWindowVisible());

  window->shaded = true;
  section->ShowSlotWindow(0, true);
  EXPECT_TRUE(window->IsWindowVisible());
  EXPECT_FALSE(window->IsShaded());

  // Not showing hides a visible window; the running playback tells the editor.
  g_playbackQueueRunning.store(true);
  section->ShowSlotPlugin(0, false);
  g_playbackQueueRunning.store(false);
  EXPECT_FALSE(window->IsWindowVisible());
  EXPECT_EQ(1, Editor(0)->processingStarts);

  section->ShowSlotWindow(0, true);
  section->ShowSlotWindow(0, false);
  EXPECT_FALSE(window->IsWindowVisible());
}

TEST_F(MasterSectionEditors, PlacementComesFromTheArgumentOrTheCache)
{
  TPlugin* element = Insert(0, "Placed Fx");
  ASSERT_NE(nullptr, element);
  section->ShowSlotPlugin(0, false);
  TTestPluginWindow* window = Editor(0)->Window();
  ASSERT_NE(nullptr, window);
  QByteArray const given("given geometry");
  QByteArray const cached("cached geometry");
  QByteArray const empty;

  struct TCase
  {
    bool inCache;
    QByteArray const* geometry;
    bool shaded;
    QByteArray expectedGeometry;
    bool expectedShaded;
  };
  TCase const cases[] = {
      {false, nullptr, true, QByteArray(), true}, // no entry: no geometry, the caller's flag
      {false, &given, false, given, false},       {true, &given, false, given, false},
      {true, nullptr, false, cached, true},       {true, &empty, false, cached, true},
  };
  for (TCase const& c : cases)
  {
    if (c.inCache)
      UpdatePluginPlacement(element->ref, cached, true);
    window->geometry = "old";
    section->RestorePlacement(0, c.geometry, c.shaded);
    EXPECT_EQ(c.expectedGeometry, window->geometry);
    EXPECT_EQ(c.expectedShaded, window->shaded);
  }
}

TEST_F(MasterSectionEditors, GetPlacementAnswersOnlyForSlotPluginsWithAWindow)
{
  ASSERT_NE(nullptr, Insert(0, "Geometry Fx"));
  ASSERT_NE(nullptr, Insert(1, "No Editor Fx", false));
  section->ShowSlotPlugin(0, false);
  section->ShowSlotPlugin(1, false);
  Editor(0)->Window()->geometry = "geometry bytes";
  Editor(0)->Window()->shaded = true;

  struct TCase
  {
    int slot;
    int expected;
  };
  // Slot 1 has no editor, slots 2 and 3 are empty, slot 4 is the fixed resampler.
  for (TCase const c :
       {TCase{0, 1}, TCase{1, 0}, TCase{2, 0}, TCase{3, 0}, TCase{4, 0}, TCase{5, -1}, TCase{-1, -1}})
  {
    QByteArray geometry = "untouched";
    bool shaded = false;
    EXPECT_EQ(c.expected, section->GetPlacement(c.slot, &geometry, &shaded)) << c.slot;
    EXPECT_EQ(c.expected == 1 ? QByteArray("geometry bytes") : QByteArray("untouched"), geometry);
    EXPECT_EQ(c.expected == 1, shaded);
  }
}

TEST_F(MasterSectionEditors, SlotWindowQueriesShadeAndMove)
{
  ASSERT_NE(nullptr, Insert(0, "First Fx"));
  ASSERT_NE(nullptr, Insert(2, "Third Fx"));
  section->ShowInsertedSlotPlugin(0, true, nullptr, false);
  section->ShowInsertedSlotPlugin(2, false, nullptr, false);
  TTestPluginWindow* first = Editor(0)->Window();
  TTestPluginWindow* third = Editor(2)->Window();
  EXPECT_EQ(QStringLiteral("1:First Fx"), first->title);
  EXPECT_EQ(QStringLiteral("3:Third Fx"), third->title);

  struct TCase
  {
    int slot;
    TPluginUiWindow const* window;
    bool visible;
  };
  for (TCase const c : {TCase{0, first, true}, TCase{2, third, false}, TCase{1, nullptr, false},
                        TCase{4, nullptr, false}, TCase{9, nullptr, false}})
  {
    EXPECT_EQ(c.window, section->GetSlotWindow(c.slot)) << c.slot;
    EXPECT_EQ(c.visible, section->IsSlotWindowVisible(c.slot)) << c.slot;
    section->ToggleSlotWindowShade(c.slot);
    EXPECT_EQ(c.window != nullptr, section->IsSlotWindowShaded(c.slot)) << c.slot;
  }

  // Only shown windows move with the Master Section.
  section->MovePluginWindows(QPoint(5, -3));
  EXPECT_EQ(QPoint(5, -3), first->moved);
  EXPECT_EQ(QPoint(), third->moved);
}

TEST_F(MasterSectionEditors, RemovalKeepsThePlacementOfAnEditorWithGeometry)
{
  TPlugin* kept = Insert(0, "Kept Fx");
  TPlugin* bare = Insert(1, "Bare Fx");
  ASSERT_TRUE(kept && bare);
  section->ShowSlotPlugin(0, false);
  section->ShowSlotPlugin(1, false);
  Editor(0)->Window()->geometry = "where it stood";
  Editor(0)->Window()->shaded = true;
  TPluginRef const keptRef = kept->ref;
  TPluginRef const bareRef = bare->ref;
  section->SaveSlotPlacement(0);
  section->SaveSlotPlacement(1);
  section->SaveSlotPlacement(4);
  QByteArray geometry;
  bool shaded = false;
  ASSERT_TRUE(FindPluginPlacement(keptRef, &geometry, &shaded));
  EXPECT_EQ(QByteArray("where it stood"), geometry);
  EXPECT_TRUE(shaded);
  // An empty geometry is not worth keeping; the fixed resampler never is.
  EXPECT_FALSE(FindPluginPlacement(bareRef, &geometry, &shaded));
  EXPECT_FALSE(FindPluginPlacement(section->GetSlotPlugin(4)->ref, &geometry, &shaded));
}

TEST_F(MasterSectionEditors, TheSlotMenuShowsTheEditorAndARemovalKeepsItsPlacementForTheNextInsertion)
{
  TPlugin* element = Insert(0, "Menu Fx");
  ASSERT_NE(nullptr, element);
  TPluginRef const ref = element->ref;
  ASSERT_NE(nullptr, Editor(0));
  TTestPluginWindow* window = Editor(0)->Window();
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(window->IsWindowVisible());
  EXPECT_EQ(QStringLiteral("1:Menu Fx"), window->title);

  window->geometry = "moved by the user";
  window->shaded = true;
  EXPECT_EQ(1, section->RemoveSlotPlugin(0));
  QByteArray geometry;
  bool shaded = false;
  ASSERT_TRUE(FindPluginPlacement(ref, &geometry, &shaded));
  EXPECT_EQ(QByteArray("moved by the user"), geometry);
  EXPECT_TRUE(shaded);

  // The same plug-in inserted again opens where it stood.
  ASSERT_NE(nullptr, section->InsertPluginByKey(1, ref.GetKey()));
  ASSERT_NE(nullptr, Editor(1));
  EXPECT_EQ(QByteArray("moved by the user"), Editor(1)->Window()->geometry);
  EXPECT_EQ(QStringLiteral("2:Menu Fx"), Editor(1)->Window()->title);

  // A shift moves the title with the plug-in.
  ASSERT_TRUE(section->ShiftPlugins(0, true));
  ASSERT_NE(nullptr, Editor(2));
  EXPECT_EQ(QStringLiteral("3:Menu Fx"), Editor(2)->Window()->title);
}

namespace
{
TTestPluginWindow* s_chain = nullptr;
bool s_chainMade = false;
// The chain window exists once it was asked for with create.
TPluginChainWindow* MakeChain(bool create)
{
  s_chainMade = s_chainMade || create;
  return s_chainMade ? s_chain : nullptr;
}
} // namespace

TEST_F(MasterSectionEditors, ChainWindowHoldsTheEditorsInTabs)
{
  TTestPluginWindow chain;
  s_chain = &chain;
  SetSharedChainWindowMaker(&MakeChain);
  SetPluginUiSelection(EPluginUiSelectionChain);
  ASSERT_NE(nullptr, Insert(1, "Chained Fx", true, false));
  ASSERT_NE(nullptr, Insert(2, "Plain Fx", false, false));

  // Not shown and in the chain arrangement: no editor and no window are made yet.
  s_chainMade = false;
  section->ShowSlotPlugin(1, false);
  EXPECT_TRUE(editors.empty());
  EXPECT_FALSE(s_chainMade);

  chain.shaded = true;
  section->ShowSlotWindow(1, true);
  ASSERT_EQ(1u, editors.size());
  EXPECT_TRUE(s_chainMade);
  EXPECT_EQ(std::vector<int>{1}, chain.installedSlots);
  // The editor is in the chain window, not in one of its own.
  EXPECT_EQ(&chain, Editor(1)->GetWindow());
  EXPECT_TRUE(windows.empty());
  EXPECT_EQ(QStringLiteral("2:Chained Fx"), chain.title);
  EXPECT_TRUE(chain.visible);
  EXPECT_EQ(1, chain.selectedTab);
  EXPECT_FALSE(chain.shaded);
  EXPECT_EQ(0, chain.restores);

  // A plug-in without editor leaves its tab empty; an empty slot raises the window without editor.
  section->ShowSlotWindow(2, true);
  section->ShowSlotPlugin(3, true);
  EXPECT_EQ((std::vector<int>{2, 3}), chain.noEditorSlots);
  EXPECT_EQ(1, chain.raises);
  EXPECT_EQ(std::vector<int>{1}, chain.connectedKinds);

  EXPECT_EQ(&chain, section->GetSlotWindow(3));
  EXPECT_TRUE(section->IsSlotWindowVisible(2));
  EXPECT_FALSE(section->IsSlotWindowVisible(1));
  section->MovePluginWindows(QPoint(1, 2));
  EXPECT_EQ(QPoint(1, 2), chain.moved);

  // A removal: the chain window forgets the editor it showed and refreshes its tabs.
  int const refreshes = chain.tabRefreshes;
  EXPECT_TRUE(section->IsSlotShownInChainWindow(2));
  EXPECT_FALSE(section->IsSlotShownInChainWindow(1));
  section->OnSlotPluginRemoved(2, true);
  EXPECT_EQ((std::vector<int>{2, 3, 2}), chain.noEditorSlots);
  EXPECT_EQ(refreshes + 1, chain.tabRefreshes);

  // Hiding closes the window only when it has no tab bar.
  section->ShowSlotWindow(1, false);
  EXPECT_TRUE(chain.visible);
  chain.tabBar = false;
  section->ShowSlotWindow(1, false);
  EXPECT_FALSE(chain.visible);
  s_chain = nullptr;
}
