// The file groups of the framework's project: the groups of tabs in the main window's edit area in
// which the documents are shown. Main thread only. The edit area is not here yet: until it reports its
// active file group, there is none.
#pragma once

// The file group that documents open into; -1 while the main window shows none.
int GetActiveFileGroup();
bool HasActiveFileGroup();
// By the edit area, when a file group becomes active, or with -1 when the last one goes.
void SetActiveFileGroup(int group);
