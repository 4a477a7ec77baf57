// The plug-in menu's organisation over a scripted registry: the folders from groups, vendors and
// nested categories as each sort mode orders them, one folder for names equal but for case, no
// vendor for DirectX, small folders compressed, prefix folders, the user's categories, the
// recently used and favourites folders first, the fixed entries of each context, the tree copy,
// the same menu whatever the registry's order, and the marks of new plug-ins.
#include "source/vst/ui/PluginMenus.h"

#include "source/AudioEngine/TPluginRegistry.h"
#include "source/PlugIns/PluginUserSettings.h"

#include <QFont>
#include <QLineEdit>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

// Lets a failed comparison show readable text. It has to stay in the global namespace, where
// QString is declared, because GoogleTest finds it through the type of its argument and would miss
// it in the unnamed namespace below.
inline void PrintTo(QString const& text, std::ostream* out)
{
  *out << '"' << text.toStdString() << '"';
}

namespace
{
// Builds a registry entry whose key comes from its name alone: "P" becomes the id "50". Two
// entries with the same name and kind therefore share one key, and a test that needs them apart
// has to replace ref. The kinds used are 4 for DirectX, 5 for VST3 and 7 for VST2.
TPluginInfo Entry(char const* name, int kind, char const* vendor, char const* category,
                  char const* group = "")
{
  TPluginInfo info;
  info.ref = TPluginRef::Create(QString::fromUtf8(name), kind, QByteArray(name).toHex());
  info.modulePath = QStringLiteral("/usr/lib/vst/%1.so").arg(QString::fromUtf8(name));
  info.vendor = QString::fromUtf8(vendor);
  info.category = QString::fromUtf8(category);
  info.group = QString::fromUtf8(group);
  return info;
}

// The tree copy, one line an item: "[kind] name" a folder followed by its items indented by two
// blanks, the name alone a plug-in.
QStringList TreeLines(TPluginItem const& item, QString const& indent = QString())
{
  QStringList out;
  for (int i = 0; i < item.children.GetCount(); ++i)
  {
    auto const& child = *static_cast<TPluginItem const*>(item.children[i]);
    // The expected trees use the folder type's number: 2 is a group, 3 a vendor, 4 a category, 5 a
    // common prefix and 7 the recently used. An empty folder still gives its own line.
    if (TPluginItem::IsGroup(child.type))
      out << indent + QStringLiteral("[%1] ").arg(child.type) + child.name
          << TreeLines(child, indent + QLatin1String("  "));
    else
      out << indent + child.name;
  }
  return out;
}

// The menu, one line an entry: "-" a separator, "[objectName] title" a sub-menu and its entries
// indented, "text" a plug-in or command ("*text" when bold); the filter left out.
QStringList MenuLines(QMenu const& menu, QString const& indent = QString())
{
  QStringList out;
  for (QAction* action : menu.actions())
  {
    // The filter is the only widget entry expected here; it has no text to compare, so its
    // presence is checked separately.
    if (qobject_cast<QWidgetAction*>(action))
      continue;
    // For a sub-menu the font is that of the entry that opens it, so a marked folder shows as
    // "*[pm_vendor] V".
    QString const bold = action->font().bold() ? QStringLiteral("*") : QString();
    if (action->isSeparator())
      out << indent + QLatin1Char('-');
    else if (QMenu* sub = action->menu())
      out << indent + bold + QLatin1Char('[') + sub->objectName() + QLatin1String("] ") + sub->title()
          << MenuLines(*sub, indent + QLatin1String("  "));
    else
      out << indent + bold + action->text();
  }
  return out;
}

// No folding unless a case asks for it: every case sees its own rule alone.
TPluginMenuOptions PlainOptions(int sortMode)
{
  // Sort mode 0 gives folders by category, 1 category then vendor, 2 vendor, 3 vendor then
  // category, and other numbers such as 7 give none. The thresholds keep their defaults, on which
  // the folding cases rely.
  TPluginMenuOptions options;
  options.sortMode = sortMode;
  options.compressHierarchy = false;
  options.mergeSingleSubMenus = false;
  options.prefixSubMenus = false;
  options.useRecentMenu = false;
  return options;
}

// The user's settings and the flag that clears the marks are global, so the fixture saves the
// settings before a test and restores both afterwards, also when an ASSERT ends the test early.
class PluginMenuTree : public ::testing::Test
{
protected:
  void SetUp() override { m_settings = g_pluginUserSettings; }
  void TearDown() override
  {
    g_pluginUserSettings = m_settings;
    g_clearNewPlugins = false;
  }

  static QStringList Tree(QList<TPluginInfo> const& entries, TPluginMenuOptions const& options)
  {
    // BuildPluginMenu takes a menu and a tree as targets; the null menu leaves just the tree to be
    // filled. The root itself gives no line.
    TPluginItem tree(nullptr, QString(), TPluginRef(), QIcon(), TPluginItem::ERoot);
    BuildPluginMenu({nullptr, &tree}, EAnyContext, options, entries);
    return TreeLines(tree);
  }

private:
  QHash<QByteArray, TPluginUserSettings> m_settings;
};
} // namespace

TEST_F(PluginMenuTree, FoldersFollowTheSortModeAndTheFoldingRules)
{
  // Asked for at run time, because one case needs a vendor with exactly this text, whatever it is.
  QString const otherVendor = DefaultVendorText();
  struct TCase
  {
    // One set of options and registry entries with the tree expected from them. The user's
    // categories are given by plug-in name for easier reading and turned into keys in the loop
    // below.
    char const* name;
    TPluginMenuOptions options;
    QList<TPluginInfo> entries;
    // Plug-in name to the user's categories.
    QHash<QString, QString> userCategories;
    QStringList expected;
  };
  // Works on its own copy of the options. The category map is rebuilt after the change, so that
  // new category lists take effect; for the other options this changes nothing.
  auto with = [](TPluginMenuOptions options, std::function<void(TPluginMenuOptions&)> change)
  {
    change(options);
    options.RebuildCategoryMap();
    return options;
  };
  // Given out of alphabetical order, with Tolva before Ruvo, so a tree that merely kept the
  // registry's order would fail.
  QList<TPluginInfo> const sorted = {Entry("Echo", 7, "Tolva", "Delay|Tape"),
                                     Entry("Slap", 7, "Tolva", "Delay"), Entry("Hall", 7, "Ruvo", "Reverb")};
  // An empty part of a category is dropped: "Mine||Best" gives Mine and then Best. Prefix folders
  // need two plug-ins that qualify: with "Acme X" too short, "Acme Comp" is alone and stays
  // outside. Compressing puts the names of the folders it removes in front, so b1 from "B|Deep"
  // becomes "B: Deep: b1".
  TCase const cases[] = {
      {"by category: 'Delay|Tape' nests Tape in Delay",
       PlainOptions(0),
       sorted,
       {},
       {"[4] Delay", "  [4] Tape", "    Echo", "  Slap", "[4] Reverb", "  Hall"}},
      {"category then vendor",
       PlainOptions(1),
       sorted,
       {},
       {"[4] Delay", "  [3] Tolva", "    Slap", "  [4] Tape", "    [3] Tolva", "      Echo", "[4] Reverb",
        "  [3] Ruvo", "    Hall"}},
      {"by vendor", PlainOptions(2), sorted, {}, {"[3] Ruvo", "  Hall", "[3] Tolva", "  Echo", "  Slap"}},
      {"vendor then category",
       PlainOptions(3),
       sorted,
       {},
       {"[3] Ruvo", "  [4] Reverb", "    Hall", "[3] Tolva", "  [4] Delay", "    [4] Tape", "      Echo",
        "    Slap"}},
      {"another sort mode puts every plug-in at the top",
       PlainOptions(7),
       sorted,
       {},
       {"Echo", "Hall", "Slap"}},
      {"a group is a folder of its own, not extended",
       PlainOptions(3),
       {Entry("Old", 7, "Tolva", "Delay", "Legacy"), Entry("Slap", 7, "Tolva", "Delay")},
       {},
       {"[3] Tolva", "  [4] Delay", "    Slap", "[2] Legacy", "  Old"}},
      {"a vendor and a category equal but for case are one folder",
       PlainOptions(3),
       {Entry("Tape", 7, "Acme", "Tools"), Entry("Wah", 4, "Other", "ACME")},
       {},
       {"[3] Acme", "  [4] Tools", "    Tape", "  Wah"}},
      {"DirectX plug-ins get no vendor folder",
       PlainOptions(2),
       {Entry("Dx", 4, "Dx Co", "Fx"), Entry("Vst", 7, "Dx Co", "Fx")},
       {},
       {"[3] Dx Co", "  Vst", "Dx"}},
      {"the category map renames a whole text and its parts",
       with(PlainOptions(0),
            [](TPluginMenuOptions& o)
            {
              // The two lists belong together by position. "Old" matches as a whole text and
              // becomes "New|Sub", which is then nested like any category. "Dyn|Gate" has no match
              // as a whole, so its parts are looked up: Dyn becomes Dynamics and Gate stays.
              o.categoriesFrom = QStringList({"Old", "Dyn"});
              o.categoriesTo = QStringList({"New|Sub", "Dynamics"});
            }),
       {Entry("A", 7, "V", "Old"), Entry("B", 7, "V", "Dyn|Gate")},
       {},
       {"[4] Dynamics", "  [4] Gate", "    B", "[4] New", "  [4] Sub", "    A"}},
      {"the user's categories replace the registry's, group or not",
       PlainOptions(0),
       {Entry("A", 7, "V", "Dyn"), Entry("B", 7, "V", "Dyn", "Legacy")},
       {{"A", "Mine||Best"}, {"B", "Mine"}},
       {"[4] Mine", "  [4] Best", "    A", "[2] Legacy", "  [4] Mine", "    B"}},
      {"compressThreshold 25: ten plug-ins in A and B show directly",
       with(PlainOptions(3), [](TPluginMenuOptions& o) { o.compressHierarchy = true; }),
       {Entry("a1", 7, "V", "A"), Entry("a2", 7, "V", "A"), Entry("a3", 7, "V", "A"),
        Entry("a4", 7, "V", "A"), Entry("a5", 7, "V", "A"), Entry("b1", 7, "V", "B|Deep"),
        Entry("b2", 7, "V", "B|Deep"), Entry("b3", 7, "V", "B"), Entry("b4", 7, "V", "B"),
        Entry("b5", 7, "V", "B")},
       {},
       {"[3] V", "  A: a1", "  A: a2", "  A: a3", "  A: a4", "  A: a5", "  B: b3", "  B: b4", "  B: b5",
        "  B: Deep: b1", "  B: Deep: b2"}},
      {"compressThreshold 3 keeps the sub-folders of a folder of three",
       with(PlainOptions(3),
            [](TPluginMenuOptions& o)
            {
              // Vendor V holds exactly three plug-ins, two in A and one in B. A count equal to the
              // threshold is not compressed, whereas the ten plug-ins of the case before lie below
              // 25 and are.
              o.compressHierarchy = true;
              o.compressThreshold = 3;
            }),
       {Entry("a1", 7, "V", "A"), Entry("a2", 7, "V", "A"), Entry("b1", 7, "V", "B")},
       {},
       {"[3] V", "  [4] A", "    a1", "    a2", "  [4] B", "    b1"}},
      {"a sub-folder named as the default vendor gives no prefix",
       with(PlainOptions(1), [](TPluginMenuOptions& o) { o.compressHierarchy = true; }),
       {Entry("c1", 7, otherVendor.toUtf8().constData(), "Dyn"),
        Entry("c2", 7, otherVendor.toUtf8().constData(), "Dyn")},
       {},
       {"[4] Dyn", "  c1", "  c2"}},
      {"a folder's only sub-folder is lifted into it",
       with(PlainOptions(3), [](TPluginMenuOptions& o) { o.mergeSingleSubMenus = true; }),
       {Entry("x", 7, "V", "Dyn"), Entry("y", 7, "W", "Eq")},
       {},
       {"[3] V", "  Dyn: x", "[3] W", "  Eq: y"}},
      {"prefixThreshold 2: 'Acme Comp' and 'Acme Gate' go into 'Acme'",
       with(PlainOptions(7), [](TPluginMenuOptions& o) { o.prefixSubMenus = true; }),
       {Entry("Acme Comp", 7, "V", ""), Entry("Acme Gate", 7, "V", ""), Entry("Zeta Verb", 7, "V", "")},
       {},
       {"[5] Acme", "  Comp", "  Gate", "Zeta Verb"}},
      {"no prefix folder when every child would go into it",
       with(PlainOptions(7), [](TPluginMenuOptions& o) { o.prefixSubMenus = true; }),
       {Entry("Acme Comp", 7, "V", ""), Entry("Acme Gate", 7, "V", "")},
       {},
       {"Acme Comp", "Acme Gate"}},
      {"'Acme X' is only two characters longer than its prefix",
       with(PlainOptions(7), [](TPluginMenuOptions& o) { o.prefixSubMenus = true; }),
       {Entry("Acme Comp", 7, "V", ""), Entry("Acme X", 7, "V", ""), Entry("Zeta Verb", 7, "V", "")},
       {},
       {"Acme Comp", "Acme X", "Zeta Verb"}},
      {"a plug-in with the user's categories stays out of a prefix folder",
       with(PlainOptions(7), [](TPluginMenuOptions& o) { o.prefixSubMenus = true; }),
       {Entry("Acme Comp", 7, "V", ""), Entry("Acme Gate", 7, "V", ""), Entry("Acme Limit", 7, "V", ""),
        Entry("Zeta Verb", 7, "V", "")},
       {{"Acme Gate", "Mine"}},
       {"Acme Gate", "[5] Acme", "  Comp", "  Limit", "Zeta Verb"}},
      {"a prefix up to a colon",
       with(PlainOptions(7), [](TPluginMenuOptions& o) { o.prefixSubMenus = true; }),
       {Entry("Lsp: Comp Mono", 7, "V", ""), Entry("Lsp: Gate Mono", 7, "V", ""), Entry("Other", 7, "V", "")},
       {},
       {"[5] Lsp", "  Comp Mono", "  Gate Mono", "Other"}},
  };
  for (TCase const& c : cases)
  {
    for (auto it = c.userCategories.cbegin(); it != c.userCategories.cend(); ++it)
    {
      TPluginUserSettings record;
      record.categories = it.value();
      for (TPluginInfo const& e : c.entries)
      {
        // The settings are stored by plug-in key, so the name from the table is matched against
        // the entries first. A name that no entry has would be ignored without a failure.
        if (e.ref.GetName() == it.key())
          g_pluginUserSettings.insert(e.ref.GetKey(), record);
      }
    }
    EXPECT_EQ(c.expected, Tree(c.entries, c.options)) << c.name;
    // Keys come from names, so a record left here would also apply to a later case that uses the
    // same plug-in name.
    g_pluginUserSettings.clear();
  }
}

TEST_F(PluginMenuTree, EachContextHasItsFixedEntriesAboveTheTree)
{
  struct TCase
  {
    EPluginContext context;
    QStringList expected;
  };
  // The part below the fixed entries is the same in each context: the recently used folder, which
  // is empty here, a separator and the vendor's folder.
  QStringList const below = {"[pm_recents] Recently Used", "-", "[pm_vendor] V", "  P"};
  TCase const cases[] = {
      {EMasterSectionContext, QStringList({"Remove Plug-in", "Shift All Plug-ins Down",
                                           "Shift All Plug-ins Up", "-", "Active", "-"}) +
                                  below},
      {EPostMasterContext, QStringList({"Remove Plug-in", "Internal Dithering", "-", "Active", "-"}) + below},
      {EPlaybackProcessingContext, QStringList({"Remove Plug-in", "-", "Active", "-"}) + below},
      {EMontageClipContext, QStringList({"Remove Plug-in", "-"}) + below},
      {EMontageTrackContext, QStringList({"Remove Plug-in", "-"}) + below},
      {EMontageOutputContext, QStringList({"Remove Plug-in", "-"}) + below},
      {EBatchContext, QStringList({"Remove Plug-in", "-"}) + below},
  };
  TPluginMenuOptions options = PlainOptions(2);
  options.useRecentMenu = true;
  TPluginUserSettings everywhere;
  // The plug-in is marked for the post-master and playback processing contexts too, since the
  // cases expect it in their menus as well.
  everywhere.postMaster = true;
  everywhere.playbackProcessing = true;
  TPluginInfo const p = Entry("P", 7, "V", "Fx");
  g_pluginUserSettings.insert(p.ref.GetKey(), everywhere);
  for (TCase const& c : cases)
  {
    TMenu menu(1, nullptr);
    // Must be gone after the build, which starts from an empty menu; the expected lines do not
    // contain it.
    menu.AddAction(QStringLiteral("left over"));
    BuildPluginMenu({&menu, nullptr}, c.context, options, QList<TPluginInfo>({p}));
    EXPECT_EQ(c.expected, MenuLines(menu)) << c.context;
    // MenuLines() leaves the filter out, so it is looked up by its object name.
    ASSERT_NE(nullptr, menu.findChild<QLineEdit*>(QStringLiteral("_ambrel_filter"))) << c.context;
    // Found by its data and not by its text. It stays null in the montage and batch contexts,
    // which have no such entry.
    QAction* active = nullptr;
    for (QAction* action : menu.actions())
    {
      if (action->data().toByteArray() == "PluginOnOff")
        active = action;
    }
    // This relies on the order of the enumeration: the master section, post-master and playback
    // processing contexts come no later than EPlaybackProcessingContext, the others after it. For
    // those others the entry has to be absent or not checkable.
    EXPECT_EQ(c.context <= EPlaybackProcessingContext, active && active->isCheckable()) << c.context;
  }

  // The tree target takes the tree alone.
  TPluginItem tree(nullptr, QString(), TPluginRef(), QIcon(), TPluginItem::ERoot);
  // No fixed entries, separators or filter go into a tree; the recently used folder does, as a
  // folder of type 7.
  BuildPluginMenu({nullptr, &tree}, EAnyContext, options, QList<TPluginInfo>({p}));
  EXPECT_EQ(QStringList({"[7] Recently Used", "[3] V", "  P"}), TreeLines(tree));
}

TEST_F(PluginMenuTree, RecentlyUsedAndFavouritesComeFirstAndASeparatorFollowsThem)
{
  TPluginMenuOptions options = PlainOptions(2);
  options.useRecentMenu = true;
  // The vendors are chosen so that Aaron comes before Zed. The favourite appears twice in the
  // menu, in the favourites folder and under its vendor, while the plug-in with a group leaves its
  // vendor's folder for one after a separator.
  QList<TPluginInfo> const entries = {Entry("Alpha", 7, "Aaron", ""), Entry("Fav", 5, "Zed", ""),
                                      Entry("Grouped", 7, "Zed", "", "Legacy")};
  TPluginUserSettings favourite;
  favourite.favourite = true;
  g_pluginUserSettings.insert(entries[1].ref.GetKey(), favourite);
  TMenu menu(1, nullptr);
  BuildPluginMenu({&menu, nullptr}, EMontageClipContext, options, entries);
  EXPECT_EQ(QStringList({"Remove Plug-in", "-", "[pm_recents] Recently Used", "[pm_favourites] Favourites",
                         "  Fav", "-", "[pm_vendor] Aaron", "  Alpha", "[pm_vendor] Zed", "  Fav", "-",
                         "[pm_specialGroup] Legacy", "  Grouped"}),
            MenuLines(menu));
  QList<QMenu*> const subs = menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  // Gives null when no direct sub-menu has that name, so the results are asserted before they are
  // used. For a name shared by several sub-menus it gives the first.
  auto find = [&subs](char const* name)
  {
    auto it = std::find_if(subs.begin(), subs.end(),
                           [name](QMenu* m) { return m->objectName() == QLatin1String(name); });
    return it == subs.end() ? nullptr : *it;
  };
  ASSERT_NE(nullptr, find("pm_recents"));
  ASSERT_NE(nullptr, find("pm_favourites"));
  // The data of the recently used folder differs from its object name, pm_recents, while the
  // favourites folder uses one text for both. Code that looks for the folder has to know which of
  // the two it compares.
  EXPECT_EQ(QByteArray("pm_recentPlugins"), find("pm_recents")->menuAction()->data().toByteArray());
  EXPECT_EQ(QByteArray("pm_favourites"), find("pm_favourites")->menuAction()->data().toByteArray());
  // Shaded until the history fills it; the user's folders stay while the menu is filtered.
  EXPECT_FALSE(find("pm_recents")->menuAction()->isEnabled());
  EXPECT_TRUE(find("pm_recents")->menuAction()->property("_ambrel_noFilter").toBool());
  EXPECT_FALSE(find("pm_recents")->icon().isNull());
  // The VST3 plug-in has the VST3 icon, the VST2 one none.
  QAction* fav = find("pm_favourites")->actions().value(0);
  ASSERT_NE(nullptr, fav);
  EXPECT_FALSE(fav->icon().isNull());
  EXPECT_EQ(entries[1].ref.GetKey(), fav->data().toByteArray());
  // Both vendor folders are named pm_vendor, so Aaron's is taken by position: it is the sub-menu
  // created right after the favourites.
  QMenu* aaron = subs.value(subs.indexOf(find("pm_favourites")) + 1);
  ASSERT_NE(nullptr, aaron);
  EXPECT_TRUE(aaron->actions().value(0)->icon().isNull());

  // A rebuild leaves one folder of each.
  BuildPluginMenu({&menu, nullptr}, EMontageClipContext, options, entries);
  EXPECT_EQ(1, menu.findChildren<QMenu*>(QStringLiteral("pm_recents")).size());
  EXPECT_EQ(1, menu.findChildren<QMenu*>(QStringLiteral("pm_favourites")).size());
}

TEST_F(PluginMenuTree, TheRegistrysOrderDoesNotChangeTheMenu)
{
  // Equal names in one folder: only the order of the keys decides between them.
  QList<TPluginInfo> entries = {Entry("Twin", 7, "V", ""), Entry("Solo", 7, "V", ""),
                                Entry("Twin", 7, "V", "")};
  // Entry() gave both Twins the same key, so their references are replaced here. With "aa" and
  // "zz" the keys differ while the names stay equal.
  entries[2].ref = TPluginRef::Create(QStringLiteral("Twin"), 7, "zz");
  entries[0].ref = TPluginRef::Create(QStringLiteral("Twin"), 7, "aa");
  TPluginMenuOptions const options = PlainOptions(2);
  // Returns keys and not texts, since the two Twins look the same in the menu. Each call builds a
  // new menu, so no order can carry over from the call before.
  auto keys = [&options](QList<TPluginInfo> const& list)
  {
    TMenu menu(1, nullptr);
    BuildPluginMenu({&menu, nullptr}, EBatchContext, options, list);
    QList<QByteArray> out;
    for (QMenu* sub : menu.findChildren<QMenu*>(QStringLiteral("pm_vendor")))
      for (QAction* action : sub->actions())
        out << action->data().toByteArray();
    return out;
  };
  QList<QByteArray> const first = keys(entries);
  ASSERT_EQ(3, first.size());
  // Reversing turns aa, Solo, zz into zz, Solo, aa; the swap then makes it Solo, zz, aa. The three
  // orders must give one result.
  std::reverse(entries.begin(), entries.end());
  EXPECT_EQ(first, keys(entries));
  std::swap(entries[0], entries[1]);
  EXPECT_EQ(first, keys(entries));
}

TEST_F(PluginMenuTree, NewPluginsAndTheirFoldersAreMarkedUnlessTheMarksAreCleared)
{
  TPluginMenuOptions const options = PlainOptions(3);
  QList<TPluginInfo> entries = {Entry("Fresh", 7, "V", "Dyn"), Entry("Known", 7, "V", "Eq")};
  // The mark passes from a new plug-in to the folders above it: Fresh makes Dyn and V bold, while
  // Eq beside it, with nothing new inside, stays plain.
  entries[0].isNew = true;
  TMenu menu(1, nullptr);
  BuildPluginMenu({&menu, nullptr}, EBatchContext, options, entries);
  EXPECT_EQ(QStringList({"Remove Plug-in", "-", "*[pm_vendor] V", "  *[pm_category] Dyn", "    *Fresh",
                         "  [pm_category] Eq", "    Known"}),
            MenuLines(menu));
  // The entry is still new; the flag alone suppresses the marks, and it takes effect with the next
  // build. TearDown sets it back.
  g_clearNewPlugins = true;
  BuildPluginMenu({&menu, nullptr}, EBatchContext, options, entries);
  EXPECT_EQ(QStringList({"Remove Plug-in", "-", "[pm_vendor] V", "  [pm_category] Dyn", "    Fresh",
                         "  [pm_category] Eq", "    Known"}),
            MenuLines(menu));
}

TEST(PluginMenuSteps, NamePrefixesAndLeafCounts)
{
  // A name, the separator to cut at, which separator counted from 0 ends the prefix, and the
  // prefix expected.
  struct TPrefix
  {
    char const* name;
    char const* separator;
    int level;
    char const* prefix;
  };
  // In "Acme Pro Comp" level 0 would cut at the first blank and level 1 cuts at the second, giving
  // "Acme Pro". Level 2 finds no third blank and gives an empty prefix, as a name without any
  // separator does. Blanks around the result are removed, so " Lsp : Comp" gives "Lsp".
  TPrefix const prefixes[] = {
      {"Acme Comp", " ", 0, "Acme"},  {"Acme Pro Comp", " ", 1, "Acme Pro"},
      {"Acme Pro Comp", " ", 2, ""},  {"Lsp: Comp: Mono", ":", 1, "Lsp: Comp"},
      {" Lsp : Comp", ":", 0, "Lsp"}, {"Solo", " ", 0, ""},
      {"a:b", ":", 0, "a"},           {"A.B", ".", 0, "A"},
  };
  for (TPrefix const& p : prefixes)
    EXPECT_EQ(QString::fromLatin1(p.prefix),
              GetNamePrefix(QString::fromLatin1(p.name), QString::fromLatin1(p.separator), p.level))
        << p.name << " " << p.level;

  // The tree built here has folder A and plug-in z below the root, folder B in A, and the plug-ins
  // x and y in B.
  TPluginItem root(nullptr, QString(), TPluginRef(), QIcon(), TPluginItem::ERoot);
  auto* a = new TPluginItem(&root, QStringLiteral("A"), TPluginRef(), QIcon(), TPluginItem::EVendorGroup);
  // Naming the parent in the constructor does not list the item there. It has to be appended as
  // well, or the count would miss it with all that is below it.
  root.children.Append(a);
  auto* b = new TPluginItem(a, QStringLiteral("B"), TPluginRef(), QIcon(), TPluginItem::ECategoryGroup);
  a->children.Append(b);
  for (char const* name : {"x", "y"})
    b->children.Append(new TPluginItem(b, QString::fromLatin1(name), TPluginRef(QString::fromLatin1(name), 7),
                                       QIcon(), TPluginItem::EPlugin));
  root.children.Append(new TPluginItem(&root, QStringLiteral("z"), TPluginRef(QStringLiteral("z"), 7),
                                       QIcon(), TPluginItem::EPlugin));
  // The count of folders is added to this variable, so it has to be 0 before each call.
  int folders = 0;
  EXPECT_EQ(3, CountPluginMenuLeaves(root, folders));
  // The item the count starts from is not a folder of the result: from the root these are A and B,
  // from A only B.
  EXPECT_EQ(2, folders);
  folders = 0;
  EXPECT_EQ(2, CountPluginMenuLeaves(*a, folders));
  EXPECT_EQ(1, folders);
}
