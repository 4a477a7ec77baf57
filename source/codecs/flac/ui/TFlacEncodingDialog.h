// TFlacEncodingDialog: "FLAC Encoding", the modal dialog that picks the compression level on a
// vertical slider, 0 (fastest) at the bottom to 8 (smallest) at the top. It edits a copy of the
// caller's settings record and copies it back, reserved bytes included, when accepted. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/codecs/flac/FlacModule.h"

#include <QtGlobal>

class QByteArray;
class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace Ui
{
// The dialog's form, built in code.
struct FlacEncodingDialog
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QGridLayout* gridLayout = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label_2 = nullptr;
  QWidget* widget = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QSlider* m_encodingLevel = nullptr;
  QLabel* label = nullptr;
  QLabel* label_3 = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TFlacEncodingDialog : public TDialog, public Ui::FlacEncodingDialog
{
  Q_OBJECT

public:
  TFlacEncodingDialog(QWidget* parent, TFlacEncoderSettings* settings);
  ~TFlacEncodingDialog() override;

  void UpdateControls() override;
  // The slider into the working copy.
  void SaveData() override;
  // The working copy into the caller's record.
  void CommitConfig() override;

private:
  TFlacEncoderSettings m_settings;
  TFlacEncoderSettings* m_target;
};

// The dialog-table entry: runs the dialog over the window with that id (0: the active window) on
// the 44-byte block, edited in place when accepted.
bool RunFlacEncodingDialog(quintptr windowId, QByteArray* settings);
