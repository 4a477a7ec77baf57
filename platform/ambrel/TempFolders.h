// The framework's temporary folders: the one suited to a file (decoded and shadow copies, large
// temporary files) below the user's own temporary folder, or below a root the application chose.
// Any thread; the root is set once at start-up (or by a test) before anyone asks.
#pragma once

class TFileName;

// A folder for temporary files that avoids the given file's folder when it can (may be null);
// bigFiles favours the cache. Created when missing; never throws.
TFileName GetTempPathNot(TFileName const* avoid, bool bigFiles);
// The root of the folders above; empty: the user's temporary folder.
void SetTempPathRoot(TFileName const& root);
