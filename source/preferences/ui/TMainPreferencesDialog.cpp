/*
 * Builds the preferences page from global settings and writes it back to them. The constructor
 * fills the controls that act at once before it connects them, so that showing the present state
 * triggers nothing; the other controls wait for SaveData. The logging check boxes and their
 * variables are matched by position in two lists. The settings folders live in three parallel
 * string lists whose index is the table row.
 */
#include "source/preferences/ui/TMainPreferencesDialog.h"

#include "core/files/TFile.h"
#include "core/runtime/LogCategories.h"
#include "core/text/TStringEx.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/FrameworkPreferences.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/RevealInExplorer.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/ToolTips.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/preferences/GeneralPref.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceApplication.h"

#include "platform/ambrel/TRibbonControl.h"

#include <QItemSelection>
#include <QMessageBox>

namespace
{

// One entry of the language list. The name is kept untranslated and goes through tr when the list
// is filled; the number is the item's data and the value handed to SaveDesiredLanguage.
struct TLanguage
{
  char const* name;
  int language;
  char const* icon;
};

TLanguage const kLanguages[] = {
    {QT_TRANSLATE_NOOP("TMainPreferencesDialog", "English"), 31, "Flag England"},
    {QT_TRANSLATE_NOOP("TMainPreferencesDialog", "French"), 37, "Flag France"},
    {QT_TRANSLATE_NOOP("TMainPreferencesDialog", "German"), 42, "Flag Germany"},
    {QT_TRANSLATE_NOOP("TMainPreferencesDialog", "Italian"), 58, "Flag Italy"},
    {QT_TRANSLATE_NOOP("TMainPreferencesDialog", "Spanish"), 111, "Flag Spain"},
    {QT_TRANSLATE_NOOP("TMainPreferencesDialog", "Japanese"), 59, "Flag Japan"},
};

// The logging switches after "Allow Logging", in the order the commit takes them.
std::atomic<bool>* const kSwitchVariables[] = {
    &g_diagWhenStarting, &g_diagWhenQuitting, &g_diagAudioStreaming, &g_diagPluginScanning,
    &g_diagExtreme,      &g_diagVst,          &g_diagAssistant,      &g_diagMidi,
    &g_diagFTP,          &g_diagShortcuts};

// Null as long as there is no main workspace, so callers test the result.
TRibbon* MainRibbon()
{
  TMainWorkspace* workspace = GetMainWorkspace();
  return workspace ? workspace->GetRibbon() : nullptr;
}

// Null also when g_app is of another application type; dynamic_cast passes a null g_app through.
TGuiApplication* GuiApp()
{
  return dynamic_cast<TGuiApplication*>(g_app);
}

} // namespace

TDialogAdapter* CreateGeneralPreferencesEditor(QWidget* parent)
{
  return new TDialogAdapter(parent, new TMainPreferencesDialog(parent, EEmbeddedDialog));
}

TMainPreferencesDialog::TMainPreferencesDialog(QWidget* parent, BEmbeddedDialog embedded)
    : TDialog(parent, embedded, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_midiNoteDisplay(Midi::s_midiNoteDisplay)
{
  setupUi(this);
  QMetaObject::connectSlotsByName(this);
  SetLabelsWhatsThis(this, false);
  if (TGuiApplication* app = GuiApp())
    setWindowIcon(app->GetApplicationIcon());

  // The diagnostics are for those who ask for them.
  if (!g_diagTabAlways && !IsAltPressedOnlyAsync())
    m_tabs->removeTab(m_tabs->indexOf(m_tabDiagnostics));
  // removeTab takes the page out of the tab widget but does not delete it, so its controls can
  // still be filled below and read in SaveData.
  m_showDiagTabAlways->setChecked(g_diagTabAlways);

  if (embedded)
  {
    // An embedded page shows no OK button, so the commit has to come from its host through
    // SaveData.
    m_buttonBox->hide();
    setSizeGripEnabled(false);
  }
  else
  {
    if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
      ok->setFocus();
    SetCommonButtonIcons(m_buttonBox);
  }

  m_theme->addItem(tr("Light"), 0);
  m_theme->addItem(tr("Dark"), 1);
  m_theme->addItem(tr("Black"), 2);
  // The item data are the ETheme values. Selecting with blocked signals keeps the page from
  // changing the theme just by opening.
  ComboBox::SelectFromInt(m_theme, ThemeExt(), BDoBlockSignals);
  connect(m_theme, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int)
          {
            if (TGuiApplication* app = GuiApp())
              app->ChangeTheme(ETheme(ComboBox::GetSelectedInt(m_theme, ThemeExt())));
          });

  m_useStandarOpenDialog->setChecked(g_useStandardOpenDialogForShortcut);
  // clicked comes only from the user, not from setChecked.
  connect(m_useStandarOpenDialog, &QCheckBox::clicked, this,
          [](bool on) { g_useStandardOpenDialogForShortcut = on; });
  m_useSaveDialogForShortcuts->setChecked(g_useSaveDialogForShortcut);
  connect(m_useSaveDialogForShortcuts, &QCheckBox::clicked, this,
          [](bool on) { g_useSaveDialogForShortcut = on; });
  TRibbon* ribbon = MainRibbon();
  m_hideUnusedRibbonTabs->setChecked(ribbon && ribbon->AutoHideTabs());
  connect(m_hideUnusedRibbonTabs, &QCheckBox::clicked, this,
          [](bool on)
          {
            // The ribbon is looked up again at the click, as it may have gone since the page was
            // built.
            if (TRibbon* r = MainRibbon())
              r->SetAutoHideTabs(on);
          });

  for (TLanguage const& language : kLanguages)
    m_language->addItem(Icon(QLatin1String(language.icon)), tr(language.name), language.language);
  ComboBox::SelectFromInt(m_language, TApplication::GetDesiredLanguage(), BDoBlockSignals);
  // Connected after the selection, so the notice about the next session comes only for a real
  // choice.
  if (TGuiApplication* app = GuiApp())
    connect(m_language, QOverload<int>::of(&QComboBox::currentIndexChanged), app,
            &TGuiApplication::_WarnSettingAppliedAtNextSession);

  m_numLruFiles->SetInitValueInt(g_maxHistoryMenu);
  m_showTips->setChecked(g_showTips);

  m_diagLogRules->setText(QString::fromUtf8(g_diagLoggingRules));
  m_diagLogRules->SetHintSubMenus({{QStringLiteral("Logging Categories"), GetAllLoggingCategoryNames()}});
  m_diagCode1->setText(g_diagCode1);
  m_diagCode2->setText(g_diagCode2);
  QList<QCheckBox*> const switches = LoggingSwitches();
  // The same index means the same switch in both lists: 3 is plug-in scanning in each.
  for (int i = 0; i < switches.size(); ++i)
    switches[i]->setChecked(*kSwitchVariables[i]);
  ForceStandardToolBoxBackground(m_toolBox);
  auto const enableLogging = [this, switches](bool on)
  {
    m_diagLogRules->setEnabled(on);
    for (QCheckBox* box : switches)
      box->setEnabled(on);
  };
  connect(m_allowLogging, &QCheckBox::toggled, this, enableLogging);
  m_allowLogging->setChecked(g_diagUserLoggingEnabled);
  // setChecked emits toggled only when the state changes; for a box that is already unchecked the
  // controls would stay enabled without this call.
  enableLogging(g_diagUserLoggingEnabled);
  connect(m_helpLogging, &QPushButton::clicked, this, &TMainPreferencesDialog::OnHelpLogging);

  m_startupSplashScreen->setChecked(TGuiApplication::ShowStartupScreen());

  if (g_app)
    g_app->FillSettingsLocations(m_functions, m_paths, m_comments);
  // The three lists run parallel: row r of the table shows entry r of each. value() gives an empty
  // text where a list is shorter.
  m_pathList->setRowCount(m_paths.size());
  for (int row = 0; row < m_paths.size(); ++row)
  {
    auto* header = new QTableWidgetItem(Icon(QStringLiteral("folder 16")), QString());
    m_pathList->setVerticalHeaderItem(row, header);
    for (auto [column, text] : {std::pair(0, m_functions.value(row)), std::pair(1, m_paths.value(row))})
    {
      auto* cell = new QTableWidgetItem(text);
      cell->setWhatsThis(m_comments.value(row));
      m_pathList->setItem(row, column, cell);
    }
  }
  connect(m_pathList, &QTableWidget::cellDoubleClicked, this, &TMainPreferencesDialog::_CellDoubleCicked);
  connect(m_pathList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TMainPreferencesDialog::_PathSelected);
  // The clicked section number is the table row and so the index into m_paths.
  connect(m_pathList->verticalHeader(), &QHeaderView::sectionClicked, this,
          &TMainPreferencesDialog::_OpenPath);
  m_pathComment->clear();

  QueuedAdjustHeight(true, 0);
}

TMainPreferencesDialog::~TMainPreferencesDialog() = default;

// Has to keep the order and the length of kSwitchVariables.
QList<QCheckBox*> TMainPreferencesDialog::LoggingSwitches() const
{
  return {m_diagWhenStarting, m_diagWhenQuitting, m_diagAudioStreaming, m_diagPluginScanning,
          m_diagExtreme,      m_diagVst,          m_diagAssistant,      m_diagMidi,
          m_diagFTP,          m_diagShortcuts};
}

void TMainPreferencesDialog::SaveData()
{
  // With no language selected the present one is the fallback and is stored again.
  TApplication::SaveDesiredLanguage(ComboBox::GetSelectedInt(m_language, TApplication::GetDesiredLanguage()));
  g_maxHistoryMenu = m_numLruFiles->GetSafeValueInt();
  g_showTips = m_showTips->isChecked();
  TGuiApplication::SetShowStartupScreen(m_startupSplashScreen->isChecked());

  bool codesChanged = false;
  bool loggingChanged = false;
  // Only values that differ set a flag; without a flag the diagnostic switches are not saved at
  // all.
  for (auto [edit, code] : {std::pair(m_diagCode1, &g_diagCode1), std::pair(m_diagCode2, &g_diagCode2)})
    if (edit->text() != *code)
    {
      *code = edit->text();
      codesChanged = true;
    }
  if (m_diagLogRules->text() != QString::fromUtf8(g_diagLoggingRules))
  {
    g_diagLoggingRules = m_diagLogRules->text().toUtf8();
    loggingChanged = true;
  }
  // This comes before the loop, which reads the new value.
  if (m_allowLogging->isChecked() != g_diagUserLoggingEnabled)
  {
    g_diagUserLoggingEnabled = m_allowLogging->isChecked();
    loggingChanged = true;
  }
  QList<QCheckBox*> const switches = LoggingSwitches();
  for (int i = 0; i < switches.size(); ++i)
  {
    std::atomic<bool>& variable = *kSwitchVariables[i];
    if (switches[i]->isChecked() != variable)
    {
      variable = switches[i]->isChecked();
      loggingChanged = true;
    }
    // With logging off each switch ends false whatever its box shows.
    if (!g_diagUserLoggingEnabled)
      variable = false;
  }
  // A changed code is only saved; the logging rules are renewed just for a change to logging.
  if ((codesChanged || loggingChanged) && g_app)
    g_app->SaveDiagnosticSwitches();
  if (loggingChanged && g_app)
    g_app->UpdateLoggingRules();
  // Takes effect the next time the page is built, where the constructor tests it.
  g_diagTabAlways = m_showDiagTabAlways->isChecked();

  ApplyMidiNoteDisplay();
  if (TDocManager* manager = GetApplicationDocManager())
    manager->UpdateAllViewTitles();
}

// m_midiNoteDisplay is the page's own copy of the global format. Nothing is announced when both
// agree; otherwise the global is set before NewMidiNoteFormat announces it.
void TMainPreferencesDialog::ApplyMidiNoteDisplay()
{
  if (m_midiNoteDisplay == Midi::s_midiNoteDisplay)
    return;
  Midi::s_midiNoteDisplay = m_midiNoteDisplay;
  if (TWorkspaceApplication* const application = GetWorkspaceApplication())
    application->NewMidiNoteFormat();
}

void TMainPreferencesDialog::_ResetMessageBoxOptions()
{
  ResetMessageBoxOptions();
  AutoCloseMessage_Success(tr("Default answers restored."), 1500);
}

void TMainPreferencesDialog::_BrowseActiveSettingFolder()
{
  TFileName const folder = TAppSettings::GetRootPath(ESettingScopeActive);
  TFile::EnsurePath(folder, ENoException);
  RevealInExplorer(folder.qString());
}

void TMainPreferencesDialog::_CellDoubleCicked(int row, int)
{
  _OpenPath(row);
}

void TMainPreferencesDialog::_OpenPath(int row)
{
  // The row comes from a click signal; one outside the list is ignored.
  if (row >= 0 && row < m_paths.size())
    RevealInExplorer(m_paths[row]);
}

void TMainPreferencesDialog::_PathSelected(QItemSelection const& selected, QItemSelection const&)
{
  // selected holds just the cells added by this change, so a pure deselection gives row -1 and
  // clears the comment.
  QModelIndexList const cells = selected.indexes();
  int const row = cells.isEmpty() ? -1 : cells.front().row();
  m_pathComment->setText(row >= 0 ? m_comments.value(row) : QString());
}

void TMainPreferencesDialog::_AppliedAtNextLaunch()
{
  InfoMessage(tr("This option will be activated next time you launch $APP_NAME$."), QString(), nullptr);
}

void TMainPreferencesDialog::_AppliedFullyAtNextLaunch()
{
  InfoMessage(
      tr("This option will now be partially activated. It will be fully activated next time you launch "
         "$APP_NAME$."),
      QString(), nullptr);
}

void TMainPreferencesDialog::_UseEnhancedPluginTitleBar()
{
  InfoMessage(tr("This change only takes effect for newly open plug-ins."), QString(), nullptr);
}

void TMainPreferencesDialog::OnHelpLogging()
{
  QMessageBox box(
      QMessageBox::Information, QStringLiteral("Help"),
      QStringLiteral("To run Varnelo and grab the logging information, proceed exactly as follows:\n\n1) "
                     "Open a terminal window\n\n2) Type exactly:\n\nvarnelo 2>&1 | tee "
                     "varnelo-log.txt\n\nand press the Return Key\n\nThe text shown in the terminal "
                     "window is also kept in the file varnelo-log.txt."),
      QMessageBox::Ok);
  // The box is prepared in any case but runs only where message boxes are shown.
  if (ShowsMessageBoxes())
    box.exec();
}
