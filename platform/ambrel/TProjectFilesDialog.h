// TProjectFilesDialog: the framework's choice among file items of the project: one row per item with
// its document's title and, when asked, its file's path; one or several rows chosen, OK only with a
// choice. Items are known by their keys, so one that goes while the dialog is up is simply not
// chosen. Main thread only.
#pragma once

#include <QDialog>
#include <QList>
#include <QUuid>

class QDialogButtonBox;
class QTreeWidget;
class TFileItem;

class TProjectFilesDialog : public QDialog
{
  Q_OBJECT

public:
  TProjectFilesDialog(QList<TFileItem*> const& items, bool multiSelection, bool showPaths,
                      QWidget* parent = nullptr);

  // The rows: column 0 the title, column 1 the native path (empty while untitled; hidden without
  // paths), in the items' order.
  QTreeWidget* GetList() const { return m_list; }
  // The chosen items that are still in the project, in the rows' order.
  QList<TFileItem*> GetSelectedFileItems() const;

private:
  void UpdateOkButton();

  QTreeWidget* m_list = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
  QList<QUuid> m_keys;
};
