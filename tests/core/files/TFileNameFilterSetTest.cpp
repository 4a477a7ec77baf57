/*
 * Checks how filter texts of the form "{name}description|patterns" are parsed, searched and turned
 * into the names that Qt file dialogs use, first for single filters and then for whole sets. Most
 * tests run a table of cases and compare a set through Describe, which flattens it into one
 * string, so that order, internal names and patterns are checked together. The set tests cover the
 * extra items for all types and for any type, sorting, merging by internal name, lookups in both
 * directions and copying.
 */
#include "core/files/TFileNameFilterSet.h"
#include "core/files/TFileNameFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Utf8(TString<char16_t> const& text)
{
  return text.qString().toStdString();
}

std::string Patterns(TFileNameFilter const& filter)
{
  std::string result;
  // The separator goes in front of each pattern but the first, which gives back the "*.a;*.b" form
  // of the input.
  for (int i = 0; i < filter.patterns.GetCount(); ++i)
    result += (i ? ";" : "") + Utf8(filter.patterns[i]);
  return result;
}

// "{name}description|patterns" for every filter, joined by " / ".
std::string Describe(TFileNameFilterSet const& set)
{
  std::string result;
  for (int i = 0; i < set.GetCount(); ++i)
  {
    TFileNameFilter const& filter = set[i];
    if (i)
      result += " / ";
    if (filter.intName.HasStuff())
      result += std::string("{") + filter.intName.c_str() + "}";
    result += Utf8(filter.userName) + "|" + Patterns(filter);
  }
  return result;
}

// The string returned is a temporary. Its c_str() is good until the end of the full expression, so
// it may be passed straight into a call, but a pointer kept longer needs a named string, as in the
// three-form check of the Init test.
TString<char16_t> W(char const* utf8)
{
  return TString<char16_t>(utf8);
}

// In a set's text descriptions and pattern lists alternate, all separated by "|". This one
// therefore holds four pieces, which make two filters, while ";" separates the patterns inside one
// piece.
char const* const kWaveAiff = "{wav}Wave (*.wav)|*.wav|{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd";
char const* const kAllTypes = "{all}All known file types";

TEST(TFileNameFilterTest, ParsesInternalNameDescriptionAndPatterns)
{
  struct Case
  {
    char const* text;
    char const* intName;
    char const* userName;
    char const* patterns;
  } const cases[] = {
      {"{wav}Wave (*.wav)|*.wav", "wav", "Wave (*.wav)", "*.wav"},
      {"{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd", "aiff", "AIFF (*.aif;*.aiff;*.snd)",
       "*.aif;*.aiff;*.snd"},
      {"  Wave (*.wav) | *.wav ;\t*.bwf  ", "", "Wave (*.wav)", "*.wav;*.bwf"},
      {"{mon} Audio Montage |*.mon|*.ignored", "mon", "Audio Montage", "*.mon"},
      {"A|*.a;;*.b;", "", "A", "*.a;*.b"},
      // Only a non-empty brace group at the very start is an internal name.
      {"{}Empty|*.e", "", "{}Empty", "*.e"},
      {"Desc {x}|*.x", "", "Desc {x}", "*.x"},
      {"{x", "", "{x", ""},
      {"{x}", "x", "", ""},
      // No pattern part: no patterns.
      {"NoPatterns", "", "NoPatterns", ""},
      {"Desc|", "", "Desc", ""},
      {"|*.a", "", "*.a", ""},
      {"", "", "", ""},
      {"{_any_}All files|*.*", "_any_", "All files", "*.*"},
      {"{dat}Donn\xC3\xA9"
       "es (*.dat)|*.dat",
       "dat",
       "Donn\xC3\xA9"
       "es (*.dat)",
       "*.dat"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TFileNameFilter const filter(W(c.text).c_str());
    EXPECT_STREQ(filter.intName.c_str(), c.intName);
    EXPECT_EQ(Utf8(filter.userName), c.userName);
    EXPECT_EQ(Patterns(filter), c.patterns);
  }
  // A null text gives the same result as an empty one: no description and no patterns.
  TFileNameFilter const none(nullptr);
  EXPECT_TRUE(none.userName.IsEmpty());
  EXPECT_EQ(none.patterns.GetCount(), 0);
}

TEST(TFileNameFilterTest, QtNamesDropParenthesesAndListPatternsWithBlanks)
{
  struct Case
  {
    char const* text;
    char const* qtName;
    char const* qtNameNoExt;
  } const cases[] = {
      {"Wave (*.wav)|*.wav", "Wave (*.wav)", "Wave"},
      {"AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd", "AIFF (*.aif *.aiff *.snd)", "AIFF"},
      {"Audio (wave)|*.wav", "Audio wave (*.wav)", "Audio (wave)"},
      {"Single Program (*.fxp)|*.fxp", "Single Program (*.fxp)", "Single Program"},
      {"*.*|*.*", "*.* (*.*)", "*.*"},
      {"All known file types|*.wav;*.aif", "All known file types (*.wav *.aif)", "All known file types"},
      {"Mixed (stereo) (*.mix)|*.mix", "Mixed stereo (*.mix)", "Mixed (stereo)"},
      {"(Raw) data|*.raw", "Raw data (*.raw)", "(Raw) data"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TFileNameFilter const filter(W(c.text).c_str());
    EXPECT_EQ(filter.QtName().toStdString(), c.qtName);
    EXPECT_EQ(filter.QtNameNoExt().toStdString(), c.qtNameNoExt);
  }
}

TEST(TFileNameFilterTest, PatternsExtensionsAndTheirLookups)
{
  TFileNameFilter const filter(u"AIFF|*.aif;*.AIFF;*.*");
  EXPECT_EQ(Utf8(filter.GetPattern(0)), "*.aif");
  EXPECT_EQ(Utf8(filter.GetPattern(1)), "*.AIFF");
  EXPECT_EQ(Utf8(filter.GetPattern(7)), "*.*"); // beyond the last: the last
  EXPECT_EQ(Utf8(filter.GetExtension(0)), "aif");
  EXPECT_EQ(Utf8(filter.GetExtension(9)), "*");
  // Pattern and extension searches ignore case and return the index of the pattern, or -1 if there
  // is no match.
  EXPECT_EQ(filter.FindPattern(u"*.AIF"), 0);
  EXPECT_EQ(filter.FindPattern(u"*.aiff"), 1);
  EXPECT_EQ(filter.FindPattern(u"*.snd"), -1);
  EXPECT_EQ(filter.FindExtension(u"Aiff"), 1);
  EXPECT_EQ(filter.FindExtension(u"*"), 2);
  EXPECT_EQ(filter.FindExtension(u"wav"), -1);

  // With no patterns there is no last one to fall back on, so the getters return an empty text for
  // whatever index is asked here.
  TFileNameFilter const empty(u"Nothing");
  EXPECT_TRUE(empty.GetPattern(0).IsEmpty());
  EXPECT_TRUE(empty.GetExtension(3).IsEmpty());
  EXPECT_EQ(empty.FindExtension(u"a"), -1);
}

TEST(TFileNameFilterTest, GetExtensionsSkipsWildcardsAndAddsStarDot)
{
  struct Case
  {
    char const* text;
    bool skipWildcards;
    bool withStarDot;
    char const* expected;
  } const cases[] = {
      {"A|*.aif;*.aiff;*.*", true, false, "aif|aiff"},
      {"A|*.aif;*.aiff;*.*", true, true, "*.aif|*.aiff"},
      {"A|*.aif;*.aiff;*.*", false, true, "*.aif|*.aiff|*.*"},
      {"A|*.aif;*.aiff;*.*", false, false, "aif|aiff|*"},
      {"A|*.*;*.a?;*.b", true, false, "b"},
      {"A|*.*", true, true, ""},
      {"A", false, true, ""},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.text << " skip " << c.skipWildcards << " star " << c.withStarDot);
    TFileNameFilter const filter(W(c.text).c_str());
    EXPECT_EQ(Utf8(filter.GetExtensions(c.skipWildcards, c.withStarDot)), c.expected);
  }
}

TEST(TFileNameFilterSetTest, InitBuildsTheListWithAllTypesAndAnyTypeItems)
{
  struct Case
  {
    char const* filters;
    char const* allTypes;
    char const* anyType;
    bool sorted;
    char const* expected;
  } const cases[] = {
      {kWaveAiff, kAllTypes, nullptr, true,
       "{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd / {all}All known file "
       "types|*.wav;*.aif;*.aiff;*.snd"
       " / {wav}Wave (*.wav)|*.wav"},
      {kWaveAiff, kAllTypes, nullptr, false,
       "{wav}Wave (*.wav)|*.wav / {aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd"
       " / {all}All known file types|*.wav;*.aif;*.aiff;*.snd"},
      {kWaveAiff, kAllTypes, "{_any_}All files", false,
       "{wav}Wave (*.wav)|*.wav / {aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd"
       " / {all}All known file types|*.wav;*.aif;*.aiff;*.snd / {_any_}All files|*.*"},
      // Sorting runs last, so the extra items take their alphabetical places too.
      {kWaveAiff, kAllTypes, "{_any_}All files", true,
       "{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd / {_any_}All files|*.*"
       " / {all}All known file types|*.wav;*.aif;*.aiff;*.snd / {wav}Wave (*.wav)|*.wav"},
      // Sorting ignores case.
      {"b|*.b|A|*.a|C|*.c", "", "", true, "A|*.a / b|*.b / C|*.c"},
      {"b|*.b|A|*.a|C|*.c", nullptr, nullptr, false, "b|*.b / A|*.a / C|*.c"},
      // A trailing "|" adds no filter; an unpaired last piece is ignored.
      {"{mon}Audio Montage (*.mon)|*.mon|", nullptr, nullptr, true, "{mon}Audio Montage (*.mon)|*.mon"},
      {"{a}A|*.a|{b}B", nullptr, nullptr, true, "{a}A|*.a"},
      // Init appends without merging: equal internal names may repeat.
      {"{x}One|*.1|{x}Two|*.2", nullptr, nullptr, false, "{x}One|*.1 / {x}Two|*.2"},
      {"", nullptr, "{_any_}All files", true, "{_any_}All files|*.*"},
      {"", nullptr, nullptr, true, ""},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.filters << " sorted " << c.sorted);
    // Null and empty texts for the two extra items both mean that the item is left out.
    TFileNameFilterSet const set(c.filters, c.allTypes, c.anyType, c.sorted);
    EXPECT_EQ(Describe(set), c.expected);
    EXPECT_EQ(set.sorted, c.sorted);

    // The three entry forms give the same set.
    TString<char16_t> const all = W(c.allTypes ? c.allTypes : "");
    TString<char16_t> const any = W(c.anyType ? c.anyType : "");
    TFileNameFilterSet const wide(W(c.filters).c_str(), c.allTypes ? all.c_str() : nullptr,
                                  c.anyType ? any.c_str() : nullptr, c.sorted);
    TFileNameFilterSet const fromQt(QString::fromUtf8(c.filters), c.allTypes ? all.c_str() : nullptr,
                                    c.anyType ? any.c_str() : nullptr, c.sorted);
    EXPECT_EQ(Describe(wide), c.expected);
    EXPECT_EQ(Describe(fromQt), c.expected);
  }
}

TEST(TFileNameFilterSetTest, QtFormsOfTheSet)
{
  TFileNameFilterSet const set(kWaveAiff, kAllTypes, "{_any_}All files", false);
  // The list starts with an entry to show that the call appends and does not clear.
  QStringList list{"kept"};
  QMap<QByteArray, QString> map;
  // The names are joined with ";;", the separator Qt expects between file dialog filters. The list
  // and the map are optional outputs; the map goes from internal name to Qt name.
  QString const qt = set.GetAllAsQtFormat(&list, &map);
  EXPECT_EQ(qt.toStdString(), "Wave (*.wav);;AIFF (*.aif *.aiff *.snd);;"
                              "All known file types (*.wav *.aif *.aiff *.snd);;All files (*.*)");
  EXPECT_EQ(list, QStringList({"kept", "Wave (*.wav)", "AIFF (*.aif *.aiff *.snd)",
                               "All known file types (*.wav *.aif *.aiff *.snd)", "All files (*.*)"}));
  EXPECT_EQ(map.size(), 4);
  EXPECT_EQ(map.value("all"), "All known file types (*.wav *.aif *.aiff *.snd)");
  EXPECT_EQ(map.value("_any_"), "All files (*.*)");
  EXPECT_EQ(set.GetAllAsQtFormat(), qt);

  // Filters without internal names share the empty key; the later one wins.
  QMap<QByteArray, QString> unnamed;
  TFileNameFilterSet(u"One|*.1|Two|*.2", nullptr, nullptr, false).GetAllAsQtFormat(nullptr, &unnamed);
  EXPECT_EQ(unnamed.size(), 1);
  EXPECT_EQ(unnamed.value(""), "Two (*.2)");

  // This form keeps the descriptions and the ";" between patterns as they were given but loses the
  // internal names. A set rebuilt from it can therefore no longer be searched by internal name.
  EXPECT_EQ(Utf8(set.AsString()), "Wave (*.wav)|*.wav|AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd|"
                                  "All known file types|*.wav;*.aif;*.aiff;*.snd|All files|*.*");
  // The text form reads back into the same filters, internal names aside.
  TFileNameFilterSet const again(set.AsString().c_str(), nullptr, nullptr, false);
  EXPECT_EQ(Utf8(again.AsString()), Utf8(set.AsString()));

  // Duplicates stay: the extensions of Wave and AIFF appear once from their own filters and again
  // from the all-types item. The any-type item adds nothing while wildcards are skipped.
  EXPECT_EQ(Utf8(set.GetAllPossibleExtensions(true, false)), "wav|aif|aiff|snd|wav|aif|aiff|snd");
  EXPECT_EQ(Utf8(set.GetAllPossibleExtensions(false, true)),
            "*.wav|*.aif|*.aiff|*.snd|*.wav|*.aif|*.aiff|*.snd|*.*");
  // The first filter adds nothing here, and the result must not begin with a "|" because of it.
  EXPECT_EQ(Utf8(TFileNameFilterSet(u"Any|*.*|Wave|*.wav", nullptr, nullptr, false)
                     .GetAllPossibleExtensions(true, false)),
            "wav");
}

TEST(TFileNameFilterSetTest, AddSmartReplacesByInternalNameAndKeepsAnyTypeLast)
{
  struct Case
  {
    char const* initial; // filter list, unsorted
    char const* added;
    char const* expected;
  } const cases[] = {
      {"{a}A|*.a|{_any_}Any|*.*", "{b}B|*.b", "{a}A|*.a / {b}B|*.b / {_any_}Any|*.*"},
      {"{a}A|*.a|{_any_}Any|*.*", "{a}A2|*.x;*.y", "{a}A2|*.x;*.y / {_any_}Any|*.*"},
      {"{a}A|*.a|{_any_}Any|*.*", "{_any_}Every file|*", "{a}A|*.a / {_any_}Every file|*"},
      {"{_any_}Any|*.*|{a}A|*.a", "{b}B|*.b", "{b}B|*.b / {_any_}Any|*.* / {a}A|*.a"},
      {"{a}A|*.a", "{_any_}Any|*.*", "{a}A|*.a / {_any_}Any|*.*"},
      {"{a}A|*.a", "{b}B|*.b", "{a}A|*.a / {b}B|*.b"},
      {"", "{b}B|*.b", "{b}B|*.b"},
      // Two empty internal names are equal.
      {"X|*.x", "Y|*.y", "Y|*.y"},
      {"{a}A|*.a|X|*.x", "Y|*.y", "{a}A|*.a / Y|*.y"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.initial << " + " << c.added);
    // Each form of the call needs a fresh set, since AddSmart changes it.
    TFileNameFilterSet set(c.initial, nullptr, nullptr, false);
    set.AddSmart(c.added);
    EXPECT_EQ(Describe(set), c.expected);

    TFileNameFilterSet wide(c.initial, nullptr, nullptr, false);
    wide.AddSmart(W(c.added).c_str());
    EXPECT_EQ(Describe(wide), c.expected);
  }
}

TEST(TFileNameFilterSetTest, AddSmartOfSetsAndItemsAddedAfterConstruction)
{
  TFileNameFilterSet set("{a}A|*.a|{_any_}Any|*.*", nullptr, nullptr, false);
  TFileNameFilterSet const other("{b}B|*.b|{a}A new|*.n", nullptr, nullptr, false);
  // The filters of the other set are merged one by one: B is new and goes before "_any_", then "A
  // new" replaces A in the first slot.
  set.AddSmart(other);
  EXPECT_EQ(Describe(set), "{a}A new|*.n / {b}B|*.b / {_any_}Any|*.*");
  // Merging a set into itself has to end with the same content, as each filter meets its own
  // internal name.
  set.AddSmart(set);
  EXPECT_EQ(Describe(set), "{a}A new|*.n / {b}B|*.b / {_any_}Any|*.*");

  // The all-types item gathers the patterns of every filter in set order, the any-type item too.
  set.CreateItem_AllTypes(u"{all}All");
  EXPECT_EQ(Describe(set), "{a}A new|*.n / {b}B|*.b / {all}All|*.n;*.b;*.* / {_any_}Any|*.*");
  // A second all-types item replaces the first (whose patterns it includes).
  set.CreateItem_AllTypes(u"{all}All again");
  // The old all-types item is still in the set while the patterns are gathered. The order is A and
  // B (*.n;*.b), the old item (*.n;*.b;*.*) and the any-type item (*.*), so calling this
  // repeatedly makes the pattern list grow.
  EXPECT_EQ(Describe(set),
            "{a}A new|*.n / {b}B|*.b / {all}All again|*.n;*.b;*.n;*.b;*.*;*.* / {_any_}Any|*.*");
  // The new any-type item replaces the one of the same internal name, so the last slot now carries
  // the new description.
  set.CreateItem_AnyType(u"{_any_}Every file");
  EXPECT_EQ(set[set.GetCount() - 1].QtName().toStdString(), "Every file (*.*)");
}

TEST(TFileNameFilterSetTest, SetDefaultLeavesTheStarDotStarItem)
{
  TFileNameFilterSet set(kWaveAiff, kAllTypes, "{_any_}All files", true);
  // The earlier filters are discarded and not merged. The one that remains has no internal name,
  // so it cannot be found by one.
  set.SetDefault();
  ASSERT_EQ(set.GetCount(), 1);
  EXPECT_EQ(Describe(set), "*.*|*.*");
  EXPECT_EQ(set.GetFilterQtName(0).toStdString(), "*.* (*.*)");
  EXPECT_TRUE(set.GetFilterIntName(0).IsEmpty());
}

TEST(TFileNameFilterSetTest, PatternAndExtensionLookups)
{
  // The all-types filter (four patterns) comes before the AIFF filter (three).
  TFileNameFilterSet const set(
      "{all}All|*.wav;*.aif;*.aiff;*.snd|{aiff}AIFF (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd|{wav}Wave|*.wav|"
      "{bwf}BWF|*.bwf",
      nullptr, nullptr, false);
  struct ExtCase
  {
    char16_t const* ext;
    int filter;
    int pattern;
  } const extensions[] = {
      {u"aif", 1, 0}, {u"AIF", 1, 0}, {u"snd", 1, 2}, {u"wav", 2, 0}, {u"Bwf", 3, 0}, {u"mp3", -1, -1},
  };
  for (ExtCase const& c : extensions)
  {
    SCOPED_TRACE(QString::fromUtf16(c.ext).toStdString());
    // 99 is no possible answer, so the check proves that the call writes the index even on
    // failure, where it becomes -1.
    int pattern = 99;
    EXPECT_EQ(set.FindExtension(c.ext, &pattern), c.filter);
    EXPECT_EQ(pattern, c.pattern);
    EXPECT_EQ(set.FindExtension(c.ext, nullptr), c.filter);
    EXPECT_EQ(set.ExistExtension(c.ext), c.filter >= 0);
  }

  struct PatternCase
  {
    char16_t const* pattern;
    TFileNameFilterSet::EFindPolicy policy;
    int filter;
    int index;
  } const patterns[] = {
      {u"*.aif", TFileNameFilterSet::EFindFirstFilter, 0, 1},
      {u"*.AIF", TFileNameFilterSet::EFindSmallestFilter, 1, 0},
      {u"*.wav", TFileNameFilterSet::EFindFirstFilter, 0, 0},
      {u"*.wav", TFileNameFilterSet::EFindSmallestFilter, 2, 0},
      {u"*.mp3", TFileNameFilterSet::EFindFirstFilter, -1, -1},
      {u"*.mp3", TFileNameFilterSet::EFindSmallestFilter, -1, -1},
  };
  for (PatternCase const& c : patterns)
  {
    SCOPED_TRACE(testing::Message() << QString::fromUtf16(c.pattern).toStdString() << " policy " << c.policy);
    int index = 99;
    EXPECT_EQ(set.FindPattern(c.pattern, &index, c.policy), c.filter);
    EXPECT_EQ(index, c.index);
  }

  // Ties go to the earlier filter.
  TFileNameFilterSet const tie(u"One|*.x;*.a|Two|*.b;*.x", nullptr, nullptr, false);
  int index = 0;
  // Both filters have two patterns, so size does not decide. The index 0 confirms that the match
  // comes from "One"; in "Two" the same pattern is at 1.
  EXPECT_EQ(tie.FindExtension(u"x", &index), 0);
  EXPECT_EQ(index, 0);
}

TEST(TFileNameFilterSetTest, NameLookupsAndIndexedAnswers)
{
  TFileNameFilterSet const set(kWaveAiff, kAllTypes, "{_any_}All files", true);
  // AIFF, All files, All known file types, Wave
  int const aiff = set.FindFilterIndexFromIntName("aiff");
  int const all = set.FindAllKnownFilterIndex();
  int const wave = set.FindFilterIndexFromIntName("wav");
  EXPECT_EQ(aiff, 0);
  EXPECT_EQ(set.FindFilterIndexFromIntName("_any_"), 1);
  EXPECT_EQ(all, 2);
  EXPECT_EQ(wave, 3);
  // Internal names are compared with regard to case, unlike patterns and extensions.
  EXPECT_EQ(set.FindFilterIndexFromIntName("WAV"), -1);
  // An empty name finds nothing.
  EXPECT_EQ(set.FindFilterIndexFromIntName(""), -1);

  EXPECT_EQ(set.FindFilterIndexFromUserName(u"Wave (*.wav)"), wave);
  // Descriptions must match exactly too, including case.
  EXPECT_EQ(set.FindFilterIndexFromUserName(u"wave (*.wav)"), -1);

  struct QtCase
  {
    char const* name;
    int expected;
  } const qtNames[] = {
      {"Wave (*.wav)", wave},              // the description
      {"AIFF", aiff},                      // the description before "(*"
      {"AIFF (*.aif;*.aiff;*.snd)", aiff}, // the description
      {"AIFF (*.aif *.aiff *.snd)", aiff}, // the Qt name a dialog reports
      {"All known file types", all},
      {"All known file types (*.wav *.aif *.aiff *.snd)", all},
      {"All files (*.*)", 1},
      {"aiff", -1},
      {"Wave ", -1},
      {"", -1},
  };
  for (QtCase const& c : qtNames)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(set.FindFilterIndexFromQtName(QString::fromUtf8(c.name)), c.expected);
  }
  // Every Qt name the set hands out leads back to its own filter.
  for (int i = 0; i < set.GetCount(); ++i)
    EXPECT_EQ(set.FindFilterIndexFromQtName(set.GetFilterQtName(i)), i);

  EXPECT_EQ(Utf8(set.GetFilterUserName(wave)), "Wave (*.wav)");
  EXPECT_STREQ(set.GetFilterIntName(all).c_str(), "all");
  EXPECT_EQ(set.GetFilterQtName(all).toStdString(), "All known file types (*.wav *.aif *.aiff *.snd)");
  // The getters answer a bad index with an empty value. This lets the -1 of a failed search be
  // passed on without a check in between.
  for (int bad : {-1, -5, set.GetCount(), 1000})
  {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(set.GetFilterQtName(bad).isNull());
    EXPECT_TRUE(set.GetFilterUserName(bad).IsEmpty());
    EXPECT_TRUE(set.GetFilterIntName(bad).IsEmpty());
  }

  // Without an all-types item the preselection asked for is empty.
  TFileNameFilterSet const plain(kWaveAiff, nullptr, nullptr, true);
  EXPECT_EQ(plain.FindAllKnownFilterIndex(), -1);
  // The failed search returns -1, and the getter turns that into a null string.
  EXPECT_TRUE(plain.GetFilterQtName(plain.FindFilterIndexFromIntName("all")).isNull());
}

TEST(TFileNameFilterSetTest, CopiesAreIndependent)
{
  TFileNameFilterSet const source(kWaveAiff, kAllTypes, nullptr, false);
  TFileNameFilterSet copy(source);
  EXPECT_EQ(Describe(copy), Describe(source));
  // A new set has sorted switched on, so the false seen here must have come from the source.
  EXPECT_FALSE(copy.sorted);
  copy.AddSmart("{wav}Wave 2|*.w2");
  EXPECT_NE(Describe(copy), Describe(source));

  // The target differs from the source in both content and sorted flag, so the assignment has to
  // replace both.
  TFileNameFilterSet target(u"{x}X|*.x", nullptr, nullptr, true);
  target = source;
  EXPECT_EQ(Describe(target), Describe(source));
  EXPECT_FALSE(target.sorted);
  TFileNameFilterSet& same = target;
  target = same;
  EXPECT_EQ(Describe(target), Describe(source));

  TFileNameFilterSet const empty;
  // An empty set still answers searches, with -1, and gives an empty Qt text.
  EXPECT_TRUE(empty.sorted);
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.FindExtension(u"wav", nullptr), -1);
  EXPECT_TRUE(empty.GetAllAsQtFormat().isEmpty());
}
} // namespace
