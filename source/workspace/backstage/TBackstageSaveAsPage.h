// TBackstageSaveAsPage: the Save As page of the File backstage: the active document saved under the
// name of its title entry, in the shared browser's folder and, for an audio file, in the format of
// the format selector, as a Save As (the document takes the name) or a Save Copy. The save-as data
// objects turn the widgets into a name and a format; the document's save-as calls write it. A format
// whose file would not hold the document's audio (a mono mix of a stereo file) offers only the copy.
// Main thread only; the page belongs to its backstage view.
#pragma once

#include "core/files/TFileName.h"
#include "core/text/TString.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/ui/SaveAsData.h"

#include <QAction>
#include <QPointer>

class QCheckBox;
class QFrame;
class QLabel;
class QStackedWidget;
class TAudioFileFormatConfig;
class TFileTitleControl;
class TPresetBox;

namespace Ui
{
// The page's form, built in code.
struct Backstage_SaveAs
{
  void setupUi(QWidget* page);

  QWidget* m_menuParentWidget = nullptr;
  QWidget* m_menuPlaceHolder = nullptr;
  QFrame* frame = nullptr;
  QLabel* m_labFileTitle = nullptr;
  TFileTitleControl* m_fileTitle = nullptr;
  QCheckBox* m_includeFileList = nullptr;
  QLabel* m_labFileFormat = nullptr;
  TPresetBox* m_audioFormatSelector = nullptr;
  QCheckBox* m_keepSettings = nullptr;
  QStackedWidget* m_subPages = nullptr;
};
} // namespace Ui

class TBackstageSaveAsPage : public TBackstagePage, public Ui::Backstage_SaveAs
{
  Q_OBJECT

public:
  explicit TBackstageSaveAsPage(TBackstageView* view);
  ~TBackstageSaveAsPage() override;

  void ConfigureForDocType(int docType) override;
  void ConfigureForDocument(TDocument* document) override;
  bool ConfiguresWhenShown() const override { return true; }
  void ActivateSubPage(int subPage, int how) override;

  // For the tests: the actions on the browser's split Save button and the last save's mode.
  // The chosen format (the one the format selector edits).

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private slots:
  void _SaveNow(bool saveCopy);
  void _SaveNow() { _SaveNow(false); }
  void _SaveCopy() { _SaveNow(true); }
  void _SaveAsContext();
  void _EnableSaveButton();
  void _FileNameSelected(QString const& path);
  void _OnNewSaveCopyOption(bool copyMode, bool copyChoice);
  void _LoadedPreset(TAbstractPreset::EType type, EPresetLoadContexts context);

private:
  void EmbedFileBrowser();
  void InstallSaveActions();
  void UpdateForFormat();
  void AlignColumns();

  QCheckBox* m_copyBox = nullptr;
  TFileSelector m_fileSelector{1};
  TSaveMode m_saveMode{2};
  TString<char> m_extension;
  BSaveAsCanSaveCopy m_canSaveCopy = BCanSaveCopy;
  QSharedPointer<TFileFormat> m_documentFormat;
  bool m_prepareFlag = false;
  bool m_saving = false;
  TSaveAsWidgets m_widgets;
  TAudioFileSaveAsData m_audioData;
  TSaveAsData m_otherData;
  TSaveAsData* m_currentData = nullptr;
  QPointer<QAction> m_saveAction;
  QPointer<QAction> m_saveCopyAction;
};
