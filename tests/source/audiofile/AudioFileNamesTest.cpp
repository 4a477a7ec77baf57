#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFileNameUnionParser.h"

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"

#include <gtest/gtest.h>

TEST(AudioFileNamesTest, PeakFileNamesKeepTheAudioFileExtension)
{
  struct TCase
  {
    int kind;
    char const* audio;
    char const* peak;
  };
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

TEST(AudioFileNamesTest, WithoutPairRulesEveryNameStaysASingleFile)
{
  TFileNameList names;
  names.Append(new TFileName("/music/Drums_L.wav"));
  names.Append(new TFileName("/music/Drums_R.wav"));

  QList<TFileNameUnion> const singles = GetAudioFileNameUnionParser().Parse(names, true);
  ASSERT_EQ(singles.size(), 2);
  EXPECT_EQ(singles[0].FileName(0).qString(), QStringLiteral("/music/Drums_L.wav"));
  EXPECT_EQ(singles[1].FileName(0).qString(), QStringLiteral("/music/Drums_R.wav"));
  EXPECT_EQ(singles[0].titles.size(), 1);

  EXPECT_TRUE(GetAudioFileNameUnionParser().Parse(names, false).isEmpty());
  EXPECT_EQ(names.GetCount(), 2);
}
