// TProject: the framework's project: the documents open in the main window and the views that show
// them. One per application, main thread only. The edit area with its tabs and the document
// factories are not here yet: a view is brought forward as a window, and no document is created.
#pragma once

#include <QByteArray>

class TDocument;

class TProject
{
public:
  // Brings the document's first view forward and gives it the focus; false when it has no view.
  bool ActivateViewOf(TDocument* document);
  // Creates a document of the kind, or shows one. No kind can be created yet: false.
  bool InstantiateAnyDocOfType(QByteArray const& kind);
};

TProject& GetProject();
