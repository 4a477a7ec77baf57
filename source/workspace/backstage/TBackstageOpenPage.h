// TBackstageOpenPage: the Open page of the File backstage: per document kind the shared file
// browser (Browse), the recently used files (Recent Files) and Revert to Saved File, and the
// files copied in the file manager ("Open Files from Clipboard"). The child last chosen per folder
// persists in "zBackstageOpen". Main thread only; the page belongs to its backstage view.
#pragma once

#include "platform/ambrel/TBackstagePage.h"
#include "source/render/KeyValueMaps.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QDialogButtonBox;
class QItemSelection;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TLruItemModel;
class TMenu;
class TTableView;
class TViewHorizontalHeader;

namespace Ui
{
// The page's form, built in code.
struct Backstage_Open
{
  void setupUi(QWidget* page);

  QWidget* m_menuParentWidget = nullptr;
  QWidget* m_menuPlaceHolder = nullptr;
  QStackedWidget* m_subPages = nullptr;
  QWidget* m_recentFilesPage = nullptr;
  QLineEdit* m_searchField = nullptr;
  TTableView* m_lruItems = nullptr;
  QPushButton* m_removeNonExisting = nullptr;
  QPushButton* m_removeSelected = nullptr;
  QPushButton* m_addFavourite = nullptr;
  QCheckBox* m_onlyShowRecentlyCreatedFiles = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TBackstageOpenPage : public TBackstagePage, public Ui::Backstage_Open
{
  Q_OBJECT

public:
  explicit TBackstageOpenPage(TBackstageView* view);
  ~TBackstageOpenPage() override;

  void ConfigureForDocType(int docType) override;
  void ConfigureForDocument(TDocument* document) override;
  void DoDefaultAction() override;

  // The child ids of a kind: Browse, Recent Files and Revert to Saved File (n 0, 1, 3).
  static int ChildId(QByteArray const& kind, int n);
  QAbstractButton* GetOpenButton() const;

  // The rows whose first cell is selected.
  int CountSelectedRows() const;
  // The table's context menu at the position (viewport coordinates), not yet run; the caller owns it.
  TMenu* CreateLruContextMenu(QPoint const& pos);

public slots:
  void _LruContextMenu(QPoint const& pos);
  void _SystemClipboardUpdated();
  void _UpdatedFileHistory();
  void _UpdatedFavouriteList();
  void _OpenSelectedLruFiles();
  void _OnlyShowRecentlyWrittenFiles(bool on);
  void _RemoveNonExisting();
  void _RemoveSelected();
  void _OnUpdatedSelectionModel();
  void _OnSelection(QItemSelection const& selected, QItemSelection const& deselected);

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void SetupNavigator();
  void PopulateFolder(QByteArray const& key);
  // The children of a folder, each bound to the folder's key.
  QAction* CreateBrowseButton(QByteArray const& key);
  QAction* CreateRecentFilesButton(QByteArray const& key);
  QAction* CreateRevertButton(QByteArray const& key);
  void ShowBrowseSubPage(QByteArray const& key);
  void ShowRecentFiles(QByteArray const& key);
  void SetupRecentFilesView();
  void LoadRecentFiles(QByteArray const& key);
  TDocument* ActiveDocument() const;

  TLruItemModel* m_model = nullptr;
  TViewHorizontalHeader* m_header = nullptr;
};

// The navigator memory kept as "zBackstageOpen" (group "his").
TKeyValueMap& OpenPageHistory();
void ReadBackstageOpenSetting(TTaggedInputStream& stream);
void WriteBackstageOpenSetting(TTaggedOutputStream& stream);
