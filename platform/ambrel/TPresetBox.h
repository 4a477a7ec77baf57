// TPresetBox: the framework's preset control of a dialog: it shows the title of the preset the dialog
// edits and marks it when the preset was changed. Main thread.
#pragma once

#include <QWidget>

class QLabel;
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

private:
  QLabel* m_title = nullptr;
  TAbstractPreset* m_preset = nullptr;
};
