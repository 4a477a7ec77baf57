/*
 * Shows a frame position in an editable field and gives back the chosen frame when the dialog is
 * accepted.
 */
#include "source/waveeditor/ui/TCursorPositionDialog.h"

#include "source/workspace/TTimeFormatSupplier.h"

TCursorPositionDialog::TCursorPositionDialog(QWidget* parent, frame_t position)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setupUi(this);
  SetCommonButtonIcons(m_buttonBox);
  // A null parent, or one that supplies no time format, makes the cast null, and the field keeps
  // its own format.
  if (auto* supplier = dynamic_cast<TTimeFormatSupplier*>(parent))
    m_position->_SetTimeFormat(supplier->GetTimeFormat(nullptr), supplier->GetTimeMetrics(nullptr));
  m_position->SetInitValueInt64(position);
  // Fixes just the height, so the dialog can still be widened.
  setFixedHeight(height());
}

TCursorPositionDialog::~TCursorPositionDialog() = default;

frame_t TCursorPositionDialog::GetPosition() const
{
  return frame_t(m_position->GetSafeValueInt64());
}

// Cancelling leaves *position as it came, because it is written after acceptance only.
bool RunCursorPositionDialog(QWidget* parent, frame_t* position)
{
  if (!position)
    return false;
  TCursorPositionDialog dialog(parent, *position);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *position = dialog.GetPosition();
  return true;
}
