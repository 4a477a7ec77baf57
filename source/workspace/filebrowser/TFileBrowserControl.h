// Least form of the File Browser tool window until the file-browser issue builds it: an empty tool
// panel that knows the main window its files go to. Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

#include <QPointer>

class TFileBrowserControl : public TToolPanel
{
  Q_OBJECT

public:
  TFileBrowserControl(QWidget* parent, QWidget* mainWindow);

  QWidget* GetMainWindow() const { return m_mainWindow; }

private:
  QPointer<QWidget> m_mainWindow;
};
