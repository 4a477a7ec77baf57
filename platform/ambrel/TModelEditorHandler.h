// TModelEditorHandler: what a table model offers the framework's table view around the editing of
// one cell: the view asks it when it opens an editor (the model may set the editor's start value and
// refuse the edit) and tells it when the editor closes. Main thread only.
#pragma once

#include <QtGlobal>

class QModelIndex;
class QObject;

class TModelEditorHandler
{
public:
  virtual ~TModelEditorHandler() = default;

  // False refuses the edit; value receives the editor's start value of a numeric cell.
  virtual bool BeginEdit(QObject* editor, QModelIndex const& index, qint64* value) = 0;
  virtual void EndEdit() = 0;
};
