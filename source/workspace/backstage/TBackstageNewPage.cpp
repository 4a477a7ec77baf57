/*
 * Builds the backstage page that creates new audio files, montages and podcasts, and keeps the
 * choices made there between sessions. The navigator opens a folder, OpenFolder gives it child
 * entries, and each entry's Show method fills one page of a widget stack; the button on that page
 * then creates the document. The custom pages start from two property sets kept outside the page,
 * so they outlive it. A settings entry saves those sets with the last child picked per folder. The
 * backstage closes only after a creation reports success.
 */
#include "source/workspace/backstage/TBackstageNewPage.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/DocumentTemplates.h"
#include "platform/ambrel/TActionListBox.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TMontageSamplePatternConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontageFactory.h"
#include "source/podcast/ui/PodcastTemplates.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/waveeditor/ui/AudioPropertyCombos.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/TVarneloActionInformer.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace
{
// Looks the text up under the form's context, not the class's own, so every string here must be
// listed under "Backstage_New" to be translated. Qt returns the source text when it finds no
// translation.
QString Tr(char const* text)
{
  return QCoreApplication::translate("Backstage_New", text);
}

// The highest rate accepted, itself included. It guards the saved pattern as well as the rates
// read from both combos on Create.
constexpr int kMaxRate = 3840000;

// The ids of the navigator's children: "Wave" 2 and 3, "AudioMontage" 5 and 6.
constexpr int kWaveCustom = 2;
constexpr int kWaveFromCurrent = 3;
constexpr int kMontageCustom = 5;
constexpr int kMontageFromCurrent = 6;
constexpr int kMontageFromTemplate = 7;

// The system's default audio file pattern: stereo, 16 bits, interleaved, 44100 Hz.
TSamplePattern DefaultNewPattern()
{
  return TSamplePattern(EFormatInt16, 2, true, 44100);
}

// A function-local static is built on first use, so the pattern is ready even if another file's
// static initialisation asks for it.
TSamplePattern& PatternHolder()
{
  static TSamplePattern pattern = DefaultNewPattern();
  return pattern;
}

// Stays empty until NewMontageProperties fills it. Holding a pointer rather than a value lets
// DeleteBackstageNewObjects free the set before the program's statics are destroyed.
std::unique_ptr<TMontageSamplePatternConfig>& MontageHolder()
{
  static std::unique_ptr<TMontageSamplePatternConfig> properties;
  return properties;
}

// The global object "BackstageNew": both property sets, made before "zBackstageNew" is read.
void* CreateBackstageNewObjects(void* data)
{
  // Calling the accessors is enough: the first builds its static pattern, the second allocates the
  // montage set if the holder is empty. The data pointer goes back unchanged.
  NewAudioFilePattern();
  NewMontageProperties();
  return data;
}

void DeleteBackstageNewObjects(void*)
{
  // The pattern is reset in place, so references to it stay valid. The montage set is destroyed,
  // so a reference taken earlier from NewMontageProperties must not be used afterwards; the next
  // call makes a new set.
  PatternHolder() = DefaultNewPattern();
  MontageHolder().reset();
}

TAutoSetting s_backstageNewObjects("BackstageNew", &CreateBackstageNewObjects, &DeleteBackstageNewObjects,
                                   nullptr);
TAutoSetting s_backstageNewSetting("zBackstageNew", &ReadBackstageNewSetting, &WriteBackstageNewSetting);

// Decides whether a pattern read from the settings may replace the current one. Two channels, 16
// bits and 44100 Hz pass; six channels, a rate of 0 or a bit count of 32 do not. The bit count is
// signed, and -32 is the only negative value accepted.
bool IsUsableNewPattern(TSamplePattern const& pattern)
{
  int const bits = pattern.GetSignedBitCount();
  return pattern.m_channelCount >= 1 && pattern.m_channelCount <= 2 && pattern.m_sampleRate > 0 &&
         pattern.m_sampleRate <= kMaxRate &&
         (bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == -32);
}

// Makes the create button of each stack page with one look. DoDefaultAction relies on there being
// one such button per page.
QPushButton* CreateButton(QWidget* parent, char const* name)
{
  auto* const button = new QPushButton(Tr("Create"), parent);
  button->setObjectName(QLatin1String(name));
  button->setMinimumHeight(45);
  button->setIcon(LazyFileIcon(QStringLiteral(":/icons/new 24.png")));
  return button;
}

QLabel* CreateLabel(QWidget* parent, char const* name, char const* text)
{
  auto* const label = new QLabel(Tr(text), parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// Translates the help text itself, so callers pass the untranslated English string.
QComboBox* CreateCombo(QWidget* parent, char const* name, char const* whatsThis)
{
  auto* const combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->setWhatsThis(Tr(whatsThis));
  return combo;
}

// Kept as plain character arrays because they are initialised at program start, when no translator
// is installed yet; CreateCombo translates them when the form is built.
char const kBitsWhatsThis[] = "The accuracy of samples in the audio stream.";
char const kChannelsWhatsThis[] = "The number of audio channels (mono, stereo).";
char const kRateWhatsThis[] = "The number of audio samples per second.";
} // namespace

TSamplePattern& NewAudioFilePattern()
{
  return PatternHolder();
}

// Creates the set on demand, so callers never see a null holder, whether they come before the
// global object is created or after it is deleted.
TMontageSamplePatternConfig& NewMontageProperties()
{
  if (!MontageHolder())
    MontageHolder() = std::make_unique<TMontageSamplePatternConfig>();
  return *MontageHolder();
}

// Holds the last child picked in each folder. SetupNavigator hands it to the navigator and
// hideEvent copies it back, so a pick reaches the settings only once the page has been hidden.
TKeyValueMap& NewPageHistory()
{
  static TKeyValueMap history;
  return history;
}

// Reads the three parts under the same tags and in the same order as WriteBackstageNewSetting
// writes them; change both together.
void ReadBackstageNewSetting(TTaggedInputStream& stream)
{
  // Loading goes into a copy, so a failed or unusable read leaves the current pattern whole. A
  // saved pattern with 6 channels at 96000 Hz is dropped entirely, its rate included, and the
  // remaining two parts are still read.
  TSamplePattern pattern = NewAudioFilePattern();
  if (pattern.Load(stream, "pat", 0) && IsUsableNewPattern(pattern))
    NewAudioFilePattern() = pattern;
  NewMontageProperties().RestoreState(stream, 0, "mon", 0);
  ReadKeyValueMap(NewPageHistory(), stream, 0, "his", 0);
}

void WriteBackstageNewSetting(TTaggedOutputStream& stream)
{
  NewAudioFilePattern().Save(stream, "pat", 0);
  NewMontageProperties().WriteState(stream, 0, "mon", 0);
  WriteKeyValueMap(NewPageHistory(), stream, 0, "his", 0);
}

void Ui::Backstage_New::setupUi(QWidget* page)
{
  if (page->objectName().isEmpty())
    page->setObjectName(QStringLiteral("Backstage_New"));
  page->setMinimumSize(637, 445);
  auto* const layout = new QHBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // Also sets m_menuPlaceHolder, which SetupNavigator needs, so the form must be built before the
  // navigator.
  m_menuParentWidget = TBackstagePage::CreateMenuColumn(page, &m_menuPlaceHolder);
  layout->addWidget(m_menuParentWidget);

  m_globalSubPage = new QWidget(page);
  m_globalSubPage->setObjectName(QStringLiteral("m_globalSubPage"));
  auto* const subLayout = new QHBoxLayout(m_globalSubPage);
  subLayout->setContentsMargins(8, 10, 0, 0);
  m_stack = new QStackedWidget(m_globalSubPage);
  m_stack->setObjectName(QStringLiteral("m_stack"));
  subLayout->addWidget(m_stack);
  layout->addWidget(m_globalSubPage, 1);

  // Audio file, "Custom".
  m_waveCreateBlank = new QWidget(m_stack);
  m_waveCreateBlank->setObjectName(QStringLiteral("m_waveCreateBlank"));
  auto* const waveLayout = new QVBoxLayout(m_waveCreateBlank);
  m_waveCreateBlankFrame = new QWidget(m_waveCreateBlank);
  m_waveCreateBlankFrame->setObjectName(QStringLiteral("m_waveCreateBlankFrame"));
  m_waveCreateBlankFrame->setMinimumWidth(400);
  auto* const frameLayout = new QVBoxLayout(m_waveCreateBlankFrame);
  m_captionWaveProperties = CreateLabel(m_waveCreateBlankFrame, "m_captionWaveProperties", "Properties");
  frameLayout->addWidget(m_captionWaveProperties);
  m_audioPropertiesWave = new QWidget(m_waveCreateBlankFrame);
  m_audioPropertiesWave->setObjectName(QStringLiteral("m_audioPropertiesWave"));
  auto* const form = new QFormLayout(m_audioPropertiesWave);
  m_labBits = CreateLabel(m_audioPropertiesWave, "m_labBits", "Bit Resolution");
  m_bits = CreateCombo(m_audioPropertiesWave, "m_bits", kBitsWhatsThis);
  m_bits->setMaxVisibleItems(20);
  form->addRow(m_labBits, m_bits);
  m_labChannels = CreateLabel(m_audioPropertiesWave, "m_labChannels", "Channels");
  m_channelsWave = CreateCombo(m_audioPropertiesWave, "m_channelsWave", kChannelsWhatsThis);
  form->addRow(m_labChannels, m_channelsWave);
  m_labSampleRate = CreateLabel(m_audioPropertiesWave, "m_labSampleRate", "Sample Rate");
  m_sampleRateWave = CreateCombo(m_audioPropertiesWave, "m_sampleRateWave", kRateWhatsThis);
  form->addRow(m_labSampleRate, m_sampleRateWave);
  frameLayout->addWidget(m_audioPropertiesWave);
  m_customWave = CreateButton(m_waveCreateBlankFrame, "m_customWave");
  frameLayout->addWidget(m_customWave);
  frameLayout->addStretch(1);
  waveLayout->addWidget(m_waveCreateBlankFrame);
  waveLayout->addStretch(1);
  m_stack->addWidget(m_waveCreateBlank);

  // "From Current File" of both folders.
  m_menuPage = new QWidget(m_stack);
  // One page serves three entries: wave from current, montage from current and montage from
  // template. Each of them must therefore set the caption and the list contents before showing it.
  m_menuPage->setObjectName(QStringLiteral("m_menuPage"));
  auto* const menuPageLayout = new QVBoxLayout(m_menuPage);
  m_currentFrame = new QWidget(m_menuPage);
  m_currentFrame->setObjectName(QStringLiteral("m_currentFrame"));
  m_currentFrame->setMinimumWidth(400);
  auto* const currentLayout = new QVBoxLayout(m_currentFrame);
  m_listCaption = new QLabel(m_currentFrame);
  m_listCaption->setObjectName(QStringLiteral("m_listCaption"));
  currentLayout->addWidget(m_listCaption);
  m_list = new QListWidget(m_currentFrame);
  m_list->setObjectName(QStringLiteral("m_list"));
  m_list->setSpacing(1);
  m_list->setWhatsThis(Tr("List of the folders that can be edited."));
  currentLayout->addWidget(m_list, 1);
  m_create = CreateButton(m_currentFrame, "m_create");
  currentLayout->addWidget(m_create);
  menuPageLayout->addWidget(m_currentFrame);
  m_stack->addWidget(m_menuPage);

  // Montage, "Custom".
  m_montageCreateBlank = new QWidget(m_stack);
  m_montageCreateBlank->setObjectName(QStringLiteral("m_montageCreateBlank"));
  auto* const montageLayout = new QVBoxLayout(m_montageCreateBlank);
  m_captionMontageProperties = CreateLabel(m_montageCreateBlank, "m_captionMontageProperties", "Properties");
  montageLayout->addWidget(m_captionMontageProperties);
  // Created without a parent; addLayout below hands it to the montage page's layout, which then
  // owns it.
  auto* const montageForm = new QFormLayout;
  m_labChannelsMontage = CreateLabel(m_montageCreateBlank, "m_labChannelsMontage", "Channels");
  m_channelsMontage = CreateCombo(m_montageCreateBlank, "m_channelsMontage", kChannelsWhatsThis);
  m_channelsMontage->setMinimumWidth(120);
  montageForm->addRow(m_labChannelsMontage, m_channelsMontage);
  m_labSampleRate_2 = CreateLabel(m_montageCreateBlank, "m_labSampleRate_2", "Sample Rate");
  m_sampleRateMontage = CreateCombo(m_montageCreateBlank, "m_sampleRateMontage", kRateWhatsThis);
  montageForm->addRow(m_labSampleRate_2, m_sampleRateMontage);
  montageLayout->addLayout(montageForm);
  m_customMontage = CreateButton(m_montageCreateBlank, "m_customMontage");
  montageLayout->addWidget(m_customMontage);
  montageLayout->addStretch(1);
  m_stack->addWidget(m_montageCreateBlank);
  m_stack->setCurrentWidget(m_montageCreateBlank);
}

TBackstageNewPage::TBackstageNewPage(TBackstageView* view) : TBackstagePage(view, true)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("New"));
  SetPageIcon(Icon(QStringLiteral("new 16")));
  // Ties the shared list to the shared button, both of which setupUi has just created.
  m_actionListBox = new TActionListBox(m_list, m_create);
  SetupNavigator();
  connect(m_customMontage, &QPushButton::clicked, this, &TBackstageNewPage::_NewCustomMontage);
  connect(m_customWave, &QPushButton::clicked, this, &TBackstageNewPage::_NewCustomWave);
  StretchMinimumWidth(m_customWave, 1.2);
  StretchMinimumWidth(m_customMontage, 1.2);
  StretchMinimumWidth(m_create, 1.2);
  SetCaptionColors(m_captionWaveProperties);
  SetCaptionColors(m_captionMontageProperties);
}

TBackstageNewPage::~TBackstageNewPage() = default;

// Adds the two folders and the podcast action. The folders start without children; OpenFolder
// supplies them when the navigator calls back with the folder's key.
void TBackstageNewPage::SetupNavigator()
{
  SetupPageMenu(m_menuPlaceHolder, 202);
  TNavigatorMenu* const navigator = GetNavigator();
  // Given before any folder is added, so the remembered children are known by the time a folder
  // opens.
  navigator->SetLastChildIds(NewPageHistory());
  auto const open = [this](QByteArray const& key) { OpenFolder(key); };
  navigator->AddStableFolder("Wave", QIcon(), Tr("Audio File"), TGroupSpec(21, 1), open);
  navigator->AddStableFolder("AudioMontage", QIcon(), Tr("Audio Montage"), TGroupSpec(21, 1), open);
  navigator->AddSeparator();
  QAction* const podcast =
      navigator->AddStableAction("Podcast", QIcon(), Tr("Create Podcast"), TGroupSpec(6, 0));
  // The new podcast opens in its window, which the backstage then leaves in front.
  TMainWorkspace* const workspace = GetMainWorkspace();
  // Podcast creation needs the main workspace, both as owner and as target, so without one the
  // action is disabled and left unconnected.
  podcast->setEnabled(workspace != nullptr);
  if (workspace)
    connect(podcast, &QAction::triggered, this,
            [this, workspace]
            {
              if (NewPodcastFromTemplate(workspace, workspace, true, false))
                CloseBackstageView();
            });
  navigator->UpdateMenuWidth(true);
}

// Creates the children of the opened folder, connects each to its Show method and triggers one so
// that the stack has content.
void TBackstageNewPage::OpenFolder(QByteArray const& key)
{
  TNavigatorMenu* const navigator = GetNavigator();
  // Any key other than "Wave" is treated as the montage folder, so a third folder would need its
  // own branch here.
  bool const wave = key == "Wave";
  QIcon const nil = Icon(QStringLiteral("Nil 16"));
  QAction* const custom = navigator->CreateActionAndButton(wave ? kWaveCustom : kMontageCustom, nil,
                                                           Tr("Custom"), TGroupSpec(41, 1), true);
  QAction* const fromCurrent = navigator->CreateActionAndButton(
      wave ? kWaveFromCurrent : kMontageFromCurrent, nil, Tr("From Current File"), TGroupSpec(41, 1), true);
  if (wave)
  {
    connect(custom, &QAction::triggered, this, [this, custom]() { ShowWaveCustom(custom); });
    connect(fromCurrent, &QAction::triggered, this,
            [this, fromCurrent]() { ShowWaveFromCurrent(fromCurrent); });
  }
  else
  {
    connect(custom, &QAction::triggered, this, [this, custom]() { ShowMontageCustom(custom); });
    connect(fromCurrent, &QAction::triggered, this,
            [this, fromCurrent]() { ShowMontageFromCurrent(fromCurrent); });
  }
  QList<QAction*> children{custom, fromCurrent};
  if (!wave)
  {
    QAction* const fromTemplate = navigator->CreateActionAndButton(
        kMontageFromTemplate, nil, Tr("From Template"), TGroupSpec(41, 1), true);
    connect(fromTemplate, &QAction::triggered, this,
            [this, fromTemplate]() { ShowMontageTemplates(fromTemplate); });
    children << fromTemplate;
  }
  navigator->AddChildActions(key, children, isVisible());
  TView* const active = GetActiveView();
  // The entries have just been created, so their enabled state must be set now, after
  // AddChildActions has made them known and before one of them is triggered.
  ConfigureForDocument(active ? active->GetDocument() : nullptr);
  navigator->TriggerCheckableChildAction(QVariant());
  navigator->UpdateMenuWidth(true);
}

void TBackstageNewPage::ShowWaveCustom(QAction* entry)
{
  TSamplePattern const& pattern = NewAudioFilePattern();
  // Any callable connects the combo's handler, which records the pick (read on Create) and opens
  // the menu editor for "Customize...".
  FillSampleRateCombo(m_sampleRateWave, pattern.m_sampleRate, [](int) {});
  SelectSampleRateInCombo(m_sampleRateWave, pattern.m_sampleRate, BDoNotBlockSignals);
  FillChannelCountCombo(m_channelsWave, false);
  m_channelsWave->setEnabled(true);
  // The combo codes non-interleaved stereo as -2. A pattern with channel mask 3 that is not
  // interleaved selects -2; the default interleaved stereo pattern selects 2, and mono selects 1.
  // _NewCustomWave turns the code back into a count and a flag.
  int const channels = pattern.m_channelMask == 3 && !pattern.m_interleaved ? -2 : pattern.m_channelCount;
  ComboBox::SelectFromInt(m_channelsWave, channels, BDoNotBlockSignals);
  FillBitDepthCombo(m_bits, true);
  ComboBox::SelectFromInt(m_bits, pattern.GetSignedBitCount(), BDoNotBlockSignals);
  m_stack->setCurrentWidget(m_waveCreateBlank);
  m_customWave->setFocus(Qt::OtherFocusReason);
  // Each Show method ends by recording its entry, which is how the folder's last choice gets into
  // the history that hideEvent saves.
  GetNavigator()->StoreLastChildId(entry->data());
}

void TBackstageNewPage::ShowWaveFromCurrent(QAction* entry)
{
  TCaptionStyle::Setup(m_listCaption, 0, Tr("Create from Current Audio File"), QIcon(), 1);
  // The commands are given by name and resolved through FindAction, so these strings must match
  // the registered action names.
  m_actionListBox->SetActionNames({"ActWaveEmptyCopy", "-", "ActWaveCopyAsIs", "ActWaveLeftChannelCopy",
                                   "ActWaveRightChannelCopy", "-", "ActWaveCopyToStereo", "ActWaveCopyToMono",
                                   "ActWaveCopyToMonoAlt"},
                                  &FindAction);
  m_stack->setCurrentWidget(m_menuPage);
  FocusListLater();
  GetNavigator()->StoreLastChildId(entry->data());
}

void TBackstageNewPage::ShowMontageCustom(QAction* entry)
{
  TMontageSamplePatternConfig& properties = NewMontageProperties();
  FillSampleRateCombo(m_sampleRateMontage, properties.m_pattern.m_sampleRate, [](int) {});
  SelectSampleRateInCombo(m_sampleRateMontage, properties.m_pattern.m_sampleRate, BDoNotBlockSignals);
  FillChannelSetCombo(m_channelsMontage, properties.m_pattern);
  ComboBox::SelectFromInt(m_channelsMontage, properties.m_pattern.GetType(), BDoNotBlockSignals);
  m_stack->setCurrentWidget(m_montageCreateBlank);
  m_customMontage->setFocus(Qt::OtherFocusReason);
  GetNavigator()->StoreLastChildId(entry->data());
}

void TBackstageNewPage::ShowMontageFromCurrent(QAction* entry)
{
  TCaptionStyle::Setup(m_listCaption, 0, Tr("Create from Current File"), QIcon(), 1);
  // The two headings are made together on first use and reused later, so testing one covers both.
  // The page owns them.
  if (!m_montageSection)
  {
    m_montageSection = new QAction(Tr("From Current Audio Montage"), this);
    m_montageSection->setSeparator(true);
    m_audioFileSection = new QAction(Tr("From Current Audio File"), this);
    m_audioFileSection->setSeparator(true);
  }
  // Takes actions rather than names, because the headings are the page's own actions and cannot be
  // looked up as commands.
  m_actionListBox->SetActions({m_montageSection, FindAction("ActMontageEmptyCopy"),
                               FindAction("ActCloneMontage"), m_audioFileSection,
                               FindAction("ActCreateAudioMontageFromWave")});
  m_stack->setCurrentWidget(m_menuPage);
  FocusListLater();
  GetNavigator()->StoreLastChildId(entry->data());
}

void TBackstageNewPage::ShowMontageTemplates(QAction* entry)
{
  TCaptionStyle::Setup(m_listCaption, 0, Tr("Create from Template"), QIcon(), 1);
  // The templates as they are now: one saved meanwhile shows the next time.
  qDeleteAll(m_templateActions);
  // The pointers are dangling after the deletion, so the list is emptied before it is refilled.
  // SetActions below must still run on every path to give the list box the new set.
  m_templateActions.clear();
  if (g_montageFactory)
    for (TDocTemplate const& entry : ListDocTemplates(*g_montageFactory))
    {
      auto* const action = new QAction(entry.name, this);
      action->setToolTip(entry.file.qString());
      // The loop variable is a reference into the template list, while the click comes much later,
      // so the lambda captures its own copy of the file name.
      TFileName const file = entry.file;
      connect(action, &QAction::triggered, this,
              [this, file]()
              {
                if (NewMontageFromTemplateFile(this, file))
                  CloseBackstageView();
              });
      m_templateActions << action;
    }
  if (m_templateActions.isEmpty())
  {
    // With no factory or no templates the list gets one separator carrying a message, so the page
    // is not blank and there is no template to trigger.
    auto* const none = new QAction(Tr("No template has been saved yet"), this);
    none->setSeparator(true);
    m_templateActions << none;
  }
  m_actionListBox->SetActions(m_templateActions);
  m_stack->setCurrentWidget(m_menuPage);
  FocusListLater();
  // Here entry is the navigator's action again; the template of the same name existed only inside
  // the loop.
  GetNavigator()->StoreLastChildId(entry->data());
}

void TBackstageNewPage::FocusListLater()
{
  // The zero delay lets the current click finish first, so its own focus handling cannot take the
  // focus back. With m_list as context, Qt drops the call if the list is destroyed before it runs.
  QTimer::singleShot(0, m_list, [list = m_list]() { list->setFocus(Qt::OtherFocusReason); });
}

void TBackstageNewPage::ConfigureForDocType(int docType)
{
  SetKindKey(TDocManager::KindOfDocType(docType));
}

// Ignores the document passed in and asks the application for its current state instead. Both ids
// are updated whichever folder is open.
void TBackstageNewPage::ConfigureForDocument(TDocument*)
{
  GetNavigator()->EnableChildAction(kWaveFromCurrent, g_waveSignaler.GetActiveView() != nullptr);
  GetNavigator()->EnableChildAction(kMontageFromCurrent, HasActiveAudioObject());
}

void TBackstageNewPage::DoDefaultAction()
{
  // The buttons sit on different stack pages and a stack shows one page at a time, so at most one
  // is visible. If that button is disabled, click does nothing.
  for (QPushButton* const button : {m_create, m_customWave, m_customMontage})
    if (button->isVisible())
    {
      button->click();
      return;
    }
}

void TBackstageNewPage::showEvent(QShowEvent* event)
{
  // Opens the audio file folder when none is active yet, so the first showing is not empty; a
  // folder chosen earlier stays open.
  if (GetNavigator()->GetActiveFolder().isEmpty())
    GetNavigator()->TriggerFolderAction("Wave", false);
  TBackstagePage::showEvent(event);
}

void TBackstageNewPage::hideEvent(QHideEvent* event)
{
  // Copies the navigator's record to the global history, where the settings writer and the next
  // page instance find it.
  NewPageHistory() = GetNavigator()->GetLastChildIds();
  UpdateDocTypeHistory();
  TBackstagePage::hideEvent(event);
}

// Checks the three choices, stores them in the shared pattern and creates the audio file from it.
// Since the pattern is shared, the choices become the next defaults even if no document results.
void TBackstageNewPage::_NewCustomWave()
{
  TSamplePattern& pattern = NewAudioFilePattern();
  int const rate = GetSelectedSampleRate(m_sampleRateWave);
  int const bits = ComboBox::GetSelectedInt(m_bits, 0);
  int const channels = ComboBox::GetSelectedInt(m_channelsWave, 0);
  // Only the combos' own choices make a document.
  if (rate <= 0 || rate > kMaxRate || bits == 0 || channels == 0 || channels > 2 || channels < -2)
    return;
  pattern.SetSampleRate(rate);
  pattern.SetBitFormatFromBits(bits, 1);
  // The sign carries the layout and the size carries the count: 2 gives interleaved stereo, -2
  // gives two channels not interleaved.
  pattern.m_interleaved = channels > 0;
  pattern.SetNumChannels(channels < 0 ? -channels : channels, 0, 0);
  TWave* const document = NewWave(pattern, QString());
  // Until InsertDoc accepts the document it belongs to this method, so a refused one is deleted
  // here. The backstage then stays open, as it does when NewWave returns null.
  if (document && !GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 1))
    document->DeleteSelf();
  else if (document)
    CloseBackstageView();
}

void TBackstageNewPage::_NewCustomMontage()
{
  TMontageSamplePatternConfig& properties = NewMontageProperties();
  int const rate = GetSelectedSampleRate(m_sampleRateMontage);
  // A rate outside the range is not stored; the montage is then created with the rate already in
  // the set.
  if (rate > 0 && rate <= kMaxRate)
    properties.m_pattern.SetSampleRate(rate);
  if (NewMontageFromProperties(properties))
    CloseBackstageView();
}
