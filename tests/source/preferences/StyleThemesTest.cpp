// Conditional styles (the scores, the pane choice, the clips' first match), the built-in themes'
// resources against their table, the start-up lookup of both style sets on a settings root of
// their own, saving (only Custom is ever written outside developer mode), and the montage colour
// parts as FindPartColor addresses them, judged on the written XML by xmllint.
#include "source/preferences/StyleThemes.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "source/preferences/FactoryStyles.h"
#include "source/preferences/TMontageStyle.h"
#include "support/FileBytes.h"
#include "support/TScopedConfigHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// The switches m_useExtension and m_useKeyword stay at their defaults here, so a caller has to
// turn on the one it wants before the words count in a score.
TWaveStyleCondition Condition(QString const& extensions, QString const& keywords)
{
  TWaveStyleCondition c;
  c.m_extensionText = extensions;
  c.m_keywordText = keywords;
  // The word lists are derived from the two texts, so this call has to follow both assignments.
  c.UpdateWordLists();
  return c;
}

// Splits at the last dot: "Take.mp3.bak" gives the title "Take.mp3", and "Take" without a dot is
// the title as a whole. The other defaults describe a plain 16-bit stereo file at 44100 Hz, so a
// case names just what it is about.
TStyleSubject Subject(QString const& titleWithExtension, int rate = 44100, int bits = 16, int channels = 2,
                      bool midSide = false)
{
  TStyleSubject s;
  int const dot = titleWithExtension.lastIndexOf('.');
  s.title = dot < 0 ? titleWithExtension : titleWithExtension.left(dot);
  s.extension = StyleExtensionOf(titleWithExtension);
  s.sampleRate = rate;
  s.bitsPerSample = bits;
  s.channels = channels;
  s.midSide = midSide;
  return s;
}

// A settings root of its own for the test's life.
class StyleRoot : public testing::Test
{
protected:
  // A fatal failure here keeps googletest from running the test body, so no test works without a
  // valid root. The fixed theme makes the fallbacks predictable: the lookups below expect number 1
  // wherever they fall back to the user-interface theme.
  void SetUp() override
  {
    ASSERT_TRUE(m_home.IsValid());
    ChooseActiveThemeData(EThemeDark);
    g_developerUi = false;
  }
  // The developer switch is a global that some tests turn on. TearDown also runs after a failed
  // assertion, so the switch can't leak into the next test.
  void TearDown() override { g_developerUi = false; }
  // The provider gives a relative path. Below this folder it names the user's file, and behind
  // ":/" the same path names the built-in resource.
  QString UserFile(int theme, TStyleFileNameProvider provider) const
  {
    return m_home.Path() + "/varnelo/" + provider(theme);
  }
  // Needs at least 3 entries, because entry 2 gets the name that tells afterwards which file was
  // loaded. The other entries stay unnamed. A failed ASSERT leaves just this helper, and the
  // calling test goes on.
  void WriteStyles(int theme, QString const& firstName, int entries = 15)
  {
    std::vector<TDualWaveStyle> styles(static_cast<size_t>(entries));
    styles[2].name = firstName;
    QString const file = UserFile(theme, &AudioFileStyleFileName);
    // The folder has to be made first: the root starts out without it, and the table tests remove
    // the whole root before each case.
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(WriteWaveStyleFile(styles, TFileName(file), "DualWaveStyle", ETaggedMode));
  }
  // What the theme's audio-file styles hold: the name of entry 2, or the resource's colour.
  static QString Loaded() { return g_waveStyles.at(2).name; }

  // Googletest builds a new fixture object for each test, so each test starts with its own root.
  TScopedConfigHome m_home;
};

// Returns an empty string when xmllint can't be started, after the EXPECT has already failed. A
// path that matches nothing also gives an empty string() result, so a comparison with an expected
// value fails in both cases.
QString Xpath(QString const& file, QString const& expression)
{
  QProcess lint;
  lint.start("xmllint", {"--xpath", expression, file});
  EXPECT_TRUE(lint.waitForFinished(30000));
  return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}
} // namespace

// The edge cases of the conditions as one table: score -1 rejects.
TEST(StyleConditions, ScoresOfTheConditions)
{
  // Semicolon and comma both separate words, the spaces around them go, and the case is kept.
  // Ignoring case is therefore left to the scoring, as the "Take.mp3" case shows.
  TWaveStyleCondition ext = Condition("wav; MP3, aif", "");
  EXPECT_EQ(ext.m_extensionWords, QStringList({"wav", "MP3", "aif"}));
  ext.m_useExtension = true;
  TWaveStyleCondition key = Condition("", "vocal");
  key.m_useKeyword = true;
  // Switched on but without a word to look for: this scores 0 and does not reject.
  TWaveStyleCondition emptyKey;
  emptyKey.m_useKeyword = true;
  // Negative numbers stand for float formats here. As plain numbers -32 lies above -64, yet the
  // cases expect this range to take 32 and 64 bits and to reject 24.
  TWaveStyleCondition floats;
  floats.m_useBits = true;
  floats.m_lowestBits = -32;
  floats.m_highestBits = -64;
  // Copied from the float range to keep m_useBits on. The bounds 24 to 16 are not swapped, so 20
  // bits, which lies between them, is rejected.
  TWaveStyleCondition upsideDown = floats;
  upsideDown.m_lowestBits = 24;
  upsideDown.m_highestBits = 16;
  // Equal bounds narrow the range to a single value, so 44101 Hz already fails.
  TWaveStyleCondition exactRate;
  exactRate.m_useSampleRate = true;
  exactRate.m_lowestSampleRate = exactRate.m_highestSampleRate = 44100;
  TWaveStyleCondition mono;
  mono.m_useChannels = true;
  mono.m_channels = 1;
  // Has no separate use switch. On a pane that is not Mid/Side it scores 0 instead of -1, so it
  // favours an entry without ruling it out.
  TWaveStyleCondition midSide;
  midSide.m_midSide = true;

  struct TCase
  {
    char const* what;
    // A reference lets several cases share one condition from above. The temporary in the first
    // case stays alive as long as the array, because brace initialization of an aggregate extends
    // its life.
    TWaveStyleCondition const& condition;
    TStyleSubject subject;
    int score;
  };
  TCase const cases[] = {
      {"default condition", TWaveStyleCondition(), Subject("Take.wav"), 0},
      {"extension ignoring case", ext, Subject("Take.mp3"), 1},
      {"only the last extension", ext, Subject("Take.mp3.bak"), -1},
      {"no dot", ext, Subject("Take"), -1},
      {"keyword inside", key, Subject("Lead VOCALS 2.wav"), 1},
      {"keyword missing", key, Subject("Drums.wav"), -1},
      {"enabled without words", emptyKey, Subject("Drums.wav"), 0},
      {"32-bit float range takes 32 bits", floats, Subject("a.wav", 44100, 32), 1},
      {"and 64", floats, Subject("a.wav", 44100, 64), 1},
      {"not 24", floats, Subject("a.wav", 44100, 24), -1},
      {"upside-down range", upsideDown, Subject("a.wav", 44100, 20), -1},
      {"exact rate", exactRate, Subject("a.wav", 44100), 1},
      {"rate one off", exactRate, Subject("a.wav", 44101), -1},
      {"mono", mono, Subject("a.wav", 44100, 16, 1), 1},
      {"stereo against mono", mono, Subject("a.wav", 44100, 16, 2), -1},
      {"Mid/Side pane", midSide, Subject("a.wav", 44100, 16, 2, true), 1},
      {"plain pane", midSide, Subject("a.wav"), 0},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(c.condition.Score(c.subject, true), c.score) << c.what;
}

// The entry with most satisfied conditions wins, the lowest index on a tie; score 0 never wins;
// only entries that exist take part. Clips take the first scheme whose conditions hold.
TEST(StyleConditions, PaneAndClipChoices)
{
  // Fifteen default entries all score 0, which is why the first choice below falls back to entry
  // 0.
  std::vector<TDualWaveStyle> styles(15);
  // Sets just the switches and leaves the limits at their defaults. The stereo subject with 48000
  // Hz, 24 bits and 2 channels meets all three, so an entry's score equals the number of switches
  // turned on.
  auto set = [&](int entry, bool rate, bool channels, bool bits)
  {
    TWaveStyleCondition& c = styles[size_t(entry)].main.m_condition;
    c.m_useSampleRate = rate;
    c.m_useChannels = channels;
    c.m_useBits = bits;
  };
  TStyleSubject const stereo = Subject("Mix.wav", 48000, 24, 2);
  EXPECT_EQ(ChooseWaveStyleEntry(styles, stereo), 0);
  set(3, true, true, false);
  set(9, true, true, true);
  // Entry 9 satisfies three conditions and entry 3 two, so the higher index wins here on its
  // score.
  EXPECT_EQ(ChooseWaveStyleEntry(styles, stereo), 9);
  set(5, true, true, true);
  EXPECT_EQ(ChooseWaveStyleEntry(styles, stereo), 5);
  // One failing condition rejects the whole entry: entry 5 does not fall back to a score of 2 but
  // drops out, and entry 9 with its 3 leads again.
  styles[5].main.m_condition.m_channels = 1;
  EXPECT_EQ(ChooseWaveStyleEntry(styles, stereo), 9);
  // The overview's condition is not consulted.
  styles[12].overview.m_condition.m_midSide = true;
  styles[12].main.m_condition.m_midSide = false;
  // A rate of 1 Hz lies outside the default limits, so entries 3, 5 and 9 are all rejected through
  // their rate switch. That leaves entry 12 as the one that could score above 0.
  TStyleSubject midSidePane = Subject("Mix.wav", 1, 24, 2, true);
  EXPECT_EQ(ChooseWaveStyleEntry(styles, midSidePane), 0);
  styles[12].main.m_condition.m_midSide = true;
  EXPECT_EQ(ChooseWaveStyleEntry(styles, midSidePane), 12);
  EXPECT_EQ(ChooseWaveStyleEntry(styles, Subject("Mix.wav", 1, 24, 2, false)), 0);
  // Holds entries 0 to 3, so entries 5 and 9 are out and entry 3 wins with 2. An empty list also
  // gives 0, so a caller has to check that the list has entries before it uses the result as an
  // index.
  std::vector<TDualWaveStyle> const few(styles.begin(), styles.begin() + 4);
  EXPECT_EQ(ChooseWaveStyleEntry(few, stereo), 3);
  EXPECT_EQ(ChooseWaveStyleEntry({}, stereo), 0);

  TMontageStyle montage;
  TStyleSubject clip = Subject("Intro.mon", 44100, 32, 2);
  EXPECT_EQ(ChooseClipScheme(montage, clip), 0);
  // The assignment replaces the whole condition, so the switch has to be set after it.
  montage.m_schemes[7].m_condition = Condition("mon", "");
  montage.m_schemes[7].m_condition.m_useExtension = true;
  // The clip has 2 channels, so scheme 4 does not hold at first and scheme 7 is taken for the
  // extension. Once the clip is mono both hold, and the lower number 4 comes first.
  montage.m_schemes[4].m_condition.m_useChannels = true;
  montage.m_schemes[4].m_condition.m_channels = 1;
  // Mid/Side plays no part for clips.
  montage.m_schemes[2].m_condition.m_midSide = true;
  // Were Mid/Side consulted, scheme 2 would now come before scheme 7.
  clip.midSide = true;
  EXPECT_EQ(ChooseClipScheme(montage, clip), 7);
  clip.channels = 1;
  EXPECT_EQ(ChooseClipScheme(montage, clip), 4);
  // Scheme 23 fits the mono clip below, while 4 now wants stereo and 7 wants "mon". The result is
  // still 0, so scheme 23 takes no part in the choice; the colour table further down uses it for
  // the crossfade background.
  montage.m_schemes[23].m_condition.m_useChannels = true;
  montage.m_schemes[23].m_condition.m_channels = 1;
  montage.m_schemes[4].m_condition.m_channels = 2;
  EXPECT_EQ(ChooseClipScheme(montage, Subject("Intro.wav", 44100, 16, 1)), 0);
}

// Each resource is what the table writes, holds 15 entries with their names and the telling colours.
TEST(FactoryThemes, ResourcesHoldTheTable)
{
  // Expected colours of the first entry's main view, channel 0, as 24-bit RGB: background top and
  // bottom, waveform and outline.
  struct TTelling
  {
    int theme;
    QRgb bac, bab, wav, wao;
  };
  TTelling const telling[] = {{0, 0xc4cace, 0xb9c0c5, 0x3c89b5, 0x004068},
                              {1, 0x3a3b3e, 0x313234, 0x1888c9, 0x5eafbd},
                              {2, 0x282828, 0x282828, 0x028bd2, 0x2e9bd6},
                              {1000, 0x676f83, 0xffffff, 0xaad2ff, 0x00003e}};
  QTemporaryDir dir;
  for (TTelling const& t : telling)
  {
    SCOPED_TRACE(t.theme);
    TFileName const resource(":/" + AudioFileStyleFileName(t.theme));
    std::vector<TDualWaveStyle> styles;
    ASSERT_TRUE(ReadWaveStyleFile(styles, resource, "DualWaveStyle", ETaggedMode));
    ASSERT_EQ(styles.size(), 15u);
    EXPECT_EQ(styles, FactoryWaveStyles(t.theme));
    EXPECT_EQ(styles[1].name, t.theme == 1000 ? "Conditional #1" : "Mid/Side Editing");
    EXPECT_EQ(styles[14].name, "Conditional #14");
    TWaveChannelStyle const& left = styles[0].main.m_channels[0];
    // QColor::rgb() sets the alpha byte to 0xff, so it is masked off before comparing with the
    // 24-bit table.
    EXPECT_EQ(left.m_backgroundTop.m_normal.rgb() & 0xffffff, t.bac);
    EXPECT_EQ(left.m_backgroundBottom.m_normal.rgb() & 0xffffff, t.bab);
    EXPECT_EQ(left.m_wave.m_normal.rgb() & 0xffffff, t.wav);
    EXPECT_EQ(left.m_waveOutline.m_normal.rgb() & 0xffffff, t.wao);
    EXPECT_EQ(left.m_edge.m_normal.rgb() & 0xffffff, 0u);
    // Entry 0 looks the same in the main view and the overview except in theme 1000, whereas entry
    // 3 differs between the two in all four themes.
    EXPECT_EQ(styles[0].main == styles[0].overview, t.theme != 1000);
    EXPECT_NE(styles[3].main, styles[3].overview);
    // The built-in audio-file styles come without conditions, so with them the pane choice stays
    // at entry 0 until the user adds some.
    for (TDualWaveStyle const& e : styles)
      EXPECT_EQ(e.main.m_condition, TWaveStyleCondition());

    TMontageStyle montage;
    ASSERT_TRUE(ReadMontageStyleFile(montage, TFileName(":/" + MontageStyleFileName(t.theme)), "AmStyle",
                                     ETaggedMode));
    EXPECT_EQ(montage, FactoryMontageStyle(t.theme));
    // Theme 1000 is the one whose clip schemes come with conditions: one on the channels, one on
    // the extension.
    bool const varnelo8 = t.theme == 1000;
    EXPECT_EQ(montage.m_schemes[2].m_condition.m_useChannels, varnelo8);
    EXPECT_EQ(montage.m_schemes[3].m_condition.m_extensionText, varnelo8 ? "mp3;mp2;ogg" : "");

    // The checked-in bytes are what the writer gives the table now.
    QString const fresh = dir.filePath(QString::number(t.theme));
    // Comparing bytes is stricter than comparing the styles read back: a change to the table or to
    // the writer's format requires the resource files to be written anew.
    ASSERT_TRUE(
        WriteWaveStyleFile(FactoryWaveStyles(t.theme), TFileName(fresh), "DualWaveStyle", ETaggedMode));
    EXPECT_EQ(ReadAll(fresh), ReadAll(resource.qString()));
  }
  std::vector<TDualWaveStyle> none;
  // Two ways to fail: number 7 has no resource, and the file of theme 1 exists but is asked for
  // under another root name.
  EXPECT_FALSE(
      ReadWaveStyleFile(none, TFileName(":/" + AudioFileStyleFileName(7)), "DualWaveStyle", ETaggedMode));
  EXPECT_FALSE(ReadWaveStyleFile(none, TFileName(":/" + AudioFileStyleFileName(1)), "AmStyle", ETaggedMode));
}

// The start-up lookup: stored number, files present, the number it becomes and what loads.
TEST_F(StyleRoot, StartupLookupOfTheStoredTheme)
{
  // The stored number -1 stands for a first start. "theme" is the number the lookup leaves behind,
  // which can differ from the stored one.
  struct TCase
  {
    char const* what;
    int stored;
    bool oldFile, customFile, developer, developerFile;
    int theme;
    QString loaded; // entry 2's name: "old", "custom", "dev", or "Conditional #2" of a resource
  };
  // An older file is adopted as Custom, so -1 becomes 100. A stored 100 without any file falls
  // back to theme 1. The unknown number 7 keeps its value and ignores the Custom file that is
  // present; its set is filled with entries whose entry 2 has no name.
  TCase const cases[] = {
      {"first start", -1, false, false, false, false, 1, "Conditional #2"},
      {"older file adopted", -1, true, false, false, false, 100, "old"},
      {"older file, Custom kept", -1, true, true, false, false, 100, "old"},
      {"Custom", 100, false, true, false, false, 100, "custom"},
      {"Custom missing, older file", 100, true, false, false, false, 100, "old"},
      {"Custom missing", 100, false, false, false, false, 1, "Conditional #2"},
      {"Varnelo 8", 1000, false, true, false, false, 1000, "Conditional #2"},
      {"unknown number", 7, false, true, false, false, 7, ""},
      {"developer override", 2, false, false, true, true, 2, "dev"},
      {"override only in developer mode", 2, false, false, false, true, 2, "Conditional #2"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Removes what the previous case wrote, so the lookup sees just the files of this one.
    QDir(m_home.Path()).removeRecursively();
    if (c.oldFile)
      WriteStyles(-1, "old");
    if (c.customFile)
      WriteStyles(100, "custom");
    if (c.developerFile)
      WriteStyles(c.stored, "dev");
    g_developerUi = c.developer;
    // The lookup changes this variable, for example from -1 to 1, so it works on a copy of the
    // case's number.
    int theme = c.stored;
    LoadWaveStyles(ResolveStartupStyleFile(theme, &AudioFileStyleFileName));
    EXPECT_EQ(theme, c.theme);
    ASSERT_EQ(g_waveStyles.size(), 15u);
    EXPECT_EQ(Loaded(), c.loaded);
    // Loading sets these two names whatever the file says: the written files leave both entries
    // unnamed, and the resource of theme 1 calls entry 1 "Mid/Side Editing".
    EXPECT_EQ(g_waveStyles[0].name, "Default");
    EXPECT_EQ(g_waveStyles[1].name, "Conditional #1");
    // Adoption also fills the Custom file, but does not overwrite an existing one. With both files
    // present the session shows "old" while the Custom file still holds "custom".
    if (c.oldFile && c.stored == -1)
    {
      std::vector<TDualWaveStyle> custom;
      ASSERT_TRUE(ReadWaveStyleFile(custom, TFileName(UserFile(100, &AudioFileStyleFileName)),
                                    "DualWaveStyle", ETaggedMode));
      EXPECT_EQ(custom.at(2).name, c.customFile ? "custom" : "old");
    }
  }
  // Later lookups of a number without resources take Custom, else the user-interface theme.
  WriteStyles(100, "custom");
  // Unlike the start-up lookup, which leaves number 7 without a file, this one falls back.
  EXPECT_EQ(GetThemeStyleFile(7, &AudioFileStyleFileName).qString(), UserFile(100, &AudioFileStyleFileName));
  QFile::remove(UserFile(100, &AudioFileStyleFileName));
  EXPECT_EQ(GetThemeStyleFile(7, &AudioFileStyleFileName).qString(), ":/" + AudioFileStyleFileName(1));
}

// Style files of any length: 20 entries stay 20, 3 become 15; the group "Theme" reads and writes
// both numbers, and releases both sets after writing.
TEST_F(StyleRoot, LoadingFillsUpAndTheSettingGroupReleases)
{
  WriteStyles(100, "twenty", 20);
  LoadWaveStyles(TFileName(UserFile(100, &AudioFileStyleFileName)));
  EXPECT_EQ(g_waveStyles.size(), 20u);
  // Three is the smallest count WriteStyles can take, and the entry it names survives the filling
  // up.
  WriteStyles(100, "three", 3);
  LoadWaveStyles(TFileName(UserFile(100, &AudioFileStyleFileName)));
  EXPECT_EQ(g_waveStyles.size(), 15u);
  EXPECT_EQ(g_waveStyles[2].name, "three");
  // A null name, not merely an empty one, shows that entry 3 was added on loading.
  EXPECT_TRUE(g_waveStyles[3].name.isNull());

  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  // The two numbers differ on purpose: each set follows its own, the wave styles from the Custom
  // file and the montage style from a resource.
  out.SetValue(100, "waveStyle");
  out.SetValue(1000, "montageStyle");
  QByteArray const stored = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // Reading the group also loads both sets, so the Custom file has to be in place before.
  ReadThemeSetting(in);
  EXPECT_EQ(g_waveStyleTheme, 100);
  EXPECT_EQ(g_montageStyleTheme, 1000);
  ASSERT_TRUE(g_montageStyle);
  EXPECT_EQ(*g_montageStyle, FactoryMontageStyle(1000));
  // Leaves sets that are already loaded as they are; "three" would otherwise be gone.
  EnsureStylesLoaded();
  EXPECT_EQ(g_waveStyles[2].name, "three");
  TTaggedOutputStream saved(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  // Nothing may index g_waveStyles or dereference g_montageStyle after this call until the styles
  // are loaded again.
  WriteThemeSetting(saved);
  EXPECT_TRUE(g_waveStyles.empty());
  EXPECT_FALSE(g_montageStyle);
  QByteArray const written = saved.GetAsByteArray();
  TTaggedInputStream back(ETaggedMode, written, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  EXPECT_EQ(back.GetValue(0, "waveStyle"), 100);
  EXPECT_EQ(back.GetValue(0, "montageStyle"), 1000);
}

// The theme's built-in files read ahead are what the group "Theme" loads when it resolves them; a
// stored number that resolves another file loads that file instead.
TEST_F(StyleRoot, StylesReadAheadAreWhatTheThemeGroupLoads)
{
  // The expected values are taken by a plain load of the user-interface theme and copied, since
  // each case below replaces the globals.
  LoadWaveStylesOfTheme(ThemeExt());
  std::vector<TDualWaveStyle> const builtIn = g_waveStyles;
  LoadMontageStyleOfTheme(ThemeExt());
  TMontageStyle const builtInMontage = *g_montageStyle;
  struct TCase
  {
    char const* what;
    int stored; // -1: nothing stored
    bool customFile;
    QString loaded;
  } const cases[] = {
      {"first start", -1, false, builtIn.at(2).name},
      {"Custom with its file", 100, true, "custom"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QDir(m_home.Path()).removeRecursively();
    if (c.customFile)
      WriteStyles(100, "custom");
    // Has to run before the group is read, because that is when the styles read ahead are either
    // used or passed over for another file.
    ReadStartupStylesAhead();
    TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    // With -1 the group stays empty, so the reader meets the same absent keys as on a first start.
    if (c.stored != -1)
    {
      out.SetValue(c.stored, "waveStyle");
      out.SetValue(c.stored, "montageStyle");
    }
    QByteArray const stored = out.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    ReadThemeSetting(in);
    ASSERT_EQ(g_waveStyles.size(), 15u);
    EXPECT_EQ(Loaded(), c.loaded);
    if (!c.customFile)
    {
      EXPECT_EQ(g_waveStyles, builtIn);
    }
    // No Custom montage file: the built-in one read ahead.
    ASSERT_TRUE(g_montageStyle);
    EXPECT_EQ(*g_montageStyle, builtInMontage);
  }
  // Nothing read ahead is left over for a later load.
  int const other = ThemeExt() == EThemeLight ? EThemeDark : EThemeLight;
  // The other theme is loaded once for reference and again after reading ahead. If the styles read
  // ahead were still handed out, the second load would give those of the user-interface theme
  // instead.
  LoadWaveStylesOfTheme(other);
  std::vector<TDualWaveStyle> const otherStyles = g_waveStyles;
  ReadStartupStylesAhead();
  LoadWaveStylesOfTheme(other);
  EXPECT_EQ(g_waveStyles, otherStyles);
}

// Outside developer mode only the Custom files are ever written, and only while a set is on Custom.
TEST_F(StyleRoot, OnlyCustomIsWritten)
{
  // Lists every file below the root relative to it, so a file written to an unexpected place shows
  // up too. QDirIterator promises no order, hence the sort.
  auto files = [&]
  {
    QStringList found;
    QDirIterator it(m_home.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
      found << it.next().mid(m_home.Path().size() + 1);
    found.sort();
    return found;
  };
  g_waveStyleTheme = g_montageStyleTheme = 1;
  LoadWaveStylesOfTheme(1);
  LoadMontageStyleOfTheme(1);
  SaveWaveStyles();
  SaveMontageStyle();
  EXPECT_TRUE(files().isEmpty());
  // Changes just the numbers; the sets in memory are still those of theme 1. The save therefore
  // writes the built-in styles with the one new name into the Custom files.
  g_waveStyleTheme = g_montageStyleTheme = 100;
  g_waveStyles[4].name = "mine";
  SaveWaveStyles();
  SaveMontageStyle();
  EXPECT_EQ(files(), QStringList({"varnelo/Preferences/Style/Custom/AudioFile.dat",
                                  "varnelo/Preferences/Style/Custom/AudioMontage.dat"}));
  // Replaces the set in memory, so the name checked next comes from the file.
  LoadWaveStylesOfTheme(100);
  EXPECT_EQ(g_waveStyles[4].name, "mine");
  // In developer mode the save goes to the folder of the theme's own number, here 2. The two
  // Custom files are still there, so the test asks for one path and not for the whole list.
  g_developerUi = true;
  g_waveStyleTheme = 2;
  SaveWaveStyles();
  EXPECT_TRUE(files().contains("varnelo/Preferences/Style/Black/AudioFile.dat"));
}

// A colour set through FindPartColor changes exactly its tag path in the written XML (both channels
// where the part has two addresses).
TEST(MontageColorParts, EachPartIsItsStoredColour)
{
  // One row per addressable colour: the part as a caller names it, and where its value has to
  // appear in the XML.
  struct TPart
  {
    char const* what;
    TMontageColorPart part;
    QString path;      // below the style's section
    QString otherPath; // the other channel's, or empty
  };
  // The part code is the scheme number plus 2. Channel 1 means left, stored as "cha", and channel
  // 0 means right, stored as "cha-1". For backgrounds variant 1 is the top and 0 the bottom, so
  // scheme(3, 1, 0, 0) has code 5 and lands in "swf-3/cha-1/bab/nor".
  auto scheme = [](int number, int kind, int channel, int variant)
  {
    TMontageColorPart p;
    p.partCode = number + 2;
    p.kind = kind;
    p.scheme = number;
    p.channel = uint8_t(channel);
    p.variant = uint8_t(variant);
    return p;
  };
  // Colours of the montage itself have kind 0, and the part code alone tells them apart; the
  // variant chooses between background top and bottom.
  auto montage = [](int code, int variant)
  {
    TMontageColorPart p;
    p.partCode = code;
    p.kind = 0;
    p.variant = uint8_t(variant);
    return p;
  };
  // An index of 0 is left out of the element name: scheme 0 is "swf", scheme 3 is "swf-3".
  QString const s3 = "swf-3", s0 = "swf", s23 = "swf-23";
  TPart const parts[] = {
      {"background top, left", scheme(3, 1, 1, 1), s3 + "/cha/bac/nor", s3 + "/cha-1/bac/nor"},
      {"background bottom, right", scheme(3, 1, 0, 0), s3 + "/cha-1/bab/nor", s3 + "/cha/bab/nor"},
      {"selected top", scheme(0, 3, 1, 1), s0 + "/cha/bac/hil", s0 + "/cha-1/bac/hil"},
      {"selected bottom", scheme(0, 3, 1, 0), s0 + "/cha/bab/hil", s0 + "/cha-1/bab/hil"},
      {"waveform", scheme(20, 4, 1, 1), "swf-20/cha/wav/nor", "swf-20/cha-1/wav/nor"},
      {"outline", scheme(1, 5, 1, 1), "swf-1/cha/wao/nor", "swf-1/cha-1/wao/nor"},
      {"waveform selected", scheme(1, 8, 0, 1), "swf-1/cha-1/wav/hil", "swf-1/cha/wav/hil"},
      {"outline selected", scheme(1, 9, 1, 1), "swf-1/cha/wao/hil", "swf-1/cha-1/wao/hil"},
      {"edge", scheme(1, 10, 1, 1), "swf-1/cha/edg/nor", "swf-1/cha-1/edg/nor"},
      {"edge selected", scheme(1, 12, 1, 1), "swf-1/cha/edg/hil", "swf-1/cha-1/edg/hil"},
      {"axis", scheme(1, 13, 1, 1), "swf-1/cha/cax", "swf-1/cha-1/cax"},
      {"half axis", scheme(1, 14, 0, 1), "swf-1/cha-1/chx", "swf-1/cha/chx"},
      {"crossfade background", scheme(23, 1, 1, 1), s23 + "/cha/bac/nor", s23 + "/cha-1/bac/nor"},
      {"channel separator", scheme(5, 18, 1, 1), "swf-5/ccs", ""},
      {"clip name", scheme(5, 15, 1, 1), "swf-5/cna", ""},
      {"active clip name", scheme(5, 16, 1, 1), "swf-5/bna", ""},
      {"active clip name background", scheme(5, 17, 1, 1), "swf-5/bns", ""},
      {"montage background top", montage(1, 1), "cbc/nor", ""},
      {"montage background bottom", montage(1, 0), "cbb/nor", ""},
      {"edit cursor", montage(72, 1), "fcu", ""},
      {"edit cursor without focus", montage(73, 1), "nfc", ""},
      {"playback cursor", montage(74, 1), "pcu", ""},
      {"cue point line", montage(76, 1), "qpt", ""},
      {"end cue point line", montage(80, 1), "gqp", ""},
  };
  QTemporaryDir dir;
  QString const file = dir.filePath("style.xml");
  // QColor keeps 16 bits per component and widens an 8-bit value by the factor 257: 0x12 is 18 and
  // gives 4626, 0x34 gives 13364 and 0x56 gives 22102. These are the numbers searched for in the
  // XML below.
  QColor const marked(0x12, 0x34, 0x56);
  auto write = [&]
  {
    TTaggedOutputStream out(EXmlMode, "AmStyle", EAutoDeleteItems);
    g_montageStyle->WriteState(out, "cfg", 0);
    WriteAll(file, out.GetAsByteArray());
  };
  for (TPart const& p : parts)
  {
    SCOPED_TRACE(p.what);
    // A fresh style per part removes the previous mark, so the count below sees one part's colour.
    // It also ends the life of the colours that the previous round's pointers led to.
    g_montageStyle = std::make_unique<TMontageStyle>();
    write();
    QByteArray const before = ReadAll(file);
    QColor* other = nullptr;
    // Both pointers lead into g_montageStyle, so writing through them changes the style itself. A
    // part with a single address returns the same pointer twice.
    QColor* color = FindPartColor(&p.part, &other);
    ASSERT_NE(color, nullptr);
    *color = marked;
    if (!p.otherPath.isEmpty())
    {
      ASSERT_NE(other, color);
      *other = marked;
    }
    else
      EXPECT_EQ(other, color);
    write();
    for (QString const& path : {p.path, p.otherPath})
    {
      if (path.isEmpty())
        continue;
      EXPECT_EQ(Xpath(file, "string(/AmStyle/cfg/" + path + "/r)"), "4626") << path.toStdString();
    }
    // Nothing else holds the colour (16 bits a component in the stored form).
    int const count = Xpath(file, "count(//*[r='4626' and g='13364' and b='22102'])").toInt();
    // The search covers the whole document, so a colour that also landed in a wrong place would
    // raise the count above 1 or 2.
    EXPECT_EQ(count, p.otherPath.isEmpty() ? 1 : 2);
    EXPECT_NE(ReadAll(file), before);
  }
  TMontageColorPart node;
  node.kind = 20;
  node.partCode = 5;
  // Starts as a non-null pointer so that the null afterwards proves the call cleared it. Nothing
  // is written through it, which matters because the colour is const.
  QColor* other = &const_cast<QColor&>(marked);
  EXPECT_EQ(FindPartColor(&node, &other), nullptr);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(FindPartColor(nullptr, &other), nullptr);
  TMontageColorPart unknown;
  unknown.partCode = 99;
  EXPECT_EQ(FindPartColor(&unknown, &other), nullptr);
  // Drops the marked style, so no later test finds it in the global.
  g_montageStyle.reset();
}

TEST(WaveStyleGroups, AStyleTravelsInsideItsGroupAndTheCurrentGroupStays)
{
  TWaveStyle style;
  style.m_name = QStringLiteral("Mine");
  style.m_npo = 17;
  style.m_channels[1].m_axisFlags = 0x7f04;
  TTaggedOutputStream out(ETaggedMode, "Doc", EAutoDeleteItems);
  {
    // The scoped group ends with this block, before the bytes are taken.
    TTaggedOutputStream::TScopedGroup outer(out, "pag", 0);
    WriteWaveStyleInGroup(style, out, "wss", 1);
    // Would land inside the style's group if the call before it did not move back out.
    out.SetValue(5, "aft");
  }
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup outer(in, "pag", 0);
  ASSERT_TRUE(outer.Exists());
  TWaveStyle read;
  ASSERT_TRUE(ReadWaveStyleInGroup(read, in, "wss", 1));
  EXPECT_EQ(read, style);
  // The value written after the style sits in the outer group, where both calls leave the stream.
  EXPECT_EQ(in.GetValue(0, "aft"), 5);
  TWaveStyle absent;
  // Index 0 was not written. The read reports that, leaves the style at its defaults and leaves
  // the stream in the outer group, so a caller can carry on with the next value.
  EXPECT_FALSE(ReadWaveStyleInGroup(absent, in, "wss", 0));
  EXPECT_EQ(absent, TWaveStyle());
  EXPECT_EQ(in.GetValue(0, "aft"), 5);
}
