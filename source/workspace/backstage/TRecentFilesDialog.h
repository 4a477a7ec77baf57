// TRecentFilesDialog: a modal pick from the recently used (history kind 0) or favourite (1) files of
// one document type, as a sortable, searchable table; the checked rows, in display order, are the
// result once the user accepts. Main thread only; the dialog never edits the history.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TDialog.h"

#include <QList>

class QCheckBox;
class QDialogButtonBox;
class QItemSelection;
class QLineEdit;
class TLruItemModel;
class TTableView;
class TViewHorizontalHeader;

namespace Ui
{
// The dialog's form, built in code.
struct RecentFilesDialog
{
  void setupUi(QDialog* dialog);

  QCheckBox* m_onlyShowRecentlyCreatedFiles = nullptr;
  QLineEdit* m_searchField = nullptr;
  TTableView* m_lruItems = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TRecentFilesDialog : public TDialog, public Ui::RecentFilesDialog
{
  Q_OBJECT

public:
  TRecentFilesDialog(QWidget* parent, int historyKind, int docType, int checkable);
  ~TRecentFilesDialog() override;

  void UpdateControls() override {}
  // The commit hook: collects the checked files.
  void CommitConfig() override { CollectCheckedFiles(); }
  QList<TFileName> const& GetResult() const { return m_result; }

private slots:
  void _OnSelection(QItemSelection const& selected, QItemSelection const& deselected);
  void _OnUpdatedSelectionModel();
  void _OnlyShowRecentlyWrittenFiles(bool on);

private:
  void CollectCheckedFiles();

  QList<TFileName> m_result;
  TLruItemModel* m_model = nullptr;
  TViewHorizontalHeader* m_header = nullptr;
};

// Runs the dialog for the kind name; the files picked, or none when cancelled or nothing was checked.
QList<TFileName> ChooseFromFileHistory(QWidget* parent, int historyKind, QByteArray const& kind,
                                       int checkable);
