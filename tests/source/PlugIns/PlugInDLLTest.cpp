// The module list: records per module and per shell member, looked up by file, alive from the
// loading of the global objects to their saving.
#include "source/PlugIns/TPlugInDLL.h"

#include "core/files/TAutoSetting.h"

#include <gtest/gtest.h>

TEST(PlugInDLLTest, LookupsByFileFindTheFirstRecordAndTheListLivesWithTheGlobalObjects)
{
  ASSERT_EQ(nullptr, GetPluginDllList()) << "before the global objects are loaded";
  EXPECT_FALSE(AddPluginDll(TFileName(QStringLiteral("/vst/Early.so")), "1"));
  EXPECT_EQ(nullptr, FindPluginDll(TFileName(QStringLiteral("/vst/Early.so"))));

  TAutoSetting::Load("PluginDllList");
  ASSERT_NE(nullptr, GetPluginDllList());
  EXPECT_TRUE(GetPluginDllList()->IsEmpty());
  TFileName const single(QStringLiteral("/home/u/.vst/Echo Delay.so"));
  TFileName const shell(QStringLiteral("/home/u/.vst/Shell.so"));
  EXPECT_TRUE(AddPluginDll(single, "1164207184"));
  EXPECT_TRUE(AddPluginDll(TFileName(QStringLiteral("/home/u/.vst/NoId.so")), QByteArray()));
  for (auto const& member : {std::make_pair("Comp", "101"), {"Gate", "102"}, {"Verb", "103"}})
    EXPECT_TRUE(AddShellMemberPluginDll(shell, member.first, member.second));
  EXPECT_EQ(5, GetPluginDllList()->GetCount());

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

  TPlugInDLL const* last = GetPluginDllList()->GetTail();
  EXPECT_EQ(0, last->Compare(*GetPluginDllList()->GetHead()->next->next, 0)) << "same file, other member";
  EXPECT_GT(last->Compare(*GetPluginDllList()->GetHead(), 0), 0) << "\"Shell\" after \"Echo Delay\"";

  TAutoSetting::Save("PluginDllList", true);
  EXPECT_EQ(nullptr, GetPluginDllList());
}
