// Least form of the Master Section tool window until the plug-in hosting issue builds it: an empty
// tool panel. Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

namespace MasterSection
{
class TWindow : public TToolPanel
{
  Q_OBJECT

public:
  explicit TWindow(QWidget* parent = nullptr);
};
} // namespace MasterSection

class QWidget;
// The plug-in window that has the focus; none exists yet.
QWidget* GetActivePluginWindow();
