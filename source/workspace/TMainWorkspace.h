// TMainWorkspace: the main window of the program, on the framework's TAppMainWindow. Created by the
// process entry when there is a user interface; it deletes itself when it is closed or when the event
// loop ends. It keeps the menu references it takes into its menus and the registry of its named
// actions, made from the name arrays, with the main menu bar built from the menu tables. Main thread
// only. Tool windows and ribbon are not here yet: the framework's edit area fills the window with the
// open documents; an action without its handler stays disabled.
#pragma once

#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TMenuReference.h"
#include "source/transport/ui/TResumeMap.h"
#include "source/workspace/TActionRegistry.h"

class TMainWorkspace : public TAppMainWindow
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

  TMenuReferenceList const& GetMenuReferences() const { return m_menuReferences; }
  TActionRegistry& GetActionRegistry() { return m_actionRegistry; }
  // Which playback belongs to which document, for Resume.
  TResumeMap& GetResumeMap() { return m_resumeMap; }

  // The floating control window, compared with the active window by the remote control. Control
  // windows are not here yet: null.
  virtual QWidget* GetControlWindow() const;

public slots:
  // Global transport, asked for by the keyboard, the transport bar and the restart of playback: the
  // focused view plays, else the active audio document. options: play-range options.
  virtual void _ActGlobalPlay(int options);
  virtual void _ActGlobalPlayStart();
  virtual void _ActGlobalPlayStop();
  // The Record command (see WorkspaceRecord).
  void _ActRecord();

private:
  void RegisterWorkspaceActions();

  TMenuReferenceList m_menuReferences;
  TActionRegistry m_actionRegistry;
  QMetaObject::Connection m_documentConnection;
  QMetaObject::Connection m_statusConnection;
  TResumeMap m_resumeMap;
};

// The main window, or null.
TMainWorkspace* GetMainWorkspace();
