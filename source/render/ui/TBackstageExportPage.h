// TBackstageExportPage: the File backstage's "Export" page. Its Render folder shows the render options
// of the active audio file or montage (its own TRenderUiHelper, which the Render ribbon section
// shares the stored records with) and a Start button; its navigator memory persists in
// "zBackstageExport", its controls in the window-control file "ExportView". Main thread only; the page
// belongs to its backstage view.
#pragma once

#include "platform/ambrel/TBackstagePage.h"
#include "source/render/KeyValueMaps.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class TFileTitleControl;
class TFolderNameControl;
class TMenu;
class TPresetBox;
class TRenderUiHelper;
class TTaggedInputStream;
class TTaggedOutputStream;

namespace Ui
{
// The page's form, built in code.
struct Backstage_Export
{
  void setupUi(QWidget* page);

  QWidget* m_menuParentWidget = nullptr;
  QWidget* m_menuPlaceHolder = nullptr;
  QStackedWidget* m_subPages = nullptr;
  QWidget* m_render = nullptr;
  QWidget* m_renderSpace = nullptr;
  QWidget* m_projectTreeContainer = nullptr;
  QGroupBox* m_fileFilterGroup = nullptr;
  QCheckBox* m_currentProjectOnly = nullptr;
  QRadioButton* m_wavesOnly = nullptr;
  QRadioButton* m_montagesOnly = nullptr;
  QTreeWidget* m_projectFiles = nullptr;
  QGroupBox* m_parts = nullptr;
  QComboBox* m_what = nullptr;
  QComboBox* m_regionCombo = nullptr;
  QGroupBox* m_renderNamedFileGroup = nullptr;
  QRadioButton* m_inPlaceButton = nullptr;
  QRadioButton* m_unnamedFileButton = nullptr;
  QRadioButton* m_namedFileButton = nullptr;
  QGroupBox* m_outputGroup = nullptr;
  TFileTitleControl* m_fileTitle = nullptr;
  QLabel* m_labNamingScheme = nullptr;
  TPresetBox* m_namingScheme = nullptr;
  TFolderNameControl* m_folderControl = nullptr;
  QLabel* m_labFileFormat = nullptr;
  TPresetBox* m_audioFormatSelector = nullptr;
  QGroupBox* m_optionsGroupBox = nullptr;
  QWidget* m_options = nullptr;
  QPushButton* m_start = nullptr;
  QFrame* m_montageExportSubPage = nullptr;
  QLabel* m_labFileTitle = nullptr;
  TFileTitleControl* m_fileTitle1 = nullptr;
  QStackedWidget* m_fileBrowserContainer = nullptr;
  QWidget* m_dropBoxSubPage = nullptr;
};
} // namespace Ui

class TBackstageExportPage : public TBackstagePage, public Ui::Backstage_Export
{
  Q_OBJECT

public:
  explicit TBackstageExportPage(TBackstageView* view);
  ~TBackstageExportPage() override;

  // "Export to SoundCloud" is offered for audio files (type 1) only.
  void ConfigureForDocType(int docType) override;
  // While the Render folder is shown: what is shown is stored under its kind, then the active
  // document's options are shown (whatever document is passed).
  void ConfigureForDocument(TDocument* document) override;
  // Sub-page 10 opens the Render folder (on the child of that id); 4 asks for a "FileGroup" folder,
  // which the page lacks; others change nothing.
  void ActivateSubPage(int subPage, int child) override;
  bool IsEnabledForContext(TDocument const* document) override;

  TRenderUiHelper& Helper() const { return *m_helper; }

protected:
  void showEvent(QShowEvent* event) override;
  // Writes "ExportView" and the navigator memory; the render options are not stored here.
  void hideEvent(QHideEvent* event) override;

private:
  void SetupNavigator();
  void BindRenderWidgets();
  void OpenRenderFolder();
  void Reconfigure(bool force);
  // Shows the render sub-page, enabled when a document can be rendered; true when that changed.
  bool ShowRenderSubPage();

  std::unique_ptr<TRenderUiHelper> m_helper;
  TMenu* m_optionsMenu = nullptr;
  TMenu* m_montageOptionsMenu = nullptr;
  bool m_bound = false;
  // Whether the options shown were loaded while the page was visible: on a new show they are loaded
  // again, the Render section may have stored others meanwhile.
  bool m_loadedWhileShown = false;
};

// The values the page shows become the stored record of their kind; nothing without a page.
void StoreExportPageRenderSettings();
// The page, or null.
TBackstageExportPage* ExportPage();

// The navigator memory kept as "zBackstageExport" (group "his").
TKeyValueMap& ExportPageHistory();
void ReadBackstageExportSetting(TTaggedInputStream& stream);
void WriteBackstageExportSetting(TTaggedOutputStream& stream);
