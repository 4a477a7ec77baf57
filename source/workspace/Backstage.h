// The File backstage of the main window: its pages in their list, the naming of document kinds by
// sub-page code, its state (with the shared file browser's layout), and ShowBackstagePage, through
// which every command opens it on a page. Main thread only.
#pragma once

#include "platform/ambrel/TBackstageView.h"

class QAction;
class QObject;
class QUuid;
class TBackstagePage;

// Page kinds of ShowBackstagePage; 6 is reserved and has no page.
enum EBackstagePageKind : int
{
  EBackstageNew = 0,
  EBackstageOpen = 1,
  EBackstageImport = 2,
  EBackstageSaveAs = 3,
  EBackstageSaveAll = 4,
  EBackstageRender = 5,
  EBackstageTools = 6,
  EBackstageInfo = 7,
  EBackstagePreferences = 8
};

class TVarneloBackstageView : public TBackstageView
{
  Q_OBJECT

public:
  TVarneloBackstageView(QWidget* parent, QWidget* mainWindow, TRibbon* ribbon);

  // 1 "Wave", 2 "AudioMontage", 3 "Batch", 4 "FileGroup", 5 "Project", 6 "BasicAudioCd",
  // 7 "DvdAudio", 8 "Script", 9 "Podcast", 10 "Render"; empty otherwise.
  QByteArray GetDocTypeName(int subPage) const override;
  // The code of one EDocType flag; 0 for any other value (also for several flags).
  int GetSubPageOfDocType(int docType) const override;
  // The group tag/index: the framework's state under "bas", the shared browser's layout under "dsb".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  // The page of a kind, or null (kind 6, kinds outside 0 to 8).
  TBackstagePage* PageOfKind(int kind) const;

public slots:
  // Keeps the Save All entry enabled while some document has unsaved changes.
  void _EnableSaveAllAction(QUuid const& changedDocSessionId);

private:
  void CheckWaveThumbnail();
  void CheckMontageThumbnail();

  static constexpr int kNumKinds = 9;
  // The page of each kind; the view's widget tree owns them.
  TBackstagePage* m_pageOfKind[kNumKinds] = {};
  QAction* m_saveAllAction = nullptr;
};

// Creates the view over parent and hands it to the main workspace.
TVarneloBackstageView* CreateBackstageView(QWidget* parent, QWidget* mainWindow, TRibbon* ribbon);

// Shows the backstage on a page kind and sub-page; see EBackstagePageKind. Kind 0 with sub-page
// 6 to 9 switches the page without showing the view; a kind without a page shows the view as it is.
void ShowBackstagePage(int kind, int subPage);

// The backstage on the Save All page for a file group's "Save Modified Files": only that group's
// modified documents are listed (and checked); a null key lists every group.
void ShowBackstageSaveAllForFileGroup(QUuid const& fileGroupKey);
