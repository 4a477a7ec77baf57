// Showing the new content of a file that was written while documents have it open. Main thread only.
// Documents cannot re-read their files yet: nothing is refreshed.
#pragma once

class TFileName;

// Refreshes the open audio file document of that name and every audio document that uses its file, so
// that they show the file's new content.
void RefreshDocumentsOfRenderedFile(TFileName const& name);
