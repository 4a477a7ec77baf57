// The Master Section's slot rows: the kind and children a row's name gives it, what it shows of its
// slot (name, locked name, background frame, the resampling row's rate), its buttons reaching the
// model, drops between rows and the question before a plug-in dragged out of the window goes.
#include "source/mastersection/ui/TMasterSectionSlot.h"

#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/vst/ui/PluginMenus.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace MasterSection;

namespace
{
class TSlotRowTest : public TMasterSectionEditorFixture
{
public:
  void SetUp() override
  {
    TMasterSectionEditorFixture::SetUp();
    g_masterSection = section.get();
  }

  void TearDown() override
  {
    rows.clear();
    ReleasePluginMenuBuilder();
    g_masterSection = nullptr;
    TMasterSectionEditorFixture::TearDown();
  }

  // A named row of the slot, shown 300 pixels wide so that its name is not elided.
  TSlot* Row(QString const& name, slotIndex_t index)
  {
    rows.emplace_back(new TSlot);
    TSlot* row = rows.back().get();
    row->setObjectName(name);
    row->SetIndex(index);
    row->resize(300, 20);
    row->show();
    row->SetDisplayState(TSlot::kDisplayNormal);
    return row;
  }

  // The model's queued change notice reaches the rows.
  static void Settle() { QCoreApplication::processEvents(); }

  TPlugin* InsertLeveler(slotIndex_t index)
  {
    return section->InsertPluginByKey(index, LevelerPluginRef().GetKey());
  }

  std::vector<std::unique_ptr<TSlot>> rows;
};
} // namespace

TEST(MasterSectionSlotKinds, ByNamePrefixAndByIndex)
{
  struct
  {
    char const* name;
    ESlotKind kind;
  } const names[] = {{"m_effectSlot", ESlotKindEffect},
                     {"m_effectSlot3", ESlotKindEffect},
                     {"m_finalProcessingSlot", ESlotKindFinalProcessing},
                     {"m_resamplingSlot", ESlotKindResampling},
                     {"m_playbackProcessingSlot2", ESlotKindPlaybackProcessing},
                     {"M_effectSlot", ESlotKindNone},
                     {"effectSlot", ESlotKindNone},
                     {"", ESlotKindNone}};
  for (auto const& c : names)
    EXPECT_EQ(c.kind, SlotKindOfName(QString::fromLatin1(c.name))) << c.name;

  struct
  {
    slotIndex_t index;
    bool valid;
    bool effect;
    int kind;
  } const indexes[] = {{-1, false, false, 0},
                       {0, true, true, 1},
                       {3, true, true, 1},
                       {4, true, false, 2},
                       {5, false, false, 0}};
  for (auto const& c : indexes)
  {
    EXPECT_EQ(c.valid, IsValidSlot(c.index)) << c.index;
    EXPECT_EQ(c.effect, IsEffectSlot(c.index)) << c.index;
    EXPECT_EQ(c.kind, SlotKindOfIndex(c.index)) << c.index;
  }
}

TEST_F(TSlotRowTest, EachKindBuildsItsChildrenWhenNamed)
{
  TSlot unnamed;
  EXPECT_EQ(nullptr, unnamed.NameLabel());

  TSlot* effect = Row(QStringLiteral("m_effectSlot0"), 0);
  EXPECT_EQ(ESlotKindEffect, effect->Kind());
  for (QToolButton* button :
       {effect->BypassButton(), effect->SoloButton(), effect->OptionsButton(), effect->PresetsButton()})
    ASSERT_NE(nullptr, button);
  EXPECT_EQ(nullptr, effect->PreferredRateButton());
  EXPECT_EQ(nullptr, effect->SampleRateCombo());
  EXPECT_EQ(QStringLiteral("Bypass Processing"), effect->BypassButton()->toolTip());
  EXPECT_EQ(QStringLiteral("Solo (Bypass)"), effect->SoloButton()->toolTip());
  EXPECT_EQ(QStringLiteral("Presets"), effect->PresetsButton()->toolTip());
  EXPECT_EQ(20, effect->height());
  EXPECT_EQ(200, effect->minimumSizeHint().width());

  TSlot* final = Row(QStringLiteral("m_finalProcessingSlot"), 3);
  EXPECT_EQ(ESlotKindFinalProcessing, final->Kind());
  EXPECT_NE(nullptr, final->BypassButton());
  EXPECT_EQ(nullptr, final->SoloButton());

  TSlot* resampling = Row(QStringLiteral("m_resamplingSlot"), 4);
  EXPECT_EQ(ESlotKindResampling, resampling->Kind());
  EXPECT_NE(nullptr, resampling->PreferredRateButton());
  EXPECT_NE(nullptr, resampling->SampleRateCombo());
  EXPECT_EQ(nullptr, resampling->BypassButton());
  EXPECT_EQ(nullptr, resampling->OptionsButton());
  EXPECT_EQ(nullptr, resampling->PresetsButton());
}

TEST_F(TSlotRowTest, ShowsThePluginAndItsButtonsReachTheModel)
{
  TSlot* row = Row(QStringLiteral("m_effectSlot0"), 0);
  EXPECT_FALSE(row->HasPlugin());
  EXPECT_FALSE(row->BypassButton()->isEnabled());
  ASSERT_NE(nullptr, InsertLeveler(0));
  Settle();
  EXPECT_TRUE(row->HasPlugin());
  EXPECT_EQ(QStringLiteral("Leveler"), row->NameLabel()->text());
  ASSERT_TRUE(row->BypassButton()->isEnabled());

  QTest::mouseClick(row->BypassButton(), Qt::LeftButton);
  EXPECT_TRUE(section->IsSlotBypassed(0));
  Settle();
  EXPECT_TRUE(row->BypassButton()->isChecked());
  QTest::mouseClick(row->BypassButton(), Qt::LeftButton);
  EXPECT_FALSE(section->IsSlotBypassed(0));
}
