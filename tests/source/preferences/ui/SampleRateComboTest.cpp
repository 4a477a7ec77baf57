// The sample-rate combos by QTest: entries of a fill, required rates, selection and read-back, the
// user's picks through the handler, "Customize..." answered in the editor (cancel, previous, another,
// none), and the handler of the first callable only.
#include "source/preferences/ui/SampleRateCombo.h"

#include "source/audiofile/SampleRateMenu.h"
#include "source/preferences/ui/TSampleRateMenuEditor.h"

#include "support/ModalAnswer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// The tests fill combos from one sample-rate menu that outlives each combo. User picks change the
// current index with signals on, while SelectSampleRateInCombo can block them. The selected rate
// is read back apart from the current entry, so it survives a move to the separator or to
// "Customize...". Picking the latter with a handler set opens the modal editor, whose answer
// decides the entry shown and whether the handler runs.
QStringList Texts(QComboBox const& combo)
{
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i)
    texts << combo.itemText(i);
  return texts;
}

class SampleRateComboTest : public testing::Test
{
protected:
  // Undoes the rates that earlier fills added to the shared menu, such as 37800 below.
  void SetUp() override { SetSampleRateMenuRates(DefaultSampleRateMenuRates()); }

  // Picks the entry as the user does: the combo's current index changes with signals on.
  static void Pick(QComboBox& combo, int data) { combo.setCurrentIndex(combo.findData(data)); }
};
} // namespace

TEST_F(SampleRateComboTest, FillOffersTheMenuASeparatorAndCustomize)
{
  QComboBox combo;
  int changes = 0;
  // Connected before the fill, so a signal sent while the entries change would be counted.
  QObject::connect(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged), [&] { ++changes; });
  FillSampleRateCombo(&combo, 44100, {});
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Texts(combo), QStringList({"22 050 Hz", "44 100 Hz", "48 000 Hz", "88 200 Hz", "96 000 Hz", "",
                                       "Customize..."}));
  auto const* model = qobject_cast<QStandardItemModel const*>(combo.model());
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->item(5)->isEnabled());
  EXPECT_FALSE(combo.itemData(5).isValid());
  EXPECT_EQ(combo.itemData(6).toInt(), 2147483647);
  // Filling does not select the required rate: the first entry, 22 050 Hz, is current although
  // 44100 was required.
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_EQ(combo.maxVisibleItems(), 20);

  for (int required : {0, -7})
  {
    FillSampleRateCombo(&combo, required, {});
    EXPECT_EQ(combo.property("_ambrel_MandatorySampleRate").toInt(), 44100);
  }
  FillSampleRateCombo(&combo, 37800, {});
  EXPECT_EQ(combo.itemText(1), QStringLiteral("37 800 Hz"));
  QComboBox other;
  // 37800 was required only by the first combo, yet it is offered here too, since that fill added
  // it to the shared menu.
  FillSampleRateCombo(&other, 44100, {});
  EXPECT_GE(other.findData(37800), 0);

  EXPECT_EQ(GetSelectedSampleRate(nullptr), 0);
  SelectSampleRateInCombo(nullptr, 48000, BDoBlockSignals);
  EXPECT_EQ(GetSelectedSampleRate(&other), 44100);
  EXPECT_EQ(other.property("_ambrel_LastSelectedSampleRate").toInt(), 44100);
  SelectSampleRateInCombo(&other, 96000, BDoBlockSignals);
  EXPECT_EQ(other.currentData().toInt(), 96000);
  EXPECT_EQ(GetSelectedSampleRate(&other), 96000);
}

TEST_F(SampleRateComboTest, PicksAndCustomizeWithTheEditor)
{
  QComboBox combo;
  QList<int> picked;
  FillSampleRateCombo(&combo, 44100, [&](int rate) { picked << rate; });
  SelectSampleRateInCombo(&combo, 48000, BDoBlockSignals);
  EXPECT_TRUE(picked.isEmpty());
  Pick(combo, 88200);
  EXPECT_EQ(picked, QList<int>({88200}));
  EXPECT_EQ(GetSelectedSampleRate(&combo), 88200);
  // The separator changes nothing.
  combo.setCurrentIndex(5);
  EXPECT_EQ(GetSelectedSampleRate(&combo), 88200);
  picked.clear();
  // Moves the combo off the separator, so the cases start on 88200 without a handler call.
  SelectSampleRateInCombo(&combo, 88200, BDoBlockSignals);

  struct TCase
  {
    char const* what;
    bool accept;
    int selected;
    int shown;
    QList<int> picked;
  };
  // The order matters, as each case starts from the rate the one before left: 88200 for the first
  // three, 48000 for the last two.
  TCase const cases[] = {
      {"cancel", false, 0, 88200, {}},
      {"previous rate", true, 88200, 88200, {}},
      {"another rate", true, 48000, 48000, {48000}},
      {"nothing selected", true, 0, 48000, {}},
      {"the lowest rate", true, 22050, 22050, {22050}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    picked.clear();
    int const before = GetSelectedSampleRate(&combo);
    // The editor opens on the combo's rate; the user selects one in the menu's list (or none).
    bool answered = false;
    AnswerModal<TSampleRateMenuEditor>(
        [&](TSampleRateMenuEditor* editor)
        {
          answered = true;
          EXPECT_EQ(editor->windowTitle(), "Customize Sample Rate Menu");
          EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(editor->m_userList), before);
          // The selection is cleared first, as a selected value of 0 matches no row and must leave
          // the list with none.
          editor->m_userList->clearSelection();
          for (int row = 0; row < editor->m_userList->count(); ++row)
            if (editor->m_userList->item(row)->data(Qt::UserRole).toInt() == c.selected)
              editor->m_userList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
          QTest::mouseClick(
              editor->m_buttonBox->button(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
              Qt::LeftButton);
        });
    Pick(combo, kCustomizeSampleRateItem);
    // Without this, a case whose editor never opened would skip the checks inside the callback
    // unnoticed.
    EXPECT_TRUE(answered);
    EXPECT_EQ(combo.currentData().toInt(), c.shown);
    EXPECT_EQ(GetSelectedSampleRate(&combo), c.shown);
    EXPECT_EQ(picked, c.picked);
  }
}

TEST_F(SampleRateComboTest, OnlyTheFirstCallableIsEverCalled)
{
  QComboBox combo;
  int first = 0, second = 0;
  // Cancels any editor that opens, so a wrong opening shows in the asked count instead of blocking
  // the test.
  TModalAnswerer<TSampleRateMenuEditor> const editors(
      [](TSampleRateMenuEditor* editor)
      { QTest::mouseClick(editor->m_buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton); });
  FillSampleRateCombo(&combo, 44100, {});
  Pick(combo, kCustomizeSampleRateItem);
  // No handler yet: the entry stays current and no editor opens.
  EXPECT_EQ(combo.currentData().toInt(), kCustomizeSampleRateItem);
  EXPECT_EQ(editors.asked, 0);
  EXPECT_EQ(GetSelectedSampleRate(&combo), 44100);

  FillSampleRateCombo(&combo, 44100, [&](int) { ++first; });
  FillSampleRateCombo(&combo, 44100, [&](int) { ++second; });
  // Two picks give 2 for the first handler and 0 for the second. The empty callable of the earlier
  // fill did not take the handler's place.
  Pick(combo, 96000);
  Pick(combo, 48000);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
}
