// Recently used plug-ins: most recent first, each once, per context and shared.
#include "source/PlugIns/TPluginHistorian.h"

#include <gtest/gtest.h>

TEST(PluginHistorian, RecordsMostRecentFirstOncePerList)
{
  TPluginHistorian h;
  h.Record("[a/1]", 1);
  h.Record("[b/1]", 2);
  h.Record("[a/1]", 1);
  h.Record("", 1);
  EXPECT_EQ(h.GetRecentPlugins(), QStringList({"[a/1]", "[b/1]"}));
  EXPECT_EQ(h.GetRecentPlugins(1), QList<QByteArray>({"[a/1]"}));
  EXPECT_EQ(h.GetRecentPlugins(2), QList<QByteArray>({"[b/1]"}));
  EXPECT_TRUE(h.GetRecentPlugins(3).isEmpty());
}
