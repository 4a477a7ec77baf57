// Showing the new content of a file that the partner sequencer rendered again while documents have it
// open. The audio file document of that file reads it from disk again; other documents keep their
// edits but lose the undo steps that read the file, and the user is warned when unsaved edits or undo
// steps of theirs read it. Main thread only.
#pragma once

#include <functional>

class TAudioFile;
class TFileName;

// Opens the named file as a new audio file object, or throws TException.
using TAudioFileOpener = std::function<TAudioFile*(TFileName const& name)>;

// The document of the file (asked of the application's document manager) reads it again with the
// opener; true when it did (a failed open changes nothing). Other documents drop the undo and redo
// steps that read the file; the documents whose unsaved edits or undo steps read it are named in one
// warning.
bool ReloadRenderedSequencerFile(TFileName const& name, TAudioFileOpener const& opener);

// ReloadRenderedSequencerFile with the installed opener.
void RefreshDocumentsOfRenderedFile(TFileName const& name);
