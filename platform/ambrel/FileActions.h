// The file browsers' actions (EFileAction) and the test that tells opening kinds from saving kinds.
#pragma once

enum EFileAction : int
{
  EFileActionOpen = 0,
  EFileActionImport = 1,
  EFileActionSave = 2,
  // Save through the page's split Save button.
  EFileActionSaveSplit = 3,
  EFileActionExport = 4
};

// Open and import read files.
bool IsInputContext(int action);
// Save, split save and export write them.
bool IsOutputContext(int action);
