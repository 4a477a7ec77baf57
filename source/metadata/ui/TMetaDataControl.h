// Least form of the Meta-data tool window until the meta-data issue builds it: an empty tool panel.
// Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

class TMetaDataControl : public TToolPanel
{
  Q_OBJECT

public:
  // inToolWindow: shown as the main window's tool window rather than in a dialog.
  TMetaDataControl(QWidget* parent, bool inToolWindow);

  bool IsInToolWindow() const { return m_inToolWindow; }

private:
  bool m_inToolWindow;
};
