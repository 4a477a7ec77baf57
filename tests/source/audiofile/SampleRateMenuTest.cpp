// The sample-rate menu and its setting group "SampleRateMenuEditor": defaults, stored order, the
// writer's silence for an empty menu, and damaged counts and rates.
#include "source/audiofile/SampleRateMenu.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
// The group as the settings hold it: the setting's group, then the reader's child of the same name.
QByteArray Stored(int count, QList<int> const& items)
{
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  TTaggedOutputStream::TScopedGroup setting(out, "SampleRateMenuEditor", 0);
  TTaggedOutputStream::TScopedGroup group(out, "SampleRateMenuEditor", 0);
  out.SetValue(count, "cnt");
  for (int i = 0; i < items.size(); ++i)
    out.SetValue(items[i], "itm", i);
  return out.GetAsByteArray();
}

void Load(QByteArray const& bytes)
{
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  ASSERT_TRUE(in.MoveDown("SampleRateMenuEditor"));
  ReadSampleRateMenu(in);
}

QByteArray Saved()
{
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup setting(out, "SampleRateMenuEditor", 0);
    WriteSampleRateMenu(out);
  }
  return out.GetAsByteArray();
}
} // namespace

// Each case leaves the process's menu as it found it: other tests read it.
class SampleRateMenu : public ::testing::Test
{
protected:
  void TearDown() override { SetSampleRateMenuRates(m_saved); }

private:
  QList<int> m_saved = GetSampleRateMenuRates();
};

TEST_F(SampleRateMenu, StoredListsAndTheirDefaults)
{
  QList<int> const defaults{22050, 44100, 48000, 88200, 96000};
  EXPECT_EQ(GetSampleRateMenuRates(), defaults);
  struct TCase
  {
    char const* what;
    int count;
    QList<int> items;
    QList<int> menu;
  };
  TCase const cases[] = {
      {"stored order kept", 2, {48000, 44100}, {48000, 44100}},
      {"count 0", 0, {48000}, defaults},
      {"negative count", -3, {48000}, defaults},
      {"huge count stops at the first absent item", 2147483647, {32000, 16000}, {32000, 16000}},
      {"count beyond the items", 5, {11025}, {11025}},
      {"rates outside 1..2147483646 dropped", 4, {0, -8000, 2147483647, 8000}, {8000}},
      {"only unusable rates", 1, {0}, defaults},
      {"duplicates as stored", 3, {8000, 8000, 4000}, {8000, 8000, 4000}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    Load(Stored(c.count, c.items));
    EXPECT_EQ(GetSampleRateMenuRates(), c.menu);
  }
  TTaggedInputStream empty(ETaggedMode, ECanThrow);
  ReadSampleRateMenu(empty);
  EXPECT_EQ(GetSampleRateMenuRates(), defaults);
}

TEST_F(SampleRateMenu, RequiredRatesJoinSortedAndAreStored)
{
  Load(Stored(2, {48000, 44100}));
  EnsureSampleRateInMenu(0);
  EXPECT_EQ(GetSampleRateMenuRates(), QList<int>({44100, 48000}));
  EnsureSampleRateInMenu(37800);
  EnsureSampleRateInMenu(-5);
  EnsureSampleRateInMenu(kCustomizeSampleRateItem);
  EXPECT_EQ(GetSampleRateMenuRates(), QList<int>({37800, 44100, 48000}));
  QList<int> const copy = GetSampleRateMenuRates();
  EnsureSampleRateInMenu(8000);
  EXPECT_EQ(copy.size(), 3);

  Load(Saved());
  EXPECT_EQ(GetSampleRateMenuRates(), QList<int>({8000, 37800, 44100, 48000}));

  // An empty menu writes no group; the next start takes the defaults.
  SetSampleRateMenuRates({});
  QByteArray const nothing = Saved();
  TTaggedInputStream in(ETaggedMode, nothing, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  ASSERT_TRUE(in.MoveDown("SampleRateMenuEditor"));
  EXPECT_FALSE(in.ExistKey("SampleRateMenuEditor", 0, 0));
  ReadSampleRateMenu(in);
  EXPECT_EQ(GetSampleRateMenuRates(), DefaultSampleRateMenuRates());

  SetSampleRateMenuRates({96000, -1, 8000, kCustomizeSampleRateItem});
  EXPECT_EQ(GetSampleRateMenuRates(), QList<int>({8000, 96000}));
}
