// "Customize Sample Rate Menu": moves rates between the common rates and the sample-rate menu and
// takes custom rates; OK makes its working copy the menu, with the required rate always kept.
// Main thread only, modal.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/preferences/ui/SampleRateMenuEditor.h"
#include "source/preferences/ui/Ui_SampleRateMenuEditor.h"

#include <QList>
#include <QSet>

class TSampleRateMenuEditor : public TDialog, public Ui::SampleRateMenuEditor
{
  Q_OBJECT

public:
  TSampleRateMenuEditor(QWidget* parent, int requiredRate);
  ~TSampleRateMenuEditor() override;

  void UpdateControls() override {}
  // The commit of an accepted dialog.
  void CommitConfig() override;

  // The rate of the single selected item of a list, else 0.
  static int SelectedRate(QListWidget* list);

private:
  void ShowRate(QListWidget* list, int rate);
  void Refresh();
  void UpdateButtons();
  void Add();
  void Remove();
  void CustomRate();

  QList<int> m_unusedCommon;
  QList<int> m_menu;
  QSet<int> m_common;
  int m_requiredRate;
};
