// The montage plug-in menus of the registry: nothing before they are created, created once, built
// once per run and given the recently used plug-ins of their own context at every pop-up, each with
// its caption; deleted with the registry or by DeleteMenus.
#include "platform/ambrel/TCaptionStyle.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/TPluginHistorian.h"
#include "source/mastersection/TMasterSection.h"
#include "source/vst/ui/TPluginMenuRegistry.h"
#include "tests/support/MenuEntries.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using test_support::MenuEntryWithData;

namespace
{
// Lists the texts in the recently used folder directly below the menu. The result is empty both
// when that folder is empty and when there is none, so a caller that has to tell the two apart
// needs another check.
QStringList RecentEntries(QMenu const& menu)
{
  QStringList out;
  if (auto* recents = menu.findChild<QMenu*>(QStringLiteral("pm_recents"), Qt::FindDirectChildrenOnly))
    for (QAction* action : recents->actions())
      out << action->text();
  return out;
}

// Gives the menus an engine with two installed plug-ins and a plug-in history of their own, so
// nothing is listed as recently used until a test adds it.
class PluginMenuRegistry : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_previousEngine = g_audioEngine;
    g_audioEngine = &m_engine;
    m_engine.RegisterVstPlugin(m_reverb, QStringLiteral("/plugins/reverb.so"), QStringLiteral("Acme"),
                               QString(), QString(), false, false);
    m_engine.RegisterVstPlugin(m_delay, QStringLiteral("/plugins/delay.so"), QStringLiteral("Acme"),
                               QString(), QString(), false, false);
    // The reader keeps a pointer to this fixture, so TearDown has to remove it before the fixture
    // and its historian are destroyed.
    TMasterSection::SetPluginHistoryReader([this](int context)
                                           { return m_historian.GetRecentPlugins(context); });
  }
  void TearDown() override
  {
    TMasterSection::SetPluginHistoryReader(nullptr);
    g_audioEngine = m_previousEngine;
  }

  TAudioEngine m_engine;
  TAudioEngine* m_previousEngine = nullptr;
  TPluginHistorian m_historian{TFileName()};
  TPluginRef const m_reverb = TPluginRef::Create(QStringLiteral("Room Reverb"), 7, "4711");
  TPluginRef const m_delay = TPluginRef::Create(QStringLiteral("Tape Delay"), 7, "4712");
};
} // namespace

TEST_F(PluginMenuRegistry, NothingPopsUpBeforeTheMenusAreCreatedOrAfterTheyWent)
{
  TPluginMenuRegistry registry;
  // The range takes in one index below and one above the valid 0 to 2, so both the bounds and the
  // empty entries are covered.
  for (int index = -1; index <= 3; ++index)
    EXPECT_EQ(nullptr, registry.PopupMenu(index, QPoint(5, 5))) << index;
  registry.CreateMenus();
  EXPECT_EQ(nullptr, registry.PopupMenu(-1, QPoint()));
  EXPECT_EQ(nullptr, registry.PopupMenu(3, QPoint()));
  // A menu the framework destroyed leaves its entry empty.
  delete registry.GetMenu(2);
  EXPECT_EQ(nullptr, registry.PopupMenu(2, QPoint()));
  registry.DeleteMenus();
  for (int index = 0; index < TPluginMenuRegistry::kMenuCount; ++index)
    EXPECT_EQ(nullptr, registry.GetMenu(index)) << index;
}

TEST_F(PluginMenuRegistry, ASecondCreationKeepsTheMenusAndTheRegistryDeletesThemAtItsEnd)
{
  // Declared outside the inner block to outlive the registry. A QPointer turns null when its
  // object is deleted, which is how the loop at the end sees that the menus went.
  QPointer<TMenu> kept[TPluginMenuRegistry::kMenuCount];
  {
    TPluginMenuRegistry registry;
    registry.CreateMenus();
    for (int index = 0; index < TPluginMenuRegistry::kMenuCount; ++index)
    {
      kept[index] = registry.GetMenu(index);
      ASSERT_NE(nullptr, kept[index].data());
      EXPECT_TRUE(kept[index]->NeedsRebuild());
      EXPECT_EQ(1, kept[index]->GetContext());
      // Without a parent no other object deletes these menus, so that is up to the registry.
      EXPECT_EQ(nullptr, kept[index]->parent());
      ASSERT_NE(nullptr, TCaptionStyle::MenuCaption(kept[index]));
      EXPECT_EQ(QStringLiteral("Plug-ins"), TCaptionStyle::MenuCaption(kept[index])->text());
    }
    // A second call must neither replace the menus nor leak the first ones, as others may already
    // hold pointers to them.
    registry.CreateMenus();
    for (int index = 0; index < TPluginMenuRegistry::kMenuCount; ++index)
      EXPECT_EQ(kept[index].data(), registry.GetMenu(index)) << index;
  }
  for (auto const& menu : kept)
    EXPECT_TRUE(menu.isNull());
}

TEST_F(PluginMenuRegistry, TwoPopUpsBuildTheMenuOnceAndFillTheRecentlyUsedSectionEachTime)
{
  TPluginMenuRegistry registry;
  registry.CreateMenus();
  TMenu* const menu = registry.PopupMenu(1, QPoint(40, 30));
  ASSERT_NE(nullptr, menu);
  // The position is recorded at each pop-up, also when the menu itself is not built again.
  EXPECT_EQ(QPoint(40, 30), menu->GetDisplayPosition());
  EXPECT_FALSE(menu->NeedsRebuild());
  // Watches an entry made by the first build. Building again would delete it and turn the pointer
  // null, so its survival after the second pop-up proves that the menu was kept.
  QPointer<QAction> const reverb = MenuEntryWithData(menu, m_reverb.GetKey());
  ASSERT_FALSE(reverb.isNull());
  ASSERT_NE(nullptr, MenuEntryWithData(menu, "RemovePlugin"));
  // Building empties a menu: the caption is set again.
  ASSERT_NE(nullptr, TCaptionStyle::MenuCaption(menu));
  EXPECT_EQ(QStringLiteral("Plug-ins"), TCaptionStyle::MenuCaption(menu)->text());
  EXPECT_TRUE(RecentEntries(*menu).isEmpty());

  // Chosen on a track since: the second pop-up lists it without building the menu again; a choice
  // of another context is not the track menu's.
  m_historian.AddPlugin(m_delay.GetKey(), EMontageTrackContext);
  m_historian.AddPlugin(m_reverb.GetKey(), EMontageClipContext);
  EXPECT_EQ(menu, registry.PopupMenu(1, QPoint(7, 8)));
  EXPECT_EQ(QPoint(7, 8), menu->GetDisplayPosition());
  EXPECT_FALSE(reverb.isNull());
  EXPECT_EQ(QStringList({m_delay.GetName()}), RecentEntries(*menu));

  // Each index has its menu and context.
  TMenu* const clips = registry.PopupMenu(0, QPoint());
  ASSERT_NE(nullptr, clips);
  EXPECT_NE(menu, clips);
  EXPECT_FALSE(clips->NeedsRebuild());
  EXPECT_EQ(QStringList({m_reverb.GetName()}), RecentEntries(*clips));
}

TEST(PluginMenuRegistryContexts, TheIndexesAreTheMontageClipTrackAndOutputContexts)
{
  // Callers pass bare indexes to PopupMenu() and GetMenu(), so a changed order here would offer
  // them the menu of another context.
  EXPECT_EQ(EMontageClipContext, TPluginMenuRegistry::ContextOf(0));
  EXPECT_EQ(EMontageTrackContext, TPluginMenuRegistry::ContextOf(1));
  EXPECT_EQ(EMontageOutputContext, TPluginMenuRegistry::ContextOf(2));
}
