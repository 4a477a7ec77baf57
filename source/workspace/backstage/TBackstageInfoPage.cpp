/*
 * Shows the name, file facts and audio format of the active document and lets the user change
 * them. showEvent refills the controls whenever the page appears. Apart from the media mode, an
 * edit does not reach the document at once: a change slot composes the wanted name or sample
 * pattern from the controls, compares it with the document and switches the matching Apply button,
 * and an apply slot hands the composed value over. While m_updateDepth is above zero the change
 * slots return early, so filling the controls is not mistaken for user input. The document is
 * fetched anew in each step, because another one may have become active.
 */
#include "source/workspace/backstage/TBackstageInfoPage.h"

#include "core/files/TFile.h"
#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/DocumentRenaming.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TMetaDataControl.h"
#include "source/montage/TMontage.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/waveeditor/ui/AudioPropertyCombos.h"
#include "source/workspace/TVarneloActionInformer.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("Backstage_Info", text);
}

QLabel* FieldLabel(QWidget* parent, char const* name, char const* text)
{
  // The bold tags are added after the translation, so the translation key stays the plain text.
  auto* const label = new QLabel(QStringLiteral("<b>%1</b>").arg(Tr(text)), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QFormLayout* NewForm(QWidget* parent)
{
  // With a parent the form becomes that widget's own layout, of which a widget can have just one.
  // With null it stays free, to be nested in another layout through addLayout.
  auto* const form = new QFormLayout(parent);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setHorizontalSpacing(12);
  return form;
}

// Keeps the label column of a group as wide as its neighbours'.
void AddWidthLabel(QFormLayout* form, QWidget* parent)
{
  // The underscores only give the label its width; at a height of one pixel the row takes almost
  // no room.
  auto* const width = new QLabel(QStringLiteral("____________________"), parent);
  width->setFixedHeight(1);
  // The cast picks the overload that takes two widgets; a bare nullptr would fit the layout
  // overload equally well and not compile.
  form->addRow(width, static_cast<QWidget*>(nullptr));
}

QPushButton* RightAligned(QVBoxLayout* column, QWidget* parent, char const* name, char const* text)
{
  auto* const button = new QPushButton(Tr(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  auto* const row = new QHBoxLayout;
  // The stretch in front of the button takes up the free width and pushes the button to the right
  // edge.
  row->addStretch(1);
  row->addWidget(button);
  column->addLayout(row);
  return button;
}

QComboBox* NewCombo(QWidget* parent, char const* name, char const* whatsThis)
{
  auto* const combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  if (whatsThis)
    combo->setWhatsThis(Tr(whatsThis));
  return combo;
}

QLabel* ValueLabel(QWidget* parent, char const* name)
{
  // The dashes stand until one of the Setup methods writes a value.
  auto* const label = new QLabel(QStringLiteral("---"), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QPushButton* IconButton(QWidget* parent, char const* name, char const* text, char const* icon)
{
  auto* const button = new QPushButton(LazyFileIcon(QString::fromLatin1(icon)), Tr(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// Gives 1 for a wave and 2 for a montage; otherwise the type that belongs to the factory's kind
// name, or 0 without a document or a factory. Null is allowed, since both casts then fail and the
// factory line tests for it. ConfigureForDocType takes the result.
int DocTypeOf(TDocument const* document)
{
  if (qobject_cast<TWave const*>(document))
    return 1;
  if (qobject_cast<TMontage const*>(document))
    return 2;
  TDocFactory const* const factory = document ? document->GetFactory() : nullptr;
  return factory ? TDocManager::DocTypeOfKind(factory->GetKindName()) : 0;
}

// Turns an RAII raise of the page's update depth into one line.
struct TUpdateDepth
{
  // A count instead of a flag, so that guards can nest: an inner one goes from 1 to 2 and back to
  // 1, and the change slots stay quiet until the outer one is gone. The counter is held by
  // reference and has to outlive the guard.
  explicit TUpdateDepth(int& depth) : m_depth(depth) { ++m_depth; }
  ~TUpdateDepth() { --m_depth; }
  // A copy would lower the counter a second time when it is destroyed, so copying is ruled out.
  TUpdateDepth(TUpdateDepth const&) = delete;
  TUpdateDepth& operator=(TUpdateDepth const&) = delete;
  int& m_depth;
};
} // namespace

void Ui::Backstage_Info::setupUi(QWidget* page)
{
  if (page->objectName().isEmpty())
    page->setObjectName(QStringLiteral("Backstage_Info"));
  page->resize(930, 766);
  page->setMinimumSize(637, 445);
  auto* const layout = new QHBoxLayout(page);
  layout->setSpacing(14);
  auto* const left = new QVBoxLayout;
  layout->addLayout(left);

  groupBox = new QGroupBox(Tr("Name"), page);
  groupBox->setObjectName(QStringLiteral("groupBox"));
  auto* const nameColumn = new QVBoxLayout(groupBox);
  // Created without a parent because groupBox already has nameColumn as its layout; the next line
  // nests the form in it.
  auto* const nameForm = NewForm(nullptr);
  nameColumn->addLayout(nameForm);
  m_fileTitleControl = new TLineEdit(groupBox);
  m_fileTitleControl->setObjectName(QStringLiteral("m_fileTitleControl"));
  m_fileExtensionControl = NewCombo(groupBox, "m_fileExtensionControl",
                                    "The file extension can be changed, but only if it corresponds to the "
                                    "original file format (certain file formats can have different possible "
                                    "file extensions, e.g. \"aif\" or \"snd\").");
  auto* const titleRow = new QHBoxLayout;
  titleRow->addWidget(m_fileTitleControl, 1);
  titleRow->addWidget(m_fileExtensionControl);
  nameForm->addRow(titleRow);
  m_labRenameNewPath = FieldLabel(groupBox, "m_labRenameNewPath", "Folder");
  m_pathControl = new TFolderNameControl(groupBox);
  m_pathControl->setObjectName(QStringLiteral("m_pathControl"));
  m_pathControl->setMinimumWidth(300);
  m_pathControl->setProperty("m_useShortcuts", true);
  m_pathControl->setWhatsThis(Tr("It is possible to change the file location while renaming it. Note that "
                                 "this is only possible within the same media drive partition."));
  nameForm->addRow(m_labRenameNewPath, m_pathControl);
  m_rename = RightAligned(nameColumn, groupBox, "m_rename", "Apply Changes");
  left->addWidget(groupBox);

  m_fileProperties = new QGroupBox(Tr("File Properties"), page);
  m_fileProperties->setObjectName(QStringLiteral("m_fileProperties"));
  auto* const fileForm = NewForm(m_fileProperties);
  m_fileSize = ValueLabel(m_fileProperties, "m_fileSize");
  fileForm->addRow(FieldLabel(m_fileProperties, "m_labBits_3", "Size"), m_fileSize);
  m_fileDate = ValueLabel(m_fileProperties, "m_fileDate");
  fileForm->addRow(FieldLabel(m_fileProperties, "m_labBits_4", "Date"), m_fileDate);
  m_fileFormat = ValueLabel(m_fileProperties, "m_fileFormat");
  fileForm->addRow(FieldLabel(m_fileProperties, "m_labBits_5", "Format"), m_fileFormat);
  AddWidthLabel(fileForm, m_fileProperties);
  left->addWidget(m_fileProperties);

  m_audioProperties = new QGroupBox(Tr("Audio Properties"), page);
  m_audioProperties->setObjectName(QStringLiteral("m_audioProperties"));
  auto* const audioLayout = new QVBoxLayout(m_audioProperties);
  m_audioPropertyStack = new QStackedWidget(m_audioProperties);
  m_audioPropertyStack->setObjectName(QStringLiteral("m_audioPropertyStack"));
  audioLayout->addWidget(m_audioPropertyStack);
  auto* const wavePage = new QWidget(m_audioPropertyStack);
  auto* const waveColumn = new QVBoxLayout(wavePage);
  auto* const waveForm = NewForm(nullptr);
  waveColumn->addLayout(waveForm);
  m_bits = NewCombo(wavePage, "m_bits", "The accuracy of samples in the audio stream.");
  waveForm->addRow(FieldLabel(wavePage, "m_labBits", "Bit Resolution"), m_bits);
  m_channelsWave = NewCombo(wavePage, "m_channelsWave", "The number of audio channels (mono, stereo).");
  // The channel layout of a wave is for display: neither the set-up of a wave nor _EditModeChanged
  // enables this combo, so ComposeWavePattern reads back what SetupWaveAudioProperties selected.
  m_channelsWave->setEnabled(false);
  m_channelsWave->setMinimumWidth(120);
  waveForm->addRow(FieldLabel(wavePage, "m_labChannels", "Channels"), m_channelsWave);
  m_sampleRateWave = NewCombo(wavePage, "m_sampleRateWave", "The number of audio samples per second.");
  waveForm->addRow(FieldLabel(wavePage, "m_labSampleRate", "Sample Rate"), m_sampleRateWave);
  AddWidthLabel(waveForm, wavePage);
  m_applyWaveProperties = RightAligned(waveColumn, wavePage, "m_applyWaveProperties", "Apply Changes");
  // Added first, so the wave page has index 0 and the montage page index 1. ConfigureForDocType
  // and both audio set-up methods switch by these numbers, so the order must not change.
  m_audioPropertyStack->addWidget(wavePage);
  auto* const montagePage = new QWidget(m_audioPropertyStack);
  auto* const montageColumn = new QVBoxLayout(montagePage);
  auto* const montageForm = NewForm(nullptr);
  montageColumn->addLayout(montageForm);
  m_labMediaMode = FieldLabel(montagePage, "m_labMediaMode", "Mode");
  m_mediaMode = NewCombo(montagePage, "m_mediaMode", nullptr);
  montageForm->addRow(m_labMediaMode, m_mediaMode);
  m_channelsMontage = NewCombo(montagePage, "m_channelsMontage", nullptr);
  m_channelsMontage->setMinimumWidth(120);
  montageForm->addRow(FieldLabel(montagePage, "m_labChannelsMontage", "Channels"), m_channelsMontage);
  m_sampleRateMontage = NewCombo(montagePage, "m_sampleRateMontage", nullptr);
  montageForm->addRow(FieldLabel(montagePage, "m_labSampleRate_2", "Sample Rate"), m_sampleRateMontage);
  AddWidthLabel(montageForm, montagePage);
  m_applyMontageProperties =
      RightAligned(montageColumn, montagePage, "m_applyMontageProperties", "Apply Changes");
  m_audioPropertyStack->addWidget(montagePage);
  m_audioPropertyStack->setCurrentIndex(1);
  left->addWidget(m_audioProperties);

  m_sampleAttributes = new QGroupBox(Tr("Sample Attributes"), page);
  m_sampleAttributes->setObjectName(QStringLiteral("m_sampleAttributes"));
  auto* const sampleForm = NewForm(m_sampleAttributes);
  sampleForm->addRow(FieldLabel(m_sampleAttributes, "m_labTune", "Tune"),
                     ValueLabel(m_sampleAttributes, "m_tune"));
  sampleForm->addRow(FieldLabel(m_sampleAttributes, "m_labKeyRange", "Key Range"),
                     ValueLabel(m_sampleAttributes, "m_keyRange"));
  sampleForm->addRow(FieldLabel(m_sampleAttributes, "m_labVelocityRange", "Velocity Range"),
                     ValueLabel(m_sampleAttributes, "m_velocityRange"));
  left->addWidget(m_sampleAttributes);

  auto* const buttons = new QGridLayout;
  m_copyToClipboard = IconButton(page, "m_copyToClipboard", "Copy to Clipboard", ":/icons/copy 16.png");
  buttons->addWidget(m_copyToClipboard, 0, 0);
  m_exploreTo = IconButton(page, "m_exploreTo", "Reveal in $Explorer$", ":/icons/explore 16.png");
  buttons->addWidget(m_exploreTo, 0, 1);
  m_butDelete = IconButton(page, "m_butDelete", "Delete", ":/icons/delete 16.png");
  buttons->addWidget(m_butDelete, 1, 1);
  left->addLayout(buttons);
  left->addStretch(1);

  m_rightSideStack = new QStackedWidget(page);
  m_rightSideStack->setObjectName(QStringLiteral("m_rightSideStack"));
  m_metaDataContainer = new QWidget(m_rightSideStack);
  m_metaDataContainer->setObjectName(QStringLiteral("m_metaDataContainer"));
  auto* const metaGrid = new QGridLayout(m_metaDataContainer);
  // Only holds the place in the grid: the constructor replaces it with the metadata control.
  m_metaData = new QPlainTextEdit(m_metaDataContainer);
  m_metaData->setObjectName(QStringLiteral("m_metaData"));
  metaGrid->addWidget(m_metaData, 0, 0);
  // The metadata page is index 0 and the empty page after it index 1, which ConfigureForDocType
  // relies on.
  m_rightSideStack->addWidget(m_metaDataContainer);
  auto* const empty = new QWidget(m_rightSideStack);
  empty->setObjectName(QStringLiteral("page_4"));
  m_rightSideStack->addWidget(empty);
  layout->addWidget(m_rightSideStack, 1);
}

TBackstageInfoPage::TBackstageInfoPage(TBackstageView* view) : TBackstagePage(view, false)
{
  // Creates all the controls that the rest of the constructor connects, so it has to come first.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("Info"));
  SetPageIcon(Icon(QStringLiteral("info 16")));
  // The buttons run the workspace's own commands on the active document.
  auto trigger = [this](QPushButton* button, char const* name)
  {
    // The action is looked up by name at the click, so a missing one makes the button do nothing.
    // Capturing the bare pointer is enough because the names passed below are string literals,
    // which last for the whole run.
    connect(button, &QPushButton::clicked, this,
            [name]()
            {
              if (QAction* const action = FindAction(name))
                action->trigger();
            });
  };
  trigger(m_butDelete, "ActDeleteDoc");
  trigger(m_exploreTo, "ActOpenDocFolder");
  m_copyMenu = new QMenu(this);
  // Unlike the buttons above, the menu looks its actions up once, and those not found now stay out
  // of it. QMenu does not take ownership of actions added this way.
  for (char const* name : {"ActCopyPathAndName", "ActCopyPath", "ActCopyName", "ActCopyNameNoExt"})
    if (QAction* const action = FindAction(name))
      m_copyMenu->addAction(action);
  m_copyToClipboard->setMenu(m_copyMenu);

  m_metaDataControl = new TMetaDataControl(nullptr, false);
  m_metaDataControl->setObjectName(QStringLiteral("m_metaDataControl"));
  ReplaceWidgetInLayout(m_metaData, m_metaDataControl);
  // Set to null so that nothing reaches for the replaced placeholder through this member.
  m_metaData = nullptr;

  // currentIndexChanged also fires when code changes the index, which is why the slot checks
  // m_updateDepth. The sample rate combo has no connection here; it reports through the callback
  // given to FillSampleRateCombo.
  connect(m_bits, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TBackstageInfoPage::_NewWaveProperties);
  connect(m_channelsWave, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TBackstageInfoPage::_NewWaveProperties);
  connect(m_applyWaveProperties, &QPushButton::clicked, this, &TBackstageInfoPage::_ApplyWaveProperties);
  connect(m_applyMontageProperties, &QPushButton::clicked, this,
          &TBackstageInfoPage::_ApplyMontageProperties);
  // activated fires only when the user picks an entry, so this slot, which changes the montage
  // directly, is not run by filling the combo.
  connect(m_mediaMode, QOverload<int>::of(&QComboBox::activated), this, &TBackstageInfoPage::_OnMontageMode);
  ConnectNameControls();
  m_fileTitleControl->SetReturnKeySignal(true);
  // click does nothing on a disabled button, so Return has no effect while the composed name
  // equals the current one.
  connect(m_fileTitleControl, &TLineEdit::SignalReturnKey, m_rename, &QPushButton::click);
  connect(m_pathControl, &TFolderNameControl::SignalReturnKey, m_rename, &QPushButton::click);
  m_mediaMode->hide();
  m_labMediaMode->hide();
}

TBackstageInfoPage::~TBackstageInfoPage() = default;

void TBackstageInfoPage::ConnectNameControls()
{
  // Title, extension and folder all lead to one slot, because the new file name is composed from
  // the three together.
  connect(m_fileTitleControl, &TLineEdit::SignalTextChanged, this, &TBackstageInfoPage::_NameChanged);
  connect(m_fileExtensionControl, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TBackstageInfoPage::_NameChanged);
  connect(m_pathControl, &TFolderNameControl::SignalTextChanged, this, &TBackstageInfoPage::_NameChanged);
  connect(m_rename, &QPushButton::clicked, this, &TBackstageInfoPage::_ApplyNameChanges);
}

TDocument* TBackstageInfoPage::ActiveDoc() const
{
  return GetActiveDocument();
}

// The result is null both without an active document and for one of another kind, so a single test
// covers both cases for the callers.
TWave* TBackstageInfoPage::ActiveWave() const
{
  return qobject_cast<TWave*>(ActiveDoc());
}

TMontage* TBackstageInfoPage::ActiveMontage() const
{
  return qobject_cast<TMontage*>(ActiveDoc());
}

void TBackstageInfoPage::showEvent(QShowEvent* event)
{
  TDocument* const document = ActiveDoc();
  // The view configures its pages only while it is shown: another document may have become
  // active since, whose kind and file facts the page shows from now on.
  ConfigureForDocType(DocTypeOf(document));
  SetupName(document);
  SetupFileProperties(document);
  SetupAudioProperties(document);
  // Freshly filled controls match the document, so there is nothing to apply yet. The buttons are
  // switched off after the Setup calls, which makes this the final state whatever those calls did.
  m_rename->setEnabled(false);
  m_applyWaveProperties->setEnabled(false);
  m_applyMontageProperties->setEnabled(false);
  TBackstagePage::showEvent(event);
}

// Picks the visible parts by type: 1 shows the audio group with the wave page, 2 the same group
// with the montage page, both with metadata. Type 4 shows metadata without the audio group, and
// any other value, such as 0 for no document, hides the group and shows the empty page on the
// right.
void TBackstageInfoPage::ConfigureForDocType(int docType)
{
  if (docType == 1 || docType == 2)
  {
    m_audioProperties->show();
    m_audioPropertyStack->setCurrentIndex(docType == 1 ? 0 : 1);
    m_rightSideStack->setCurrentIndex(0);
  }
  else
  {
    m_audioProperties->hide();
    m_rightSideStack->setCurrentIndex(docType == 4 ? 0 : 1);
  }
  m_sampleAttributes->hide();
}

// Refills the controls as showEvent does, but leaves the page's arrangement and the Apply buttons
// as they are.
void TBackstageInfoPage::ConfigureForDocument(TDocument* document)
{
  SetupName(document);
  SetupFileProperties(document);
  SetupAudioProperties(document);
}

namespace
{
bool PassesRenamingTests(TDocument const* document)
{
  // The null test comes first, so callers may pass a missing document and simply get false.
  return document && document->IsRenamable() && document->CanRename(0);
}

// Needs a document: null would pass the failed cast and be dereferenced below. An audio object
// gives its own title; another document gives its file title without the extension, or its plain
// title while it has no user file name.
QString ShownTitle(TDocument const* document)
{
  if (auto const* const audio = qobject_cast<TAudioObject const*>(document))
    return audio->GetTitle(0);
  return document->HasUserFileName() ? document->GetFileName(0).GetTitleQ(BWithoutExtension)
                                     : document->GetTitle();
}
} // namespace

void TBackstageInfoPage::SetupName(TDocument* document)
{
  // The texts and entries set below emit change signals that lead to _NameChanged; the guard makes
  // that slot return while the fields are only half filled.
  TUpdateDepth const depth(m_updateDepth);
  bool const titleEnabled = PassesRenamingTests(document);
  m_fileTitleControl->setEnabled(titleEnabled);
  TDocument* const active = ActiveDoc();
  // The folder can be edited only for a document with a user file name, since others have no
  // folder to show. PassesRenamingTests has already returned false for null when HasUserFileName
  // is asked.
  m_pathControl->setEnabled(PassesRenamingTests(active) && active->HasUserFileName());
  if (document)
  {
    m_fileTitleControl->SetText5(ShownTitle(document), 1, true, true);
    if (document->HasUserFileName())
    {
      SetupComboBoxFileExtension(document, m_fileExtensionControl, titleEnabled);
      m_pathControl->setText(document->GetFileName(0).GetPath().qString());
    }
    else
    {
      // Without a user file name there is neither folder nor extension, and empty fields make
      // ComposeNewFileName return the bare title.
      m_pathControl->clear();
      m_fileExtensionControl->clear();
    }
  }
  else
  {
    m_fileTitleControl->SetText5(QString(), 0, true, true);
    m_pathControl->clear();
  }
  // The extension asks for more than the title does: the document must also be on disk. The test
  // for null stands first because IsOnDisk is called on the document.
  m_fileExtensionControl->setEnabled(document && titleEnabled && document->IsOnDisk());
}

// Builds the name that the controls describe, without changing anything. _NameChanged compares the
// result with the current name and _ApplyNameChanges passes it to the rename, so the button's
// state and the action always rest on the same rules. The result is empty without an active
// document.
TFileName TBackstageInfoPage::ComposeNewFileName() const
{
  TDocument* const document = ActiveDoc();
  if (!document)
    return TFileName();
  TFileName folder(m_pathControl->GetFolder());
  folder.ImposeGoodFormat(false);
  // One path element: separators become "-", control characters (pasted line breaks) go.
  QString title;
  for (QChar const c : m_fileTitleControl->text())
    if (c.category() != QChar::Other_Control)
      title += c;
  TFileName::ImposeGoodElementFormat(title, true, false, '-');
  QString const extension = m_fileExtensionControl->currentText();
  QList<QByteArray> possible;
  document->GetPossibleFileExtensions(possible, 3);
  QStringList strip;
  for (QByteArray const& entry : possible)
    strip << QString::fromUtf8(entry);
  TString<char16_t> titleText = WStr(title);
  // With no extension chosen the title is used as typed. Otherwise SetExtension gets the chosen
  // extension and a list joined with "|": possible extensions aif and snd with aif chosen give
  // "aif|snd|aif", where the repeated entry ensures that the chosen one is listed even if the
  // document did not name it.
  if (!extension.isEmpty())
  {
    strip << extension;
    titleText.SetExtension(WStr(extension).c_str(), WStr(strip.join(QLatin1Char('|'))).c_str());
  }
  // Without a folder the title stands alone, in the same form as the GetTitle text that
  // _NameChanged compares it with for a document without a user file name.
  if (folder.IsEmpty())
    return TFileName(titleText.qString());
  // The end separator is added to the folder first, because the two strings are simply joined.
  return TFileName(TFileName::WithEndSeparator(folder).qString() + titleText.qString());
}

void TBackstageInfoPage::_NameChanged()
{
  TDocument* const document = ActiveDoc();
  // Quiet while SetupName fills the fields, and when there is nothing to rename.
  if (m_updateDepth > 0 || !document)
    return;
  QString const current =
      document->HasUserFileName() ? document->GetFileName(0).qString() : document->GetTitle();
  // The whole name is compared on each change, so typing a letter enables the button and deleting
  // it again disables it.
  m_rename->setEnabled(ComposeNewFileName().qString() != current);
}

void TBackstageInfoPage::_ApplyNameChanges()
{
  TDocument* const document = ActiveDoc();
  if (!document)
    return;
  RenameAttempt(document, ComposeNewFileName());
  // Compares again after the attempt: the button goes off if the document now carries the composed
  // name, and stays on if the two still differ.
  _NameChanged();
  if (GetBackstageView())
    GetBackstageView()->UpdateCaption();
}

void TBackstageInfoPage::SetupFileProperties(TDocument* document)
{
  bool const onDisk = document && document->IsOnDisk();
  m_fileProperties->setEnabled(onDisk);
  // Without a file there is no size, date or format to read, so the labels are emptied instead of
  // keeping the facts of the document shown before. Past this block the document is known not to
  // be null.
  if (!onDisk)
  {
    m_fileSize->clear();
    m_fileDate->clear();
    m_fileFormat->clear();
    return;
  }
  TFileName const name = document->GetFileName(0);
  m_fileSize->setText(QFileSizeToString(TFile::GetSize(name, ENoException), 2050));
  // The system locale's long form (what Qt::SystemLocaleLongDate gave).
  m_fileDate->setText(QLocale::system().toString(TFile::GetModifDateTime(name), QLocale::LongFormat));
  if (TWave* const wave = ActiveWave())
    m_fileFormat->setText(wave->GetFormatText());
  else
    m_fileFormat->setText(document->GetFactory() ? document->GetFactory()->GetDocumentType() : QString());
}

void TBackstageInfoPage::SetupAudioProperties(QObject* object)
{
  // Held over the whole fill of either kind, so signals sent by the combos do not switch the Apply
  // buttons.
  TUpdateDepth const depth(m_updateDepth);
  // Both casts give null for a null object, so a missing document ends in the last branch and
  // hides the group.
  if (auto* const wave = qobject_cast<TWave*>(object))
    SetupWaveAudioProperties(*wave);
  else if (auto* const montage = qobject_cast<TMontage*>(object))
    SetupMontageAudioProperties(*montage);
  else
    m_audioProperties->hide();
}

void TBackstageInfoPage::SetupWaveAudioProperties(TWave const& wave)
{
  m_audioPropertyStack->setCurrentIndex(0);
  // The combo reports a new rate through this callback, which is handed over again with each fill.
  // The selection that follows is made with signals blocked.
  FillSampleRateCombo(m_sampleRateWave, wave.m_sampleRate, [this](int) { _NewWaveProperties(); });
  SelectSampleRateInCombo(m_sampleRateWave, wave.m_sampleRate, BDoBlockSignals);
  FillChannelCountCombo(m_channelsWave, false);
  // A pair of mono files has no entry here: the combo then shows no choice, and the pattern keeps
  // the document's own layout (ComposeWavePattern).
  ComboBox::SelectFromInt(m_channelsWave, wave.IsDualFile() ? kDualMonoChannels : wave.m_channelCount,
                          BDoBlockSignals);
  if (wave.IsDualFile())
    m_channelsWave->setCurrentIndex(-1);
  FillBitDepthCombo(m_bits, true);
  // _NewWaveProperties compares this same signed count, so the combo and the comparison speak of a
  // resolution in the same terms.
  ComboBox::SelectFromInt(m_bits, wave.GetSignedBitCount(), BDoBlockSignals);
  m_audioProperties->show();
  // A wave that is not on disk still shows its values, but the group is greyed out and cannot be
  // edited.
  m_audioProperties->setEnabled(wave.IsOnDisk());
}

// The montage counterpart of SetupWaveAudioProperties, with page index 1 and a callback to the
// montage's own change slot.
void TBackstageInfoPage::SetupMontageAudioProperties(TMontage const& montage)
{
  m_audioPropertyStack->setCurrentIndex(1);
  FillSampleRateCombo(m_sampleRateMontage, montage.m_sampleRate, [this](int) { _NewMontageProperties(); });
  SelectSampleRateInCombo(m_sampleRateMontage, montage.m_sampleRate, BDoBlockSignals);
  SetupMontageChannels();
  m_audioProperties->show();
  m_audioProperties->setEnabled(montage.IsOnDisk());
}

// A step of its own because _OnMontageMode has to refill the channel list after a change of mode.
// It fetches the active montage itself, so it can be called without an argument.
void TBackstageInfoPage::SetupMontageChannels()
{
  TMontage* const montage = ActiveMontage();
  if (!montage)
    return;
  FillChannelSetCombo(m_channelsMontage, *montage);
  ComboBox::SelectFromInt(m_channelsMontage, montage->GetType(true), BDoBlockSignals);
}

// Starts from the document's pattern and overwrites only what the controls offer. The wave itself
// is not changed; the result serves both the comparison in _NewWaveProperties and the change in
// _ApplyWaveProperties.
TSamplePattern TBackstageInfoPage::ComposeWavePattern(TWave const& wave) const
{
  // Copies just the pattern part of the wave, so properties without a control keep the document's
  // values.
  TSamplePattern pattern = wave;
  pattern.m_sampleRate = GetSelectedSampleRate(m_sampleRateWave);
  int const bits = ComboBox::GetSelectedInt(m_bits, 0);
  // 0 is the fallback for a combo without a selection; the bit format then stays that of the
  // document.
  if (bits != 0)
    pattern.SetBitFormatFromBits(bits, 1);
  // Only a choice the combo holds changes the layout; none (a pair of mono files) keeps the
  // document's, so that a pattern of no channels is never built.
  int const channels = ComboBox::GetSelectedInt(m_channelsWave, 0);
  // The sign carries the layout and the size the count: 2 gives two interleaved channels, -2 gives
  // two channels with m_interleaved false. 0 and values outside -2 to 2 leave the layout alone.
  if (channels != 0 && channels >= -2 && channels <= 2)
  {
    pattern.m_interleaved = channels > 0;
    pattern.SetNumChannels(channels < 0 ? -channels : channels, 0, 0);
  }
  return pattern;
}

void TBackstageInfoPage::_NewWaveProperties()
{
  TWave* const wave = ActiveWave();
  if (m_updateDepth > 0 || !wave)
    return;
  // What the user can choose: the coding details of a resolution (its flags) are not compared.
  TSamplePattern const pattern = ComposeWavePattern(*wave);
  // Each property is compared with the document's current value, so going back to the original
  // choices switches the button off again.
  m_applyWaveProperties->setEnabled(pattern.m_sampleRate != wave->m_sampleRate ||
                                    pattern.GetSignedBitCount() != wave->GetSignedBitCount() ||
                                    pattern.m_channelCount != wave->m_channelCount ||
                                    pattern.m_interleaved != wave->m_interleaved);
}

void TBackstageInfoPage::_ApplyWaveProperties()
{
  // The pattern is composed from the controls at the click and not kept from the last change.
  // Without an active wave nothing happens.
  if (TWave* const wave = ActiveWave())
    wave->ChangeSamplePattern(ComposeWavePattern(*wave));
}

void TBackstageInfoPage::_NewMontageProperties()
{
  TMontage* const montage = ActiveMontage();
  if (m_updateDepth > 0 || !montage)
    return;
  // A copy of the montage's pattern in which only the sample rate is replaced, so a difference
  // found below comes from the rate.
  TSamplePattern pattern = *montage;
  pattern.m_sampleRate = GetSelectedSampleRate(m_sampleRateMontage);
  // The cast limits the comparison to the pattern part of the montage. A media mode other than 0
  // enables the button even when the rate is unchanged.
  m_applyMontageProperties->setEnabled(pattern != static_cast<TSamplePattern const&>(*montage) ||
                                       montage->GetMediaMode() != 0);
}

void TBackstageInfoPage::_ApplyMontageProperties()
{
  TMontage* const montage = ActiveMontage();
  if (!montage)
    return;
  montage->SetSampleRate(GetSelectedSampleRate(m_sampleRateMontage));
  // Compares again with the rate the montage now has, so that the button follows the result of the
  // change.
  _NewMontageProperties();
}

void TBackstageInfoPage::_OnMontageMode()
{
  TMontage* const montage = ActiveMontage();
  if (!montage)
    return;
  // The current mode is the fallback, so a combo without a selection sets the mode the montage
  // already has.
  montage->SetMediaMode(ComboBox::GetSelectedInt(m_mediaMode, montage->GetMediaMode()));
  // Follows the change of mode because the channel list is filled from the montage itself; done
  // earlier, it would still be based on the old mode.
  SetupMontageChannels();
  _NewMontageProperties();
}

void TBackstageInfoPage::_EditModeChanged(bool editable)
{
  // The name fields do not depend on editable directly: SetupName asks the document again whether
  // it can be renamed.
  SetupName(ActiveDoc());
  TDocument* const audio = ActiveDoc();
  // Only the controls of the active document's kind are switched. With no document both casts fail
  // and the audio controls stay as they are.
  if (qobject_cast<TWave*>(audio))
  {
    m_bits->setEnabled(editable);
    m_sampleRateWave->setEnabled(editable);
  }
  else if (qobject_cast<TMontage*>(audio))
  {
    m_mediaMode->setEnabled(editable);
    m_sampleRateMontage->setEnabled(editable);
  }
}
