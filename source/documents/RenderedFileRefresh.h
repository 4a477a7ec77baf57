// Showing the new content of a file that the partner sequencer rendered again while documents have it
// open. The audio file document of that file reads it from disk again; other documents keep their
// edits, and the user is warned when unsaved edits of theirs read the file. Main thread only.
#pragma once

#include <functional>

class TAudioFile;
class TFileName;

// Opens the named file as a new audio file object, or throws TException.
using TAudioFileOpener = std::function<TAudioFile*(TFileName const& name)>;

// Replaces the opener; by default a new audio file object is opened on the file.
void SetRenderedFileOpener(TAudioFileOpener opener);

// The document of the file (asked of the application's document manager) reads it again with the
// opener; true when it did. Unsaved edits that the new content replaces, in that document or in any
// other that reads the file, are named in one warning first.
bool ReloadRenderedSequencerFile(TFileName const& name, TAudioFileOpener const& opener);

// ReloadRenderedSequencerFile with the installed opener.
void RefreshDocumentsOfRenderedFile(TFileName const& name);
