/*
 * Checks names derived from audio file names: the peak file belonging to an audio file, and the
 * left and right mono files that editable rules join into a stereo pair. Two helpers turn strings
 * into name lists and unions back into strings, so the tables can be written as plain text. The
 * later tests change the rules of their own parser objects and send them through a tagged stream,
 * then parse again with the restored rules.
 */
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFileNameUnionParser.h"

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

TEST(AudioFileNamesTest, PeakFileNamesKeepTheAudioFileExtension)
{
  struct TCase
  {
    int kind;
    char const* audio;
    char const* peak;
  };
  // Kinds -1 and 0 share ".gpk" and kind 2 gives ".mpk". The suffix is added after the audio
  // extension rather than replacing it, so take1.wav and take1.aif would get different peak files.
  // An empty name stays empty.
  TCase const cases[] = {
      {-1, "/music/take1.wav", "/music/take1.wav.gpk"},
      {0, "/music/take1.wav", "/music/take1.wav.gpk"},
      {2, "/music/take1.wav", "/music/take1.wav.mpk"},
      {-1, "/music/no extension", "/music/no extension.gpk"},
      {2, "", ""},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.audio);
    EXPECT_EQ(GetPeakFileName(c.kind, TFileName(c.audio)).qString(), QString::fromUtf8(c.peak));
  }
}

namespace
{
TFileNameList Names(QStringList const& texts)
{
  TFileNameList names;
  for (QString const& text : texts)
    names.Append(new TFileName(text));
  return names;
}

// A pair reads "left+right = mode" and a single is just its name. Sorting makes the order of the
// unions irrelevant, but the order within a pair is kept, so a swapped left and right still fails.
QStringList Describe(QList<TFileNameUnion> const& unions)
{
  QStringList out;
  for (TFileNameUnion const& u : unions)
    out << u.GetFileNames().join(QLatin1Char('+')) + (u.titles.size() == 2 ? " = " + u.mode : QString());
  out.sort();
  return out;
}
} // namespace

TEST(AudioFileNamesTest, SplitMonoPairsAreJoinedLeftFirst)
{
  struct TCase
  {
    char const* name;
    QStringList files;
    QStringList pairs; // sorted; only the pairs (keep-singles off)
  };
  // The right file is listed first in the first row, yet the left one leads the pair. With mixed
  // case the joined name follows the right file, giving kick.WAV. Three files that all reduce to
  // "Pad" are ambiguous and none are joined, not even the two that would fit.
  TCase const cases[] = {
      {"underscore", {"/m/Drums_R.wav", "/m/Drums_L.wav"}, {"/m/Drums_L.wav+/m/Drums_R.wav = Drums.wav"}},
      {"dots", {"/m/drums.l.wav", "/m/drums.r.wav"}, {"/m/drums.l.wav+/m/drums.r.wav = drums.wav"}},
      {"dash through rule 1",
       {"/m/Drums-L.wav", "/m/Drums-R.wav"},
       {"/m/Drums-L.wav+/m/Drums-R.wav = Drums.wav"}},
      {"case of keys", {"/m/Kick_L.wav", "/m/kick_r.WAV"}, {"/m/Kick_L.wav+/m/kick_r.WAV = kick.WAV"}},
      {"other folders", {"/a/Drums_L.wav", "/b/Drums_R.wav"}, {}},
      {"three of one key", {"/m/Pad_L.wav", "/m/Pad_R.wav", "/m/Pad.L.wav"}, {}},
      {"two left", {"/m/Pad_L.wav", "/m/Pad-L.wav", "/m/Pad_R.wav"}, {}},
      {"no extension", {"/m/Drums_L", "/m/Drums_R"}, {}},
      {"no marker", {"/m/intro.wav", "/m/outro.aif"}, {}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TFileNameList const names = Names(c.files);
    EXPECT_EQ(Describe(GetAudioFileNameUnionParser().Parse(names, false)), c.pairs);
    // Parse leaves the list it is given as it was, unlike ParseFileNameUnions in the next test.
    EXPECT_EQ(names.GetCount(), c.files.size());
  }
}

TEST(AudioFileNamesTest, SinglesFollowThePairsAndTheRulesDecide)
{
  TFileNameList names = Names({"/m/B.wav", "/m/A_L.wav", "/m/A_R.wav"});
  QList<TFileNameUnion> const unions = ParseFileNameUnions(GetAudioFileNameUnionParser(), names, true);
  ASSERT_EQ(unions.size(), 2);
  EXPECT_EQ(unions[0].GetFileNames(), QStringList({"/m/A_L.wav", "/m/A_R.wav"}));
  EXPECT_EQ(unions[1].GetFileNames(), QStringList({"/m/B.wav"}));
  // The two joined names were taken out of the list and only B.wav is left in it, although B.wav
  // also got a union of its own.
  EXPECT_EQ(names.GetCount(), 1);
  // Two unions: no single one. The framework asks through its interface.
  IFileNameUnionParser const& single = GetAudioFileNameUnionParser();
  EXPECT_TRUE(
      single.ParseSingleUnion(Names({"/m/B.wav", "/m/A_L.wav", "/m/A_R.wav"}), true).titles.isEmpty());
  EXPECT_EQ(single.ParseSingleUnion(Names({"/m/A_L.wav", "/m/A_R.wav"}), true).titles.size(), 2);

  // Unusable rules join nothing, and neither does an empty rule list.
  TAudioFileNameUnionParser custom;
  // With "l" as its right marker, rule 1 no longer accepts A_R.wav as the right side.
  custom.rules[1].right = QStringLiteral("l");
  EXPECT_TRUE(custom.Parse(Names({"/m/A_L.wav", "/m/A_R.wav"}), false).isEmpty());
  for (char const* pattern : {"", "[/./-"})
  {
    // A new parser brings back the default rules, so only the pattern differs. The second pattern
    // opens a bracket and never closes it; this must give an empty result, not a failure.
    custom = TAudioFileNameUnionParser();
    custom.rules[1].pattern = QLatin1String(pattern);
    EXPECT_TRUE(custom.Parse(Names({"/m/A_L.wav", "/m/A_R.wav"}), false).isEmpty()) << pattern;
  }
  custom.rules.clear();
  EXPECT_TRUE(custom.Parse(Names({"/m/A_L.wav", "/m/A_R.wav"}), false).isEmpty());
}

TEST(AudioFileNamesTest, RulesTravelThroughTheSettings)
{
  TAudioFileNameUnionParser parser;
  // The leading space must survive the stream, so a reader that trimmed values would fail here.
  parser.rules[0].left = QStringLiteral(" left");
  TFileNameUnionRule plain;
  plain.left = QStringLiteral("-links");
  plain.right = QStringLiteral("-rechts");
  parser.rules.append(plain);

  QByteArray bytes;
  {
    TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
    {
      // The group has to be closed before the bytes are taken, hence the inner scope.
      TTaggedOutputStream::TScopedGroup group(out, "FileNameUnion");
      parser.WriteSettings(out);
    }
    bytes = out.GetAsByteArray();
  }
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TAudioFileNameUnionParser restored;
  // The constructor fills in default rules. Clearing them makes sure that the three rules checked
  // below come from the stream.
  restored.rules.clear();
  {
    TTaggedInputStream::TScopedGroup group(in, "FileNameUnion");
    restored.RestoreSettings(in);
  }
  ASSERT_EQ(restored.rules.size(), 3);
  EXPECT_EQ(restored.rules[0].left, QStringLiteral(" left"));
  EXPECT_EQ(restored.rules[1].pattern, QStringLiteral("[/./-/_]{.}$"));
  EXPECT_TRUE(restored.rules[1].advanced);
  EXPECT_EQ(restored.rules[2].right, QStringLiteral("-rechts"));
  // The restored plain rule is also put to use: without "-links" and "-rechts" both names reduce
  // to x, so they join as x.wav.
  EXPECT_EQ(Describe(restored.Parse(Names({"/m/x-links.wav", "/m/x-rechts.wav"}), false)),
            QStringList({"/m/x-links.wav+/m/x-rechts.wav = x.wav"}));
}
