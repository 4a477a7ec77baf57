/*
 * The constructor loads both gain fields from the shared AudioProcessMisc settings, and
 * AcceptValues alone writes them back, so closing the dialog without that call leaves the stored
 * gains as they were.
 */
#include "source/waveeditor/ui/TPasteMixDialog.h"

#include "source/waveeditor/SampleOperations.h"

TPasteMixDialog::TPasteMixDialog(QWidget* parent)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setupUi(this);
  SetCommonButtonIcons(m_buttonBox);
  UpdateControls();
  // Only the height is pinned; the width stays free to change.
  setFixedHeight(height());
}

TPasteMixDialog::~TPasteMixDialog() = default;

void TPasteMixDialog::UpdateControls()
{
  TScopedUpdate const updating(*this);
  TAudioProcessMisc const& misc = AudioProcessMisc();
  m_mixClipboard->SetGain(misc.mixClipboardGain, -1);
  m_mixDest->SetGain(misc.mixDestGain, -1);
}

void TPasteMixDialog::AcceptValues()
{
  TAudioProcessMisc& misc = AudioProcessMisc();
  misc.mixDestGain = float(m_mixDest->GetGain());
  misc.mixClipboardGain = float(m_mixClipboard->GetGain());
}
