// The modal dialog in which the user chooses the degree of compression of WavPack output, on a
// vertical slider from 0 (fastest) at the bottom to 2 (highest compression) at the top. The caller's
// level changes only when the dialog is accepted.
#pragma once

#include "platform/ambrel/TDialog.h"

class QDialogButtonBox;
class QLabel;
class QSlider;

namespace Ui
{
// The dialog's form, built in code.
struct WavPackEncodingDialog
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QLabel* label_2 = nullptr;
  QSlider* m_encodingLevel = nullptr;
  QLabel* label = nullptr;
  QLabel* label_3 = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TWavPackEncodingDialog : public TDialog, public Ui::WavPackEncodingDialog
{
  Q_OBJECT

public:
  TWavPackEncodingDialog(QWidget* parent, qint32* level);

  void UpdateControls() override;
  void SaveData() override;
  void CommitConfig() override;

public slots:
  void accept() override;

private:
  qint32 m_level = 1;
  qint32* m_callerLevel = nullptr;
};

// Runs the dialog over the window with that id (0: the active window); true when accepted.
bool RunWavPackEncodingDialog(quintptr windowId, qint32* level);
