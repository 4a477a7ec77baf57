// The framework's dialog bases: TDialogBase keeps the edited preset, an update counter (no preset
// change is recorded while the controls are being filled) and the preset-change watch that stores the
// controls into the preset whenever the user changes one; TDialog is a QDialog on it that may be
// embedded in another page; TDialogAdapter hosts such an embedded dialog and commits it. Main thread.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QDialogButtonBox;
class TAbstractPreset;
class TPresetBox;

// A dialog shown inside another page (no buttons of its own) or as a window of its own.
enum BEmbeddedDialog : bool
{
  EStandaloneDialog = false,
  EEmbeddedDialog = true
};

// The window flags of a dialog: a widget when embedded, else the flags given.
Qt::WindowFlags DialogWindowFlags(BEmbeddedDialog embedded, Qt::WindowFlags flags);
// A dialog that blocks its parent until closed, or a tool window beside it.
enum BModal : bool
{
  EModeless = false,
  EModal = true
};
// The window flags of a modal or modeless dialog: title, system menu and close button.
Qt::WindowFlags ModalModelessFlags(BModal modal);
// The window flags of a modal dialog over the parent: this platform has no sheets, so a dialog window.
Qt::WindowFlags DialogOrSheetFlags(QWidget* parent);
// The window-system id of the active window (what modules are handed as their parent); 0 without one.
quintptr GetActiveWindowSystemId();
// Every label with a buddy and no What's This of its own takes its buddy's.
void SetLabelsWhatsThis(QWidget* root, bool overwrite);

class TDialogBase
{
public:
  TDialogBase() = default;
  TDialogBase(TDialogBase const&) = delete;
  TDialogBase& operator=(TDialogBase const&) = delete;
  virtual ~TDialogBase() = default;

  // Fills the controls from the edited preset.
  virtual void UpdateControls() = 0;

  // Runs the dialog modally and calls trigger every intervalMs while it is open; a trigger that
  // answers true closes it with its answer as the result (QDialog::Accepted by default). The
  // dialog's own result when the user closes it first; -1 for a dialog that is no QDialog.
  int ExecuteOnTrigger(int intervalMs, std::function<bool(int& result)> trigger);
  // Stores the controls into the edited preset.
  virtual void SaveData() {}
  // The controls brought up to date from the edited preset; the second after a preset was loaded
  // into it. Both fill the controls by default.
  virtual void RefreshFromConfig() { UpdateControls(); }
  virtual void RefreshFromLoadedConfig() { RefreshFromConfig(); }
  // A preset box loaded a preset into the edited preset.
  virtual void OnLoadConfig() { RefreshFromLoadedConfig(); }
  // End of editing: what the dialog does with its preset once the user confirmed.
  virtual void CommitConfig() {}
  // The user gave the editing up: a dialog with immediate effect hands back what it had at opening.
  virtual void RevertConfig() {}
  // Takes the controls as they stand, then commits.
  void CommitData();
  // Before the preset is saved or compared: the controls into the preset.
  virtual void CommitControls() { CommitData(); }
  // The document the dialog edits for, when it follows the active one (null: none); nothing by default.
  virtual void SetActiveDoc(class TDocument* document) { (void)document; }
  // Whether Apply may be pressed now; the Apply button follows it (TDialog::_CheckCanApply).
  virtual bool CanApply() { return true; }
  // The user pressed Apply.
  virtual void Apply() {}

  // A change of the control (edit, selection, check) stores the controls into the preset and marks it
  // changed, unless the controls are being filled.
  void WatchPresetChange(QWidget* control);
  // The same for a new choice in the radio group defined on the widget (RadioGroup::Define).
  void WatchPresetChangeRadioGroup(QWidget* groupWidget);
  // What a watched change runs: the controls go into the preset, which is marked changed, unless the
  // controls are being filled.
  void _OnNewSetting();
  bool IsUpdating() const { return m_updateCount > 0; }
  void SetEditedPreset(TAbstractPreset* preset) { m_editedPreset = preset; }
  TAbstractPreset* GetEditedPreset() const { return m_editedPreset; }
  // Fits the dialog to its contents once the events pending now have run (layouts settle only then);
  // with fixedSize the user cannot resize it afterwards. Does nothing when the dialog is no widget.
  void QueuedAdjustSize(bool fixedSize);
  // Fits only the height, at least minHeight (0: the contents' own), keeping the width; with fixedHeight
  // the height is kept from then on.
  void QueuedAdjustHeight(bool fixedHeight, int minHeight);
  // The height the contents ask for, kept from then on (the width stays the user's).
  void SetFixedHeight() { QueuedAdjustHeight(true, 0); }
  // The present width, or the wider one the contents ask for, kept from then on (the height stays
  // free). Does nothing when the dialog is no widget.
  void SetFixedWidth();
  // The dialog ended with result (QDialog::Accepted or Rejected); TDialog calls it on finished().
  virtual void _OnFinished(int result);

  class TScopedUpdate
  {
  public:
    explicit TScopedUpdate(TDialogBase& dialog) : m_dialog(dialog) { ++m_dialog.m_updateCount; }
    TScopedUpdate(TScopedUpdate const&) = delete;
    TScopedUpdate& operator=(TScopedUpdate const&) = delete;
    ~TScopedUpdate() { --m_dialog.m_updateCount; }

  private:
    TDialogBase& m_dialog;
  };

private:
  TAbstractPreset* m_editedPreset = nullptr;
  int m_updateCount = 0;
};

class TDialog : public QDialog, public TDialogBase
{
  Q_OBJECT

public:
  TDialog(QWidget* parent, BEmbeddedDialog embedded, Qt::WindowFlags flags);
  ~TDialog() override;

  bool IsEmbedded() const { return m_embedded; }
  // The title of the dialog with the edited preset's title.
  void UpdateTitle();
  // Icons of OK, Cancel and Help; the alternative 3 (a modal tool dialog) gives Apply and Close theirs
  // too.
  static void SetCommonButtonIcons(QDialogButtonBox* box, int alternative = 0);
  // Where the dialog opens when it is first shown: 0 where the window system puts it, 1 centred over
  // its parent's window, 3 centred on the screen of the mouse pointer; always inside that screen.
  void SetForcedOpenPosition(int position) { m_forcedOpenPosition = position; }
  // Fits the height to the contents once the events pending now have run.
  void AdjustHeightLater();
  // The dialog keeps the size its contents ask for; the user cannot resize it.
  void SetFixedSize();

  // A tool dialog that stays open beside its parent: not modal, Apply runs Apply and re-checks,
  // Close (or Escape) hides it; it is kept to be found again.
  void InitModelessSys();
  // The Close button of the box goes (a tool window closes through its title bar).
  static void HideCloseButton(QDialogButtonBox* box);
  // The box's Help buttons go: a Help button that opens no page does nothing.
  static void RemoveHelpButtons(QDialogButtonBox* box);
  // The dialog's button box: the child "m_buttonBox", else its first one.
  QDialogButtonBox* GetButtonBox() const;

public slots:
  // Enables the Apply button from CanApply.
  void _CheckCanApply();
  void accept() override;
  // Reverts, then closes.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ConnectApplyButton();
  void MoveToForcedOpenPosition();

  bool m_embedded = false;
  bool m_applyConnected = false;
  bool m_placed = false;
  int m_forcedOpenPosition = 0;
  QString m_baseTitle;
};

// Hosts an embedded dialog as a page; Commit ends its editing as OK would.
class TDialogAdapter : public QWidget
{
  Q_OBJECT

public:
  TDialogAdapter(QWidget* parent, TDialog* dialog);
  ~TDialogAdapter() override;

  TDialog* GetDialog() const { return m_dialog; }
  void Commit();
  // Hands the document to the dialog (TDialogBase::SetActiveDoc).
  void SetActiveDoc(class TDocument* document);

private:
  QPointer<TDialog> m_dialog;
};

// The folders the document kinds start in (each editable kind's open folder) and their favourite
// folders, one per line; committed when the editor is left. key: the kind shown alone (empty: all).
TDialogAdapter* CreateFolderPreferencesDialog(QWidget* parent, QByteArray const& key, bool showOpenFolders,
                                              bool showFavorites, bool embedded);

// Suppresses the widget's repaints for the scope (mode 1: the widget and its children), at most
// for the given time, so that a switch of its contents shows only its end.
class TScopedAntiFlicker
{
public:
  TScopedAntiFlicker(QWidget* widget, int mode, int maxMs);
  ~TScopedAntiFlicker();
  TScopedAntiFlicker(TScopedAntiFlicker const&) = delete;
  TScopedAntiFlicker& operator=(TScopedAntiFlicker const&) = delete;

private:
  QPointer<QWidget> m_widget;
  bool m_wasEnabled = true;
};

// A button whose contents moved away from under the mouse keeps no hover look.
void FixButtonNotUnderMouse(QAbstractButton* button);
