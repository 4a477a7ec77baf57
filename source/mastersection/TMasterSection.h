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
