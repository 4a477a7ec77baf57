/*
 * Moves the plug-in settings between the global setting variables, the ignore list file and the
 * form's controls. The constructor builds the form and then fills it through UpdateControls;
 * CommitConfig copies the controls back and saves last. The ignore list is parsed and formatted
 * again on loading, and m_loadedIgnoreList remembers the resulting text, so that a commit can tell
 * whether the user edited it.
 */
#include "source/PlugIns/ui/TPluginSettingsDialog.h"

#include "core/files/TFile.h"
#include "core/text/QStringUtilities.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TGuiApplication.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/PluginScanCache.h"
#include "source/PlugIns/PluginUserSettings.h"

#include <QCoreApplication>
#include <QFile>

namespace
{
// The dialog's own messages are looked up in this context, while the form's texts use
// "PluginSettings"; a text moved from one to the other no longer finds its translation.
QString Tr(char const* text)
{
  return QCoreApplication::translate("TPluginSettingsDialog", text);
}

// The entries one per line, each ended by a line feed: what the dialog shows and compares.
QByteArray IgnoreListText(QList<QByteArray> const& entries)
{
  QByteArray text;
  for (QByteArray const& entry : entries)
    text += entry + '\n';
  return text;
}

QByteArray ReadIgnoreListText()
{
  QFile file(GetPluginIgnoreListFile(true).qString());
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  // At most kIgnoreListReadLimit bytes are taken; a file that cannot be opened shows as an empty
  // list.
  return IgnoreListText(ParsePluginIgnoreList(file.read(kIgnoreListReadLimit)));
}
} // namespace

TPluginSettingsDialog::TPluginSettingsDialog(QWidget* parent, BEmbeddedDialog embedded)
    : TDialog(parent, embedded, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  // Creates the widgets; the form's members used below are null before this call.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  if (auto* const app = dynamic_cast<TGuiApplication*>(QCoreApplication::instance()))
    setWindowIcon(app->GetApplicationIcon());
  // Embedded, the surrounding page does the committing, so the buttons and the size grip that
  // setupUi switched on go away.
  if (embedded)
  {
    m_buttonBox->hide();
    setSizeGripEnabled(false);
  }
  else
    SetCommonButtonIcons(m_buttonBox);
  // The second and third folders are hidden but still loaded and committed, so paths stored in
  // them survive.
  m_extraVstFolder2->hide();
  m_extraVstFolder3->hide();
  connect(toolButton, &QToolButton::clicked, this, &TPluginSettingsDialog::_VstPathInfo);
  connect(m_detectAgain, &QPushButton::clicked, this, &TPluginSettingsDialog::_ForceRescan);
  UpdateControls();
}

TPluginSettingsDialog::~TPluginSettingsDialog() = default;

void TPluginSettingsDialog::UpdateControls()
{
  TScopedUpdate const updating(*this);
  m_useSharedVstFolder->setChecked(g_useSharedVstFolder);
  m_keepUntilExit->setChecked(g_keepPluginsLoadedUntilExit);
  m_fasterGraphics->setChecked(g_fastVstGraphics);
  m_ignoredVstFolder->setText(g_ignoredFolders64);
  m_extraVstFolder->SetPath(g_extraVstFolder64[0]);
  m_extraVstFolder2->SetPath(g_extraVstFolder64[1]);
  m_extraVstFolder3->SetPath(g_extraVstFolder64[2]);
  QRadioButton* const knobs[] = {m_knobCircular, m_knobCircularRel, m_knobLinear};
  // A stored mode that no button stands for selects none.
  for (QRadioButton* const button : knobs)
    button->setAutoExclusive(false);
  // Mode 1 checks just the second button. An auto-exclusive button refuses to be unchecked while
  // it is the checked one, so without the switch above a mode such as 7 would leave an earlier
  // choice standing.
  for (int i = 0; i < 3; ++i)
    knobs[i]->setChecked(g_vstKnobMode == i);
  for (QRadioButton* const button : knobs)
    button->setAutoExclusive(true);
  m_loadedIgnoreList = ReadIgnoreListText();
  m_ignoreList->setPlainText(QString::fromUtf8(m_loadedIgnoreList));
}

void TPluginSettingsDialog::CommitConfig()
{
  g_useSharedVstFolder = m_useSharedVstFolder->isChecked();
  g_fastVstGraphics = m_fasterGraphics->isChecked();
  g_keepPluginsLoadedUntilExit = m_keepUntilExit->isChecked();
  // Splitting the folder names is the scan's business.
  g_ignoredFolders64 = m_ignoredVstFolder->text();
  g_extraVstFolder64[0] = m_extraVstFolder->GetPath();
  g_extraVstFolder64[1] = m_extraVstFolder2->GetPath();
  g_extraVstFolder64[2] = m_extraVstFolder3->GetPath();
  // With no button checked the mode is not assigned, so a stored value outside 0 to 2 survives a
  // commit.
  if (m_knobCircular->isChecked())
    g_vstKnobMode = 0;
  else if (m_knobCircularRel->isChecked())
    g_vstKnobMode = 1;
  else if (m_knobLinear->isChecked())
    g_vstKnobMode = 2;

  // Only an edited list is written, and always to the user's own file: the default one stays.
  QByteArray const text = m_ignoreList->toPlainText().toUtf8();
  if (text != m_loadedIgnoreList)
  {
    // Remembered so that a second commit without a further edit writes nothing.
    m_loadedIgnoreList = text;
    // A failed write keeps the old file whole; the settings are saved all the same.
    WritePluginIgnoreList(GetPluginIgnoreListFile(false), ParsePluginIgnoreList(text));
  }
  // Comes last, because it saves the variables assigned above.
  CommitPluginSettings();
}

void TPluginSettingsDialog::_VstPathInfo()
{
  QString text = Tr("On startup, the following folders and subfolders were searched for plug-ins:") +
                 QStringLiteral("<p>");
  // Lists what was searched at start-up, so a folder just typed into the form does not appear
  // here.
  for (QString const& folder : g_searchedPluginFolders)
    text += Quoted(folder) + QStringLiteral("<br>");
  InfoMessage(text, QString(), this);
}

void TPluginSettingsDialog::_ForceRescan()
{
  QString const cache =
      PluginCacheFileName(GetPluginFramework().GetSettingPath(IPluginFramework::kUserScope).qString());
  // A read-only cache goes too; what cannot be deleted is left as it is.
  TFile::Delete(TFileName(cache), ENoException, TFile::EDeleteReadOnlyToo);
  InfoMessage(Tr("Next time $APP_NAME$ opens, VST plug-ins will be searched again."), QString(), this);
}
