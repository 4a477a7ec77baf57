// TPluginSettingsDialog: the plug-in folders, module and editor options and the list of modules never
// to load, shown embedded in the Preferences page or as a dialog of its own. Nothing is stored
// before the commit (OK, or leaving the page), except that "Force Plug-in Detection at Next Launch"
// deletes the scan cache at once. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/PlugIns/ui/Ui_PluginSettings.h"

#include <QByteArray>

class TPluginSettingsDialog : public TDialog, public Ui::PluginSettings
{
  Q_OBJECT

public:
  TPluginSettingsDialog(QWidget* parent, BEmbeddedDialog embedded);
  ~TPluginSettingsDialog() override;

  // Fills the controls from the settings and the ignore list file.
  void UpdateControls() override;
  // Stores the controls into the settings, writes the ignore list when its text changed and saves
  // "Preferences/PluginSettings.dat" at once.
  void CommitConfig() override;

public slots:
  // Which folders the start-up scan searched.
  void _VstPathInfo();
  // The next start evaluates every module again.
  void _ForceRescan();

private:
  // The ignore list as it was loaded or last written (UTF-8): only an edit of it is written.
  QByteArray m_loadedIgnoreList;
};
