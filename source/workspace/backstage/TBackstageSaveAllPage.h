// TBackstageSaveAllPage: the Save All page of the File backstage: the open documents with unsaved
// changes by file group, each with a check box, saved in one command and optionally closed. The
// tree and its marks are the framework's TProjectTreeHelper, the saving its SaveDocuments; the page
// settles which documents are offered and checked. Asked for one file group, it lists that group
// only until it is left. Main thread only; the page belongs to its backstage view.
#pragma once

#include "platform/ambrel/TBackstagePage.h"

#include <QSet>
#include <QUuid>

class QAction;
class QCheckBox;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class TProjectTreeHelper;

namespace Ui
{
// The page's form, built in code.
struct Backstage_SaveAll
{
  void setupUi(QWidget* page);

  QCheckBox* m_currentProjectOnly = nullptr;
  QRadioButton* m_all = nullptr;
  QRadioButton* m_wavesOnly = nullptr;
  QRadioButton* m_montagesOnly = nullptr;
  QRadioButton* m_othersOnly = nullptr;
  QTreeWidget* m_files = nullptr;
  QToolButton* m_save = nullptr;
};
} // namespace Ui

class TBackstageSaveAllPage : public TBackstagePage, public Ui::Backstage_SaveAll
{
  Q_OBJECT

public:
  explicit TBackstageSaveAllPage(TBackstageView* view);
  ~TBackstageSaveAllPage() override;

  bool IsEnabledForContext(TDocument const* document) override;
  void DoDefaultAction() override;
  void ConfigureForDocType(int) override {}
  void ConfigureForDocument(TDocument*) override {}
  void ActivateSubPage(int subPage, int how) override;

  // "All Files", every file group.
  void ShowAllFiles();
  // "All Files" of the one group, with "Active File Group" shown and checked.
  void ShowFileGroup(QUuid const& fileGroupKey);

private slots:
  void _DocumentUpdatedChangeStatus(QUuid const& docId);
  void _UpdatedTabSelection(QSet<QUuid> selection);
  void _EnableButtons();
  void _EnableButtonsEx();
  void _ActivateSubPage(QAction* action);
  void _CurrentProject(bool state);
  void _MontagesOnly(bool state);
  void _WavesOnly(bool state);
  void _ShowAll(bool state);
  void _OtherFiles(bool state);
  void _SelectAll();
  void _SelectNone();
  void _Save(bool closeAfterSaving);
  void _Save();
  void _SaveAndClose();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void CreateSaveActions();
  void UpdateFileList(QSet<QUuid>& selection, bool fromTabSelection);
  void RefreshFileList();
  void Activate();

  TProjectTreeHelper* m_tree = nullptr;
  QAction* m_saveAction = nullptr;
  QAction* m_saveAndCloseAction = nullptr;
  QUuid m_fileGroup;
  static int s_updating;
};
