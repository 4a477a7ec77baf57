/*
 * Turns what the user enters in the save-as widgets into a full file name and, for audio files, an
 * output format. After Bind, InitSaveAsFormat picks the format and PrepareForDocument fills the
 * name entry; a change of format is followed by the Update methods. GetChosenFileName closes the
 * round: the audio version also commits the format to the global kept format, the document and the
 * selector, so it belongs to an accepted save and not to a mere look at the name.
 */
#include "source/audiofile/ui/SaveAsData.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/RichTexts.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveSaving.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>

namespace
{
// The text with its extension replaced by (or given) the extension.
QString WithExtension(QString const& text, QString const& extension)
{
  // An empty name stays empty instead of turning into a bare .wav. Only the part after the last
  // dot counts as extension: with wav, mix.v2.mp3 loses 4 characters and becomes mix.v2.wav, while
  // Take.WAV is kept as typed.
  if (extension.isEmpty() || text.isEmpty())
    return text;
  QString const current = QFileInfo(text).suffix();
  if (current.compare(extension, Qt::CaseInsensitive) == 0)
    return text;
  QString base = text;
  if (!current.isEmpty())
    base.chop(current.size() + 1);
  return base + QLatin1Char('.') + extension;
}

// Keeps listeners of the box from taking the program's change for the user's. The earlier blocking
// state is put back rather than cleared, so a block set by a caller stays in force.
void SetCheckedSilently(QCheckBox* box, bool checked)
{
  bool const blocked = box->blockSignals(true);
  box->setChecked(checked);
  box->blockSignals(blocked);
}
} // namespace

TSaveAsData::~TSaveAsData() = default;

void TSaveAsData::Bind(TSaveAsWidgets* widgets, TFileSelector* selector, TSaveMode* mode)
{
  m_widgets = widgets;
  m_selector = selector;
  m_saveMode = mode;
  m_bound = widgets && selector && mode;
}

void TSaveAsData::PrepareForDocument(QObject* document)
{
  auto* const owned = qobject_cast<TDocument*>(document);
  if (!owned || !m_widgets || !m_selector || !m_widgets->fileTitle)
    return;
  // Only fitted here: the checks of the name belong to the save (mode 0 asks for none).
  TFileName proposed = m_selector->GetProposedFileName();
  owned->AdaptFileNameToFormat(proposed, m_selector->GetFileFormat().data(), TSaveMode(0));
  m_selector->SetProposedFileName(proposed);
  QFileInfo const info(proposed.qString());
  QString const title = info.fileName();
  QString const folder = info.isAbsolute() ? info.absolutePath() : m_selector->GetFolder();
  QLineEdit* const entry = m_widgets->fileTitle;
  if (m_widgets->folder)
  {
    m_widgets->folder->SetFolder(folder);
    entry->setText(title);
    m_widgets->folder->SetAssociatedFileTitleControl(qobject_cast<TFileTitleControl*>(entry), title);
  }
  else if (m_widgets->pathWidget)
  {
    entry->setText(title);
    if (!folder.isEmpty())
      m_widgets->pathWidget->ShowFolder(folder);
    QString const name = WithExtension(proposed.qString(), QString::fromUtf8(m_extension.c_str()));
    if (!name.isEmpty())
      m_widgets->pathWidget->SelectFile(name);
  }
  else
    entry->setText(title);
  entry->selectAll();
  entry->setFocus();
}

// The typed text is tested before the join, so that the test judges the name alone and not the
// folder. With m_extension wav, " take.mp3 " is trimmed and ends as take.wav in the chosen folder;
// without a folder the bare name is returned.
QString TSaveAsData::GetChosenFileName()
{
  if (!m_widgets || !m_widgets->fileTitle)
    return QString();
  QString const text = m_widgets->fileTitle->text().trimmed();
  if (text.isEmpty() || !TFileName::HasGoodElementFormat(TFileName(text)))
    return QString();
  TFileName const folder = GetChosenFolder();
  QString const joined = WithExtension(folder.qString().isEmpty() ? text : TFileName(folder, text).qString(),
                                       QString::fromUtf8(m_extension.c_str()));
  TFileName name(joined);
  name.ImposeGoodFormat(false);
  return name.qString();
}

TFileName TSaveAsData::GetChosenFolder() const
{
  if (!m_widgets)
    return TFileName();
  if (m_widgets->folder)
    return TFileName(m_widgets->folder->GetFolder());
  if (m_widgets->pathWidget)
    return TFileName(m_widgets->pathWidget->GetCurrentPath());
  return TFileName();
}

void TSaveAsData::UpdateSaveCopyVisibility()
{
  if (m_widgets && m_widgets->saveCopy)
    m_widgets->saveCopy->setVisible(m_copyOffered && m_canSaveCopy && m_bound && m_saveMode &&
                                    m_saveMode->mode == 2);
}

// ---- audio files ----

TAudioFileSaveAsData::TAudioFileSaveAsData()
{
  // The format selector offers the formats delivered with the program after the user's.
  TPresetBox::RegisterFactoryPresets(m_format.GetKind(), FactoryAudioFileFormatNames(),
                                     [](QString const& name, TAbstractPreset& preset)
                                     {
                                       // The lambda captures nothing, so the registration does not
                                       // depend on the life of this object. A preset of another
                                       // type fails the cast and is refused before anything is
                                       // written to it.
                                       auto* const format = dynamic_cast<TAudioFileFormatConfig*>(&preset);
                                       return format && MakeFactoryAudioFileFormat(name, *format);
                                     });
}
TAudioFileSaveAsData::~TAudioFileSaveAsData() = default;

QString TAudioFileSaveAsData::CopyNotice()
{
  return QCoreApplication::translate("QFile",
                                     "A copy will be saved. The active audio file will remain unchanged.");
}

QString TAudioFileSaveAsData::EncodedNotice()
{
  return QCoreApplication::translate(
      "QFile",
      "The audio will be encoded in a new file; the audio data in the editor will remain unchanged.");
}

void TAudioFileSaveAsData::SetDocument(TWave* document)
{
  m_document = document;
}

// m_document is a QPointer, which turns null when the document is destroyed, so callers must be
// ready for null even after SetDocument.
TWave* TAudioFileSaveAsData::GetDocument() const
{
  return qobject_cast<TWave*>(m_document.data());
}

void TAudioFileSaveAsData::PrepareForDocument(QObject* document)
{
  TSaveAsData::PrepareForDocument(document);
  if (!document || !m_widgets)
    return;
  UpdateFileTitleExtension();
  UpdateFormatTitle();
  // A changed extension sets the text anew and moves the cursor, which drops the selection made by
  // the base; selecting again lets the user type over the name.
  if (m_widgets->fileTitle)
  {
    m_widgets->fileTitle->selectAll();
    m_widgets->fileTitle->setFocus();
  }
}

// The commit follows only a usable name; an empty one leaves the keep flag, the kept format, the
// document and the selector as they were.
QString TAudioFileSaveAsData::GetChosenFileName()
{
  QString const name = TSaveAsData::GetChosenFileName();
  if (name.isEmpty())
    return name;
  // The kept format lives while the settings are loaded; without it nothing is kept.
  TAudioFileFormatConfig* const kept = g_DefaultAudioFileFormat;
  if (m_canEditFormat)
  {
    if (m_widgets->keepFormat)
      g_keepAudioFileFormat = m_widgets->keepFormat->isChecked();
    if (kept)
    {
      *kept = m_format;
      TAudioFileFormatConfig::FillFormatChoices(*kept, kept->m_fileType, kept->m_formatKind, &m_pattern,
                                                TAudioFileFormatConfig::EChoiceAdapt, nullptr, nullptr, 0,
                                                nullptr, nullptr, nullptr, nullptr);
    }
    // The document gets a copy of its own, so later changes to the shared kept format do not reach
    // it.
    if (g_keepAudioFileFormat && kept)
      if (TWave* const wave = GetDocument())
        wave->SetSaveAs(QSharedPointer<TAudioFileFormatConfig>::create(*kept));
  }
  // A fixed format is written from the kept one, which InitSaveAsFormat filled from the selector's
  // format and fitted to the document; without a kept format m_format serves. The shared pointer
  // takes over the new object.
  if (m_selector)
  {
    // The format chosen on the page, as the selector hands it to the save.
    auto* const chosen = new TAudioFileFormatConfig(m_canEditFormat || !kept ? m_format : *kept);
    m_selector->SetFileFormat(QSharedPointer<TFileFormat>(chosen));
  }
  return name;
}

bool TAudioFileSaveAsData::EditSaveAsFormat()
{
  TMultiAudioFileFormatRef ref(&m_format, false);
  QWidget* const owner = m_widgets ? m_widgets->owner : nullptr;
  bool presetSaved = false;
  if (!EditAudioFileFormat(owner, "saveAs", ref, &m_pattern, 1, nullptr, 0, &presetSaved))
    return false;
  UpdateFileTitleExtension();
  UpdateFormatTitle();
  UpdateSaveCopyOption(m_document);
  return true;
}

void TAudioFileSaveAsData::UpdateFormatTitle()
{
  if (m_widgets && m_widgets->formatPresetBox)
    m_widgets->formatPresetBox->SetTitle(m_format.GetTitle(true, true));
}

void TAudioFileSaveAsData::UpdateFileTitleExtension()
{
  QString const extension = QString::fromUtf8(m_format.GetExtension());
  if (extension.isEmpty() || !m_widgets)
    return;
  if (QLineEdit* const entry = m_widgets->fileTitle)
  {
    QString const text = WithExtension(entry->text().trimmed(), extension);
    if (text != entry->text())
    {
      entry->setText(text);
      entry->setCursorPosition(1);
    }
  }
  // The name keeps the chosen format's extension when the choice is read.
  m_extension = TString<char>(m_format.GetExtension().constData());
  if (m_selector)
  {
    m_selector->SetExtension(extension);
    m_selector->SetSelectedFilter(-1);
  }
}

// Settles the notice, whether a copy is made (copyMode) and whether the user may change that
// (copyChoice). A direct-access format that can keep the document's file gives no notice and an
// enabled, unticked box. If the user ticks it, the copy notice appears and the box stays enabled,
// so it can be unticked again. If the format alone rules the file out, the box is ticked and
// disabled, as it is for formats without direct access.
void TAudioFileSaveAsData::UpdateSaveCopyOption(QObject* document)
{
  auto* const wave = qobject_cast<TWave*>(document);
  QString notice;
  bool copyChoice = false;
  if (m_format.SupportsDirectAccess())
  {
    bool const inPlace = wave &&
                         CanKeepDocumentFile(*wave, m_saveMode ? *m_saveMode : TSaveMode(2), m_format) &&
                         FormatKeepsTheAudio(*wave, m_format) && !m_userWantsCopy;
    if (!inPlace)
      notice = CopyNotice();
    copyChoice = m_userWantsCopy;
  }
  else
  {
    TFioPlugin const* const module = m_format.GetKindModule();
    TSamplePattern pattern;
    int const bits = wave && wave->GetSamplePattern(pattern) ? pattern.GetSignedBitCount() : 0;
    // A codec that holds the document's resolution: only the encoding differs from the editor's audio.
    if (wave && module && module->SupportsResolution(bits))
    {
      // The base version is called because the audio one would commit the format. Saving onto the
      // document's own file gives the decoded-audio notice, another target the one about a new
      // file.
      QString const name =
          WithExtension(TSaveAsData::GetChosenFileName(), QString::fromUtf8(m_format.GetExtension()));
      notice = !wave->GetAudioFile(0) || !wave->GetFileName(0).IsEqual(TFileName(name), 0)
                   ? EncodedNotice()
                   : QCoreApplication::translate(
                         "QFile", "The decoded audio data in the editor will remain unchanged.");
    }
    else
      notice = QCoreApplication::translate(
          "QFile",
          "High-resolution audio data in the editor will remain unchanged (for further editing and exports)");
  }
  if (notice.isEmpty())
    copyChoice = true;
  bool const copyMode = !notice.isEmpty() || m_userWantsCopy;
  if (m_widgets && m_widgets->info)
    m_widgets->info->setText(notice.isEmpty() ? QString()
                                              : HtmlIconTag(QStringLiteral("info 16"), 0, 2) +
                                                    ColoredText(notice, QColor::fromRgba(0xff000080)));
  if (m_widgets && m_widgets->saveCopy)
  {
    m_widgets->saveCopy->setEnabled(copyChoice);
    SetCheckedSilently(m_widgets->saveCopy, copyMode);
  }
  // The call is resolved by name at run time: the target must declare _OnNewSaveCopyOption(bool,
  // bool) as a slot or invokable method, and renaming it breaks this without a compile error.
  if (m_widgets && m_widgets->notifyTarget)
    QMetaObject::invokeMethod(m_widgets->notifyTarget, "_OnNewSaveCopyOption", Q_ARG(bool, copyMode),
                              Q_ARG(bool, copyChoice));
}

// The steps build on each other: the pattern, the kept format fitted to it, then m_format, and
// last the widgets that work on m_format.
void TAudioFileSaveAsData::InitSaveAsFormat(QWidget* dialog, QObject* document)
{
  UpdateSaveCopyVisibility();
  auto* const wave = qobject_cast<TWave*>(document);
  auto* const given =
      m_selector ? dynamic_cast<TAudioFileFormatConfig*>(m_selector->GetFileFormat().data()) : nullptr;
  // A format marked fixed (by its file-format flag) is the one to write.
  m_canEditFormat = !(given && given->m_flag);
  // Reset first, so that a call without a document does not inherit the pattern of an earlier one.
  m_pattern = TSamplePattern();
  if (wave)
    wave->GetSamplePattern(m_pattern);
  bool const oneChannel = m_saveMode && m_saveMode->channel > 0;
  if (oneChannel)
    m_pattern.SetNumChannels(1, -1, 0);
  TAudioFileFormatConfig* const kept = g_DefaultAudioFileFormat;
  if (kept)
  {
    // The selector's format replaces the kept one when the keep flag is off, and also when it is
    // fixed. If a single channel is saved, the pattern is mono by now, and the copied format is
    // switched to the mono mix to agree with it.
    if ((!g_keepAudioFileFormat || !m_canEditFormat) && given)
    {
      *kept = *given;
      if (oneChannel)
        kept->m_channelMode = EChannelMonoMix;
    }
    TAudioFileFormatConfig::FillFormatChoices(*kept, kept->m_fileType, kept->m_formatKind, &m_pattern,
                                              TAudioFileFormatConfig::EChoiceAdapt, nullptr, nullptr, 0,
                                              nullptr, nullptr, nullptr, nullptr);
  }
  // With the keep flag on, the fitted kept format is used; otherwise the selector's format is
  // taken as given, without the fitting. With neither, m_format keeps its present value.
  if (g_keepAudioFileFormat && kept)
    m_format = *kept;
  else if (given)
    m_format = *given;
  // A file type that its codec module cannot write is saved as PCM of the document's own format.
  if (TFioPlugin const* const module = m_format.GetTypeModule(); module && !module->CanWrite())
    m_format = TAudioFileFormatConfig(m_pattern, 0);
  if (!m_widgets)
    return;
  if (TPresetBox* const box = m_widgets->formatPresetBox)
  {
    if (auto* const base = dynamic_cast<TDialogBase*>(dialog))
      box->Init(base, &m_format, true);
    else
      box->InitEx(&m_format);
    box->SetEditCallback([this] { return EditSaveAsFormat(); });
    UpdateFormatTitle();
    box->setEnabled(m_canEditFormat);
  }
  if (QCheckBox* const keep = m_widgets->keepFormat)
  {
    keep->setEnabled(m_canEditFormat);
    // For a fixed format the box is unticked while the global flag keeps its value;
    // GetChosenFileName does not read the box then, so the user's setting survives for the next
    // save.
    SetCheckedSilently(keep, m_canEditFormat && g_keepAudioFileFormat);
  }
}
