/*
 * Opens the level meter's settings dialog on a local config and checks what its controls show and
 * which configs it hands out. The dialog gets a callback with a TSeen as its user pointer, and
 * each call appends one config, so a test can count the calls or read the last state afterwards.
 * The tests work the dialog's own member controls directly and run no event loop.
 */
#include "source/meters/ui/TLevelMeterConfigDialog.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <vector>

namespace
{
// What the callback saw, in order.
struct TSeen
{
  std::vector<TLevelMeterConfig> configs;
  static void Callback(TLevelMeterConfig* config, void* user)
  {
    // Stored by value: the pointer's target may change later, and the entries must stay as they
    // were at the call.
    static_cast<TSeen*>(user)->configs.push_back(*config);
  }
};
} // namespace

TEST(LevelMeterConfigDialog, TheFormHasItsTitleSizeUnitsAndHiddenControls)
{
  TLevelMeterConfig config;
  TSeen seen;
  TLevelMeterConfigDialog dialog(nullptr, &config, &TSeen::Callback, &seen, nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Level Meter Settings");
  EXPECT_EQ(dialog.size(), QSize(635, 422));
  std::vector<int> data;
  for (int i = 0; i < dialog.m_peakUnit->count(); ++i)
    data.push_back(dialog.m_peakUnit->itemData(i).toInt());
  // The stored unit is the item's data, not its index: 128 sits at index 2, under the text "32 bit
  // float".
  EXPECT_EQ(data, (std::vector<int>{1, 4, 128, 64, 32, 16, 8}));
  EXPECT_EQ(dialog.m_peakUnit->itemText(2), "32 bit float");
  // A child of a window that is not shown counts as invisible, so without this the checks for
  // hidden controls would pass for any control.
  dialog.show();
  for (QWidget* hidden :
       std::initializer_list<QWidget*>{dialog.m_presetBox, dialog.m_peakType, dialog.m_rmsMode,
                                       dialog.m_peakCursorGroup, dialog.m_rmsZones, dialog.m_panGroup})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  EXPECT_TRUE(dialog.m_lowDb->isVisible());
  EXPECT_EQ(dialog.m_topDb->GetMax(), 24);
  EXPECT_EQ(dialog.m_lowDb->GetMin(), -144);
  EXPECT_TRUE(seen.configs.empty()) << "loading the controls applies nothing";
}

TEST(LevelMeterConfigDialog, OkWithoutChangesGivesTheDefaultsBack)
{
  TLevelMeterConfig config;
  TSeen seen;
  TLevelMeterConfigDialog dialog(nullptr, &config, &TSeen::Callback, &seen, nullptr);
  dialog.accept();
  ASSERT_FALSE(seen.configs.empty());
  EXPECT_TRUE(seen.configs.back() == TLevelMeterConfig());
  EXPECT_TRUE(config == TLevelMeterConfig());
}

TEST(LevelMeterConfigDialog, HiddenValuesComeBackAsLoadedAndTheVuZonesTakeTheTopColour)
{
  TLevelMeterConfig config;
  // Three different colours, so that the result tells which of them won.
  config.m_vuLowColour = Qt::red;
  config.m_vuMiddleColour = Qt::green;
  config.m_vuTopColour = Qt::blue;
  config.m_showPan = true;
  config.m_cursorPeakUnit = 4;
  config.m_panRange = 200;     // beyond its hidden control's range
  config.m_cursorScanMs = 500; // the same
  config.m_vuTopZone = -3;
  TSeen seen;
  TLevelMeterConfigDialog dialog(nullptr, &config, &TSeen::Callback, &seen, nullptr);
  EXPECT_EQ(dialog.m_peakUnit->currentText(), "Percentage");
  dialog.Apply();
  ASSERT_EQ(seen.configs.size(), 1u);
  TLevelMeterConfig const& applied = seen.configs.back();
  EXPECT_EQ(applied.m_vuLowColour, QColor(Qt::blue));
  EXPECT_EQ(applied.m_vuMiddleColour, QColor(Qt::blue));
  EXPECT_TRUE(applied.m_showPan) << "the hidden panning controls keep it on";
  EXPECT_EQ(applied.m_cursorPeakUnit, 4);
  EXPECT_EQ(applied.m_panRange, 200) << "hidden controls write back what they loaded";
  EXPECT_EQ(applied.m_cursorScanMs, 500);
  EXPECT_EQ(applied.m_vuTopZone, -3) << "the dialog does not touch the VU zone levels";
}

TEST(LevelMeterConfigDialog, ChangesTakeEffectAtOnceAndARevertHandsBackTheOpeningCopy)
{
  TLevelMeterConfig config;
  // Differs from the default of -48, so a revert to the defaults would not pass for a revert to
  // the opening copy.
  config.m_scaleLow = -60;
  TSeen seen;
  TLevelMeterConfigDialog dialog(nullptr, &config, &TSeen::Callback, &seen, nullptr);
  dialog.m_lowDb->LimitAndUpdateCurrentValue(-90);
  ASSERT_FALSE(seen.configs.empty());
  EXPECT_EQ(seen.configs.back().m_scaleLow, -90) << "a change is applied at once";
  dialog.m_topDb->LimitAndUpdateCurrentValue(12);
  dialog.m_buttonBox->button(QDialogButtonBox::Apply)->click();
  EXPECT_EQ(seen.configs.back().m_scaleTop, 12);
  dialog.m_rmsGroup->setChecked(false);
  EXPECT_FALSE(seen.configs.back().m_showVu);
  // The revert comes through the callback too, and undoes all three changes: -90 to -60, 12 to 6,
  // and the VU group on again.
  dialog.reject();
  EXPECT_EQ(seen.configs.back().m_scaleLow, -60);
  EXPECT_EQ(seen.configs.back().m_scaleTop, 6);
  EXPECT_TRUE(seen.configs.back().m_showVu);
}
