// The Ogg Vorbis encoding dialog offscreen: the mode decides which list is enabled, the lists show and
// store the record's values, OK writes the whole record back (reserved bytes too), Cancel nothing, and
// a stored bit rate the list does not offer survives acceptance.
#include "source/codecs/ogg/ui/TOggEncodingDialog.h"
#include "source/codecs/CodecDialogs.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds a record whose 40 reserved bytes are nonzero and all different: byte 0 is 1, byte 36 is
// 253, and byte 37 wraps from 260 to 4. A byte that is cleared, dropped or moved on the way
// through the dialog therefore shows in a comparison.
TOggEncoderSettings Record(int32_t mode, int32_t bitRate, int32_t quality)
{
  TOggEncoderSettings settings;
  settings.mode = mode;
  settings.bitRate = bitRate;
  settings.quality = quality;
  for (int i = 0; i < 40; ++i)
    settings.reserved[i] = uint8_t(i * 7 + 1);
  return settings;
}

// Clicks with a real mouse event, so the window has to be exposed before the button can take it.
// ASSERT_TRUE needs a void function and ends only this helper when it fails, not the calling test.
void Press(TOggEncodingDialog& dialog, QDialogButtonBox::StandardButton which)
{
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::mouseClick(dialog.m_buttonBox->button(which), Qt::LeftButton);
}
} // namespace

TEST(TOggEncodingDialogTest, TheModeEnablesItsOwnList)
{
  for (int32_t mode : {1, 0})
  {
    SCOPED_TRACE(mode);
    // The record outlives the dialog, which gets its address and not a copy.
    TOggEncoderSettings record = Record(mode, 160000, 600);
    TOggEncodingDialog dialog(nullptr, &record);
    EXPECT_EQ("Ogg Vorbis", dialog.windowTitle());
    EXPECT_EQ(mode == 1, dialog.m_vbr->isChecked());
    EXPECT_EQ(mode == 0, dialog.m_abr->isChecked());
    EXPECT_EQ(mode == 1, dialog.m_quality->isEnabled());
    EXPECT_EQ(mode == 1, dialog.m_labeloggQuality->isEnabled());
    EXPECT_EQ(mode == 0, dialog.m_bitRate->isEnabled());
    // Both lists show the record's values in either mode, also the one that is disabled.
    EXPECT_EQ("160 kbps", dialog.m_bitRate->currentText());
    EXPECT_EQ("6", dialog.m_quality->currentText());
    ASSERT_EQ(6, dialog.m_bitRate->count());
    ASSERT_EQ(11, dialog.m_quality->count());
    // The quality list runs from the best value down, and an entry's data is its text times 100:
    // "10" carries 1000, and the stored 600 is shown as "6".
    EXPECT_EQ("10", dialog.m_quality->itemText(0));
    EXPECT_EQ(1000, dialog.m_quality->itemData(0).toInt());
    EXPECT_EQ(350000, dialog.m_bitRate->itemData(5).toInt());
  }
}

TEST(TOggEncodingDialogTest, OkStoresTheChoicesAndKeepsTheReservedBytes)
{
  TOggEncoderSettings const original = Record(1, 128000, 600);
  {
    TOggEncoderSettings record = original;
    TOggEncodingDialog dialog(nullptr, &record);
    Press(dialog, QDialogButtonBox::Ok);
    // Comparing the serialised blocks covers the whole record, so accepting an unchanged dialog
    // must give back identical bytes.
    EXPECT_EQ(original.ToBlock(), record.ToBlock());
  }
  {
    TOggEncoderSettings record = original;
    TOggEncodingDialog dialog(nullptr, &record);
    // The quality is changed while its list is still enabled. The switch to the bit rate mode then
    // disables that list, yet OK has to store 1000 for it as well.
    dialog.m_quality->setCurrentIndex(dialog.m_quality->findText("10"));
    dialog.m_abr->setChecked(true);
    EXPECT_TRUE(dialog.m_bitRate->isEnabled());
    dialog.m_bitRate->setCurrentIndex(dialog.m_bitRate->findText("256 kbps"));
    Press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(0, record.mode);
    EXPECT_EQ(256000, record.bitRate);
    EXPECT_EQ(1000, record.quality);
    EXPECT_EQ(0, std::memcmp(original.reserved, record.reserved, sizeof record.reserved));
  }
  {
    TOggEncoderSettings record = original;
    TOggEncodingDialog dialog(nullptr, &record);
    // Index 0 is quality 10 and the stored one is 6, so both the mode and the quality differ from
    // the record before Cancel. A write made ahead of OK would show in the comparison.
    dialog.m_quality->setCurrentIndex(0);
    dialog.m_abr->setChecked(true);
    Press(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(original.ToBlock(), record.ToBlock());
  }
}

// A preset's rate outside the list: no entry shown, and OK leaves it as stored.
TEST(TOggEncodingDialogTest, AStoredRateTheListLacksIsKept)
{
  // Neither 112000 nor 650 has an entry, so both lists stay at -1, Qt's index for no selection. On
  // OK that index must not be turned into a value, or the stored numbers would be lost.
  TOggEncoderSettings record = Record(0, 112000, 650);
  TOggEncodingDialog dialog(nullptr, &record);
  EXPECT_EQ(-1, dialog.m_bitRate->currentIndex());
  EXPECT_EQ(-1, dialog.m_quality->currentIndex());
  Press(dialog, QDialogButtonBox::Ok);
  EXPECT_EQ(112000, record.bitRate);
  EXPECT_EQ(650, record.quality);
}

// The entry of the codecs' table edits a block: the defaults for an invalid one, the result on OK.
TEST(TOggEncodingDialogTest, TheTableEntryEditsTheBlock)
{
  // Ten bytes are too short for a record, whose block has 52, so the dialog must open with the
  // defaults.
  QByteArray block(10, '\0');
  // The call below returns only when the dialog has closed, so the answer is queued first and runs
  // from the dialog's own event loop.
  QTimer::singleShot(0,
                     []
                     {
                       for (QWidget* widget : QApplication::topLevelWidgets())
                         if (auto* dialog = qobject_cast<TOggEncodingDialog*>(widget))
                         {
                           EXPECT_EQ("6", dialog->m_quality->currentText());
                           dialog->m_quality->setCurrentIndex(dialog->m_quality->findText("3"));
                           dialog->accept();
                         }
                     });
  ASSERT_TRUE(RunOggEncodingDialog(0, &block));
  TOggEncoderSettings const result = TOggEncoderSettings::FromBlock(block);
  // The block has grown from 10 to 52 bytes. Mode 1 comes from the defaults, as the answer changed
  // only the quality, from "6" to "3", stored as 300.
  EXPECT_EQ(52, block.size());
  EXPECT_EQ(1, result.mode);
  EXPECT_EQ(300, result.quality);
  QTimer::singleShot(0,
                     []
                     {
                       for (QWidget* widget : QApplication::topLevelWidgets())
                         if (auto* dialog = qobject_cast<TOggEncodingDialog*>(widget))
                           dialog->reject();
                     });
  QByteArray const before = block;
  EXPECT_FALSE(RunOggEncodingDialog(0, &block));
  EXPECT_EQ(before, block);
}
