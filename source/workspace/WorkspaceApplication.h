// What the main workspace asks of the application that builds it. The application installs itself
// (SetWorkspaceApplication) while it lives, so the workspace never includes the app folder. Main
// thread only.
#pragma once

#include "platform/ambrel/TMenuReference.h"

class QByteArray;
class QUuid;
class QWidget;
class TView;

class TWorkspaceApplication
{
public:
  // Called by the main workspace's constructor with its menu references.
  virtual void AddAppMiscMenuReference(TMenuReferenceList& references) = 0;
  // From the main workspace's restored layout on.
  virtual void StartRegularTimer() = 0;
  // The Master Section tool window was just made (once per window).
  virtual void MasterSectionWindowCreated(QWidget* window) = 0;
  // Whether the document of the id is the one the partner sequencer handed over for editing.
  virtual bool IsSequencerDocument(QUuid const& id) const = 0;
  // Brings a document of the kind ("Wave", "AudioMontage", "Podcast") forward: the active one, the
  // last view's, or any of the kind. Whether something was activated.
  virtual bool SwitchToDocumentKind(QByteArray const& kind)
  {
    (void)kind;
    return false;
  }

  // Around a plug-in editor's value-entry dialog while it runs modally (the keys it needs go to it).
  virtual void EnterValueEntryDialog() {}
  virtual void LeaveValueEntryDialog() {}
  // The current tab's view of a tab group the edit area just built: kept as the last view of its kind.
  virtual void RememberViewOfKind(TView* view) { (void)view; }
  // The global preferences page changed how MIDI notes are written.
  virtual void NewMidiNoteFormat() {}

protected:
  ~TWorkspaceApplication() = default;
};

// Null when no application is installed (the workspace then asks nothing).
TWorkspaceApplication* GetWorkspaceApplication();
void SetWorkspaceApplication(TWorkspaceApplication* application);
