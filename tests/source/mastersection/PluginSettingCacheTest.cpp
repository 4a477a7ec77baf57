// The placement cache of slot plug-in windows: the file's round trip, foreign and damaged files,
// unregistered plug-ins, and the changed flag that decides whether quitting writes the file.
#include "core/files/TFileName.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TVectorBase.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/mastersection/TPluginSettingCache.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// The lists below get this factory because Load starts from an empty list and needs something to
// make the blank entries it fills. The three arguments are ignored, as these lists hold a single
// kind of entry.
TObject* CreateEntry(long, int, char const*)
{
  return new TPluginSettingCache;
}

// The cast is unchecked: it holds only because the factory and each Append in these tests put in
// nothing but TPluginSettingCache. Check the count before indexing.
TPluginSettingCache const* At(TVectorBase const& list, int i)
{
  return static_cast<TPluginSettingCache const*>(list.GetAt(i));
}

// A registry with two built-ins and a settings folder of the test's own.
struct TPlacementFixture : ::testing::Test
{
  TPlacementFixture()
  {
    saved = g_audioEngine;
    g_audioEngine = &engine;
    // "Gone Fx" is left out on purpose: the tests use it as the plug-in that no registry knows.
    for (TPluginRef const& ref : {known, other})
      engine.RegisterBuiltInPlugins(ref, "v", "c", nullptr, nullptr, nullptr, QString());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  }
  ~TPlacementFixture() override
  {
    // Saves first, while the settings folder and the engine are still the test's own. A change
    // left pending, such as the "two" placement at the end of the last test, then goes to the
    // temporary folder and not into the next test or the user's settings.
    SavePluginPlacements();
    g_audioEngine = saved;
    qunsetenv("XDG_CONFIG_HOME");
  }
  TFileName File(char const* name) const { return TFileName(dir.filePath(name)); }

  QTemporaryDir dir;
  TAudioEngine engine;
  TAudioEngine* saved;
  TPluginRef known{"Known Fx", 1};
  TPluginRef other{"Other Fx", 1};
};
} // namespace

using PluginSettingCache = TPlacementFixture;

TEST_F(PluginSettingCache, FileRoundTripsAndUnknownPluginsLoadEmpty)
{
  TVectorBase list(8, 20, EAutoDeleteItems, &CreateEntry);
  // The length is given because the geometry holds a zero byte: without it, QByteArray would stop
  // there and keep one byte of the five.
  list.Append(new TPluginSettingCache(known, QByteArray("\x01\x00geo", 5), true));
  list.Append(new TPluginSettingCache(TPluginRef("Gone Fx", 1), QByteArray("g"), false));
  list.Append(new TPluginSettingCache(other, QByteArray(), false));
  // Neither "sub" nor "Cache" exists in the fresh folder, so Save has to create the path as well
  // as the file.
  TFileName const file = File("sub/Cache/PluginPlacements.dat");
  ASSERT_TRUE(TPluginSettingCache::Save(list, file, kPluginPlacementsRoot));

  TVectorBase back(8, 20, EAutoDeleteItems, &CreateEntry);
  ASSERT_TRUE(TPluginSettingCache::Load(back, file, kPluginPlacementsRoot));
  ASSERT_EQ(back.count, 3);
  EXPECT_EQ(At(back, 0)->plugin, known);
  EXPECT_EQ(At(back, 0)->geometry, QByteArray("\x01\x00geo", 5));
  EXPECT_TRUE(At(back, 0)->shaded);
  // An unregistered plug-in loses its reference but keeps its place and geometry, so the entries
  // after it do not move up.
  EXPECT_TRUE(At(back, 1)->plugin.IsEmpty());
  EXPECT_EQ(At(back, 1)->geometry, QByteArray("g"));
  EXPECT_EQ(At(back, 2)->plugin, other);
  EXPECT_FALSE(At(back, 1)->IsEqual(*At(back, 0), 0));
  // Equality looks at the plug-in alone: geometry and shading both differ here.
  EXPECT_TRUE(At(back, 0)->IsEqual(TPluginSettingCache(known, QByteArray(), false), 0));

  TVectorBase foreign(8, 20, EAutoDeleteItems, &CreateEntry);
  EXPECT_FALSE(TPluginSettingCache::Load(foreign, file, "SomethingElse"));
  EXPECT_FALSE(TPluginSettingCache::Load(foreign, File("missing.dat"), kPluginPlacementsRoot));
  QFile damaged(File("damaged.dat").qString());
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not a stream at all");
  damaged.close();
  EXPECT_FALSE(TPluginSettingCache::Load(foreign, File("damaged.dat"), kPluginPlacementsRoot));
  // One list went through all three failing loads, so this shows that none of them left an entry
  // behind.
  EXPECT_EQ(foreign.count, 0);
}

TEST_F(PluginSettingCache, ADamagedCountReadsOnlyTheEntriesThatExist)
{
  TTaggedOutputStream out(ETaggedMode, kPluginPlacementsRoot, EAutoDeleteItems);
  {
    // The group has to be closed before the bytes are taken, hence the inner braces. It announces
    // 2147483647 entries and holds one; Load must stop at the first that is absent and still
    // succeed.
    TTaggedOutputStream::TScopedGroup const sta(out, "sta");
    out.SetValue(2147483647, "Siz");
    TPluginSettingCache(known, QByteArray("a"), false).WriteState(out, 0, "E", 0);
  }
  TVectorBase list(8, 20, EAutoDeleteItems, &CreateEntry);
  EXPECT_TRUE(TPluginSettingCache::Load(list, out.GetAsByteArray(), kPluginPlacementsRoot));
  EXPECT_EQ(list.count, 1);
}

TEST_F(PluginSettingCache, UpdatesSetTheChangedFlagOnlyWhenSomethingChanged)
{
  QByteArray geometry;
  bool shaded = true;
  EXPECT_FALSE(FindPluginPlacement(known, &geometry, &shaded));
  EXPECT_FALSE(SavePluginPlacements()) << "nothing changed: nothing written";
  EXPECT_FALSE(QFile::exists(GetPluginPlacementsFile().qString()));

  UpdatePluginPlacement(known, "one", false);
  ASSERT_TRUE(SavePluginPlacements());
  EXPECT_TRUE(QFile::exists(GetPluginPlacementsFile().qString()));

  // Loaded again from the file on first use.
  ASSERT_TRUE(FindPluginPlacement(known, &geometry, &shaded));
  EXPECT_EQ(geometry, QByteArray("one"));
  EXPECT_FALSE(shaded);
  UpdatePluginPlacement(known, "one", false);
  EXPECT_FALSE(SavePluginPlacements()) << "the same placement changes nothing";
  UpdatePluginPlacement(known, "one", true);
  EXPECT_TRUE(SavePluginPlacements());
  UpdatePluginPlacement(other, "two", false);
  // Three updates of the first plug-in left one entry, so an update replaces and only a new
  // plug-in appends.
  EXPECT_EQ(GetPluginPlacements()->count, 2);
  ASSERT_TRUE(FindPluginPlacement(known, &geometry, &shaded));
  EXPECT_TRUE(shaded);
  EXPECT_FALSE(FindPluginPlacement(TPluginRef("Gone Fx", 1), nullptr, nullptr));
}
