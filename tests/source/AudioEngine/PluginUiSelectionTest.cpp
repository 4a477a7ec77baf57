// The plug-in window arrangement: only the two arrangements exist, whatever a settings file holds,
// and the chain window is only made in the chain arrangement.
#include "source/AudioEngine/TPluginUiWindow.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
int s_makes = 0;
bool s_lastCreate = false;
TPluginChainWindow* CountingMaker(bool create)
{
  ++s_makes;
  s_lastCreate = create;
  return nullptr;
}
} // namespace

TEST(PluginUiSelection, OnlyTheTwoArrangementsExist)
{
  struct TCase
  {
    int stored;
    int expected;
  };
  for (TCase const c : {TCase{1, 1}, TCase{18, 18}, TCase{0, 1}, TCase{17, 1}, TCase{-18, 1}})
  {
    SetPluginUiSelection(c.stored);
    EXPECT_EQ(c.expected, GetPluginUiSelection()) << c.stored;
  }

  EXPECT_EQ(nullptr, GetSharedChainWindow(true));
  SetSharedChainWindowMaker(&CountingMaker);
  SetPluginUiSelection(EPluginUiSelectionWindows);
  GetSharedChainWindow(true);
  EXPECT_FALSE(s_lastCreate);
  SetPluginUiSelection(EPluginUiSelectionChain);
  GetSharedChainWindow(true);
  EXPECT_TRUE(s_lastCreate);
  EXPECT_EQ(2, s_makes);
  SetSharedChainWindowMaker(nullptr);
  SetPluginUiSelection(EPluginUiSelectionWindows);
  EXPECT_EQ(QStringLiteral("5:Resampler"), PluginWindowTitle(4, QStringLiteral("Resampler")));
}

TEST(PluginUiSelection, IsKeptInTheSharedStreamUnderItsGroup)
{
  SetPluginUiSelection(EPluginUiSelectionChain);
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  MontagePluginWindows.Save(true, &out);
  QByteArray const bytes = out.GetAsByteArray();
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup const group(in, "MontagePluginWindows");
    EXPECT_EQ(18, in.GetValue(0, "masterSectionPluginUiSelection"));
  }
  SetPluginUiSelection(EPluginUiSelectionWindows);
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  MontagePluginWindows.Load(&in);
  EXPECT_EQ(EPluginUiSelectionChain, GetPluginUiSelection());

  // A stream without the group leaves one window per plug-in.
  TTaggedOutputStream other(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(other, "Unrelated");
    other.SetValue(1, "x");
  }
  // The input stream reads the bytes in place: they live as long as it does.
  QByteArray const otherBytes = other.GetAsByteArray();
  TTaggedInputStream none(ETaggedMode, otherBytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  MontagePluginWindows.Load(&none);
  EXPECT_EQ(EPluginUiSelectionWindows, GetPluginUiSelection());
}
