// The automatic values of a variable set: for a sox-made WAV document, for a bare pattern and for a
// destination file name; the colon rule of file names; merged user variables; the inert resolvers.
#include "source/variables/TContextualVariableSet.h"
#include "core/runtime/TTime.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/variables/TTextVariableSet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Month, day, hour, minute and second all have one digit, so a missing leading zero shows up in
// the expected texts.
TTime NineFiveSeven()
{
  return TTime(2026, 3, 4, 9, 5, 7, -1);
}

// The clock set here is shared by all sets, so the destructor takes it off again even when an
// ASSERT leaves the test early. Guards must not be nested: the inner one would also remove the
// clock of the outer one.
struct TFixedClock
{
  TFixedClock() { SetVariablesClock(&NineFiveSeven); }
  ~TFixedClock() { SetVariablesClock(nullptr); }
};

// The value is worked out at each call and not read from the set's stored list; that is why two
// calls for "@Random3@" on the same const set can differ.
QString Value(TContextualVariableSet const& set, char const* code)
{
  return GetAutoVariableValue(set, QString::fromLatin1(code));
}

// Mode 1 makes values fit for file names, with dots in place of colons; mode 0 keeps the colons.
// Without a pattern the audio values fall back to 44100 Hz, 16 bits and stereo.
TContextualVariableSet BareSet(int mode, TSamplePattern const* pattern = nullptr,
                               TFileName const& destination = TFileName::null)
{
  return TContextualVariableSet(mode, GetTextVariableSet(), nullptr, pattern, destination);
}
} // namespace

TEST(AutoVariables, CodesWithoutValueFunctionAreEmpty)
{
  TContextualVariableSet const set = BareSet(0);
  // Besides codes that have no value function, the list holds an unknown code and a name without
  // its at signs: these too give an empty text and no error.
  for (char const* code : {"@name@", "@ISRC@", "@CdTextTitle@", "@NumCdTracks@", "@Unknown@", "Name"})
    EXPECT_TRUE(Value(set, code).isEmpty()) << code;
}

TEST(AutoVariables, TheTableHoldsTheFiftyOneCatalogueCodesOfRowsFortyThreeOn)
{
  QList<TTextVariable> const catalogue = BuildAutoVariableCatalogue();
  ASSERT_EQ(kAutoVariableCatalogueSize, catalogue.size());
  // Index 42 is row 43 counted from one. Tests further down address variables by such fixed
  // positions, so a row inserted before them would shift what they look at.
  EXPECT_EQ(QStringLiteral("@SampleRate@"), catalogue.at(42).m_code);
  EXPECT_EQ(QStringLiteral("@VarneloVersion@"), catalogue.last().m_code);
}

TEST(AutoVariables, TimeFollowsTheColonRuleOfFileNamesAndTheYearNever)
{
  // Must live to the end of the test, since every value below is computed from the time at the
  // moment of the call.
  TFixedClock const clock;
  EXPECT_EQ(QStringLiteral("09.05.07"), Value(BareSet(1), "@Time3@"));
  EXPECT_EQ(QStringLiteral("09:05:07"), Value(BareSet(0), "@Time3@"));
  EXPECT_EQ(QStringLiteral("09:05"), Value(BareSet(0), "@Time1@"));
  EXPECT_EQ(QStringLiteral("2026"), Value(BareSet(1), "@ThisYear@"));
  // Only colons are replaced, so the hyphens of a date stay in a file name.
  EXPECT_EQ(QStringLiteral("2026-03-04"), Value(BareSet(1), "@Date12@"));
  EXPECT_EQ(QStringLiteral("20260304"), Value(BareSet(0), "@Date13@"));
  EXPECT_EQ(QStringLiteral("04-03-26"), Value(BareSet(0), "@Date4@"));
  EXPECT_EQ(QStringLiteral("03-2026"), Value(BareSet(0), "@Date9@"));
  // The system's short date and time may hold colons: never in a file name.
  EXPECT_FALSE(Value(BareSet(1), "@Date10@").contains(QLatin1Char(':')));
}

TEST(AutoVariables, AudioValuesFollowThePattern)
{
  struct TCase
  {
    // A channel count of 0 in a given pattern reads as "Stereo", 1 as "Mono", and 6 is spelled out
    // with its number. Float formats add an "f" to the bits. Rates lose a needless decimal: 44100
    // gives "44.1k", but 48000 gives "48k".
    TSamplePattern pattern;
    // When false, the set receives no pattern at all and the one in this row is ignored; those
    // rows check the fallback values.
    bool given;
    char const* code;
    char const* value;
  } const cases[] = {
      {TSamplePattern(), false, "@SampleRate@", "44100"},
      {TSamplePattern(), false, "@SampleRate3@", "44.1 kHz"},
      {TSamplePattern(), false, "@SampleRate4@", "44.1k"},
      {TSamplePattern(), false, "@NumBits@", "16"},
      {TSamplePattern(), false, "@NumChannels@", "2"},
      {TSamplePattern(), false, "@MonoStereo@", "Stereo"},
      {TSamplePattern(EFormatInt16, 0, true, 44100), true, "@MonoStereo@", "Stereo"},
      {TSamplePattern(EFormatInt16, 1, true, 44100), true, "@MonoStereo@", "Mono"},
      {TSamplePattern(EFormatInt16, 6, true, 44100), true, "@MonoStereo@", "Multi-channel (6)"},
      {TSamplePattern(EFormatFloat32, 2, true, 96000), true, "@NumBits@", "32f"},
      {TSamplePattern(EFormatFloat64, 2, true, 96000), true, "@NumBits@", "64f"},
      {TSamplePattern(EFormatInt24, 2, true, 48000), true, "@NumBits@", "24"},
      {TSamplePattern(EFormatInt24, 2, true, 48000), true, "@SampleRate4@", "48k"},
  };
  // The pattern is passed as a pointer into the table, which outlives the set built for each
  // check.
  for (TCase const& c : cases)
    EXPECT_EQ(QString::fromLatin1(c.value), Value(BareSet(0, c.given ? &c.pattern : nullptr), c.code))
        << c.code;
}

TEST(AutoVariables, DestinationIsSplitIntoFolderTitleAndExtension)
{
  QString const folder = QStringLiteral("/tmp/Album/Take 1");
  TContextualVariableSet const set =
      BareSet(1, nullptr, TFileName(folder + QStringLiteral("/song.final.wav")));
  // The extension starts at the last dot: "song.final.wav" splits into "song.final" and "wav".
  EXPECT_EQ(QStringLiteral("song.final"), Value(set, "@Name@"));
  EXPECT_EQ(QStringLiteral("song.final.wav"), Value(set, "@NameExt@"));
  EXPECT_EQ(QStringLiteral("wav"), Value(set, "@Ext@"));
  // For the destination the path is the folder alone, whereas "@SrcePath@" of a document includes
  // the file name.
  EXPECT_EQ(QDir::toNativeSeparators(folder), Value(set, "@Path@"));
  EXPECT_EQ(QStringLiteral("Take 1"), Value(set, "@EnclosingFolder@"));
  EXPECT_EQ(QStringLiteral("Album"), Value(set, "@EnclosingFolder2@"));

  TContextualVariableSet const bare = BareSet(1, nullptr, TFileName(QStringLiteral("/tmp/take")));
  // A name without extension gets no trailing dot.
  EXPECT_EQ(QStringLiteral("take"), Value(bare, "@NameExt@"));
  // A null destination and a missing document give empty texts.
  EXPECT_TRUE(Value(BareSet(0), "@NameExt@").isEmpty());
  EXPECT_TRUE(Value(BareSet(0), "@SrcePath@").isEmpty());
}

TEST(AutoVariables, RandomDigitsAndUuids)
{
  TContextualVariableSet const set = BareSet(0);
  QSet<QString> seen;
  for (int i = 0; i < 50; ++i)
  {
    QString const digits = Value(set, "@Random3@");
    // The width is fixed, so a small number has to be filled up with leading zeros.
    ASSERT_EQ(3, digits.size());
    for (QChar c : digits)
      EXPECT_TRUE(c.isDigit());
    seen.insert(digits);
    EXPECT_EQ(9, Value(set, "@Random9@").size());
  }
  // One generator, advanced by each use.
  EXPECT_GT(seen.size(), 10);
  QString const uuid = Value(set, "@Uuid@");
  // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
  EXPECT_EQ(38, uuid.size());
  EXPECT_TRUE(uuid.startsWith(QLatin1Char('{')) && uuid.endsWith(QLatin1Char('}')));
  // QUuid turns malformed text into the null id, so this checks the whole notation and not just
  // the length.
  EXPECT_FALSE(QUuid(uuid).isNull());
  EXPECT_NE(uuid, Value(set, "@Uuid@"));
}

TEST(AutoVariables, ProductNameAndVersion)
{
  TContextualVariableSet const set = BareSet(0);
  EXPECT_EQ(QStringLiteral("Varnelo Bavo"), Value(set, "@Varnelo@"));
  // The number itself is not pinned, only its three parts between dots, so a new version does not
  // break the test.
  QString const version = Value(set, "@VarneloVersion@");
  EXPECT_EQ(3, version.split(QLatin1Char('.')).size());
  EXPECT_EQ(QStringLiteral("Varnelo Bavo ") + version, Value(set, "@VarneloAndVersion@"));
}

// Every one of the 51 values for a sox-made document, against what the test derives from the file.
TEST(AutoVariables, EveryValueOfADocumentSet)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Two named levels below the temporary folder give both enclosing folder values of the source a
  // known result.
  QString const folder = dir.path() + QStringLiteral("/Session/Mixes");
  ASSERT_TRUE(QDir().mkpath(folder));
  // The extra dot checks that the source name is also cut at its last dot, giving "tone.take".
  QString const path = folder + QStringLiteral("/tone.take.wav");
  QProcess sox;
  // Makes a tenth of a second of a 440 Hz sine at 48000 Hz, 24 bits, one channel. All three differ
  // from the fallback values, so they can only have come from the document.
  sox.start(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-b"),
             QStringLiteral("24"), QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("synth"),
             QStringLiteral("0.1"), QStringLiteral("sine"), QStringLiteral("440")});
  // Also false when sox cannot be started, so the test needs the program on the search path.
  ASSERT_TRUE(sox.waitForFinished(60000));
  ASSERT_EQ(0, sox.exitCode());

  // Kept as a raw pointer because the wave uses the file too; who deletes it is settled at the end
  // of the test.
  auto* file = new TAudioFile();
  file->Open(TFileName(path), false);
  auto wave = std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef());
  TFixedClock const clock;
  // The set gets a plain pointer to the wave, which therefore has to stay alive until the last
  // value has been read. Mode 1 is why the expected times below carry dots.
  TContextualVariableSet const set(1, GetTextVariableSet(), wave.get(), nullptr,
                                   TFileName(dir.path() + QStringLiteral("/Out/master.flac")));

  TTime const now = NineFiveSeven();
  // Month names and the AM or PM mark depend on the locale, so they are formatted here from the
  // same instant and not typed in. The colons are then replaced as the set does it for file names.
  auto strf = [&](char const* format)
  { return now.ToString(format).qString().replace(QLatin1Char(':'), QLatin1Char('.')); };
  QDateTime const dateTime = QDateTime::fromSecsSinceEpoch(now.m_time);
  // Lists the 39 values that can be stated exactly. The random digits, the UUID and the two texts
  // with the version are checked by their form in the loop.
  QHash<QString, QString> expected = {
      {"@SampleRate@", "48000"},
      {"@SampleRate2@", "48 000 Hz"},
      {"@SampleRate3@", "48 kHz"},
      {"@SampleRate4@", "48k"},
      {"@NumBits@", "24"},
      {"@NumChannels@", "1"},
      {"@MonoStereo@", "Mono"},
      {"@SrceName@", "tone.take"},
      {"@SrceNameExt@", "tone.take.wav"},
      {"@SrceExt@", "wav"},
      {"@SrcePath@", QDir::toNativeSeparators(path)},
      {"@SrceEnclosingFolder@", "Mixes"},
      {"@SrceEnclosingFolder2@", "Session"},
      {"@Name@", "master"},
      {"@NameExt@", "master.flac"},
      {"@Ext@", "flac"},
      {"@Path@", QDir::toNativeSeparators(dir.path() + QStringLiteral("/Out"))},
      {"@EnclosingFolder@", "Out"},
      {"@EnclosingFolder2@", QFileInfo(dir.path()).fileName()},
      {"@Date1@", strf("%d %B %Y")},
      {"@Date2@", strf("%B %d, %Y")},
      {"@Date3@", strf("%d-%m-%Y")},
      {"@Date4@", strf("%d-%m-%y")},
      {"@Date5@", strf("%m-%d-%Y")},
      {"@Date6@", strf("%m-%d-%y")},
      {"@Date7@", strf("%B %Y")},
      {"@Date8@", strf("%B, %Y")},
      {"@Date9@", strf("%m-%Y")},
      {"@Date10@", QLocale::system().toString(dateTime, QLocale::ShortFormat).replace(':', '.')},
      {"@Date11@", QLocale::system().toString(dateTime, QLocale::LongFormat).replace(':', '.')},
      {"@Date12@", "2026-03-04"},
      {"@Date13@", "20260304"},
      {"@Date14@", "26-03-04"},
      {"@ThisYear@", "2026"},
      {"@Time1@", "09.05"},
      {"@Time2@", strf("%I:%M %p")},
      {"@Time3@", "09.05.07"},
      {"@Time4@", strf("%H:%M:%S %p")},
      {"@Varnelo@", "Varnelo Bavo"},
  };
  int checked = 0;
  for (TTextVariable const& variable : set.GetAutoVariables())
  {
    QString const& code = variable.m_code;
    if (expected.contains(code))
    {
      EXPECT_EQ(expected.value(code), variable.m_value) << code.toStdString();
      ++checked;
    }
    else if (code.startsWith(QStringLiteral("@Random")))
    {
      // "@Random" has seven characters, so the character at index 7 is the wanted length:
      // "@Random3@" must hold three digits.
      EXPECT_EQ(code.mid(7, 1).toInt(), variable.m_value.size()) << code.toStdString();
      ++checked;
    }
    else if (code == QStringLiteral("@Uuid@") || code.startsWith(QStringLiteral("@VarneloVersion")) ||
             code.startsWith(QStringLiteral("@VarneloAnd")))
    {
      EXPECT_FALSE(variable.m_value.isEmpty());
      ++checked;
    }
    else
      EXPECT_TRUE(variable.m_value.isEmpty()) << code.toStdString();
  }
  // Without this count, a code that vanished from the catalogue would go unnoticed, because the
  // loop only visits rows that exist. The 39 exact values and 12 checked by form add up to 51.
  EXPECT_EQ(kAutoVariableFunctionCount, checked);
  // The wave goes first, as it may still count as a user of the file. The file is deleted here
  // only if no user is left.
  wave.reset();
  if (file->GetUserCount() == 0)
    file->DeleteSelf();
}

TEST(VariableSet, MergeUserVariablesTakesOnlyCodeKeys)
{
  TContextualVariableSet set = BareSet(0);
  // The user variables as the hint menu's "Custom Variables" shows them: code, then code and value.
  auto custom = [&set] { return set.GetHintSubMenus().at(0); };
  // Neither key is a code: "%%" has no name between its signs and "Title" has no signs. Both are
  // passed over without an error.
  set.MergeUserVariables(
      {{QStringLiteral("%%"), QStringLiteral("x")}, {QStringLiteral("Title"), QStringLiteral("y")}});
  EXPECT_TRUE(custom().entries.isEmpty());
  set.MergeUserVariables({{QStringLiteral("%Title%"), QStringLiteral("Song")}});
  // An entry is the bare code; its label adds a tab and the value.
  EXPECT_EQ(QStringList{QStringLiteral("%Title%")}, custom().entries);
  EXPECT_EQ(QStringList{QStringLiteral("%Title%\tSong")}, custom().labels);
  // Merging a code that is already there replaces its value and adds no second row.
  set.MergeUserVariables({{QStringLiteral("%Title%"), QStringLiteral("Other")}});
  EXPECT_EQ(QStringList{QStringLiteral("%Title%\tOther")}, custom().labels);
}

TEST(VariableSet, UpdateKeepsUserVariablesAndSnippetsAndNeverWritesTheCatalogue)
{
  TTextVariableSet source;
  // The row must exist before setData can name it. The name is typed bare as "Artist" and comes
  // out as the code "%Artist%".
  source.m_userVariables.InsertEmptyVariable();
  source.m_userVariables.setData(source.m_userVariables.index(0, 0), QStringLiteral("Artist"), Qt::EditRole);
  source.m_snippets.setStringList({QStringLiteral("Live at home")});
  TContextualVariableSet set(0, source, nullptr, nullptr, TFileName::null);
  set.Update();
  EXPECT_EQ(QStringList{QStringLiteral("%Artist%")}, set.GetHintSubMenus().at(0).entries);
  EXPECT_EQ(QStringList{QStringLiteral("Live at home")}, set.GetHintSubMenus().at(2).entries);
  // The set fills in its own copy of the catalogue: it shows 44100 while the same row of the
  // source stays empty.
  EXPECT_EQ(QStringLiteral("44100"), set.GetAutoVariables().at(42).m_value);
  EXPECT_TRUE(source.m_autoVariables.GetVariables().at(42).m_value.isEmpty());
}

TEST(VariableSet, ResolversLeaveTextsAsTyped)
{
  TContextualVariableSet const set = BareSet(1);
  QString text = QStringLiteral("@Name@ %Title% @Date12@");
  // False tells that nothing was replaced, even though "@Date12@" is a code with a value. The text
  // is passed by reference, so it is checked as well.
  EXPECT_FALSE(set.ResolveText(text, 0));
  EXPECT_EQ(QStringLiteral("@Name@ %Title% @Date12@"), text);
  QByteArray bytes("@ISRC@");
  EXPECT_FALSE(set.ResolveBytes(bytes));
  EXPECT_EQ(QByteArray("@ISRC@"), bytes);
  // The two bytes of the accented letter must come through unchanged. The returned string is a
  // temporary that lasts until the comparison is done.
  EXPECT_STREQ("caf\xc3\xa9 @Name@", set.ResolveText(TString<char>("caf\xc3\xa9 @Name@")).c_str());
  EXPECT_FALSE(set.ResolveTexts({QStringLiteral("%Title%")}));
}

TEST(VariableSet, AssignmentCopiesWithoutRecomputing)
{
  TFixedClock const clock;
  // Starts with the other mode and a destination, so both must visibly give way to those of the
  // assigned set.
  TContextualVariableSet a = BareSet(1, nullptr, TFileName(QStringLiteral("/tmp/a.wav")));
  TContextualVariableSet const b = BareSet(0);
  a = b;
  EXPECT_EQ(0, a.GetFileNameMode());
  EXPECT_TRUE(a.GetDestTitle().isEmpty());
  EXPECT_EQ(b.GetAutoVariables().at(78).m_value, a.GetAutoVariables().at(78).m_value);
}

TEST(VariableSet, HintMenuRefreshNeedsFlagBitSixteen)
{
  TTextVariableSet source;
  // The raw pointer serves only to look into the set that the context holds; it is not deleted
  // here.
  auto* raw = new TContextualVariableSet(0, source, nullptr, nullptr, TFileName::null);
  ShAbstractContextData context(raw);
  // A copy, since the refreshes below change the set in place.
  QString const before = raw->GetAutoVariables().at(83).m_value; // @Random3@
  int changes = 0;
  for (int i = 0; i < 20; ++i)
  {
    // 0x25 lacks the bit 0x10, so twenty refreshes must leave the random digits as they were; 0x35
    // is the same value with that bit added.
    RefreshHintMenuContext(nullptr, nullptr, 0x25, &context);
    changes += raw->GetAutoVariables().at(83).m_value != before;
  }
  EXPECT_EQ(0, changes);
  for (int i = 0; i < 20; ++i)
  {
    // One refresh could draw the old digits again by chance, so twenty are made and a single
    // change is enough.
    RefreshHintMenuContext(nullptr, nullptr, 0x35, &context);
    changes += raw->GetAutoVariables().at(83).m_value != before;
  }
  EXPECT_GT(changes, 0);
  // A context without a set and a null context pointer must both be accepted; getting past these
  // calls is the whole check.
  ShAbstractContextData empty;
  RefreshHintMenuContext(nullptr, nullptr, 0x35, &empty);
  RefreshHintMenuContext(nullptr, nullptr, 0x35, nullptr);
}
