// The framework's temporary folders: the one suited to a file (decoded and shadow copies, large
// temporary files) below the user's own temporary folder; and the list of the application's temporary
// folders that the user may pick from. Any thread.
#pragma once

#include <QList>

class TFileName;

// A folder for temporary files that avoids the given file's folder when it can (may be null);
// bigFiles favours the cache. Created when missing; never throws.
TFileName GetTempPathNot(TFileName const* avoid, bool bigFiles);

// The application's temporary folders, in the user's order; an empty list: the one folder above.
void SetTempPaths(QList<TFileName> const& folders);
// At least 1.
int GetNumTempPath();
// The folder of the index (0 to GetNumTempPath() - 1); bigFiles picks the cache of the one default
// folder. Empty outside the range.
TFileName GetTempPath(int index, bool bigFiles);
// The application's common temporary folder: the first of its temporary folders (recordings, CD
// tracks and other files without a folder of their own go there).
TFileName GetCommonTempPath();
