// TPresetBox: the framework's preset control of a dialog: it shows the title of the preset the dialog
// edits and marks it when the preset was changed; its menu loads a preset file of the kind into the
// dialog, saves the dialog's settings as one and, where allowed, turns a saved preset into a command.
// Factory presets of a kind are made by code, listed after the user's; the dynamic property
// "ReadPresetOnly" takes saving out of the menu and "RightIcon" names the menu button's icon file.
// Main thread.
#pragma once

#include "platform/ambrel/PresetCommands.h"
#include "platform/ambrel/TAbstractPreset.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QToolButton;
class TDialogBase;

class TPresetBox : public QWidget
{
  Q_OBJECT

public:
  explicit TPresetBox(QWidget* parent = nullptr);
  ~TPresetBox() override;

  // Binds the box to the dialog's edited preset; the dialog's watch then edits this preset.
  void Init(TDialogBase* dialog, TAbstractPreset* preset, bool watch);
  // The same without a dialog: loads change only the preset.
  void InitEx(TAbstractPreset* preset);
  // Forgets the preset, the file last loaded, the title and the edit callback.
  void Reset();
  // The preset the menu's commands act on: the bound preset (a file name selects none other here).
  TAbstractPreset* ActivePreset(TFileName const& file) const
  {
    (void)file;
    return m_preset;
  }
  void Refresh();
  // Shows no preset name: the preset forgets the file it came from and the box the one last loaded.
  void ResetToUntitled();
  // Marks the title as changed while the preset differs from the one last loaded, unmarked when it
  // equals it again; nothing before a load.
  void UpdateTitleHL();
  // A title of the owner's instead of the preset's (empty: the preset's).
  void SetTitle(QString const& title);
  // "Edit..." in the menu runs the callback; true (accepted) emits SignalEditedPreset.
  void SetEditCallback(std::function<bool()> callback) { m_editCallback = std::move(callback); }

  // The factory presets of a kind: their names and a maker that fills a preset of the kind.
  using TFactoryMaker = std::function<bool(QString const& name, TAbstractPreset& preset)>;
  static void RegisterFactoryPresets(QByteArray const& kind, QStringList const& names, TFactoryMaker maker);
  QStringList GetFactoryPresetNames() const;
  // Loads the factory preset into the preset (then the dialog's controls); false for an unknown name.
  bool LoadFactoryPreset(QString const& name);

  // Saved presets may become commands of the helper's explicit action.
  void AllowCustomAction(TCustomActionHelper const& helper);
  bool AllowsCustomAction() const { return !m_customAction.explicitAction.isEmpty(); }
  // The preset files of the kind, relative to its folder, sorted.
  QStringList GetPresetFiles() const;
  // The same for any preset of a kind: the user's saved presets, without the hidden last-used one.
  static QStringList GetPresetFilesOf(TAbstractPreset const& preset);
  // Loads the file (relative to the kind's folder) into the preset, then the dialog's controls; false,
  // nothing changed, when it does not load.
  bool LoadPreset(QString const& relative);
  // The dialog's controls into the preset, saved as <name>.<extension> in the kind's folder; false for
  // a name that leaves the folder or a failed write.
  bool SavePresetAs(QString const& name);
  // The command of the preset file last loaded or saved; null when custom actions are not allowed.
  QAction* CreateCommandForCurrentPreset();
  QMenu* GetMenu() const { return m_menu; }

signals:
  // Before a preset is loaded into the preset: a listener may empty its controls first, or clear the
  // flag to keep the load from happening.
  void SignalAboutToLoadPreset(TAbstractPreset::EType type, EPresetLoadContexts context,
                               TFileName const& file, bool* canLoad);
  void SignalLoadedPreset(TAbstractPreset::EType type, EPresetLoadContexts context);
  void SignalEditedPreset();
  void SignalSavedPreset();
  // The menu was cleared and is about to be filled: the owner may put entries of its own first, and
  // clear the flag to keep the box's preset entries out.
  void SignalStartMenuOpportunity(QMenu* menu, bool* canShowMoreMenu);

public slots:
  // Opens the menu below the box without waiting for it to close.
  void _ShowPopup();

private:
  void FillMenu();
  void AskSaveAs();
  void AfterLoad(TAbstractPreset::EType type, QString const& file);
  bool AskAboutToLoad(TAbstractPreset::EType type, QString const& file);

  QLabel* m_title = nullptr;
  QToolButton* m_menuButton = nullptr;
  QMenu* m_menu = nullptr;
  TDialogBase* m_dialog = nullptr;
  TAbstractPreset* m_preset = nullptr;
  TCustomActionHelper m_customAction;
  QString m_currentFile;
  QString m_ownTitle;
  std::function<bool()> m_editCallback;
  // The preset as last loaded, for UpdateTitleHL.
  std::unique_ptr<TAbstractPreset> m_loaded;
};
