#pragma once

#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "source/workspace/filebrowser/TFilterComboWidget.h"

#include <QAbstractItemView>
#include <QList>
#include <QSortFilterProxyModel>

namespace test_support
{
// The files a browser's list shows, below the list's sorting and filtering.
inline TFileSystemModel* ShownFileModel(TFileBrowser const* browser)
{
  auto const* const proxy = qobject_cast<QSortFilterProxyModel*>(browser->GetFileList()->model());
  return proxy ? qobject_cast<TFileSystemModel*>(proxy->sourceModel()) : nullptr;
}

inline TFileSystemModel* ShownFileModel(TFileBrowser const& browser)
{
  return ShownFileModel(&browser);
}
// The type buttons a filter box lists, row by row.
inline QList<TComboPushButton*> TypeButtons(TFilterComboWidget const* combo)
{
  QList<TComboPushButton*> buttons;
  for (int row = 0; row < combo->count(); ++row)
    if (auto* const button = qobject_cast<TComboPushButton*>(
            combo->view()->indexWidget(combo->model()->index(row, combo->modelColumn()))))
      buttons << button;
  return buttons;
}

inline QList<TComboPushButton*> TypeButtons(TFilterComboWidget const& combo)
{
  return TypeButtons(&combo);
}
} // namespace test_support
