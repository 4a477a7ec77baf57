// The slot's "Effects" menu over the plug-in registry: its entries and their states for an empty and
// a used slot, the tree's order, the filter typed onto the menu, the recently used plug-ins after an
// insertion, the rebuild after the organisation changed, and a choice reaching the Master Section.
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "platform/ambrel/TCaptionStyle.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TSilencePlugin.h"
#include "source/AudioEngine/TVarneloLimiter.h"
#include "source/PlugIns/TPluginHistorian.h"
#include "source/vst/ui/PluginMenus.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegExp>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace MasterSection;

namespace
{
// The menu's own entries as "text|data", sub-menus as "[objectName]", without the filter and
// separators.
QStringList MenuEntries(QMenu const& menu, bool visibleOnly = false)
{
  QStringList out;
  for (QAction* action : menu.actions())
  {
    if (action->isSeparator() || qobject_cast<QWidgetAction*>(action) ||
        (visibleOnly && !action->isVisible()))
      continue;
    if (action->menu())
      out << QLatin1Char('[') + action->menu()->objectName() + QLatin1Char(']');
    else if (!action->text().isEmpty())
      out << action->text() + QLatin1Char('|') + QString::fromLatin1(action->data().toByteArray());
  }
  return out;
}

QAction* ByData(QMenu const& menu, QByteArray const& data)
{
  for (QAction* action : menu.actions())
  {
    if (!action->menu() && action->data().toByteArray() == data)
      return action;
  }
  return nullptr;
}

QMenu* Recents(QMenu const& menu)
{
  return menu.findChild<QMenu*>(QStringLiteral("pm_recents"), Qt::FindDirectChildrenOnly);
}

class TPluginMenuTest : public TMasterSectionEditorFixture
{
public:
  void SetUp() override
  {
    TMasterSectionEditorFixture::SetUp();
    g_masterSection = section.get();
    // As the application installs them: the history records and answers the Master Section's keys.
    TMasterSection::SetPluginHistoryRecorder(
        [this](QByteArray const& key, int context)
        { historian.AddPlugin(key, static_cast<EPluginContext>(context)); });
    TMasterSection::SetPluginHistoryReader([this](int context)
                                           { return historian.GetRecentPlugins(context); });
  }

  void TearDown() override
  {
    builder.reset();
    TMasterSection::SetPluginHistoryRecorder(nullptr);
    TMasterSection::SetPluginHistoryReader(nullptr);
    g_masterSection = nullptr;
    TMasterSectionEditorFixture::TearDown();
  }

  // Shows the menu for the slot and, once it is up, types the text and chooses the entry with that
  // data with the Return key.
  void Choose(TMenu& menu, int slot, QString const& typed, QByteArray const& data)
  {
    QTimer::singleShot(0, &menu,
                       [&menu, typed, data]
                       {
                         QTest::keyClicks(&menu, typed);
                         QAction* action = ByData(menu, data);
                         // A shaded or hidden entry cannot be chosen: the menu is closed unchosen.
                         if (!action || !action->isEnabled() || !action->isVisible())
                         {
                           ADD_FAILURE() << data.constData() << " cannot be chosen";
                           menu.close();
                           return;
                         }
                         menu.setActiveAction(action);
                         QTest::keyClick(&menu, Qt::Key_Return);
                       });
    TPluginMenuBuilder::ExecMenu(menu, QPoint(10, 10), slot);
  }

  TPluginHistorian historian{TFileName()};
  std::unique_ptr<TPluginMenuBuilder> builder{new TPluginMenuBuilder};
  QString const leveler = QString::fromLatin1(LevelerPluginRef().GetKey());
  QString const limiter = QString::fromLatin1(LimiterPluginRef().GetKey());
  QString const silence = QString::fromLatin1(SilencePluginRef().GetKey());
};
} // namespace

TEST_F(TPluginMenuTest, AnEmptySlotOffersTheInsertableBuiltInsAndShadesItsCommands)
{
  TPluginMenu* menu = builder->GetMenu(1, nullptr);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(1, menu->kind);
  EXPECT_FALSE(menu->dirty);
  EXPECT_EQ(QStringLiteral("Effects"), menu->title());
  ASSERT_NE(nullptr, TCaptionStyle::MenuCaption(menu));
  EXPECT_EQ(QStringLiteral("Effects"), TCaptionStyle::MenuCaption(menu)->text());
  // The caption heads the menu, above the filter field.
  auto const* head = qobject_cast<QWidgetAction*>(menu->actions().first());
  ASSERT_NE(nullptr, head);
  EXPECT_EQ(TCaptionStyle::MenuCaption(menu), head->defaultWidget());
  // The resampler stays slot 4's; the fixed elements and the test queue's own are no slot plug-ins.
  EXPECT_EQ(QStringList({QStringLiteral("[pm_recents]"), QStringLiteral("Leveler|") + leveler,
                         QStringLiteral("Ravu Ruzuzo|") + limiter, QStringLiteral("Silence|") + silence,
                         QStringLiteral("Remove Plug-in|RemovePlugin"),
                         QStringLiteral("Move Plug-in Down|ShiftPluginsDown"),
                         QStringLiteral("Move Plug-in Up|ShifPluginstUp"),
                         QStringLiteral("Plug-in On|PluginOnOff")}),
            MenuEntries(*menu));
  ASSERT_NE(nullptr, menu->GetFilterField());
  EXPECT_EQ(nullptr, ByData(*menu, "EditPluginFavorites"));
  ASSERT_NE(nullptr, Recents(*menu));
  EXPECT_TRUE(Recents(*menu)->isEmpty());
  EXPECT_FALSE(Recents(*menu)->menuAction()->isEnabled());

  TPluginMenuBuilder::UpdateMenuState(*menu, 0);
  for (char const* data : {"RemovePlugin", "ShiftPluginsDown", "ShifPluginstUp", "PluginOnOff"})
    EXPECT_FALSE(ByData(*menu, data)->isEnabled()) << data;
  EXPECT_FALSE(ByData(*menu, "PluginOnOff")->isChecked());
}

TEST_F(TPluginMenuTest, AUsedSlotsStatesFollowTheModelForTheSlotItIsShownFor)
{
  ASSERT_NE(nullptr, section->InsertPluginByKey(1, LevelerPluginRef().GetKey()));
  TPluginMenu* menu = builder->GetMenu(1, nullptr);
  struct TCase
  {
    int slot;
    bool used;
  };
  // One menu serves every row: its states are those of the slot it is shown for.
  for (TCase const c : {TCase{1, true}, TCase{0, false}, TCase{1, true}})
  {
    TPluginMenuBuilder::UpdateMenuState(*menu, c.slot);
    EXPECT_EQ(c.used, ByData(*menu, "RemovePlugin")->isEnabled()) << c.slot;
    EXPECT_EQ(c.used, ByData(*menu, "PluginOnOff")->isEnabled()) << c.slot;
    EXPECT_EQ(c.used, ByData(*menu, "PluginOnOff")->isChecked()) << c.slot;
    EXPECT_EQ(section->CanShiftDown(c.slot), ByData(*menu, "ShiftPluginsDown")->isEnabled()) << c.slot;
    EXPECT_EQ(section->CanShiftUp(c.slot), ByData(*menu, "ShifPluginstUp")->isEnabled()) << c.slot;
  }
  ASSERT_TRUE(section->CanShiftDown(1) || section->CanShiftUp(1));

  // Switched off, the entry stays enabled but unchecked; choosing it switches the plug-in on again.
  section->SetSlotActive(1, false);
  TPluginMenuBuilder::UpdateMenuState(*menu, 1);
  EXPECT_TRUE(ByData(*menu, "PluginOnOff")->isEnabled());
  EXPECT_FALSE(ByData(*menu, "PluginOnOff")->isChecked());
  Choose(*menu, 1, QString(), "PluginOnOff");
  EXPECT_TRUE(section->IsSlotActive(1));
}

TEST(PluginItem, SortKeysOrderGroupsFirstThenNamesWithPrefixGroupsAndVst3Ahead)
{
  TPluginItem root(nullptr, QString(), TPluginRef(), QIcon(), TPluginItem::ERoot);
  struct TNode
  {
    char const* name;
    int kind;
    int type;
  };
  // Inserted in an order that no rule keeps.
  TNode const nodes[] = {{"beta", 1, TPluginItem::EPlugin},
                         {"alpha", 1, TPluginItem::EPlugin},
                         {"alpha", 7, TPluginItem::EPlugin},
                         {"Alpha", 0, TPluginItem::EPrefixGroup},
                         {"alpha", 5, TPluginItem::EPlugin},
                         {"Special", 0, TPluginItem::ESpecialGroup},
                         {"Category", 0, TPluginItem::ECategoryGroup},
                         {"Vendor", 0, TPluginItem::EVendorGroup},
                         {"Favourites", 0, TPluginItem::EFavourites},
                         {"Recents", 0, TPluginItem::ERecents},
                         {"Aardvark", 1, TPluginItem::EPlugin}};
  for (TNode const& n : nodes)
  {
    TPluginRef const ref = n.kind ? TPluginRef(QString::fromLatin1(n.name), n.kind) : TPluginRef();
    root.children.Append(new TPluginItem(&root, QString::fromLatin1(n.name), ref, QIcon(), n.type));
  }
  TPluginItem::BuildSortKeys(root);
  EXPECT_EQ(QStringLiteral("80Alpha0"), static_cast<TPluginItem*>(root.children[3])->sortKey);
  TPluginItem::SortChildren(root);
  TPluginItem::ClearSortKeys(root);
  QStringList order;
  for (int i = 0; i < root.children.GetCount(); ++i)
  {
    auto const* item = static_cast<TPluginItem const*>(root.children[i]);
    EXPECT_TRUE(item->sortKey.isEmpty());
    order << item->name + QLatin1Char('/') +
                 QString::number(item->type == TPluginItem::EPlugin ? item->ref.GetKind() : -item->type);
  }
  EXPECT_EQ(QStringList({"Recents/-7", "Favourites/-6", "Vendor/-3", "Category/-4", "Special/-2",
                         "Aardvark/1", "Alpha/-5", "alpha/5", "alpha/7", "alpha/1", "beta/1"}),
            order);
  EXPECT_EQ(QStringLiteral("pm_recents"), TPluginItem::GroupKey(TPluginItem::ERecents));
  EXPECT_EQ(QStringLiteral("pm_prefix"), TPluginItem::GroupKey(TPluginItem::EPrefixGroup));
  EXPECT_TRUE(TPluginItem::GroupKey(TPluginItem::EPlugin).isEmpty());
}

TEST_F(TPluginMenuTest, TextTypedOntoTheMenuFiltersThePlugInsAndIsForgottenWhenItCloses)
{
  TPluginMenu* menu = builder->GetMenu(1, nullptr);
  menu->popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::keyClicks(menu, QStringLiteral("LEV"));
  EXPECT_EQ(QStringLiteral("LEV"), menu->GetFilterField()->text());
  // The slot commands stay; the empty recently used sub-menu has nothing that matches.
  EXPECT_EQ(QStringList({QStringLiteral("Leveler|") + leveler, QStringLiteral("Remove Plug-in|RemovePlugin"),
                         QStringLiteral("Move Plug-in Down|ShiftPluginsDown"),
                         QStringLiteral("Move Plug-in Up|ShifPluginstUp"),
                         QStringLiteral("Plug-in On|PluginOnOff")}),
            MenuEntries(*menu, true));
  QTest::keyClicks(menu, QStringLiteral("x"));
  EXPECT_FALSE(ByData(*menu, leveler.toLatin1())->isVisible());
  for (int i = 0; i < 4; ++i)
    QTest::keyClick(menu, Qt::Key_Backspace);
  EXPECT_TRUE(menu->GetFilterField()->text().isEmpty());
  EXPECT_EQ(MenuEntries(*menu), MenuEntries(*menu, true));

  QTest::keyClicks(menu, QStringLiteral("ravu"));
  EXPECT_FALSE(ByData(*menu, leveler.toLatin1())->isVisible());
  menu->hide();
  EXPECT_TRUE(menu->GetFilterField()->text().isEmpty());
  EXPECT_TRUE(ByData(*menu, leveler.toLatin1())->isVisible());
}

TEST_F(TPluginMenuTest, ChoosingLevelerInsertsItIntoTheSlotAndListsItAsRecentlyUsed)
{
  TPluginMenu* menu = builder->GetMenu(1, nullptr);
  Choose(*menu, 0, QStringLiteral("lev"), LevelerPluginRef().GetKey());
  ASSERT_NE(nullptr, section->GetSlotPlugin(0));
  EXPECT_EQ(QStringLiteral("Leveler"), section->GetSlotPlugin(0)->ref.GetName());
  EXPECT_EQ(QList<QByteArray>({LevelerPluginRef().GetKey()}), historian.GetRecentPlugins(1));

  menu = builder->GetMenu(1, nullptr);
  ASSERT_NE(nullptr, Recents(*menu));
  EXPECT_TRUE(Recents(*menu)->menuAction()->isEnabled());
  EXPECT_EQ(QStringList({QStringLiteral("Leveler|") + leveler}), MenuEntries(*Recents(*menu)));
  // The recently used entry inserts as the tree's does; the newest comes first.
  Choose(*menu, 2, QString(), LimiterPluginRef().GetKey());
  EXPECT_EQ(QStringLiteral("Ravu Ruzuzo"), section->GetSlotPlugin(2)->ref.GetName());
  menu = builder->GetMenu(1, nullptr);
  EXPECT_EQ(QStringList({QStringLiteral("Ravu Ruzuzo|") + limiter, QStringLiteral("Leveler|") + leveler}),
            MenuEntries(*Recents(*menu)));

  // The menu's own remove entry empties the slot; nothing happens for a menu shown for no slot.
  TPluginMenuBuilder::UpdateMenuState(*menu, 0);
  Choose(*menu, -1, QString(), "RemovePlugin");
  EXPECT_NE(nullptr, section->GetSlotPlugin(0));
  Choose(*menu, 0, QString(), "RemovePlugin");
  EXPECT_EQ(nullptr, section->GetSlotPlugin(0));
}

TEST_F(TPluginMenuTest, AChangedOrganisationRebuildsTheMenuOnceWhenItIsAskedForAgain)
{
  TPluginMenu* menu = builder->GetMenu(1, nullptr);
  EXPECT_EQ(1, builder->BuildCount());
  EXPECT_EQ(menu, builder->GetMenu(1, nullptr));
  EXPECT_EQ(1, builder->BuildCount());
  builder->_UpdatedPluginOrganization();
  builder->_UpdatedPluginOrganization();
  EXPECT_TRUE(menu->dirty);
  EXPECT_EQ(1, builder->BuildCount());
  EXPECT_EQ(menu, builder->GetMenu(1, nullptr));
  EXPECT_EQ(2, builder->BuildCount());
  EXPECT_FALSE(menu->dirty);
  builder->GetMenu(1, nullptr);
  EXPECT_EQ(2, builder->BuildCount());
  EXPECT_EQ(8, MenuEntries(*menu).size());
  ASSERT_NE(nullptr, TCaptionStyle::MenuCaption(menu));
  EXPECT_EQ(QStringLiteral("Effects"), TCaptionStyle::MenuCaption(menu)->text());
}

TEST_F(TPluginMenuTest, TreeSearchesFindGroupsFilterNamesAndSpotNewPlugins)
{
  // root ─ recents ─ "Old Comp" (known, not new)
  //      ─ vendor "Tolva" ─ category "Dynamics" ─ prefix "Fresh" ─ "Fresh Gate" (new)
  //                                              ─ "Fresh Limiter" (not registered)
  //      ─ "Beta EQ" (known, not new)
  TPluginRef const oldComp = TPluginRef::Create(QStringLiteral("Old Comp"), 7, "oc");
  TPluginRef const freshGate = TPluginRef::Create(QStringLiteral("Fresh Gate"), 5, "fg");
  TPluginRef const freshLimiter = TPluginRef::Create(QStringLiteral("Fresh Limiter"), 7, "fl");
  TPluginRef const betaEq = TPluginRef::Create(QStringLiteral("Beta EQ"), 7, "be");
  // Plug-ins are marked new only once a scan cache existed.
  bool const cacheExisted = g_pluginCacheExisted;
  g_pluginCacheExisted = true;
  for (TPluginRef const* ref : {&oldComp, &freshGate, &betaEq})
    g_audioEngine->RegisterModulePlugin(*ref, QStringLiteral("/plugins/x.so"), QString(), QString(),
                                        QString(), false, ref == &freshGate);
  g_pluginCacheExisted = cacheExisted;

  TPluginItem root(nullptr, QString(), TPluginRef(), QIcon(), TPluginItem::ERoot);
  auto add = [](TPluginItem* parent, char const* name, TPluginRef const& ref, int type)
  {
    auto* node = new TPluginItem(parent, QString::fromLatin1(name), ref, QIcon(), type);
    parent->children.Append(node);
    return node;
  };
  TPluginItem* recents = add(&root, "Recently Used", TPluginRef(), TPluginItem::ERecents);
  TPluginItem* old = add(recents, "Old Comp", oldComp, TPluginItem::EPlugin);
  TPluginItem* vendor = add(&root, "Tolva", TPluginRef(), TPluginItem::EVendorGroup);
  TPluginItem* category = add(vendor, "Dynamics", TPluginRef(), TPluginItem::ECategoryGroup);
  TPluginItem* prefix = add(category, "Fresh", TPluginRef(), TPluginItem::EPrefixGroup);
  TPluginItem* gate = add(prefix, "Gate", freshGate, TPluginItem::EPlugin);
  TPluginItem* limiter = add(prefix, "Limiter", freshLimiter, TPluginItem::EPlugin);
  TPluginItem* beta = add(&root, "Beta EQ", betaEq, TPluginItem::EPlugin);

  struct
  {
    TPluginItem* node;
    int type;
    TPluginItem* found;
  } const groups[] = {
      {&root, TPluginItem::ERoot, &root},
      {&root, TPluginItem::ERecents, recents},
      {&root, TPluginItem::EPrefixGroup, prefix},
      {&root, TPluginItem::ECategoryGroup, category},
      {category, TPluginItem::ECategoryGroup, category},
      {&root, TPluginItem::EFavourites, nullptr},
      // A plug-in node is searched for nothing, not even its own type.
      {gate, TPluginItem::EPlugin, nullptr},
      {gate, TPluginItem::EPrefixGroup, nullptr},
      {nullptr, TPluginItem::ERoot, nullptr},
  };
  for (auto const& c : groups)
    EXPECT_EQ(c.found, TPluginItem::FindGroup(c.node, c.type))
        << (c.node ? c.node->name.toStdString() : "null") << " " << c.type;

  struct
  {
    TPluginItem const* node;
    char const* pattern;
    bool matches;
  } const filters[] = {
      // The reference's name counts, not the shortened name shown.
      {gate, "Fresh", true},   {gate, "^Gate", false},   {limiter, "lim", false},
      {beta, "EQ$", true},     {prefix, "Gate", true},   {prefix, "Comp", false},
      {recents, "Comp", true}, {recents, "Beta", false}, {vendor, "Tolva", false},
  };
  for (auto const& c : filters)
    EXPECT_EQ(c.matches, TPluginItem::MatchesFilter(*c.node, QRegExp(QString::fromLatin1(c.pattern))))
        << c.node->name.toStdString() << " " << c.pattern;
  EXPECT_TRUE(TPluginItem::MatchesFilter(*limiter, QRegExp(QStringLiteral("lim"), Qt::CaseInsensitive)));

  struct
  {
    TPluginItem const* node;
    bool contains;
  } const news[] = {{gate, true},   {limiter, false}, {old, false},    {beta, false},
                    {prefix, true}, {vendor, true},   {recents, false}};
  for (auto const& c : news)
    EXPECT_EQ(c.contains, TPluginItem::ContainsNewPlugin(*c.node)) << c.node->name.toStdString();
  TPluginItem::SetClearNewPlugins(true);
  for (auto const& c : news)
    EXPECT_FALSE(TPluginItem::ContainsNewPlugin(*c.node)) << c.node->name.toStdString();
  TPluginItem::SetClearNewPlugins(false);

  EXPECT_EQ(-1, TPluginItem::IndexInParent(root));
  EXPECT_EQ(0, TPluginItem::IndexInParent(*recents));
  EXPECT_EQ(2, TPluginItem::IndexInParent(*beta));
  EXPECT_EQ(1, TPluginItem::IndexInParent(*limiter));
  // Made with a parent but never inserted.
  TPluginItem stray(prefix, QStringLiteral("Stray"), TPluginRef(), QIcon(), TPluginItem::EPlugin);
  EXPECT_EQ(-1, TPluginItem::IndexInParent(stray));
}
