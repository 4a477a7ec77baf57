// The numbering of a CD track folder's files: the number a title begins with (none, zero, too long
// or signed give no track) and the order of the numbered files.
#include "source/cdgrabber/TCdGrabber.h"

#include <gtest/gtest.h>

TEST(CdTrackFolder, TheTitlesLeadingNumberIsTheTrack)
{
  struct
  {
    char const* title;
    int number;
  } const rows[] = {{"1 a.aiff", 1},           {"10", 10},
                    {"007 x.aiff", 7},         {"2b c.aiff", 2},
                    {"0 z.aiff", 0},           {"x.aiff", 0},
                    {"-3 a.aiff", 0},          {"", 0},
                    {"99999999999 y.aiff", 0}, {"999999999 y", 999999999},
                    {"0000000000012 y", 12},   {" 5 lead.aiff", 0}};
  for (auto const& row : rows)
    EXPECT_EQ(CdTrackFileNumber(QString::fromUtf8(row.title)), row.number) << row.title;
}

TEST(CdTrackFolder, NumberedFilesComeInAscendingOrder)
{
  QList<TFileName> files;
  for (char const* title : {"10 c.aiff", "2 b.aiff", "x.aiff", "1 a.aiff", "0 z.aiff", "2 second.aiff"})
    files << TFileName(QStringLiteral("/cd/%1").arg(QString::fromUtf8(title)));
  QStringList titles;
  for (TFileName const& file : OrderCdTrackFiles(files))
    titles << file.GetTitleQ();
  EXPECT_EQ(titles, (QStringList{"1 a.aiff", "2 second.aiff", "2 b.aiff", "10 c.aiff"}));
}
