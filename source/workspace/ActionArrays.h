// The name arrays of the main window's actions (audio file, montage, podcast, workspace), in creation
// order, and the operations that create them in the main window's registry with their exclusive
// groups. Main thread only, while the main window is built.
#pragma once

class TActionRegistry;

extern char const* const g_waveActionNames[];
extern char const* const g_montageActionNames[];
extern char const* const g_podcastActionNames[];
extern char const* const g_workspaceActionNames[];
// The commands the workspace creates one by one, after the framework's own actions.
extern char const* const g_singleActionNames[];

// Then the four ruler-unit groups.
void CreateWaveActions(TActionRegistry& registry);
// Then the time-ruler unit group (the same four actions as the audio file's first group) and the
// 21 track colours.
void CreateMontageActions(TActionRegistry& registry);
void CreatePodcastActions(TActionRegistry& registry);
void CreateWorkspaceActions(TActionRegistry& registry);
// The fifteen single actions.
void CreateSingleActions(TActionRegistry& registry);
