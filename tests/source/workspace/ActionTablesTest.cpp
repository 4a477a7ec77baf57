// The registered action and menu tables, walked as the framework reads them: counts and first names,
// unique names, keys that survive their portable text, option bits where they belong, balanced menus
// and no key shared by contexts that meet.
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/TApplication.h"
#include "source/app/TVarneloApplication.h"
#include "source/transport/ui/RecordActions.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/ActionSeedTables.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace
{
// The tables as the application registers them, for every test of this executable.
class TActionTablesEnvironment : public testing::Environment
{
public:
  // Googletest runs this once, before the first test of the executable. The tests that look rows
  // up by name or walk the registered menus depend on it, while those that go through AllTables
  // read the arrays directly.
  void SetUp() override
  {
    RegisterActionSeedTable(g_ambrelActionSeeds);
    RegisterProgramActionSeedTables();
    RegisterProgramMenuSeedTables();
  }
};
// The variable exists for its initializer, which adds the environment during static
// initialization, before the tests are run. Googletest owns the object from then on, so it must
// not be deleted here.
testing::Environment* const s_environment = testing::AddGlobalTestEnvironment(new TActionTablesEnvironment);

// Counts rows up to the terminator, the row with a null name. The terminator itself is not
// counted, so a table holding nothing else gives 0.
int RowCount(TActionSeed const* table)
{
  int count = 0;
  while (table[count].name)
    ++count;
  return count;
}

// The framework's table, then the six program tables in the order the program registers them.
QVector<TActionSeed const*> const& AllTables()
{
  static QVector<TActionSeed const*> const tables{
      g_ambrelActionSeeds, g_applicationActionSeeds, g_sharedActionSeeds, g_waveActionSeeds,
      kRecordActionSeeds,  g_montageActionSeeds,     g_podcastActionSeeds};
  return tables;
}

// Keeps the registration order, because the first test pairs these tables with its expected rows
// by index.
QVector<TActionSeed const*> ProgramTables()
{
  QVector<TActionSeed const*> tables = AllTables();
  // The vector is a copy that detaches when it is changed, so the static list behind AllTables
  // keeps its framework table.
  tables.removeAll(g_ambrelActionSeeds);
  return tables;
}

// Compares contents, not pointers, with a list that ends in a null pointer.
bool IsAmbrelName(QByteArray const& name)
{
  for (char const* const* n = g_ambrelActionNames; *n; ++n)
    if (name == *n)
      return true;
  return false;
}
} // namespace

TEST(ActionTables, CountsFirstNamesAndUniqueNames)
{
  // One entry for each table of ProgramTables, in the same order. The rows add up to the total
  // checked below: 140 + 251 + 157 + 12 + 183 + 16 = 759, so adding or removing a seed means
  // changing two numbers.
  struct
  {
    int rows;
    char const* first;
  } const expected[] = {{140, "MenuBarMain/MenuHelp"},
                        {251, "MenuBarLevelMeterWindow/MenuFunctions"},
                        {157, "MenuBarWaveMarkers/MenuInsertMarker"},
                        {12, "ActMonitorInput"},
                        {183, "PopupMenuMontageTrack/SubMenuTrackColor"},
                        {16, "ActCopyPodcast"}};
  QVector<TActionSeed const*> const tables = ProgramTables();
  // Has to stop the test on failure, because the loop uses the table index to read the six
  // expected entries.
  ASSERT_EQ(tables.size(), 6);
  QSet<QByteArray> names;
  int total = 0;
  for (int i = 0; i < tables.size(); ++i)
  {
    EXPECT_EQ(RowCount(tables[i]), expected[i].rows) << i;
    EXPECT_STREQ(tables[i][0].name, expected[i].first) << i;
    for (TActionSeed const* seed = tables[i]; seed->name; ++seed)
    {
      EXPECT_FALSE(names.contains(seed->name)) << seed->name << " is in two tables";
      // Compares addresses, not contents: the lookup has to return this very row. A row of the
      // same name found first in another table would fail here.
      EXPECT_EQ(FindActionSeed(seed->name), seed) << seed->name << " is not found as registered";
      names.insert(seed->name);
      ++total;
    }
  }
  EXPECT_EQ(total, 759);
  for (TActionSeed const* seed = g_ambrelActionSeeds; seed->name; ++seed)
    EXPECT_FALSE(names.contains(seed->name)) << seed->name << " is seeded by the program and the framework";
}

// A seeded picture missing from the resources leaves its menu entry and button blank.
TEST(ActionTables, EverySeededIconIsInTheResources)
{
  for (TActionSeed const* table : AllTables())
    for (TActionSeed const* seed = table; seed->name; ++seed)
      if (seed->icon && *seed->icon && seed->icon[0] != '@')
      {
        // A name without a size stands for all the sizes drawn of it.
        QString const name = QLatin1String(seed->icon);
        // One picture is enough. An icon called X passes with "X.png", or with "X 16.png", "X
        // 24.png" or "X 32.png".
        bool found = QFile::exists(QStringLiteral(":/icons/%1.png").arg(name));
        for (int size : {16, 24, 32})
          found = found || QFile::exists(QStringLiteral(":/icons/%1 %2.png").arg(name).arg(size));
        EXPECT_TRUE(found) << seed->name << ": " << seed->icon;
      }
}

// Checks each row by itself. Most checks compare a property of the name with an option bit in both
// directions, so a bit that is missing and a bit set on the wrong row both fail.
TEST(ActionTables, FieldsHoldTheirDomains)
{
  for (TActionSeed const* table : AllTables())
    for (TActionSeed const* seed = table; seed->name; ++seed)
    {
      QByteArray const name(seed->name);
      SCOPED_TRACE(name.constData());
      EXPECT_EQ(seed->reserved, -1);
      EXPECT_EQ(seed->unused, nullptr);
      // Whatever does not begin with "Act" is a menu title and must contain a slash, as in
      // "MenuBarMain/MenuHelp".
      bool const title = !name.startsWith("Act");
      EXPECT_EQ(title, (seed->options & kSeedMenuTitle) != 0) << "menu titles and only they carry option 2";
      if (title)
      {
        EXPECT_TRUE(name.contains('/'));
      }
      bool const argumented = name.startsWith("ActExplicit") || name.startsWith("ActMsInsertPlugin") ||
                              name.startsWith("ActApplyTransportPreset");
      // Compares with the whole mask instead of with zero, so a row that has just some of its bits
      // counts as not argumented.
      EXPECT_EQ(argumented, (seed->options & kSeedArgumented) == kSeedArgumented);
      bool const numeric = name.startsWith("ActNumShortcut");
      EXPECT_EQ(numeric, (seed->options & kSeedTextArgument) != 0);
      if (numeric)
      {
        // The placeholder leaves room in the text for the argument.
        EXPECT_TRUE(QByteArray(seed->text).contains("%1"));
      }
      // Data goes with a fixed argument in the name: "ActApplyTransportPreset>2" carries a preset
      // path, while the base row "ActApplyTransportPreset" must have null here.
      EXPECT_EQ(seed->data != nullptr, name.contains('>'));
      // The platform's own keys belong to the documents' clipboard commands (and the framework's).
      static QRegularExpression const clipboard(
          QStringLiteral("^Act(Cut|Copy|Paste|Delete)(Podcast|Wave|InMontage)0?$"));
      if (table != g_ambrelActionSeeds)
      {
        // The pattern is anchored at both ends and allows one trailing 0. "ActCopyPodcast" and
        // "ActCopyPodcast0" match and need the bit; "ActCopyPodcast1" does not match and must not
        // have it.
        EXPECT_EQ(clipboard.match(QString::fromLatin1(name)).hasMatch(),
                  (seed->options & kSeedStandardKey) != 0);
      }
      // Cut, copy, paste and delete have a binding everywhere; the framework's own may not (Quit).
      if (table != g_ambrelActionSeeds && seed->options & kSeedStandardKey && seed->keys[0])
      {
        // With the standard key option, the first key field holds a QKeySequence::StandardKey
        // value, not a key code. Which strokes it stands for depends on the platform.
        QKeySequence::StandardKey const key = static_cast<QKeySequence::StandardKey>(seed->keys[0]);
        EXPECT_FALSE(QKeySequence::keyBindings(key).isEmpty());
      }
      // A key field is either a standard key or strokes that read back from their portable text.
      QKeySequence const keys = DecodeSeedKeys(*seed);
      if (seed->options & kSeedStandardKey)
      {
        // A standard key is a single value, so the second field has to stay empty.
        EXPECT_GE(seed->keys[0], 0);
        EXPECT_EQ(seed->keys[1], 0);
      }
      else if (!keys.isEmpty())
      {
        // A key code that Qt cannot write as text and read back would come out different here, and
        // a shortcut stored as text would then be lost.
        EXPECT_EQ(QKeySequence(keys.toString(QKeySequence::PortableText), QKeySequence::PortableText), keys);
        // Each non-zero field is one stroke. The sequence "1, 0, Q" has three strokes and so needs
        // three filled fields; a field dropped in decoding makes the counts differ.
        EXPECT_EQ(keys.count(),
                  (seed->keys[0] != 0) + (seed->keys[1] != 0) + (seed->keys[2] != 0) + (seed->keys[3] != 0));
      }
      if (seed->context == 1280)
      {
        EXPECT_EQ(seed->group, -1);
      }
    }
}

TEST(ActionTables, DecodesKeysAndArgumentedNames)
{
  TActionSeed const* slot10 = FindActionSeed("ActMsSelectSlot10");
  ASSERT_NE(slot10, nullptr);
  // Three strokes typed one after the other, not a chord. The 0 is the digit key, not an empty
  // field.
  EXPECT_EQ(DecodeSeedKeys(*slot10), QKeySequence(QStringLiteral("1, 0, Q"), QKeySequence::PortableText));
  TActionSeed const* copy = FindActionSeed("ActCopyPodcast");
  ASSERT_NE(copy, nullptr);
  // The expected value is built from the same standard key, so the check holds whatever strokes
  // the platform gives to Copy.
  EXPECT_EQ(DecodeSeedKeys(*copy), QKeySequence(QKeySequence::Copy));

  struct
  {
    char const* key;
    char const* base;
    bool has;
    // The name splits at the first '>', so "ActX>a>b" has the argument "a>b". "ActX>" does have an
    // argument, an empty one, and its variant must still be valid: presence counts, not length.
    char const* argument;
  } const names[] = {
      {"ActX", "ActX", false, ""}, {"ActX>", "ActX", true, ""}, {"ActX>a>b", "ActX", true, "a>b"}};
  for (auto const& n : names)
  {
    EXPECT_EQ(ActionBaseName(n.key), QByteArray(n.base)) << n.key;
    EXPECT_EQ(HasActionArgument(n.key), n.has) << n.key;
    EXPECT_EQ(ActionArgument(n.key), QByteArray(n.argument)) << n.key;
    EXPECT_EQ(ExtractQVariantFromArgumentedKeyName(n.key).isValid(), n.has) << n.key;
  }
  // An argument without its own row finds the base row; the fixed arguments have their rows.
  EXPECT_STREQ(FindActionSeed("ActApplyTransportPreset>3")->name, "ActApplyTransportPreset");
  EXPECT_STREQ(FindActionSeed("ActApplyTransportPreset>2")->data, "%factory%/Loop Selection.dat");
  // A name that matches neither a row nor a base row gives null, so callers have to check before
  // they read the row.
  EXPECT_EQ(FindActionSeed("ActNoSuchCommand"), nullptr);
}

// The name arrays and the seed tables are kept separately; a name listed without a seed would have
// no row to be built from.
TEST(ActionTables, EveryArrayNameIsSeeded)
{
  for (char const* const* array : {g_waveActionNames, g_montageActionNames, g_podcastActionNames,
                                   g_workspaceActionNames, g_singleActionNames})
    for (char const* const* name = array; *name; ++name)
    {
      TActionSeed const* seed = FindActionSeed(*name);
      // The seed is read below, so a missing one ends the test, and names after it are not
      // reported until it is fixed.
      ASSERT_NE(seed, nullptr) << *name;
      // Tells the origin of a row by its address: it is the framework's if it lies between the
      // first row of that table and its terminator.
      bool const fromFramework =
          seed >= g_ambrelActionSeeds && seed < g_ambrelActionSeeds + RowCount(g_ambrelActionSeeds);
      EXPECT_EQ(fromFramework, IsAmbrelName(*name)) << *name;
      if (array == g_singleActionNames)
      {
        EXPECT_EQ(seed->options & kSeedCreatedByName, kSeedCreatedByName) << *name;
        EXPECT_EQ(seed->context, kContextDialogs) << *name;
      }
    }
}

TEST(ActionTables, MenuTablesAreBalanced)
{
  ASSERT_EQ(GetMenuSeedTables().size(), 6);
  for (TMenuSeed const* table : GetMenuSeedTables())
  {
    int depth = 0;
    TMenuSeed const* row = table;
    // An end row has no name but does have flags, so a null name alone cannot stop the walk. Only
    // a row with neither closes the table.
    for (; row->name || row->flags; ++row)
    {
      int const kind = row->flags & kMenuKindMask;
      if (!row->name)
      {
        EXPECT_EQ(kind, kMenuEnd);
        --depth;
        // Checked at every end row, because the final sum can hide a wrong order: an end followed
        // by a menu also finishes at 0, but passes through -1.
        EXPECT_GE(depth, 0);
        continue;
      }
      // These three kinds open a level, and each needs an end row of its own. The remaining named
      // rows are separators and commands, which leave the depth alone.
      if (kind == kMenuBar || kind == kMenu || kind == kSubMenu)
        ++depth;
      else if (kind == kMenuSeparator)
        EXPECT_TRUE(QByteArray(row->name).startsWith("Sep")) << row->name;
      else
        EXPECT_TRUE(QByteArray(row->name).startsWith("Act")) << row->name;
    }
    // Anything above 0 means a menu was left open, so the rows after it would land inside it.
    EXPECT_EQ(depth, 0) << table->name;
  }
}

TEST(ActionTables, NoKeyIsSharedByContextsThatMeet)
{
  struct TKeyed
  {
    QByteArray name;
    int context;
  };
  // Groups rows by the complete sequence. "1" and "1, 0, Q" are different keys here, so a sequence
  // that begins with another one is not reported.
  QHash<QKeySequence, QVector<TKeyed>> byKeys;
  for (TActionSeed const* table : AllTables())
  {
    if (table == kRecordActionSeeds)
      continue; // the record window's keys live in their own window
    for (TActionSeed const* seed = table; seed->name; ++seed)
    {
      QKeySequence const keys = DecodeSeedKeys(*seed);
      // Without this test all rows that have no key would fall into one group and be reported
      // against each other.
      if (!keys.isEmpty())
        byKeys[keys].append({seed->name, seed->context});
    }
  }
  for (auto it = byKeys.cbegin(); it != byKeys.cend(); ++it)
    for (int i = 0; i < it->size(); ++i)
      for (int j = i + 1; j < it->size(); ++j)
      {
        TKeyed const& a = it->at(i);
        TKeyed const& b = it->at(j);
        if (it.key() == QKeySequence(Qt::Key_Tab))
          continue; // decided by the montage view's never-enabled cursor-channel command
        // Spectrum editing shares the plain audio file keys and wins them while it is live.
        if ((a.context == 0x10102 && b.context == 0x10101) || (a.context == 0x10101 && b.context == 0x10102))
          continue;
        // Sharing a key is allowed as long as the two contexts do not overlap; it is the overlap
        // that makes the key ambiguous.
        EXPECT_FALSE(TVarneloApplication::ContextsOverlap(a.context, b.context))
            << a.name.constData() << " and " << b.name.constData() << " share "
            << it.key().toString().toStdString();
      }
}
