// Least form of the Master Section tool window until the plug-in hosting issue builds it: an empty
// tool panel that the Master Section's strips can be placed in. At most one exists at a time
// (Instance). Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

namespace MasterSection
{
class TWindow : public TToolPanel
{
  Q_OBJECT

public:
  explicit TWindow(QWidget* parent = nullptr);
  ~TWindow() override;

  // The window while it exists, else null.
  static TWindow* Instance();
};
} // namespace MasterSection

class QWidget;
// The plug-in window that has the focus; none exists yet.
QWidget* GetActivePluginWindow();
