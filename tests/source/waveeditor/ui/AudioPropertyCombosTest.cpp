// The fillers of the audio properties combos: items and values per flag, refilling, blocked signals,
// and the montage's single disabled layout.
#include "source/waveeditor/ui/AudioPropertyCombos.h"

#include "source/documents/base/TSamplePattern.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{
// Flattens the items in combo order, so a wrong text, value or position fails the comparison.
std::vector<std::pair<QString, int>> Items(QComboBox const& combo)
{
  std::vector<std::pair<QString, int>> items;
  for (int i = 0; i < combo.count(); ++i)
    items.emplace_back(combo.itemText(i), combo.itemData(i).toInt());
  return items;
}
} // namespace

TEST(AudioPropertyCombos, ItemsPerFlag)
{
  using TItems = std::vector<std::pair<QString, int>>;
  // One combo serves all the fillers, so each expected list also proves that the previous items
  // were removed.
  QComboBox combo;
  // Watches every refill up to the count check below. Emptying and filling a combo normally moves
  // its current index, so a count of 0 means the fillers kept the signals blocked.
  QSignalSpy changes(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
  FillChannelCountCombo(&combo, true);
  EXPECT_EQ(Items(combo), (TItems{{"Mono", 1}, {"Stereo", 2}, {"Dual Mono", -2}}));
  FillChannelCountCombo(&combo, false);
  EXPECT_EQ(Items(combo), (TItems{{"Mono", 1}, {"Stereo", 2}}));
  FillBitDepthCombo(&combo, true);
  EXPECT_EQ(Items(combo),
            (TItems{{"8 bit", 8}, {"16 bit", 16}, {"20 bit", 20}, {"24 bit", 24}, {"32 bit Float", -32}}));
  EXPECT_TRUE(combo.itemData(4, Qt::FontRole).isValid());
  FillBitDepthCombo(&combo, false);
  EXPECT_EQ(Items(combo), (TItems{{"16 bit", 16}, {"20 bit", 20}, {"24 bit", 24}, {"32 bit Float", -32}}));
  EXPECT_EQ(changes.count(), 0);
  // No item for 32-bit integer or 64-bit float.
  EXPECT_EQ(FindComboValue(&combo, 32), -1);
  EXPECT_EQ(FindComboValue(&combo, -64), -1);
  combo.setCurrentIndex(-1);
  // With no current item the caller's fallback, here 7, comes back.
  EXPECT_EQ(GetComboValue(&combo, 7), 7);

  // Works on a copy, so the shared default stays unchanged whatever the filler does to the
  // pattern.
  TSamplePattern pattern = g_defaultFloatPattern;
  FillChannelSetCombo(&combo, pattern);
  EXPECT_EQ(Items(combo), (TItems{{"Stereo", 1}}));
  EXPECT_FALSE(combo.isEnabled());
  EXPECT_EQ(pattern.m_channelClass, 1);
  EXPECT_EQ(pattern.m_channelType, int(TChannelSet::ETypeStereo));
  EXPECT_EQ(pattern.m_channelCount, 2);
}
