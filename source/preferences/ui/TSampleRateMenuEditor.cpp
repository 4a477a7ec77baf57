/*
 * Edits the sample-rate menu on working copies: m_unusedCommon fills the left list and m_menu the
 * right one. Add, Remove and CustomRate change these copies first, then call Refresh to rebuild
 * both lists and usually ShowRate to select the moved rate. Selecting in one list clears the
 * other, and the buttons follow the selection. CommitConfig hands m_menu over as the new menu;
 * ExecSampleRateMenuEditor runs the dialog and reports the rate selected on the right.
 */
#include "source/preferences/ui/TSampleRateMenuEditor.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/audiofile/SampleRateMenu.h"

#include <QInputDialog>

#include <algorithm>

namespace
{

// Keep this ascending and free of duplicates: the left list shows this order as it stands until
// the first Remove sorts it, and removeOne takes out a single entry.
QList<int> const kCommonRates = {6000,  6053,  8000,  8117,  11025, 12000, 16000, 22050,
                                 24000, 32000, 44100, 48000, 64000, 88200, 96000};
constexpr int kLowestCustomRate = 6000;
constexpr int kHighestCustomRate = 96000;

// The list owns the items created here. The number is kept in Qt::UserRole, where SelectedRate and
// ShowRate read it, so the shown text is never parsed back.
void Fill(QListWidget* list, QList<int> const& rates)
{
  for (int rate : rates)
  {
    auto* item = new QListWidgetItem(QStringFromFrequency(rate, 0x10, nullptr, 0x101, 440.0), list);
    item->setData(Qt::UserRole, rate);
  }
}

void ClearCurrent(QListWidget* list)
{
  // Without the blocker, clearing one list would run its selection handler, which clears the other
  // list and so drops the selection the user has just made.
  TScopedSignalBlocker const blocker(list);
  list->setCurrentItem(nullptr);
  list->clearSelection();
}

} // namespace

TSampleRateMenuEditor::TSampleRateMenuEditor(QWidget* parent, int requiredRate)
    : TDialog(parent, EStandaloneDialog,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_requiredRate(requiredRate)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  // The required rate joins the menu at once, whether or not the user confirms.
  EnsureSampleRateInMenu(requiredRate);
  m_menu = GetSampleRateMenuRates();
  m_common = QSet<int>(kCommonRates.begin(), kCommonRates.end());
  m_unusedCommon = kCommonRates;
  // A custom rate such as 50000 is not among the common ones, so removeOne finds nothing and the
  // left list is unaffected.
  for (int rate : m_menu)
    m_unusedCommon.removeOne(rate);
  Fill(m_unusedList, m_unusedCommon);
  Fill(m_userList, m_menu);
  // The selection handlers are not connected yet, so this triggers none of them.
  ShowRate(m_userList, requiredRate);
  m_userList->setFocus();

  connect(m_unusedList, &QListWidget::itemSelectionChanged, this,
          [this]
          {
            ClearCurrent(m_userList);
            UpdateButtons();
          });
  connect(m_userList, &QListWidget::itemSelectionChanged, this,
          [this]
          {
            ClearCurrent(m_unusedList);
            UpdateButtons();
          });
  connect(m_unusedList, &QListWidget::itemDoubleClicked, this,
          [this]
          {
            // A double-click does not pass through the button, so its enabled state is checked
            // here; in the right list the same check keeps 44100 from being removed.
            if (m_add->isEnabled())
              Add();
          });
  connect(m_userList, &QListWidget::itemDoubleClicked, this,
          [this]
          {
            if (m_remove->isEnabled())
              Remove();
          });
  connect(m_add, &QToolButton::clicked, this, [this] { Add(); });
  connect(m_remove, &QToolButton::clicked, this, [this] { Remove(); });
  connect(m_new, &QToolButton::clicked, this, [this] { CustomRate(); });
  UpdateButtons();
}

TSampleRateMenuEditor::~TSampleRateMenuEditor() = default;

int TSampleRateMenuEditor::SelectedRate(QListWidget* list)
{
  QList<QListWidgetItem*> const selected = list->selectedItems();
  return selected.size() == 1 ? selected.first()->data(Qt::UserRole).toInt() : 0;
}

// Selects the row holding the rate, or clears the list for 0. A rate that is not in the list
// leaves the selection as it is, which Refresh relies on after a rate has moved away.
void TSampleRateMenuEditor::ShowRate(QListWidget* list, int rate)
{
  if (rate != 0)
  {
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->data(Qt::UserRole).toInt() == rate)
      {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        break;
      }
  }
  else
    ClearCurrent(list);
  UpdateButtons();
}

void TSampleRateMenuEditor::Refresh()
{
  // The selection is read as rates, not rows, because clear() deletes the items and row numbers
  // shift when a rate is added or removed.
  int const left = SelectedRate(m_unusedList);
  int const right = SelectedRate(m_userList);
  {
    TScopedSignalBlocker const a(m_unusedList);
    TScopedSignalBlocker const b(m_userList);
    m_unusedList->clear();
    m_userList->clear();
    Fill(m_unusedList, m_unusedCommon);
    Fill(m_userList, m_menu);
  }
  ShowRate(m_unusedList, left);
  ShowRate(m_userList, right);
}

void TSampleRateMenuEditor::UpdateButtons()
{
  m_add->setEnabled(SelectedRate(m_unusedList) > 0);
  int const right = SelectedRate(m_userList);
  // 44100 never leaves the menu here.
  m_remove->setEnabled(right != 0 && right != 44100);
  // The icon tells what Remove will do: a common rate goes back to the left list, a custom one
  // disappears.
  m_remove->setIcon(m_common.contains(right) ? Icon(QStringLiteral("arrow_act_left 16"))
                                             : Icon(QStringLiteral("minus 16")));
}

void TSampleRateMenuEditor::Add()
{
  int const rate = SelectedRate(m_unusedList);
  if (rate == 0)
    return;
  m_unusedCommon.removeOne(rate);
  m_menu.append(rate);
  std::sort(m_menu.begin(), m_menu.end());
  Refresh();
  ShowRate(m_userList, rate);
  m_userList->setFocus();
}

void TSampleRateMenuEditor::Remove()
{
  int const rate = SelectedRate(m_userList);
  if (rate == 0)
    return;
  m_menu.removeOne(rate);
  if (m_common.contains(rate))
  {
    // Only common rates return to the left list; a custom rate is gone and must be typed in again.
    m_unusedCommon.append(rate);
    std::sort(m_unusedCommon.begin(), m_unusedCommon.end());
    Refresh();
    ShowRate(m_unusedList, rate);
    m_unusedList->setFocus();
    return;
  }
  Refresh();
}

void TSampleRateMenuEditor::CustomRate()
{
  bool ok = false;
  int const rate = QInputDialog::getInt(
      this, QCoreApplication::translate("Audio", "Custom Sample Rate"),
      QCoreApplication::translate("Audio", "Input a sample rate between 6000 Hz and %1 Hz")
          .arg(kHighestCustomRate),
      44100, kLowestCustomRate, kHighestCustomRate, 1, &ok);
  if (!ok)
    return;
  // The typed rate may already be in either list. Taking it out of both first keeps it unique:
  // accepting the preset 44100 while it is in the menu still leaves one entry.
  m_unusedCommon.removeOne(rate);
  m_menu.removeAll(rate);
  m_menu.append(rate);
  std::sort(m_menu.begin(), m_menu.end());
  Refresh();
  ShowRate(m_userList, rate);
  m_userList->setFocus();
}

void TSampleRateMenuEditor::CommitConfig()
{
  // The order matters: the working copy replaces the whole menu, so a required rate the user
  // removed has to be put back afterwards.
  SetSampleRateMenuRates(m_menu);
  EnsureSampleRateInMenu(m_requiredRate);
}

bool ExecSampleRateMenuEditor(QWidget* parent, int requiredRate, int* selectedRate)
{
  TSampleRateMenuEditor editor(parent, requiredRate);
  bool const accepted = editor.exec() == QDialog::Accepted;
  // The list is read while the editor still exists. An accepted dialog also gives 0 when nothing
  // is selected on the right, so callers must not take 0 for a cancel.
  int const rate = accepted ? TSampleRateMenuEditor::SelectedRate(editor.m_userList) : 0;
  if (selectedRate)
    *selectedRate = rate;
  return accepted;
}
