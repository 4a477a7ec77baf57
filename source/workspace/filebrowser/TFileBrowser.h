// TFileBrowser: the one file-browsing widget: folder tree and favourite folders, the file list with
// its audio columns, the regions of the current file, navigation with history, preview playback and
// search, and a button row that turns a selection into a request (open, import, save, export). It
// serves the tool window (placement 0), the pages that embed the shared instance (1) and a dialog
// (2). It knows no document: it reports through its signals, and keeps its folder, name filter and
// auto-play per document type in the browser state. Main thread only.
#pragma once

#include "core/files/TFileNameList.h"
#include "platform/ambrel/FileActions.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/workspace/filebrowser/TFileBrowserPlayback.h"

#include <QDialog>
#include <QItemSelection>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QSplitter;
class QToolButton;
class QTreeView;
class QTreeWidgetItem;
class TAudioRegionWidget;
class TFavoriteFoldersWidget;
class TFileBrowserFileView;
class TFileSystemModel;
class TFileSystemSortFilterProxy;
class TFilterComboWidget;
class TLookInComboWidget;
class TPathToolButton;
class TStyledFileSystemModel;

Q_DECLARE_METATYPE(EFileAction)
Q_DECLARE_METATYPE(TFileNameList)

// The folders visited, oldest first; at most 16.
class TBrowserHistory
{
public:
  static constexpr int kCapacity = 16;

  void Push(QString const& path);
  QStringList const& Paths() const { return m_paths; }
  int Current() const { return m_current; }
  void SetCurrent(int current) { m_current = current; }
  int Count() const { return m_paths.size(); }

private:
  QStringList m_paths;
  int m_current = -1;
};

// The ancestors of a folder, the folder first and "/" last, each ending in "/".
QStringList AncestorPaths(QString const& path);

class TFileBrowser : public QDialog
{
  Q_OBJECT
  Q_PROPERTY(int browseMode READ GetBrowseMode)

public:
  enum EPlacement : int
  {
    EToolWindow = 0,
    EEmbedded = 1,
    EDialog = 2
  };

  // The receiver's slot _WantedFiles(EFileAction, int, TFileNameList) takes the files asked for.
  TFileBrowser(QWidget* parent, QObject* receiver, int docTypeMask, int placement, int action);
  ~TFileBrowser() override;

  void SetBrowseMode(int action);
  int GetBrowseMode() const { return m_action; }
  Q_INVOKABLE void SetDocType(int docType);
  int GetDocType() const { return m_docType; }
  void SelectFile(QString const& path);
  QString GetCurrentPath() const;
  int GetLookInComboWidth() const;
  void SetSaveButtonEnabled(bool enabled);
  QToolButton* GetExtraSaveButton() const { return m_extraSaveButton; }
  QLabel* GetCommentLabel() const { return m_comment; }
  void SelectNameFilterFor(QByteArray const& key);
  void FocusFileListLater();
  QByteArray SaveLayout() const;
  void RestoreLayout(QByteArray const& layout);

  // Shows a folder without recording it.
  void ShowFolder(QString const& path);
  bool IsValidPath(QString const& path) const;
  QStringList GetSelectedFileNames() const;
  TFileBrowserPlayRequest GetPlayRequest() const;
  bool IsShownByNameFilters(QString const& path) const;
  bool ConcernsShownFolder(QString const& path, int openFlags) const;

  // For the tests and the pages that place the browser.
  TBrowserHistory const& GetHistory() const { return m_history; }
  TFileBrowserFileView* GetFileList() const { return m_fileList; }
  QDialogButtonBox* GetButtonBox() const { return m_buttonBox; }
  int GetPlacement() const { return m_placement; }

  void done(int result) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  void SignalWantedFiles(EFileAction action, int docType, TFileNameList const& fileNames);
  void SignalUserHasPressedSave();
  void SignalUserStartsDragging();
  void SignalFileNameSelected(QString const& path);

public slots:
  void _ShowDirectory(QString const& path);
  // The play commands' entry: the key of what plays; toggles the preview unless it is a query.
  QString _Play(QString command, EPlayRangeOptions mode);
  QString _Play(QString command);

private slots:
  void _ShowDirectory(QUrl const& url);
  void _ShowDirectory(QModelIndex const& index);
  void _ResortDirectory();
  void _OnClosedFile(QString const& path, int openFlags);
  void _OnOpenedFile(QString const& path, int openFlags);
  void _SelectNameFilter(QStringList const& filterSuffix);
  void _Searched(QString const& text);
  void _SetAutoPlayButtonEnabled(uint flag);
  void _UpdateModelWithDocumentType(uint type, QString const& relatedPath);
  void _LookInActivated(QString const& path);
  void _NavigateBack();
  void _NavigateBack(QString const& path);
  void _NavigateForward();
  void _CurrentHistoryChanged(int index);
  void _NavigateToParent();
  void _ShowAudioRegions(QModelIndex const& current, QModelIndex const& previous);
  void _ShowAudioRegionsIndicator(QModelIndex const& current);
  void _SetAutoPlayEnabled();
  void _SetPlayButtonEnabled(QModelIndex const& current, QModelIndex const& previous);
  void _SetPlayButtonState();
  void _PlayFile();
  void _PlayFile(QModelIndex const& current, QModelIndex const& previous);
  void _PlayAudioRegion(QTreeWidgetItem* item, int column);
  void _FileSelectionChanged(QItemSelection const& selected, QItemSelection const& deselected);
  void _CreateFolderMenu(QPoint const& position);

public:
  // The folder creation after the menu: the name made a valid element below the shown folder;
  // false when nothing was created.
  bool CreateFolder(QString const& name);

private:
  void BuildForm();
  void ApplyBrowseMode();
  void ApplyButtonStates();
  void UpdateSelectionMode();
  QPushButton* OpenOrSaveButton() const;
  void OnAboutToQuit();
  void KeyboardSelectionRule(QModelIndex const& current);

  QObject* m_receiver;
  QMetaObject::Connection m_windowConnection;
  int m_action;
  int m_docType = 0;
  QString m_volumesPath;
  QString m_topPath;
  TStyledFileSystemModel* m_treeModel = nullptr;
  TFileSystemSortFilterProxy* m_proxy = nullptr;
  QPointer<TFileSystemModel> m_model;
  TFileBrowserFileView* m_fileList = nullptr;
  TFavoriteFoldersWidget* m_favorites = nullptr;
  TAudioRegionWidget* m_regions = nullptr;
  TPathToolButton* m_parentButton = nullptr;
  TPathToolButton* m_backButton = nullptr;
  QToolButton* m_forwardButton = nullptr;
  TFilterComboWidget* m_filterCombo = nullptr;
  TLookInComboWidget* m_lookIn = nullptr;
  TBrowserHistory m_history;
  std::unique_ptr<TFileBrowserPlayback> m_playback;
  QList<QMetaObject::Connection> m_connections;
  bool m_backEnabled = false;
  bool m_forwardEnabled = false;
  bool m_parentEnabled = false;
  bool m_autoPlayAllowed = false;
  bool m_playEnabled = false;
  bool m_playButtonShowsPlay = true;
  bool m_autoPlayOn = false;
  bool m_fileHasAudioRegions = false;
  QString m_pendingResortFolder;
  int m_placement;

  // The form.
  QTreeView* m_folderTree = nullptr;
  QSplitter* m_mainSplitter = nullptr;
  QSplitter* m_leftSplitter = nullptr;
  QSplitter* m_audioRegionSplitter = nullptr;
  QToolButton* m_autoPlayButton = nullptr;
  QToolButton* m_playButton = nullptr;
  QToolButton* m_searchButton = nullptr;
  QLabel* m_comment = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
  QToolButton* m_extraSaveButton = nullptr;
  QHBoxLayout* m_bottomLayout = nullptr;
  QMetaObject::Connection m_autoPlayConnection;
};
