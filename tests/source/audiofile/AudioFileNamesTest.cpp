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

// Names that no pair rule joins (no left/right mark, different folders and types) stay single files,
// in list order, and the list is left as it was.
TEST(AudioFileNamesTest, NamesOutsideAnyPairStaySingleFilesInListOrder)
{
  TFileNameList names;
  names.Append(new TFileName("/music/intro.wav"));
  names.Append(new TFileName("/takes/outro.aif"));

  QList<TFileNameUnion> const singles = GetAudioFileNameUnionParser().Parse(names, true);
  ASSERT_EQ(singles.size(), 2);
  EXPECT_EQ(singles[0].FileName(0).qString(), QStringLiteral("/music/intro.wav"));
  EXPECT_EQ(singles[1].FileName(0).qString(), QStringLiteral("/takes/outro.aif"));
  EXPECT_EQ(singles[0].titles.size(), 1);
  EXPECT_EQ(singles[1].titles.size(), 1);

  // Without the singles only pairs are returned, and there are none here.
  EXPECT_TRUE(GetAudioFileNameUnionParser().Parse(names, false).isEmpty());
  ASSERT_EQ(names.GetCount(), 2);
}
