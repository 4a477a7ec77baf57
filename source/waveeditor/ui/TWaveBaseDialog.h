// The bases of the audio file editor's processing dialogs. TAudioObjectDialog is a framework dialog
// that supplies a time format to its time entries; TWaveBaseDialog follows the active audio file
// (g_waveSignaler's active view): every change of that file's data or selection re-checks Apply and
// then runs _TargetChanged, and its time format is the main workspace's. A modeless dialog lives below
// the main workspace until closed; a modal one follows nothing. Main thread only.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/documents/base/FrameTypes.h"
#include "source/workspace/TTimeFormatSupplier.h"

Q_DECLARE_INTERFACE(TTimeFormatSupplier, "TTimeFormatSupplier")

class TDocument;
class TTimeEditControl;
class TWave;

class TAudioObjectDialog : public TDialog, public TTimeFormatSupplier
{
  Q_OBJECT
  Q_INTERFACES(TTimeFormatSupplier)

public:
  TAudioObjectDialog(QWidget* parent, BModal modal);
  ~TAudioObjectDialog() override;

  bool IsModal() const { return m_modal; }
  // The control follows the dialog's time format from now on.
  void BindTimeEdit(TTimeEditControl* control);
  // Modeless dialogs become framework tool dialogs.
  void InitModeless();

  bool QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject* requester) override;
  QString LengthToString(frame_t length) override;
  QString PositionToString(frame_t position, bool withOrigin) override;

public slots:
  virtual void _OnNewTimeFormat(ETimeFormat format, TTimeMetrics const& metrics);

private:
  bool m_modal;
};

class TWaveBaseDialog : public TAudioObjectDialog
{
  Q_OBJECT

public:
  TWaveBaseDialog(QWidget* parent, BModal modal);
  ~TWaveBaseDialog() override;

  // The document of g_waveSignaler's active view; null when there is none.
  static TWave* GetActiveWave();
  static bool IsNoActiveWave() { return GetActiveWave() == nullptr; }

  // The main workspace's answers (none without one).
  bool QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject* requester) override;
  QString LengthToString(frame_t length) override;
  QString PositionToString(frame_t position, bool withOrigin) override;

  // An audio file document was destroyed.
  virtual void OnDestroyedWave(TWave& document);

public slots:
  void _DestroyedDocument(TDocument& document);
  virtual void _TargetChanged();
};

// The dialog of that class and object name below the parent (searched recursively), else null.
template<typename TDialogClass> TDialogClass* FindToolDialog(QWidget* parent, QString const& name)
{
  return parent ? parent->findChild<TDialogClass*>(name) : nullptr;
}
// Shows, raises and activates the dialog.
void ShowToolDialog(QDialog* dialog);
// The modeless tool dialog of the class and name below the parent, built on first use, shown and
// activated: at most one of a kind below the main workspace.
template<typename TDialogClass> TDialogClass* ShowToolDialogOf(QWidget* parent, QString const& name)
{
  auto* dialog = FindToolDialog<TDialogClass>(parent, name);
  if (!dialog)
  {
    dialog = new TDialogClass(parent, EModeless);
    dialog->setObjectName(name);
  }
  ShowToolDialog(dialog);
  return dialog;
}
