// The plug-in registry: vendor and category texts, display names, help keys and how stored
// references find their plug-in again.
#include "source/AudioEngine/TPluginRegistry.h"
#include "source/PlugIns/OwnPluginIds.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a new registry, but the cache flag is global. It is therefore saved and set to
// true before each test and put back afterwards, so that the order of tests doesn't matter.
class TPluginRegistryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_cacheExisted = g_pluginCacheExisted;
    g_pluginCacheExisted = true;
  }
  void TearDown() override { g_pluginCacheExisted = m_cacheExisted; }

  TPluginInfo Entry(TPluginRef const& ref) const
  {
    TPluginInfo info;
    // A fatal assertion can't be used in a function that returns a value. A missing entry is
    // reported here, and the caller goes on with default fields.
    EXPECT_TRUE(registry.Find(ref.GetKey(), &info)) << ref.GetKey().constData();
    return info;
  }

  TPluginRegistry registry;
  bool m_cacheExisted = false;
};
} // namespace

TEST_F(TPluginRegistryTest, ModuleVendorsAndCategoriesAreNormalised)
{
  struct
  {
    int kind;
    // With an empty vendor, a path through the legacy folder gives the own vendor name, with or
    // without the extra 32 folder. The match minds upper and lower case, so the path in small
    // letters gives "Other vendor".
    char const* path;
    // A bridge tag in any case is replaced by " [32]", and blanks around it go: "Acme[jbridge] "
    // becomes "Acme [32]". The longer spellings of the own vendor are shortened to one name.
    char const* vendor;
    // The part after "Fx|" is kept as written, so "fx|eq" gives "eq". "Fx" alone, an unknown word
    // and an empty text give "Other category", while "Instrument" stays. For kinds 8, 32 and 64
    // the kind decides when the text is empty, and 64 gets no category at all.
    char const* category;
    char const* shownVendor;
    char const* shownCategory;
  } const cases[] = {
      {7, "/p/a.so", "tolvarine media gmbh [JBridge]", "Fx|Dynamics", "Tolvarine [32]", "Dynamics"},
      {7, "/p/a.so", "Tolvarine Media", "fx|eq", "Tolvarine", "eq"},
      {7, "/p/a.so", "Acme[jbridge] ", "FX", "Acme [32]", "Other category"},
      {7, "/p/a.so", "Acme", "Instrument", "Acme", "Instrument"},
      {7, "/p/a.so", "", "", "Other vendor", "Other category"},
      {5, "C:\\Prog\\System\\Plugins\\Legacy\\x.vst3", "", "", "Tolvarine", "Other category"},
      {7, "C:\\Prog\\System\\32\\Plugins\\Legacy\\x.dll", "", "Fxx", "Tolvarine", "Other category"},
      {7, "c:\\prog\\system\\plugins\\legacy\\x.dll", "", "", "Other vendor", "Other category"},
      {8, "/p/a.so", "", "", "Other vendor", "Offline"},
      {32, "/p/a.so", "", "", "Other vendor", "Signal Generator"},
      {64, "/p/a.so", "", "", "Other vendor", ""},
  };
  int n = 0;
  for (auto const& c : cases)
  {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.category);
    ++n;
    // The number goes into name and id, so each case has a key of its own and can't replace an
    // earlier entry.
    TPluginRef const ref = TPluginRef::Create(QStringLiteral("P%1").arg(n), c.kind, QByteArray::number(n));
    registry.RegisterModulePlugin(ref, QString::fromLatin1(c.path), QString::fromLatin1(c.vendor),
                                  QString::fromLatin1(c.category), QString(), false, false);
    TPluginInfo const info = Entry(ref);
    EXPECT_EQ(QString::fromLatin1(c.shownVendor), info.vendor);
    EXPECT_EQ(QString::fromLatin1(c.shownCategory), info.category);
    EXPECT_EQ(QString::fromLatin1(c.path), info.modulePath);
  }
}

TEST_F(TPluginRegistryTest, PlugInsAreNewOnlyWhenACacheExisted)
{
  TPluginRef const a = TPluginRef::Create(QStringLiteral("A"), 7, "1");
  // The last two arguments say that the plug-in belongs to a shell module and that it is new.
  registry.RegisterModulePlugin(a, QStringLiteral("/p/a.so"), QString(), QString(), QString(), false, true);
  EXPECT_TRUE(Entry(a).isNew);
  g_pluginCacheExisted = false;
  // The plug-in is again passed as new, but without an earlier cache that would hold for all of
  // them, so the entry isn't marked. It has the same key as before and must replace the entry
  // instead of adding one.
  registry.RegisterModulePlugin(a, QStringLiteral("/p/b.so"), QString(), QString(), QString(), true, true);
  TPluginInfo const info = Entry(a);
  EXPECT_FALSE(info.isNew);
  EXPECT_TRUE(info.shellMember);
  EXPECT_EQ(QStringLiteral("/p/b.so"), info.modulePath); // the second module replaced the first
  EXPECT_EQ(1, registry.Count());
}

TEST_F(TPluginRegistryTest, BuiltInsHaveFactoriesAndNoModule)
{
  TPluginRef const leveler(QStringLiteral("Leveler"), 1);
  // The factory is never called here. It is enough that one is given, as the entry must report an
  // element factory and, with null passed for it, no editor factory.
  registry.RegisterBuiltIn(
      leveler, QString(), QString(),
      [](CBQueueDispatcher, void*, TRefOpcodes*) { return static_cast<TPlugin*>(nullptr); }, nullptr, nullptr,
      QString());
  TPluginInfo info;
  EXPECT_TRUE(registry.Find(leveler.GetKey(), &info));
  EXPECT_TRUE(info.createElement);
  EXPECT_FALSE(info.createEditor);
  EXPECT_TRUE(info.modulePath.isEmpty());
  EXPECT_EQ(leveler.GetKey(), registry.GetRef("[leveler/1]").GetKey());
  EXPECT_TRUE(registry.Contains("[leveler/1]"));

  TPluginRef const missing(QStringLiteral("Silence"), 1);
  // A lookup may go without a place for the entry when only the answer counts; a missing key gives
  // false, and GetRef gives an empty reference.
  EXPECT_FALSE(registry.Find(missing.GetKey(), nullptr));
  EXPECT_TRUE(registry.GetRef("[silence/1]").IsEmpty());
  EXPECT_EQ(1, registry.Count()); // lookups add nothing
}

TEST_F(TPluginRegistryTest, StoredReferencesFindTheirPlugInOrKeepTheirKey)
{
  TPluginRef const comp = TPluginRef::Create(QStringLiteral("Comp"), 7, "77");
  TPluginRef const resampler(QStringLiteral("Resampler"), 1);
  registry.RegisterModulePlugin(comp, QStringLiteral("/p/c.so"), QString(), QString(), QString(), false,
                                false);
  registry.RegisterBuiltIn(resampler, QString(), QString(), nullptr, nullptr, nullptr, QString());
  // A stored key that is registered wins over the name, kind and id beside it. Otherwise a plug-in
  // is found by kind and id, as for "Renamed" with 7 and 77, or by kind and name in any case, as
  // for "COMP" with the unknown id 12. A built-in is also found when its stored name has an extra
  // word in front. The kind must agree: "Comp" with kind 5 doesn't find the one of kind 7.
  struct
  {
    QByteArray key;
    char const* name;
    int kind;
    QByteArray id;
    // Without a match, a stored key is kept even if kind and id say otherwise: "[gone/7/5]" stays
    // although they are 5 and "{X}". Only when no key was stored is one built from name, kind and
    // id.
    QByteArray resolvedKey;
    char const* resolvedName;
  } const cases[] = {
      {"[comp/7/77]", "Other", 1, "", "[comp/7/77]", "Comp"},
      {"[gone/7/5]", "Gone Now", 5, "{X}", "[gone/7/5]", "Gone Now"},
      {"[gone/7/5]", "Prismal Resampler", 1, "", "[resampler/1]", "Resampler"},
      {"", "Prismal Resampler", 1, "", "[resampler/1]", "Resampler"},
      {"", "Comp", 7, "77", "[comp/7/77]", "Comp"},
      {"", "Renamed", 7, "77", "[comp/7/77]", "Comp"},
      {"", "COMP", 7, "12", "[comp/7/77]", "Comp"},
      {"", "Comp", 5, "77", "77", "Comp"}, // a VST3 key is its class id
      {"", "Unknown", 7, "12", "[unknown/7/12]", "Unknown"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(std::string(c.key.constData()) + " " + c.name);
    TPluginRef const ref = registry.ResolveStoredRef(c.key, QString::fromUtf8(c.name), c.kind, c.id);
    EXPECT_EQ(c.resolvedKey, ref.GetKey());
    EXPECT_EQ(QString::fromUtf8(c.resolvedName), ref.GetName());
  }
  // Resolving adds no entries, not even for references that found nothing.
  EXPECT_EQ(2, registry.Count());
}

TEST_F(TPluginRegistryTest, DisplayNamesShowTheVendorOfModuleMembers)
{
  TPluginRef const vst2 = TPluginRef::Create(QStringLiteral("Solo"), 7, "1");
  // Registered below as a shell member, which is what puts the vendor in front of its name. The
  // first plug-in has the same vendor but a module to itself, so its name stands alone.
  TPluginRef const member = TPluginRef::Create(QStringLiteral("Echo"), 5, "{E}");
  TPluginRef const builtIn(QStringLiteral("Leveler"), 1);
  registry.RegisterModulePlugin(vst2, QStringLiteral("/p/s.so"), QStringLiteral("Acme"), QString(), QString(),
                                false, false);
  registry.RegisterModulePlugin(member, QStringLiteral("/p/e.vst3"), QStringLiteral("Acme"), QString(),
                                QString(), true, false);
  registry.RegisterBuiltIn(builtIn, QStringLiteral("Tolvarine"), QString(), nullptr, nullptr, nullptr,
                           QString());
  EXPECT_EQ(QStringLiteral("Solo"), registry.GetPluginDisplayName(vst2));
  EXPECT_EQ(QStringLiteral("Acme: Echo"), registry.GetPluginDisplayName(member));
  EXPECT_EQ(QStringLiteral("Leveler"), registry.GetPluginDisplayName(builtIn));
  // An unregistered reference shows the name it carries, without a vendor.
  EXPECT_EQ(QStringLiteral("Lost"), registry.GetPluginDisplayName(TPluginRef::Create("Lost", 5, "{L}")));
}

TEST(PluginHelpKey, OnlyOwnPlugInsAndDocumentedBuiltInsHaveOne)
{
  // Takes an id from the program's own list, which must not be empty, so the test needs no fixed
  // id.
  QByteArray const own = *OwnPluginIds().begin();
  // The help key is the plug-in's key with each blank, slash and backslash turned into a hyphen:
  // the " / " in "Ours / A\B" becomes three of them, while "&" stays. Documented built-ins are
  // matched by name and kind together, so "Leveler" with kind 3 has none. For module plug-ins the
  // id decides, and an id that isn't the program's own gives an empty text.
  struct
  {
    TPluginRef ref;
    QByteArray help;
  } const cases[] = {
      {TPluginRef(QStringLiteral("Leveler"), 1), "[leveler-1]"},
      {TPluginRef(QStringLiteral("Dither & NoiseShaping"), 3), "[dither-&-noiseshaping-3]"},
      {TPluginRef(QStringLiteral("Ravu Ruzuzo"), 1), "[ravu-ruzuzo-1]"},
      {TPluginRef(QStringLiteral("Leveler"), 3), ""},
      {TPluginRef(QStringLiteral("File Reader"), 2), ""},
      {TPluginRef::Create(QString(), 5, "{F4BA65B4-AEC6-4C23-8510-19475CDC8EB1}"),
       "{F4BA65B4-AEC6-4C23-8510-19475CDC8EB1}"},
      {TPluginRef::Create(QStringLiteral("Ours / A\\B"), 7, own), "[ours---a-b-7-" + own + "]"},
      {TPluginRef::Create(QStringLiteral("Theirs"), 7, "3"), ""},
  };
  for (auto const& c : cases)
    EXPECT_EQ(c.help, GetPluginHelpKey(c.ref)) << c.ref.GetKey().constData();
}
