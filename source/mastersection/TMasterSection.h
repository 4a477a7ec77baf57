// TMasterSection: the one Master Section of the process, the global effect chain that everything
// played passes through. Main thread only. Its playback queue, slots and panel are not here yet: the
// object exists from CreateMasterSection to ReleaseMasterSection and processes nothing.
#pragma once

#include <QObject>

class TMasterSection : public QObject
{
  Q_OBJECT

public:
  TMasterSection();
  ~TMasterSection() override;

  // Back to the state after construction.
  void Reset();
};

// The one Master Section, or null.
extern TMasterSection* g_masterSection;

// Creates the Master Section when it does not exist (nothing otherwise); creating it runs the plug-in
// scan.
void CreateMasterSection();
// At quit: resets and deletes the Master Section; nothing when it does not exist.
void ReleaseMasterSection();

// The Master Section panel does not exist yet, so the bypass, which lives on its button, is never
// on and cannot be toggled.
// Whether the panel's bypass button is checked; false without panel.
bool IsMasterSectionBypassed();
// With a panel: sets the bypass to the opposite of the panel's button and sends "MasterSectionBypass"
// in the context "Global" to the remote devices. Nothing without panel.
void ToggleMasterSectionBypass();
