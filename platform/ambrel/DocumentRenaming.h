// Renaming an open document's file from the user interface: the one path every rename takes (checks,
// the user's messages, the move, the announcement), and the extension choices of a document's name.
// Main thread only.
#pragma once

#include "core/files/TFileName.h"

class QComboBox;
class TDocument;

// Renames the document's file to newName: true when the document now has that name (also when it
// had it already). Refused, with a message and the document unchanged: a document that may not be
// renamed now, a name that is not one file name in an existing folder (control characters, a
// component longer than the file system allows, "." or ".."), a folder on another drive partition,
// an extension outside the document's format, a name that another open document or an existing
// file holds, a move that the file system refuses.
bool RenameAttempt(TDocument* document, TFileName const& newName);

// Fills the combo with the extensions the document's name may take (its current one first) and
// enables it as asked; an empty combo for a document without a user file name.
void SetupComboBoxFileExtension(TDocument const* document, QComboBox* combo, bool enabled);
