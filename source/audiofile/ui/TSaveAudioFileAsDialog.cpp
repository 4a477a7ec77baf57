/*
 * Connects the framework's save under a new name with a modal dialog for audio files. After
 * InstallSaveAudioFileAsDialog the framework asks SelectNameAndFormat, which prepares a selector
 * and lets the document start RunSaveAsDialog; the dialog lives on the stack for that one
 * selection. Answers travel back through the caller's objects: name and format in the selector, a
 * wished copy in the save mode. Documents that are no TWave get a plain name selection.
 */
#include "source/audiofile/ui/TSaveAudioFileAsDialog.h"

#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveSaving.h"

#include <QCoreApplication>
#include <QFileDialog>

TSaveAudioFileAsDialog::TSaveAudioFileAsDialog(TFileSelector& selector, TString<char> const& extension,
                                               TSaveMode& saveMode, bool canSaveCopy)
    : TDialog(selector.GetParent(), EStandaloneDialog,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  QueuedAdjustHeight(true, 0);

  m_saveAsWidgets.owner = this;
  m_saveAsWidgets.saveCopy = m_saveCopy;
  m_saveAsWidgets.fileTitle = m_fileTitle;
  m_saveAsWidgets.folder = m_folderName;
  m_saveAsWidgets.keepFormat = m_keepSettings;
  m_saveAsWidgets.formatPresetBox = m_presetBox;
  m_saveAsWidgets.info = m_infoLine;
  // Bind comes after setupUi has made the widgets and before InitSaveAsFormat, which reads the
  // format and the channel through the bound selector and mode.
  Bind(&m_saveAsWidgets, &selector, &saveMode);
  m_extension = extension;
  m_canSaveCopy = canSaveCopy;
  m_userWantsCopy = false;
  auto* const wave = qobject_cast<TWave*>(selector.GetDocument());
  SetDocument(wave);

  InitSaveAsFormat(this, wave);
  // The clicked signal comes from the user and not from setChecked, so when UpdateSaveCopyOption
  // ticks the box itself, m_userWantsCopy does not change.
  connect(m_saveCopy, &QCheckBox::clicked, this, &TSaveAudioFileAsDialog::_UserWantsCopy);
  connect(m_presetBox, &TPresetBox::SignalLoadedPreset, this, &TSaveAudioFileAsDialog::_LoadedPreset);
  UpdateSaveCopyOption(wave);

  QString title = selector.GetCaption();
  if (title.isEmpty())
  {
    title = QCoreApplication::translate("QFile", "Save Audio File");
    if (!saveMode.title.isEmpty())
      title += QStringLiteral(" (") + saveMode.title + QLatin1Char(')');
  }
  setWindowTitle(title);
  m_fileTitle->setFocus();
}

TSaveAudioFileAsDialog::~TSaveAudioFileAsDialog() = default;

bool TSaveAudioFileAsDialog::SelectFileName(QString& result)
{
  result.clear();
  PrepareForDocument(GetDocument());
  if (exec() != QDialog::Accepted)
    return false;
  // GetChosenFileName commits the keep flag and the selector's format, so it is called only after
  // acceptance; a cancelled dialog leaves the result empty.
  result = GetChosenFileName();
  return true;
}

void TSaveAudioFileAsDialog::done(int result)
{
  if (result == QDialog::Accepted)
  {
    // Both checks tell the user what is wrong themselves.
    if (!m_folderName->CheckWarnValid(true) ||
        !CheckWarnValidFileTitle(this, m_fileTitle->text().trimmed(), true))
      return;
    // Only a copy the user chose counts: the box is then ticked and still enabled, and the mode
    // becomes 4. When the format forces the copy, the box is ticked but disabled, and a mode of 2
    // stays 2. The change lands in the caller's own TSaveMode.
    if (m_saveCopy->isEnabled() && m_saveCopy->isChecked() && m_saveMode)
      m_saveMode->mode = 4;
  }
  TDialog::done(result);
}

void TSaveAudioFileAsDialog::_UserWantsCopy(bool state)
{
  m_userWantsCopy = state;
  // Unticking is a wish, not a result: if the present format cannot keep the document's file, this
  // call ticks the box again and disables it.
  UpdateSaveCopyOption(GetDocument());
}

void TSaveAudioFileAsDialog::_LoadedPreset()
{
  // The preset is already in m_format, so only what is derived from it has to be renewed.
  UpdateFileTitleExtension();
  UpdateSaveCopyOption(GetDocument());
  UpdateFormatTitle();
}

namespace
{
bool RunSaveAsDialog(TWave&, TFileSelector& selector, TString<char> const& extension, TSaveMode& mode,
                     bool canSaveCopy)
{
  TSaveAudioFileAsDialog dialog(selector, extension, mode, canSaveCopy);
  return selector.Select(&dialog);
}

// A kind with one file form (podcasts, montages) only needs a name: the save dialog with the
// kind's own filter and extension.
bool SelectNameOfOwnKind(TDocument& document, QObject* parent, TSaveMode& mode, TFileFormat const* preset,
                         TFileName& name, QSharedPointer<TFileFormat>& format)
{
  TFileSelector selector;
  TString<char> extension;
  BSaveAsCanSaveCopy canSaveCopy = BCanSaveCopy;
  bool flag = false;
  if (!document.PrepareSaveAs(parent, selector, mode, preset, QString(), extension, canSaveCopy, format,
                              flag))
    return false;
  QString const all = QFileDialog::tr("All files (*)");
  QString const own = document.GetFactory() ? document.GetFactory()->GetOpenFilterText() : QString();
  selector.SetFilter(own.isEmpty() ? all : own + QStringLiteral(";;") + all);
  if (!selector.Select())
    return false;
  name = selector.GetFileName();
  return !name.IsEmpty();
}

// The framework's name selector: audio file documents choose name and format in their dialog, other
// kinds a name in the save dialog.
bool SelectNameAndFormat(TDocument& document, QObject* parent, TSaveMode& mode, TFileFormat const* preset,
                         TFileName& name, QSharedPointer<TFileFormat>& format)
{
  auto* const wave = qobject_cast<TWave*>(&document);
  if (!wave)
    return SelectNameOfOwnKind(document, parent, mode, preset, name, format);
  TFileSelector selector;
  TString<char> extension;
  BSaveAsCanSaveCopy canSaveCopy = BCanSaveCopy;
  QSharedPointer<TFileFormat> documentFormat;
  bool flag = false;
  if (!wave->PrepareSaveAs(parent, selector, mode, preset, QString(), extension, canSaveCopy, documentFormat,
                           flag))
    return false;
  if (!wave->SelectNameAndFormatToSave(selector, extension, mode, canSaveCopy))
    return false;
  name = selector.GetFileName();
  // The format chosen in the dialog wins; the one from PrepareSaveAs stands in when the selector
  // holds none.
  format = selector.GetFileFormat() ? selector.GetFileFormat() : documentFormat;
  return !name.IsEmpty();
}
} // namespace

void InstallSaveAudioFileAsDialog()
{
  InstallSaveAsDialogRunner(&RunSaveAsDialog);
  TDocument::SetNameSelector(&SelectNameAndFormat);
}
