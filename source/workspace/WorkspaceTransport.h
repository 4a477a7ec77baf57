// The main workspace's side of playback: the playback command thread created before the layout is
// restored, the transport bar in its own tool bar, the resume map that the engine's playback ends
// update, and the global play and stop commands (the focused view first, else the active audio
// document). Main thread only.
#pragma once

class TMainWorkspace;

// Once per workspace, before its layout is restored.
void AttachWorkspaceTransport(TMainWorkspace& workspace);
// options: the play-range options (selection, pre-roll, post-roll).
void WorkspaceGlobalPlay(TMainWorkspace& workspace, int options);
void WorkspaceGlobalStop(TMainWorkspace& workspace);
