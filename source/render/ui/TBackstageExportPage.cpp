/*
 * Builds and runs the backstage page that renders the active audio file or montage. The
 * constructor lays out the form, hands its controls to the render options helper and fills the
 * navigator; the helper then loads, stores and launches, while the page decides when. Opening the
 * Render folder, a document switch and showing the page lead to Reconfigure, which loads the
 * active document's options. Hiding stores the shown values and the next showing forces a load,
 * because the ribbon's Render section may store options in between. The navigator's last choices
 * outlive the page in a static map.
 */
#include "source/render/ui/TBackstageExportPage.h"

#include "core/files/TAutoSetting.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/PaintCache.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "platform/ambrel/WindowConfig.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/render/ui/RenderStart.h"
#include "source/render/ui/TRenderUiHelper.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("Backstage_Export", text);
}

char const kConfigName[] = "ExportView";
char const kRenderFolder[] = "Render";

// Ties the navigator history to the two functions further down. SetupNavigator takes the history
// over only once, while the page is built, so a setting read after that does not reach the
// existing navigator.
TAutoSetting s_backstageExportSetting("zBackstageExport", &ReadBackstageExportSetting,
                                      &WriteBackstageExportSetting);

QPointer<TBackstageExportPage>& PagePointer()
{
  // A QPointer turns null when its object is deleted, so ExportPage answers null both before a
  // page is built and after it is gone.
  static QPointer<TBackstageExportPage> page;
  return page;
}

// An audio file or a montage: the documents the page renders.
TDocument* RenderedActiveDocument()
{
  // Only the active object counts, with no fall back to the last active one as in StartRendering.
  // With none active both casts give null, and a null result disables the form in
  // ShowRenderSubPage.
  TAudioObject* const active = GetActiveAudioObject();
  if (auto* const wave = qobject_cast<TWave*>(active))
    return wave;
  if (auto* const montage = qobject_cast<TMontage*>(active))
    return montage;
  return nullptr;
}

// Answers 1 for an audio file, 2 for a montage and 0 for null or anything else. StartRendering
// passes the same 1 and 2 to GetRenderSettings, and ConfigureForDocType tests for 1.
int DocTypeOf(TDocument const* document)
{
  if (qobject_cast<TWave const*>(document))
    return 1;
  if (qobject_cast<TMontage const*>(document))
    return 2;
  return 0;
}

QLabel* RightLabel(QString const& text, QWidget* parent)
{
  auto* const label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

TPresetBox* PresetBox(char const* name, QWidget* parent)
{
  auto* const box = new TPresetBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setWhatsThis(Tr("Here you can select an existing audio file configuration, or create a new one.\n\n"
                       "See also <a href=\"preset_system.html\">Preset System</a>"));
  return box;
}

// Their children change with every document switch, which paints the boxes again.
QGroupBox* Group(char const* name, QString const& title, QWidget* parent)
{
  auto* const group = new TCachedGroupBox(title, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return group;
}
} // namespace

TKeyValueMap& ExportPageHistory()
{
  // Made at the first call, so the map exists however early the setting asks for it.
  static TKeyValueMap history;
  return history;
}

void ReadBackstageExportSetting(TTaggedInputStream& stream)
{
  ReadKeyValueMap(ExportPageHistory(), stream, 0, "his", 0);
}

void WriteBackstageExportSetting(TTaggedOutputStream& stream)
{
  // The tag and the numbers have to stay equal to those of the read, or a saved history is not
  // found again.
  WriteKeyValueMap(ExportPageHistory(), stream, 0, "his", 0);
}

TBackstageExportPage* ExportPage()
{
  return PagePointer().data();
}

void StoreExportPageRenderSettings()
{
  // Without a page no controls show anything, so the stored record is left as it is.
  if (TBackstageExportPage* const page = ExportPage())
    page->Helper().StoreSettings();
}

void Ui::Backstage_Export::setupUi(QWidget* page)
{
  if (page->objectName().isEmpty())
    page->setObjectName(QStringLiteral("Backstage_Export"));
  page->resize(949, 503);
  page->setMinimumSize(637, 445);
  auto* const root = new QHBoxLayout(page);
  root->setContentsMargins(0, 0, 0, 0);
  // The call also receives the address of m_menuPlaceHolder, which SetupNavigator later hands to
  // SetupPageMenu; the navigator therefore cannot be set up before this form.
  m_menuParentWidget = TBackstagePage::CreateMenuColumn(page, &m_menuPlaceHolder);
  root->addWidget(m_menuParentWidget);
  m_subPages = new QStackedWidget(page);
  m_subPages->setObjectName(QStringLiteral("m_subPages"));
  root->addWidget(m_subPages, 3);

  // Sub-page 0: the render options.
  m_render = new QWidget;
  m_render->setObjectName(QStringLiteral("m_render"));
  auto* const renderLayout = new QVBoxLayout(m_render);
  m_renderSpace = new QWidget(m_render);
  m_renderSpace->setObjectName(QStringLiteral("m_renderSpace"));
  renderLayout->addWidget(m_renderSpace);
  auto* const space = new QVBoxLayout(m_renderSpace);
  space->setContentsMargins(0, 0, 0, 0);
  auto* const columns = new QHBoxLayout;
  space->addLayout(columns);

  // Left column: the open files (kept hidden, see showEvent).
  m_projectTreeContainer = new QWidget(m_renderSpace);
  m_projectTreeContainer->setObjectName(QStringLiteral("m_projectTreeContainer"));
  auto* const treeLayout = new QVBoxLayout(m_projectTreeContainer);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  m_fileFilterGroup = Group("m_fileFilterGroup", Tr("Source"), m_projectTreeContainer);
  auto* const filter = new QVBoxLayout(m_fileFilterGroup);
  m_currentProjectOnly = new QCheckBox(Tr("Active File Group"), m_fileFilterGroup);
  m_currentProjectOnly->setObjectName(QStringLiteral("m_currentProjectOnly"));
  filter->addWidget(m_currentProjectOnly);
  m_wavesOnly = new QRadioButton(Tr("Audio Files"), m_fileFilterGroup);
  m_wavesOnly->setObjectName(QStringLiteral("m_wavesOnly"));
  m_wavesOnly->setChecked(true);
  filter->addWidget(m_wavesOnly);
  m_montagesOnly = new QRadioButton(Tr("Audio Montages"), m_fileFilterGroup);
  m_montagesOnly->setObjectName(QStringLiteral("m_montagesOnly"));
  filter->addWidget(m_montagesOnly);
  m_projectFiles = new QTreeWidget(m_fileFilterGroup);
  m_projectFiles->setObjectName(QStringLiteral("m_projectFiles"));
  m_projectFiles->header()->hide();
  m_projectFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_projectFiles->setSelectionMode(QAbstractItemView::NoSelection);
  m_projectFiles->setWhatsThis(
      Tr("List of all open files with unsaved changes. Click on a file to select it for saving."));
  filter->addWidget(m_projectFiles);
  treeLayout->addWidget(m_fileFilterGroup);
  // The three columns have the stretch factors 1, 2 and 1. The constructor hides this one, and a
  // hidden widget takes no room in a layout, so the other two share the width 2 to 1: of 900 free
  // pixels the middle gets about 600 and the options 300, as far as their minimum sizes allow.
  columns->addWidget(m_projectTreeContainer, 1);

  // Middle column: what, how and where.
  auto* const middle = new QVBoxLayout;
  m_parts = Group("m_parts", Tr("Part"), m_renderSpace);
  auto* const parts = new QVBoxLayout(m_parts);
  m_what = new QComboBox(m_parts);
  m_what->setObjectName(QStringLiteral("m_what"));
  m_what->setMaxVisibleItems(20);
  parts->addWidget(m_what);
  m_regionCombo = new QComboBox(m_parts);
  m_regionCombo->setObjectName(QStringLiteral("m_regionCombo"));
  m_regionCombo->setMaxVisibleItems(30);
  parts->addWidget(m_regionCombo);
  middle->addWidget(m_parts);

  m_renderNamedFileGroup = Group("m_renderNamedFileGroup", Tr("Result"), m_renderSpace);
  auto* const result = new QVBoxLayout(m_renderNamedFileGroup);
  auto* const buttons = new QHBoxLayout;
  // The three choices exclude one another only because they are radio buttons with the same
  // parent; one moved into a container of its own could be checked beside the others.
  m_inPlaceButton = new QRadioButton(Tr("In Place"), m_renderNamedFileGroup);
  m_inPlaceButton->setObjectName(QStringLiteral("m_inPlaceButton"));
  // The other choices keep their place while In Place is hidden (montages).
  QSizePolicy policy = m_inPlaceButton->sizePolicy();
  // sizePolicy() returned a copy, so the change takes effect only when the policy is set on the
  // button again.
  policy.setRetainSizeWhenHidden(true);
  m_inPlaceButton->setSizePolicy(policy);
  buttons->addWidget(m_inPlaceButton);
  m_unnamedFileButton = new QRadioButton(Tr("Unnamed File"), m_renderNamedFileGroup);
  m_unnamedFileButton->setObjectName(QStringLiteral("m_unnamedFileButton"));
  buttons->addWidget(m_unnamedFileButton);
  m_namedFileButton = new QRadioButton(Tr("Named File"), m_renderNamedFileGroup);
  m_namedFileButton->setObjectName(QStringLiteral("m_namedFileButton"));
  buttons->addWidget(m_namedFileButton);
  buttons->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
  result->addLayout(buttons);

  m_outputGroup = new TCachedGroupBox(Tr("Output"), m_renderNamedFileGroup);
  m_outputGroup->setObjectName(QStringLiteral("m_outputGroup"));
  m_outputGroup->setFlat(true);
  auto* const output = new QGridLayout(m_outputGroup);
  output->addWidget(RightLabel(Tr("Name"), m_outputGroup), 0, 0);
  auto* const nameRow = new QHBoxLayout;
  m_fileTitle = new TFileTitleControl(m_outputGroup);
  // Its text follows every document switch.
  m_fileTitle->setStyle(PanelCacheStyle());
  m_fileTitle->setObjectName(QStringLiteral("m_fileTitle"));
  nameRow->addWidget(m_fileTitle, 2);
  m_labNamingScheme = RightLabel(Tr("Scheme"), m_outputGroup);
  m_labNamingScheme->setObjectName(QStringLiteral("m_labNamingScheme"));
  nameRow->addWidget(m_labNamingScheme);
  m_namingScheme = PresetBox("m_namingScheme", m_outputGroup);
  nameRow->addWidget(m_namingScheme, 1);
  output->addLayout(nameRow, 0, 1);
  QLabel* const location = RightLabel(Tr("Location"), m_outputGroup);
  output->addWidget(location, 1, 0);
  m_folderControl = new TFolderNameControl(m_outputGroup);
  m_folderControl->setObjectName(QStringLiteral("m_folderControl"));
  m_folderControl->setProperty("HintButton", true);
  m_folderControl->setProperty("m_useShortcuts", true);
  m_folderControl->setWhatsThis(Tr("The folder where the file will be written."));
  location->setBuddy(m_folderControl);
  output->addWidget(m_folderControl, 1, 1);
  m_labFileFormat = RightLabel(Tr("Format"), m_outputGroup);
  m_labFileFormat->setObjectName(QStringLiteral("m_labFileFormat"));
  output->addWidget(m_labFileFormat, 2, 0);
  m_audioFormatSelector = PresetBox("m_audioFormatSelector", m_outputGroup);
  m_audioFormatSelector->setProperty("CanRestoreFactorySettings", false);
  output->addWidget(m_audioFormatSelector, 2, 1);
  result->addWidget(m_outputGroup);
  middle->addWidget(m_renderNamedFileGroup);
  // The groups keep their heights when the options list beside them grows or shrinks with the
  // document's kind: otherwise every switch between an audio file and a montage moves them all.
  middle->addStretch(1);
  columns->addLayout(middle, 2);

  // Right column: the options list takes the place holder's spot.
  m_optionsGroupBox = Group("m_optionsGroupBox", Tr("Options"), m_renderSpace);
  m_optionsGroupBox->setMinimumSize(50, 50);
  auto* const options = new QVBoxLayout(m_optionsGroupBox);
  m_options = new QWidget(m_optionsGroupBox);
  m_options->setObjectName(QStringLiteral("m_options"));
  options->addWidget(m_options);
  columns->addWidget(m_optionsGroupBox, 1);

  auto* const startRow = new QHBoxLayout;
  startRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_start = new QPushButton(Tr("Start"), m_renderSpace);
  m_start->setObjectName(QStringLiteral("m_start"));
  m_start->setMinimumHeight(45);
  m_start->setIcon(LazyFileIcon(QStringLiteral(":/icons/render 24.png")));
  m_start->setIconSize(QSize(32, 32));
  startRow->addWidget(m_start);
  space->addLayout(startRow);
  space->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  // The stack becomes the parent of this widget, which was made without one, and numbers its pages
  // in the order they are added. This page has to be added first, since ShowRenderSubPage selects
  // index 0 and takes any other index for a change.
  m_subPages->addWidget(m_render);

  // Sub-pages 1 and 2, which no navigator folder reaches.
  m_montageExportSubPage = new QFrame;
  m_montageExportSubPage->setObjectName(QStringLiteral("m_montageExportSubPage"));
  auto* const montage = new QGridLayout(m_montageExportSubPage);
  m_labFileTitle = new QLabel(Tr("<b>Name</b>"), m_montageExportSubPage);
  m_labFileTitle->setObjectName(QStringLiteral("m_labFileTitle"));
  m_labFileTitle->setMinimumWidth(90);
  montage->addWidget(m_labFileTitle, 0, 0);
  m_fileTitle1 = new TFileTitleControl(m_montageExportSubPage);
  m_fileTitle1->setObjectName(QStringLiteral("m_fileTitle1"));
  m_fileTitle1->setMinimumWidth(100);
  montage->addWidget(m_fileTitle1, 0, 1);
  m_fileBrowserContainer = new QStackedWidget(m_montageExportSubPage);
  m_fileBrowserContainer->setObjectName(QStringLiteral("m_fileBrowserContainer"));
  // Row 1, spanning both columns, so the browser lies under the label and the title field
  // together.
  montage->addWidget(m_fileBrowserContainer, 1, 0, 1, 2);
  m_subPages->addWidget(m_montageExportSubPage);
  m_dropBoxSubPage = new QWidget;
  m_dropBoxSubPage->setObjectName(QStringLiteral("m_dropBoxSubPage"));
  m_subPages->addWidget(m_dropBoxSubPage);
  m_subPages->setCurrentIndex(0);
}

TBackstageExportPage::TBackstageExportPage(TBackstageView* view)
    : TBackstagePage(view, false), m_helper(std::make_unique<TRenderUiHelper>(true))
{
  // The order of the steps counts: setupUi makes the widgets that BindRenderWidgets hands to the
  // helper and the place holder that SetupNavigator needs. The control settings are restored after
  // the binding, when both options lists exist as well.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("Export"));
  SetPageIcon(Icon(QStringLiteral("export 16")));
  // No navigator child offers the list of open files: the column stays hidden.
  m_projectTreeContainer->hide();
  BindRenderWidgets();
  SetupNavigator();
  // A missing or damaged file leaves the form's defaults.
  RestoreControlSettingsFromFile(QString::fromLatin1(kConfigName), this);
  // Set last, so that StoreExportPageRenderSettings cannot reach this page while it is half built.
  PagePointer() = this;
}

TBackstageExportPage::~TBackstageExportPage()
{
  // The options list is the page's child and goes after the render options, which clear it.
  m_helper.reset();
}

void TBackstageExportPage::BindRenderWidgets()
{
  // The constructor and each ShowRenderSubPage call this, but the work may be done only once: a
  // second pass would connect Start again, so that one click launched twice, and would add another
  // pair of options lists.
  if (m_bound)
    return;
  m_bound = true;
  connect(m_start, &QPushButton::clicked, this,
          [this]
          {
            // When the launch answers false the page stays open with its values. Otherwise the
            // backstage view gives way, through the workspace if there is one.
            if (!m_helper->LaunchRendering())
              return;
            if (TMainWorkspace* const workspace = GetMainWorkspace())
              workspace->HideBackstageView(1);
            else
              CloseBackstageView();
          });
  TRenderUiHelper& helper = *m_helper;
  helper.SetInPlaceButton(m_inPlaceButton, nullptr);
  helper.SetUnnamedFileButton(m_unnamedFileButton);
  helper.SetNamedFileButton(m_namedFileButton);
  helper.SetPartControls(nullptr, nullptr, m_what, m_regionCombo, nullptr);
  m_labNamingScheme->hide();
  helper.SetOutputPanel(m_outputGroup);
  helper.SetOptionsPanel(m_optionsGroupBox);
  helper.SetFileTitleControl(m_fileTitle, m_namingScheme);
  helper.SetFolderControl(m_folderControl);
  helper.SetFormatPresetBox(m_audioFormatSelector);
  helper.SetStartWidget(m_start);

  // One list per kind: a switch between an audio file and a montage shows the other one instead of
  // rebuilding the entries. Filled, they spare the group box beneath a repaint.
  auto list = [this](char const* name)
  {
    auto* const menu = new TMenu(2, m_renderSpace);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setProperty("_ambrel_DynamicToolTip", true);
    menu->setAutoFillBackground(true);
    menu->SetPaintCached(true);
    return menu;
  };
  m_optionsMenu = list("m_optionsMenu");
  // The first list takes the place holder's spot and the second is added after it in the same
  // layout. A hidden widget takes no room there, so the list that is shown has the group box to
  // itself.
  ReplaceWidgetInLayout(m_options, m_optionsMenu);
  helper.SetOptionsMenu(m_optionsMenu, true);
  m_montageOptionsMenu = list("m_montageOptionsMenu");
  m_optionsGroupBox->layout()->addWidget(m_montageOptionsMenu);
  helper.SetMontageOptionsMenu(m_montageOptionsMenu);
}

void TBackstageExportPage::SetupNavigator()
{
  SetupPageMenu(m_menuPlaceHolder, 202);
  TNavigatorMenu* const navigator = GetNavigator();
  // The history comes from the saved setting or from the last hideEvent of an earlier page, so a
  // new page starts with the choices made before.
  navigator->SetLastChildIds(ExportPageHistory());
  // The folder's key is what ConfigureForDocument and showEvent compare with the active folder,
  // and what ActivateSubPage triggers; all of them use kRenderFolder, so they stay in step.
  // Opening the folder runs OpenRenderFolder.
  QAction* const render =
      navigator->AddStableFolder(kRenderFolder, Icon(QStringLiteral("render 16")), Tr("Render"),
                                 TGroupSpec(21, 1), [this](QByteArray const&) { OpenRenderFolder(); });
  render->setWhatsThis(Tr("Render one or more audio files or montages."));
  navigator->AddSeparator();
  navigator->AddSeparator();
  // ConfigureForDocType finds this action again by the key "SoundCloud". If the two texts
  // differed, it would find nothing and the entry would no longer follow the kind of document.
  QAction* const upload = navigator->AddStableAction("SoundCloud", Icon(QStringLiteral("soundcloud 16")),
                                                     Tr("Export to SoundCloud"), TGroupSpec(6, 0));
  upload->setWhatsThis(Tr("Upload the current Audio File to SoundCloud."));
  connect(upload, &QAction::triggered, this,
          []
          {
            // The workspace is looked up at the click; without one the click does nothing.
            if (TMainWorkspace* const workspace = GetMainWorkspace())
              workspace->GetActionRegistry().TriggerAction("ActUploadToSoundCloud", 0);
          });
  navigator->UpdateMenuWidth(true);
}

void TBackstageExportPage::OpenRenderFolder()
{
  // One lookup serves both calls. The options are loaded only when ConfigureForDocument finds the
  // page visible with the Render folder active, whereas the upload entry is set in either case.
  TDocument* const active = RenderedActiveDocument();
  ConfigureForDocument(active);
  ConfigureForDocType(DocTypeOf(active));
  GetNavigator()->TriggerCheckableChildAction(QVariant());
  GetNavigator()->UpdateMenuWidth(true);
}

void TBackstageExportPage::ConfigureForDocType(int docType)
{
  // Upload is for audio files: 1 enables the entry, while a montage (2) or no document (0)
  // disables it. Without a navigator, or without the entry in it, nothing happens.
  if (QAction* const upload = GetNavigator() ? GetNavigator()->FindStableAction("SoundCloud") : nullptr)
    upload->setEnabled(docType == 1);
}

// The argument is not used, because Reconfigure asks for the active document itself. While the
// page is hidden or another folder is open, nothing is stored or loaded here; showEvent catches up
// at the next showing.
void TBackstageExportPage::ConfigureForDocument(TDocument*)
{
  if (!isVisible() || GetNavigator()->GetActiveFolder() != kRenderFolder)
    return;
  // What is shown stays with the kind it was loaded for.
  m_helper->StoreSettings();
  Reconfigure(false);
}

void TBackstageExportPage::Reconfigure(bool force)
{
  TDocument* const active = RenderedActiveDocument();
  // Only this first pass can be forced. The one below follows a load that has just been done, and
  // is there for the controls whose enabled state ShowRenderSubPage has changed in between.
  m_helper->ConfigureForDocument(active, force);
  // The controls are shown again only when the sub-page or their enabled state changed: each showing
  // lays the whole form out anew.
  if (ShowRenderSubPage())
    m_helper->ConfigureForDocument(active, false);
  // Remembers that the controls hold options loaded while the page was visible. hideEvent needs
  // this flag because isVisible() is already false when a widget that was hidden gets the event.
  m_loadedWhileShown = isVisible();
}

bool TBackstageExportPage::ShowRenderSubPage()
{
  // Does nothing after the constructor's call, thanks to m_bound.
  BindRenderWidgets();
  bool changed = m_subPages->currentIndex() != 0;
  m_subPages->setCurrentIndex(0);
  bool const enabled = RenderedActiveDocument() != nullptr;
  for (QWidget* const widget : {static_cast<QWidget*>(m_parts), static_cast<QWidget*>(m_renderNamedFileGroup),
                                static_cast<QWidget*>(m_optionsGroupBox), static_cast<QWidget*>(m_start)})
  {
    // The old state is compared before it is overwritten, and relative to the page, so a disabled
    // ancestor above the page does not count as a change. Going from an audio file to a montage
    // keeps all four widgets enabled and answers false; going from an audio file to no document
    // disables them and answers true, which makes Reconfigure run its second pass.
    changed = changed || widget->isEnabledTo(this) != enabled;
    widget->setEnabled(enabled);
  }
  return changed;
}

void TBackstageExportPage::ActivateSubPage(int subPage, int child)
{
  TNavigatorMenu* const navigator = GetNavigator();
  // The default showRenderPage service in RenderStart.cpp asks for 10. Numbers other than 10 and 4
  // leave the navigator as it is.
  if (subPage == 10)
  {
    // The folder has no children: it opens as it is.
    navigator->TriggerParentAndChild(kRenderFolder, child, false);
  }
  else if (subPage == 4)
    navigator->TriggerFolderAction("FileGroup", false);
}

bool TBackstageExportPage::IsEnabledForContext(TDocument const*)
{
  // The page can be opened without a document too; ShowRenderSubPage then disables its groups and
  // the Start button.
  return true;
}

void TBackstageExportPage::showEvent(QShowEvent* event)
{
  TNavigatorMenu* const navigator = GetNavigator();
  // Loaded while hidden, the options may be older than what the Render section stored since.
  bool const reload = !m_loadedWhileShown;
  // The flag has been read before this call for a reason: opening the folder can run
  // OpenRenderFolder and through it Reconfigure(false), which sets m_loadedWhileShown. Read
  // afterwards, it would say that the options are fresh, and the forced load below would be lost.
  if (navigator->GetActiveFolder().isEmpty())
    navigator->TriggerFolderAction(kRenderFolder, false);
  // With another folder active nothing is loaded and the flag keeps its value. After an earlier
  // hide that is false, so the next hide does not store controls that were never refreshed.
  if (navigator->GetActiveFolder() == kRenderFolder)
    Reconfigure(reload);
  TBackstagePage::showEvent(event);
}

void TBackstageExportPage::hideEvent(QHideEvent* event)
{
  TBackstagePage::hideEvent(event);
  // Written at every hide under the name the constructor restores from, so a page built later
  // starts with these control settings.
  WriteControlSettingsToFile(QString::fromLatin1(kConfigName), this);
  // Shown again, the page loads the stored options afresh: what it shows now is stored first, as the
  // Render section does when it hides.
  if (m_loadedWhileShown)
    m_helper->StoreSettings();
  // Makes the next showing load again. Example: the page hides, stores its values and clears the
  // flag; the Render section then stores other options; showEvent finds false, passes true to
  // Reconfigure, and the page shows the newer options instead of its old ones.
  m_loadedWhileShown = false;
  // Copied out of the navigator because the map outlives the page: the setting writes it, and the
  // SetupNavigator of a later page reads it.
  ExportPageHistory() = GetNavigator()->GetLastChildIds();
}
