// Lists of the open documents of one kind, as the framework's menus and pickers ask for them. Main
// thread only. The framework has no clipboard or file-group documents yet, and documents carry no
// changed state: every listed document of the kind is taken, changed or not, with a file or without.
#pragma once

#include <QList>

class QMetaObject;
class TDocManager;
class TDocument;

enum EDocumentListFlags : int
{
  EDocumentListAll = 0,
  // Only documents that have at least one view.
  EDocumentListWithViewOnly = 0x1
};

// The documents of the class (or a subclass), in the manager's order, without condemned ones.
QList<TDocument*> BuildDocumentList(TDocManager const& manager, QMetaObject const& kind, int flags);
