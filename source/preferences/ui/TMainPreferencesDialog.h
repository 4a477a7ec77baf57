// TMainPreferencesDialog: the global preferences page: language, theme, workspace options, the size of
// the recent-file menus, the reset of remembered answers and the diagnostics (logging switches and the
// settings folders). Theme, ribbon tabs and the two shortcut options act at once; the rest is taken
// over by SaveData only. Main thread.
#pragma once

#include "core/text/TMidiNoteDisplay.h"
#include "platform/ambrel/TDialog.h"
#include "source/preferences/ui/Ui_MainPreferencesDialog.h"

#include <QStringList>

class QItemSelection;

class TMainPreferencesDialog : public TDialog, public Ui::MainPreferencesDialog
{
  Q_OBJECT

public:
  TMainPreferencesDialog(QWidget* parent, BEmbeddedDialog embedded);
  ~TMainPreferencesDialog() override;

  void UpdateControls() override {}
  // The commit: takes over everything that does not act at once.
  void SaveData() override;

public slots:
  void _SyncModeChange() {}
  void _SyncAlways(bool) {}
  void _SyncNextLaunch(bool) {}
  void _UpdateMasterSettings() {}
  void _SwitcherStaysOnTop(bool) {}
  void _AutoHideFloatingSwitcher(bool) {}
  void _ResetMessageBoxOptions();
  void _BrowseActiveSettingFolder();
  void _SettingScopeChange() {}
  void _CellDoubleCicked(int row, int column);
  void _OpenPath(int row);
  void _PathSelected(QItemSelection const& selected, QItemSelection const& deselected);
  void _WindowTransparency(double) {}
  void _AppliedAtNextLaunch();
  void _AppliedFullyAtNextLaunch();
  void _SaveLog() {}
  void _UseEnhancedPluginTitleBar();

private:
  QList<QCheckBox*> LoggingSwitches() const;
  void OnHelpLogging();
  void ApplyMidiNoteDisplay();

  TMidiNoteDisplay m_midiNoteDisplay;
  QStringList m_paths;
  QStringList m_functions;
  QStringList m_comments;
};

// The backstage page of the global preferences: an adapter that owns a new embedded page.
TDialogAdapter* CreateGeneralPreferencesEditor(QWidget* parent);
