// The slot's "Effects" menu over the plug-in registry: its entries and their states for an empty and
// a used slot, the tree's order, the filter typed onto the menu, the recently used plug-ins after an
// insertion, the rebuild after the organisation changed, and a choice reaching the Master Section.
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TSilencePlugin.h"
#include "source/AudioEngine/TVarneloLimiter.h"
#include "source/PlugIns/TPluginHistorian.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/ui/PluginMenus.h"
#include "tests/support/MenuEntries.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegExp>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <ostream>

using test_support::MenuEntryWithData;

using namespace MasterSection;

// Readable failures of the menu's texts.
inline void PrintTo(QString const& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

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

// The whole menu, one line an entry: "-" a separator, "[objectName] title" a sub-menu followed by
// its entries indented by two blanks, "text|data" a plug-in or command; the filter and the caption
// left out.
QStringList Lines(QMenu const& menu, bool visibleOnly = false, QString const& indent = QString())
{
  QStringList out;
  for (QAction* action : menu.actions())
  {
    if (qobject_cast<QWidgetAction*>(action) || (visibleOnly && !action->isVisible()))
      continue;
    if (action->isSeparator())
      out << indent + QLatin1Char('-');
    else if (QMenu* sub = action->menu())
      out << indent + QLatin1Char('[') + sub->objectName() + QLatin1String("] ") + sub->title()
          << Lines(*sub, visibleOnly, indent + QLatin1String("  "));
    else
      out << indent + action->text() + QLatin1Char('|') + QString::fromLatin1(action->data().toByteArray());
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
  // data with the keys: Right opens each sub-menu on the way, Return chooses.
  void Choose(TMenu& menu, int slot, QString const& typed, QByteArray const& data)
  {
    QTimer::singleShot(0, &menu,
                       [&menu, typed, data]
                       {
                         QTest::keyClicks(&menu, typed);
                         QList<QMenu*> chain;
                         QAction* action = MenuEntryWithData(&menu, data, nullptr, &chain);
                         // A shaded or hidden entry cannot be chosen: the menu is closed unchosen.
                         if (!action || !action->isEnabled() || !action->isVisible())
                         {
                           ADD_FAILURE() << data.constData() << " cannot be chosen";
                           menu.close();
                           return;
                         }
                         for (int i = 0; i + 1 < chain.size(); ++i)
                         {
                           chain[i]->setActiveAction(chain[i + 1]->menuAction());
                           QTest::keyClick(chain[i], Qt::Key_Right);
                           if (!chain[i + 1]->isVisible())
                           {
                             ADD_FAILURE() << chain[i + 1]->title().toStdString() << " did not open";
                             menu.close();
                             return;
                           }
                         }
                         chain.last()->setActiveAction(action);
                         QTest::keyClick(chain.last(), Qt::Key_Return);
                       });
    TPluginMenuBuilder::ExecMenu(menu, QPoint(10, 10), slot);
  }

  TPluginHistorian historian{TFileName()};
  std::unique_ptr<TPluginMenuBuilder> builder{new TPluginMenuBuilder};
  QString const leveler = QString::fromLatin1(LevelerPluginRef().GetKey());
  QString const limiter = QString::fromLatin1(LimiterPluginRef().GetKey());
  QString const silence = QString::fromLatin1(SilencePluginRef().GetKey());
  // The built-in VST3 set's.
  QString const gain = QStringLiteral("{31404007-0A51-4E61-8B32-F27748E7944A}");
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
  // The slot commands, then the tree: the built-ins by their vendor, too few to keep their category
  // folders, Silence in its group. The resampler stays slot 4's; the fixed elements and the test
  // queue's own are no slot plug-ins.
  EXPECT_EQ(
      QStringList({QStringLiteral("Remove Plug-in|RemovePlugin"),
                   QStringLiteral("Shift All Plug-ins Down|ShiftPluginsDown"),
                   QStringLiteral("Shift All Plug-ins Up|ShifPluginstUp"), QStringLiteral("-"),
                   QStringLiteral("Active|PluginOnOff"), QStringLiteral("-"),
                   QStringLiteral("[pm_recents] Recently Used"), QStringLiteral("-"),
                   QStringLiteral("[pm_vendor] Tolvarine"), QStringLiteral("  Mastering: Leveler|") + leveler,
                   QStringLiteral("  Mastering: Ravu Ruzuzo|") + limiter,
                   QStringLiteral("  Tools: Gain|") + gain, QStringLiteral("-"),
                   QStringLiteral("[pm_specialGroup] Special"), QStringLiteral("  Silence|") + silence}),
      Lines(*menu));
  ASSERT_NE(nullptr, menu->findChild<QLineEdit*>(QStringLiteral("_ambrel_filter")));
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

// The menus' own icons: the picture filled with a colour of the style, made once.
TEST(PluginMenuIcons, AreTheirPicturesInTheStylesColours)
{
  struct TCase
  {
    QIcon (*icon)();
    EStyleColor colour;
  } const cases[] = {{&GetVst3PluginIcon, EStyleAccent}, {&GetRecentPluginsIcon, EStyleHighlight}};
  for (TCase const& c : cases)
  {
    QIcon const icon = c.icon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.cacheKey(), c.icon().cacheKey()) << "one icon for every entry";
    QImage const image = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb const colour = GetModernStyleData().Color(c.colour).rgb();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 255)
        {
          ++opaque;
          EXPECT_EQ(colour & 0xFFFFFFu, image.pixel(x, y) & 0xFFFFFFu) << x << "," << y;
        }
    EXPECT_GT(opaque, 0);
  }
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
  SortPluginMenuTree(root);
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
  EXPECT_EQ(QStringLiteral("LEV"), menu->findChild<QLineEdit*>(QStringLiteral("_ambrel_filter"))->text());
  // The slot commands and the recently used folder stay; of the other folders only what matches.
  EXPECT_EQ(QStringList({QStringLiteral("Remove Plug-in|RemovePlugin"),
                         QStringLiteral("Shift All Plug-ins Down|ShiftPluginsDown"),
                         QStringLiteral("Shift All Plug-ins Up|ShifPluginstUp"),
                         QStringLiteral("Active|PluginOnOff"), QStringLiteral("[pm_recents]"),
                         QStringLiteral("[pm_vendor]")}),
            MenuEntries(*menu, true));
  QList<QMenu*> chain;
  QAction* const levelerEntry = MenuEntryWithData(menu, leveler.toLatin1(), nullptr, &chain);
  ASSERT_NE(nullptr, levelerEntry);
  EXPECT_TRUE(levelerEntry->isVisible());
  EXPECT_FALSE(MenuEntryWithData(menu, limiter.toLatin1(), nullptr, &chain)->isVisible());
  QTest::keyClicks(menu, QStringLiteral("x"));
  EXPECT_FALSE(levelerEntry->isVisible());
  for (int i = 0; i < 4; ++i)
    QTest::keyClick(menu, Qt::Key_Backspace);
  EXPECT_TRUE(menu->findChild<QLineEdit*>(QStringLiteral("_ambrel_filter"))->text().isEmpty());
  EXPECT_EQ(Lines(*menu), Lines(*menu, true));

  QTest::keyClicks(menu, QStringLiteral("ravu"));
  EXPECT_FALSE(levelerEntry->isVisible());
  menu->hide();
  EXPECT_TRUE(menu->findChild<QLineEdit*>(QStringLiteral("_ambrel_filter"))->text().isEmpty());
  EXPECT_TRUE(levelerEntry->isVisible());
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
  // A build empties the menu: the entries of the one before go.
  QPointer<QAction> const firstBuild = menu->actions().value(0);
  ASSERT_FALSE(firstBuild.isNull());
  EXPECT_EQ(menu, builder->GetMenu(1, nullptr));
  EXPECT_FALSE(firstBuild.isNull());
  builder->_UpdatedPluginOrganization();
  builder->_UpdatedPluginOrganization();
  EXPECT_TRUE(menu->dirty);
  EXPECT_FALSE(firstBuild.isNull());
  EXPECT_EQ(menu, builder->GetMenu(1, nullptr));
  EXPECT_TRUE(firstBuild.isNull());
  EXPECT_FALSE(menu->dirty);
  QPointer<QAction> const rebuilt = menu->actions().value(0);
  builder->GetMenu(1, nullptr);
  EXPECT_FALSE(rebuilt.isNull());
  EXPECT_EQ(7, MenuEntries(*menu).size());
  // The rebuilt menu's own folder takes the recently used entries, not one of the first build.
  ASSERT_NE(nullptr, section->InsertPluginByKey(0, LevelerPluginRef().GetKey()));
  builder->_UpdatedPluginOrganization();
  menu = builder->GetMenu(1, nullptr);
  QMenu* shown = nullptr;
  for (QAction* action : menu->actions())
  {
    if (action->menu() && action->menu()->objectName() == QLatin1String("pm_recents"))
      shown = action->menu();
  }
  ASSERT_NE(nullptr, shown);
  EXPECT_EQ(QStringList({QStringLiteral("Leveler|") + leveler}), MenuEntries(*shown));
  EXPECT_EQ(1, menu->findChildren<QMenu*>(QStringLiteral("pm_recents")).size());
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
    g_audioEngine->RegisterVstPlugin(*ref, QStringLiteral("/plugins/x.so"), QString(), QString(), QString(),
                                     false, ref == &freshGate);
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
  g_clearNewPlugins = true;
  for (auto const& c : news)
    EXPECT_FALSE(TPluginItem::ContainsNewPlugin(*c.node)) << c.node->name.toStdString();
  g_clearNewPlugins = false;
}

// The recently used folder over the application's history: the context's list or the global one,
// at most recentCount entries, keys the registry lost or the context refuses passed over.
TEST_F(TPluginMenuTest, TheRecentlyUsedFolderShowsTheUsableKeysOfTheHistoryUpToRecentCount)
{
  TPluginMenuOptions const saved = g_pluginMenuOptions;
  QHash<QByteArray, TPluginUserSettings> const savedUsers = g_pluginUserSettings;
  // 30 keys: every fifth one is not installed, every fifth from the second one is
  // switched off for the Master Section.
  QList<QByteArray> keys;
  QStringList usable;
  for (int i = 0; i < 30; ++i)
  {
    TPluginRef const ref = TPluginRef::Create(QStringLiteral("History %1").arg(i, 2, 10, QLatin1Char('0')), 7,
                                              QByteArray::number(9000 + i));
    keys << ref.GetKey();
    if (i % 5 == 0)
      continue;
    g_audioEngine->RegisterVstPlugin(ref, QStringLiteral("/plugins/history.so"), QStringLiteral("Hist"),
                                     QString(), QString(), false, false);
    if (i % 5 == 1)
    {
      TPluginUserSettings off;
      off.active = false;
      g_pluginUserSettings.insert(ref.GetKey(), off);
      continue;
    }
    usable << ref.GetName() + QLatin1Char('|') + QString::fromLatin1(ref.GetKey());
  }
  ASSERT_EQ(18, usable.size());
  // Added oldest first: key 0 is the newest.
  for (int i = keys.size() - 1; i >= 0; --i)
    historian.AddPlugin(keys[i], EMasterSectionContext);
  // The global list has one more, newer key of another context.
  historian.AddPlugin(LevelerPluginRef().GetKey(), EPostMasterContext);

  struct TCase
  {
    char const* name;
    int recentCount;
    bool perContext;
    QStringList expected;
  };
  TCase const cases[] = {
      {"20 of 30 keys, 12 of them unusable", 20, true, usable},
      {"the first 10 usable ones", 10, true, usable.mid(0, 10)},
      {"none", 0, true, {}},
      {"the global list", 5, false, QStringList({QStringLiteral("Leveler|") + leveler}) + usable.mid(0, 4)},
  };
  TPluginMenu* menu = builder->GetMenu(1, nullptr);
  for (TCase const& c : cases)
  {
    g_pluginMenuOptions.recentCount = c.recentCount;
    g_pluginMenuOptions.recentPerContext = c.perContext;
    FillRecentMenu(*menu, EMasterSectionContext, g_pluginMenuOptions);
    EXPECT_EQ(c.expected, MenuEntries(*Recents(*menu))) << c.name;
    EXPECT_EQ(!c.expected.isEmpty(), Recents(*menu)->menuAction()->isEnabled()) << c.name;
  }
  // Switched on again: 24 usable keys of 30, of which the first 20 show.
  for (int i = 1; i < 30; i += 5)
    g_pluginUserSettings.remove(keys[i]);
  g_pluginMenuOptions.recentCount = 20;
  g_pluginMenuOptions.recentPerContext = true;
  FillRecentMenu(*menu, EMasterSectionContext, g_pluginMenuOptions);
  QStringList const shown = MenuEntries(*Recents(*menu));
  ASSERT_EQ(20, shown.size());
  EXPECT_TRUE(shown.first().endsWith(QString::fromLatin1(keys[1])));
  EXPECT_TRUE(shown.last().endsWith(QString::fromLatin1(keys[24])));

  // Without the recently used folder nothing is filled.
  g_pluginMenuOptions.useRecentMenu = false;
  Recents(*menu)->clear();
  FillRecentMenu(*menu, EMasterSectionContext, g_pluginMenuOptions);
  EXPECT_TRUE(Recents(*menu)->isEmpty());
  g_pluginMenuOptions = saved;
  g_pluginUserSettings = savedUsers;
}
