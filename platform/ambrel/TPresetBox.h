// TPresetBox: the framework's preset control of a dialog: it shows the title of the preset the dialog
// edits and marks it when the preset was changed; its menu loads a preset file of the kind into the
// dialog, saves the dialog's settings as one and, where allowed, turns a saved preset into a command.
// Main thread.
#pragma once

#include "platform/ambrel/PresetCommands.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;
class TAbstractPreset;
class TDialogBase;

class TPresetBox : public QWidget
{
  Q_OBJECT

public:
  explicit TPresetBox(QWidget* parent = nullptr);
  ~TPresetBox() override;

  // Binds the box to the dialog's edited preset; the dialog's watch then edits this preset.
  void Init(TDialogBase* dialog, TAbstractPreset* preset, bool watch);
  TAbstractPreset* GetPreset() const { return m_preset; }
  void Refresh();

  // Saved presets may become commands of the helper's explicit action.
  void AllowCustomAction(TCustomActionHelper const& helper);
  bool AllowsCustomAction() const { return !m_customAction.explicitAction.isEmpty(); }
  // The preset files of the kind, relative to its folder, sorted.
  QStringList GetPresetFiles() const;
  // Loads the file (relative to the kind's folder) into the preset, then the dialog's controls; false,
  // nothing changed, when it does not load.
  bool LoadPreset(QString const& relative);
  // The dialog's controls into the preset, saved as <name>.<extension> in the kind's folder; false for
  // a name that leaves the folder or a failed write.
  bool SavePresetAs(QString const& name);
  // The command of the preset file last loaded or saved; null when custom actions are not allowed.
  QAction* CreateCommandForCurrentPreset();
  QMenu* GetMenu() const { return m_menu; }

private:
  void FillMenu();
  void AskSaveAs();

  QLabel* m_title = nullptr;
  QToolButton* m_menuButton = nullptr;
  QMenu* m_menu = nullptr;
  TDialogBase* m_dialog = nullptr;
  TAbstractPreset* m_preset = nullptr;
  TCustomActionHelper m_customAction;
  QString m_currentFile;
};
