// The main workspace's side of playback and recording: the playback command thread created before the
// layout is restored, the transport bar in its own tool bar, the resume map that the engine's playback
// ends update, the global play and stop commands (the focused view first, else the active audio
// document) and the Record command. Main thread only.
#pragma once

class TMainWorkspace;

// Once per workspace, before its layout is restored.
void AttachWorkspaceTransport(TMainWorkspace& workspace);
// The focused view plays when it takes the play; else, with options 0 while something plays,
// playback stops, and otherwise the active (or last active) audio document plays with the options.
// options: the play-range options (selection, pre-roll, post-roll).
void WorkspaceGlobalPlay(TMainWorkspace& workspace, int options);
// The same start without the stop: the focused view, else the active or last audio document.
void WorkspaceGlobalPlayStart(TMainWorkspace& workspace);
void WorkspaceGlobalStop(TMainWorkspace& workspace);
// Opens the record window; a device that cannot be ensured is told to the user.
void WorkspaceOpenRecordWindow(TMainWorkspace& workspace);
// The record button: starts or stops a recording while the record window is the active window,
// otherwise opens the window; a device that cannot be ensured is told to the user.
void WorkspaceRecord(TMainWorkspace& workspace);
