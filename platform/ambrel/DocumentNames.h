// The names of a document: the file name the user gave it (by opening or saving it as a file) and the
// title shown in tabs and menus. Kept on the document itself, so that they go with it. Main thread.
#pragma once

#include <QString>

class TDocument;

bool HasUserFileName(TDocument const& document);

// The title of the user's file name (with its extension), or "Untitled" for a document without one.
QString GetDocumentTitle(TDocument const& document);
