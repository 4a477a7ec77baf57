// TMainWorkspace: the main window of the program. Created by the process entry when there is a user
// interface; it deletes itself when it is closed or when the event loop ends. Main thread only. Tool
// windows, ribbon and edit area are not here yet: the window is empty.
#pragma once

#include <QMainWindow>

class TMainWorkspace : public QMainWindow
{
  Q_OBJECT

public:
  explicit TMainWorkspace(QWidget* parent = nullptr);
  ~TMainWorkspace() override;

  // Sets up the framework window and the workspace's own parts, then the layout (the default one:
  // layouts are not stored yet).
  void InitApplicationWindow();

  // After the window layout is in place.
  virtual void DoAfterRestoreLayout();
};

// The main window, or null.
TMainWorkspace* GetMainWorkspace();
