// TMissingPluginsDialog: the plug-ins a montage being opened names but this machine lacks, each with
// the replacement the user picks from the montage plug-in menu of its context (or the removal of its
// slots), proposed from the remapping history and remembered there when the user asks for it. The
// tables stay the caller's; the dialog lives for one modal run. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/vst/MissingPlugins.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QTableWidget;
class QTextBrowser;
class QVBoxLayout;

namespace Ui
{
// The dialog's form, built in code.
struct MontageMissingPlugins
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label_2 = nullptr;
  QTableWidget* m_table = nullptr;
  QTextBrowser* m_pluginInfo = nullptr;
  QCheckBox* m_saveAsDefault = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TMissingPluginsDialog : public TDialog, public Ui::MontageMissingPlugins
{
  Q_OBJECT

public:
  TMissingPluginsDialog(QWidget* parent, QString const& montageFileName, TPluginRemapping& remapping,
                        TPluginUsageTable const& usage);

  // Builds the dialog and runs it modally: true when it was accepted.
  static bool Run(QWidget* parent, QString const& montageFileName, TPluginRemapping& remapping,
                  TPluginUsageTable const& usage);

  void UpdateControls() override {}
  // Accepted with plug-ins left unreplaced asks first; accepted with the check box set, the changed
  // replacements go into the history and its file.
  void done(int result) override;

  // The details shown for the current row (rich text).
  static QString DetailsText(TPluginRef const& missing,
                             QList<TMontageLoadContext::TMissingPluginUsage> const& usages);

public slots:
  // A click into a row's replacement column pops up the plug-in menu of the first usage's context.
  void _ItemClicked(int row, int column);
  void _OnUpdatedSelectionModel();

private:
  TPluginRemapping& m_remapping;
  TPluginUsageTable const& m_usage;
  // The missing key of each row.
  QList<QByteArray> m_keys;
};

// Installs the dialog as the montage reader's answer to missing plug-ins.
void InstallMissingPluginsDialog();
