// The module list: records per module and per shell member, looked up by file, alive from the
// loading of the global objects to their saving.
#include "source/PlugIns/TPlugInDLL.h"

#include "core/files/TAutoSetting.h"

#include <gtest/gtest.h>

TEST(PlugInDLLTest, LookupsByFileFindTheFirstRecordAndTheListLivesWithTheGlobalObjects)
{
  // Before the global objects are loaded there is no list to add to.
  EXPECT_FALSE(AddPluginDll(TFileName(QStringLiteral("/vst/Early.so")), "1"));
  EXPECT_EQ(nullptr, FindPluginDll(TFileName(QStringLiteral("/vst/Early.so"))));

  TAutoSetting::Load("PluginDllList");
  TFileName const single(QStringLiteral("/home/u/.vst/Echo Delay.so"));
  TFileName const shell(QStringLiteral("/home/u/.vst/Shell.so"));
  EXPECT_TRUE(AddPluginDll(single, "1164207184"));
  EXPECT_TRUE(AddPluginDll(TFileName(QStringLiteral("/home/u/.vst/NoId.so")), QByteArray()));
  for (auto const& member : {std::make_pair("Comp", "101"), {"Gate", "102"}, {"Verb", "103"}})
    EXPECT_TRUE(AddShellMemberPluginDll(shell, member.first, member.second));

  TPlugInDLL const* found = FindPluginDll(TFileName(QStringLiteral("/HOME/u/.VST/echo delay.so")));
  ASSERT_NE(nullptr, found) << "file names compare without case";
  EXPECT_EQ("Echo Delay", found->name) << "a module of one plug-in is named after its file";
  EXPECT_EQ("1164207184", found->id);
  found = FindPluginDll(shell);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ("Comp", found->name) << "the first member of the shell";
  EXPECT_EQ("101", found->id);
  found = FindPluginDll(TFileName(QStringLiteral("/home/u/.vst/NoId.so")));
  ASSERT_NE(nullptr, found);
  EXPECT_TRUE(found->id.isEmpty());
  EXPECT_EQ(nullptr, FindPluginDll(TFileName(QStringLiteral("/home/u/.vst/Rejected.so"))));

  TPlugInDLL const verb(shell, QStringLiteral("Verb"), "103");
  EXPECT_EQ(0, verb.Compare(*FindPluginDll(shell), 0)) << "same file, other member";
  EXPECT_GT(verb.Compare(*FindPluginDll(single), 0), 0) << "\"Shell\" after \"Echo Delay\"";

  // Saving the global objects ends the list: nothing is added or found any more.
  TAutoSetting::Save("PluginDllList", true);
  EXPECT_FALSE(AddPluginDll(single, "1164207184"));
  EXPECT_EQ(nullptr, FindPluginDll(single));
}
