// TMissingFileDialog: the missing media dialog of a montage being opened. It finds replacements for
// the files the montage misses (folders learned earlier in the run, a search of a folder tree on a
// worker thread, one file chosen or dropped) and leaves each link with at most one chosen candidate;
// accepted, it learns the folder moves for the next montage. The list stays the caller's. Main thread.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TDialog.h"
#include "source/montage/MissingMediaScanner.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;
class TFolderNameControl;
struct TMediaSearchList;

namespace Ui
{
// The dialog's form, built in code.
struct MontageMissingFiles
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QLabel* m_labelMissing = nullptr;
  QToolButton* m_selectAll = nullptr;
  QTableWidget* m_missingFiles = nullptr;
  QPushButton* m_searchAll = nullptr;
  QPushButton* m_replaceOne = nullptr;
  QPushButton* m_reset = nullptr;
  QLabel* m_labelWhere = nullptr;
  QCheckBox* m_subFolders = nullptr;
  TFolderNameControl* m_searchPath = nullptr;
  QWidget* m_candidatePanel = nullptr;
  QLabel* m_labelCandidates = nullptr;
  QTableWidget* m_candidates = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TMissingFileDialog : public TDialog, public Ui::MontageMissingFiles
{
  Q_OBJECT

public:
  TMissingFileDialog(QWidget* parent, TFileName const& montageFile, TMediaSearchList& list);
  // Keeps the search location and "Search Sub-Folders" for the next dialog.
  ~TMissingFileDialog() override;

  void UpdateControls() override {}
  // Drops of files onto the candidate list.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Accepted with unresolved links asks first; accepted, the folder moves are learned.
  void done(int result) override;

public slots:
  void _SearchAll();
  void _ReplaceOne();
  void _SelectAll();
  void _MissingFileSelectionChanged();
  void _CandidateSelectionChanged();
  virtual void _Reset();

private:
  // Rows of the missing-file table selected now, ascending; the single one or -1.
  std::vector<int> SelectedRows() const;
  int SingleSelectedRow() const;
  void ShowCandidates(int row);
  void UpdateStatusIcon(int row);
  void UpdateAllStatusIcons(bool focusWhenResolved);
  void UpdateButtons();
  bool AllResolved() const;
  void MakeOnlyCandidate(int row, TFileName const& file);
  void ProposeFromLearnedFolders();

  TMediaSearchList& m_list;
  TFileName m_montageFile;
  TMediaCandidateRules m_rules;
};

// Installs the dialog as the montage reader's answer to missing media files.
void InstallMissingFileDialog();
