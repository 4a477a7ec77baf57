// The sample-rate menu editor by its object names: the two lists, the move buttons, custom rates
// typed into the input dialog (answered by a timer), and what OK and Cancel leave in the menu.
#include "source/preferences/ui/TSampleRateMenuEditor.h"

#include "source/audiofile/SampleRateMenu.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{

QList<int> const kDefaultMenu = {22050, 44100, 48000, 88200, 96000};

struct TMenuFixture : testing::Test
{
  TMenuFixture() : saved(GetSampleRateMenuRates()) { SetSampleRateMenuRates(kDefaultMenu); }
  ~TMenuFixture() override { SetSampleRateMenuRates(saved); }
  QList<int> saved;
};

QList<int> Rates(QListWidget* list)
{
  QList<int> rates;
  for (int i = 0; i < list->count(); ++i)
    rates.append(list->item(i)->data(Qt::UserRole).toInt());
  return rates;
}

void Select(QListWidget* list, int rate)
{
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole).toInt() == rate)
      list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
}

// Answers the next input dialog with the rate, or cancels it with 0.
void AnswerInput(int rate)
{
  QTimer::singleShot(0,
                     [rate]
                     {
                       for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* input = qobject_cast<QInputDialog*>(w); input && input->isVisible())
                         {
                           EXPECT_EQ(input->windowTitle(), "Custom Sample Rate");
                           EXPECT_EQ(input->labelText(), "Input a sample rate between 6000 Hz and 96000 Hz");
                           EXPECT_EQ(input->intMinimum(), 6000);
                           EXPECT_EQ(input->intMaximum(), 96000);
                           EXPECT_EQ(input->intValue(), 44100);
                           if (rate == 0)
                             input->reject();
                           else
                           {
                             input->setIntValue(rate);
                             input->accept();
                           }
                           return;
                         }
                       ADD_FAILURE() << "no input dialog";
                     });
}

bool RunEditor(int required, int* selected, std::function<void(TSampleRateMenuEditor&)> const& act, bool ok)
{
  QTimer::singleShot(0,
                     [&]
                     {
                       for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* d = qobject_cast<TSampleRateMenuEditor*>(w); d && d->isVisible())
                         {
                           act(*d);
                           if (ok)
                             d->m_buttonBox->button(QDialogButtonBox::Ok)->click();
                           else
                             d->m_buttonBox->button(QDialogButtonBox::Cancel)->click();
                         }
                     });
  return ExecSampleRateMenuEditor(nullptr, required, selected);
}

} // namespace

TEST_F(TMenuFixture, OpensWithTheCommonRatesBesideTheMenu)
{
  TSampleRateMenuEditor d(nullptr, 44100);
  EXPECT_EQ(d.objectName(), "SampleRateMenuEditor");
  EXPECT_EQ(d.windowTitle(), "Customize Sample Rate Menu");
  EXPECT_EQ(Rates(d.m_unusedList),
            QList<int>({6000, 6053, 8000, 8117, 11025, 12000, 16000, 24000, 32000, 64000}));
  EXPECT_EQ(Rates(d.m_userList), kDefaultMenu);
  EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(d.m_userList), 44100);
  EXPECT_EQ(d.m_userList->currentItem()->text(), "44 100 Hz");
  EXPECT_FALSE(d.m_remove->isEnabled());
  EXPECT_FALSE(d.m_add->isEnabled());

  // 22050 leaves for the left list, between 16000 and 24000, selected there.
  Select(d.m_userList, 22050);
  EXPECT_TRUE(d.m_remove->isEnabled());
  d.m_remove->click();
  EXPECT_EQ(Rates(d.m_unusedList).indexOf(22050), Rates(d.m_unusedList).indexOf(16000) + 1);
  EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(d.m_unusedList), 22050);
  EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(d.m_userList), 0);
  EXPECT_TRUE(d.m_add->isEnabled());
  EXPECT_FALSE(Rates(d.m_userList).contains(22050));

  // 8000 comes first in the menu, selected there.
  Select(d.m_unusedList, 8000);
  d.m_add->click();
  EXPECT_EQ(Rates(d.m_userList).first(), 8000);
  EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(d.m_userList), 8000);
  EXPECT_FALSE(Rates(d.m_unusedList).contains(8000));

  // Double clicks move too; 44100 never leaves.
  Select(d.m_userList, 44100);
  EXPECT_FALSE(d.m_remove->isEnabled());
  emit d.m_userList->itemDoubleClicked(d.m_userList->currentItem());
  EXPECT_TRUE(Rates(d.m_userList).contains(44100));
}

TEST_F(TMenuFixture, CustomRatesJoinTheMenuOnceAndLeaveTheDialog)
{
  TSampleRateMenuEditor d(nullptr, 44100);
  d.show();
  // A common rate typed in moves from the left list to the menu, and back on removal.
  AnswerInput(12000);
  d.m_new->click();
  EXPECT_TRUE(Rates(d.m_userList).contains(12000));
  EXPECT_FALSE(Rates(d.m_unusedList).contains(12000));
  EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(d.m_userList), 12000);
  d.m_remove->click();
  EXPECT_TRUE(Rates(d.m_unusedList).contains(12000));
  // A rate already in the menu stays there once.
  AnswerInput(48000);
  d.m_new->click();
  EXPECT_EQ(Rates(d.m_userList).count(48000), 1);
  // A custom rate, removed, is gone from the dialog.
  AnswerInput(37800);
  d.m_new->click();
  EXPECT_EQ(Rates(d.m_userList), QList<int>({22050, 37800, 44100, 48000, 88200, 96000}));
  EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(d.m_userList), 37800);
  EXPECT_TRUE(d.m_remove->isEnabled());
  d.m_remove->click();
  EXPECT_FALSE(Rates(d.m_userList).contains(37800));
  EXPECT_FALSE(Rates(d.m_unusedList).contains(37800));
  EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(d.m_userList), 0);
  // Cancelled input changes nothing.
  QList<int> const before = Rates(d.m_userList);
  AnswerInput(0);
  d.m_new->click();
  EXPECT_EQ(Rates(d.m_userList), before);
  // The left list stays ascending.
  QList<int> left = Rates(d.m_unusedList);
  QList<int> sorted = left;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(left, sorted);
}

TEST_F(TMenuFixture, OkCommitsTheMenuWithTheRequiredRateAndCancelKeepsIt)
{
  // 37800 through "Customize...", selected at OK.
  int selected = -1;
  EXPECT_TRUE(RunEditor(
      44100, &selected,
      [](TSampleRateMenuEditor& d)
      {
        AnswerInput(37800);
        d.m_new->click();
      },
      true));
  EXPECT_EQ(selected, 37800);
  EXPECT_EQ(GetSampleRateMenuRates(), QList<int>({22050, 37800, 44100, 48000, 88200, 96000}));

  // A document's 192000 is in the menu as a custom rate; removed in the dialog, the commit puts it back.
  SetSampleRateMenuRates(kDefaultMenu);
  EXPECT_TRUE(RunEditor(
      192000, &selected,
      [](TSampleRateMenuEditor& d)
      {
        EXPECT_EQ(TSampleRateMenuEditor::SelectedRate(d.m_userList), 192000);
        d.m_remove->click();
        Select(d.m_userList, 96000);
        d.m_remove->click();
      },
      true));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(GetSampleRateMenuRates(), QList<int>({22050, 44100, 48000, 88200, 192000}));

  // Cancel: false, 0, and the menu as it was but for the required rate added at the start.
  SetSampleRateMenuRates(kDefaultMenu);
  EXPECT_FALSE(RunEditor(
      32000, &selected,
      [](TSampleRateMenuEditor& d)
      {
        Select(d.m_userList, 22050);
        d.m_remove->click();
      },
      false));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(GetSampleRateMenuRates(), QList<int>({22050, 32000, 44100, 48000, 88200, 96000}));
  // A null out-pointer is allowed.
  EXPECT_TRUE(RunEditor(
      44100, nullptr, [](TSampleRateMenuEditor&) {}, true));
}
