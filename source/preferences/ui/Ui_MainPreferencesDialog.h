// Ui::MainPreferencesDialog: the global preferences' widget set, as a form generator would write it:
// the four tabs with every control's object name, texts and what's-this. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace Ui
{

// Builds the whole widget tree of the global preferences dialog and keeps a pointer to each
// control that other code may need. The pointers are null until setupUi has run; it creates the
// four pages, hands them to the tab widget and then calls retranslateUi, which writes the texts
// through those same pointers. Qt's parent-child tree owns the widgets, so the pointers are valid
// only as long as the dialog, and this class deletes nothing. No setting is loaded or stored here:
// controls start with their defaults, and filling the combos and the folder table is left to the
// user of the class.
class MainPreferencesDialog
{
public:
  QTabWidget* m_tabs = nullptr;
  QWidget* m_tabGeneral = nullptr;
  QWidget* m_tabDisplay = nullptr;
  QWidget* m_tabOptions = nullptr;
  QWidget* m_tabDiagnostics = nullptr;
  QLabel* m_languageLabel = nullptr;
  QComboBox* m_language = nullptr;
  QGroupBox* m_themeBox = nullptr;
  QComboBox* m_theme = nullptr;
  QGroupBox* m_miscBox = nullptr;
  QCheckBox* m_useStandarOpenDialog = nullptr;
  QCheckBox* m_useSaveDialogForShortcuts = nullptr;
  QCheckBox* m_hideUnusedRibbonTabs = nullptr;
  QCheckBox* m_startupSplashScreen = nullptr;
  QCheckBox* m_showTips = nullptr;
  QGroupBox* m_historyBox = nullptr;
  // Caption of m_numLruFiles, and its buddy; the text comes from retranslateUi.
  QLabel* label_2 = nullptr;
  TDecimalNumberEditControl* m_numLruFiles = nullptr;
  // The "Reset Default Answers" button of the Options tab, wired by name to a slot of the dialog
  // at the end of setupUi.
  QPushButton* pushButton = nullptr;
  QCheckBox* m_showDiagTabAlways = nullptr;
  QToolBox* m_toolBox = nullptr;
  // This and m_pageFolders are pages of m_toolBox inside the Diagnostics tab, not tabs of their
  // own.
  QWidget* m_pageReports = nullptr;
  QWidget* m_pageFolders = nullptr;
  QCheckBox* m_allowLogging = nullptr;
  QCheckBox* m_diagExtreme = nullptr;
  QCheckBox* m_diagWhenStarting = nullptr;
  QCheckBox* m_diagWhenQuitting = nullptr;
  QCheckBox* m_diagShortcuts = nullptr;
  QCheckBox* m_diagAudioStreaming = nullptr;
  QCheckBox* m_diagPluginScanning = nullptr;
  QCheckBox* m_diagVst = nullptr;
  QCheckBox* m_diagMidi = nullptr;
  QCheckBox* m_diagAssistant = nullptr;
  QCheckBox* m_diagFTP = nullptr;
  TLineEdit* m_diagLogRules = nullptr;
  QLineEdit* m_diagCode1 = nullptr;
  QLineEdit* m_diagCode2 = nullptr;
  QPushButton* m_helpLogging = nullptr;
  QTableWidget* m_pathList = nullptr;
  QLabel* m_pathComment = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Call it once for each dialog: a second call would overwrite the pointers with new widgets, and
  // a QWidget accepts only one top-level layout. The dialog must also have the slot connected in
  // the last line.
  void setupUi(QDialog* dialog)
  {
    // A name the caller has already set is kept, so style sheets or look-ups that rely on it go on
    // working.
    if (dialog->objectName().isEmpty())
      dialog->setObjectName(QStringLiteral("MainPreferencesDialog"));
    dialog->resize(761, 534);
    dialog->setSizeGripEnabled(true);
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    auto* outer = new QVBoxLayout(dialog);
    m_tabs = new QTabWidget(dialog);
    m_tabs->setObjectName(QStringLiteral("m_tabs"));
    outer->addWidget(m_tabs);

    // The page has no parent yet. It gets one when addTab takes it near the end of this method, so
    // each page made this way must reach an addTab call.
    m_tabGeneral = Page("m_tabGeneral");
    auto* general = new QGridLayout(m_tabGeneral);
    m_languageLabel = new QLabel(m_tabGeneral);
    m_languageLabel->setObjectName(QStringLiteral("m_languageLabel"));
    m_language = new QComboBox(m_tabGeneral);
    m_language->setObjectName(QStringLiteral("m_language"));
    m_languageLabel->setBuddy(m_language);
    general->addWidget(m_languageLabel, 0, 0);
    general->addWidget(m_language, 0, 1);
    // Column 2 and row 1 hold nothing and take all the spare space, which keeps the label and the
    // combo at the top left at their natural size.
    general->setColumnStretch(2, 1);
    general->setRowStretch(1, 1);

    m_tabDisplay = Page("m_tabDisplay");
    auto* display = new QGridLayout(m_tabDisplay);
    m_themeBox = Group(m_tabDisplay, "m_themeBox");
    m_theme = new QComboBox(m_themeBox);
    m_theme->setObjectName(QStringLiteral("m_theme"));
    (new QVBoxLayout(m_themeBox))->addWidget(m_theme);
    m_miscBox = Group(m_tabDisplay, "m_miscBox");
    auto* misc = new QVBoxLayout(m_miscBox);
    // Each pair joins the address of a member with its object name, so that the loop can create
    // the box and store it in the field. The order of the pairs is the order on screen. To add a
    // box, add a pair here and its text in retranslateUi.
    for (auto [box, name] :
         {std::pair(&m_useStandarOpenDialog, "m_useStandarOpenDialog"),
          std::pair(&m_useSaveDialogForShortcuts, "m_useSaveDialogForShortcuts"),
          std::pair(&m_hideUnusedRibbonTabs, "m_hideUnusedRibbonTabs"),
          std::pair(&m_startupSplashScreen, "m_startupSplashScreen"), std::pair(&m_showTips, "m_showTips")})
    {
      *box = new QCheckBox(m_miscBox);
      (*box)->setObjectName(QLatin1String(name));
      misc->addWidget(*box);
    }
    m_historyBox = Group(m_tabDisplay, "m_historyBox");
    auto* history = new QVBoxLayout(m_historyBox);
    label_2 = new QLabel(m_historyBox);
    label_2->setObjectName(QStringLiteral("label_2"));
    m_numLruFiles = new TDecimalNumberEditControl(m_historyBox);
    m_numLruFiles->setObjectName(QStringLiteral("m_numLruFiles"));
    // The limits are set by property name, so the compiler does not check them: a mistyped name
    // would just create an unused dynamic property. The entry is meant to hold 4 to 40 files.
    m_numLruFiles->setProperty("min", 4);
    m_numLruFiles->setProperty("max", 40);
    label_2->setBuddy(m_numLruFiles);
    history->addWidget(label_2);
    history->addWidget(m_numLruFiles);
    history->addStretch(1);
    // The theme box sits alone in row 0, with the other two side by side beneath it. Empty row 2
    // absorbs the remaining height.
    display->addWidget(m_themeBox, 0, 0);
    display->addWidget(m_miscBox, 1, 0);
    display->addWidget(m_historyBox, 1, 1);
    display->setRowStretch(2, 1);

    m_tabOptions = Page("m_tabOptions");
    auto* options = new QVBoxLayout(m_tabOptions);
    pushButton = new QPushButton(m_tabOptions);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setIcon(LazyFileIcon(QStringLiteral(":/icons/reset 16.png")));
    auto* resetRow = new QHBoxLayout();
    resetRow->addWidget(pushButton);
    resetRow->addStretch(1);
    options->addLayout(resetRow);
    options->addStretch(1);

    m_tabDiagnostics = Page("m_tabDiagnostics");
    auto* diagnostics = new QVBoxLayout(m_tabDiagnostics);
    m_showDiagTabAlways = new QCheckBox(m_tabDiagnostics);
    m_showDiagTabAlways->setObjectName(QStringLiteral("m_showDiagTabAlways"));
    diagnostics->addWidget(m_showDiagTabAlways);
    m_toolBox = new QToolBox(m_tabDiagnostics);
    m_toolBox->setObjectName(QStringLiteral("m_toolBox"));
    diagnostics->addWidget(m_toolBox, 1);
    // Created without a parent, like the tab pages; m_toolBox->addItem takes it over once its
    // content is complete.
    m_pageReports = new QWidget();
    m_pageReports->setObjectName(QStringLiteral("m_pageReports"));
    auto* reports = new QGridLayout(m_pageReports);
    // Holds addresses of the fields, not their values, since the check boxes do not exist yet. The
    // first index is the column on screen and the second the row; nulls pad the shorter columns.
    QCheckBox** const columns[3][5] = {
        {&m_allowLogging, &m_diagExtreme, &m_diagWhenStarting, &m_diagWhenQuitting, &m_diagShortcuts},
        {&m_diagAudioStreaming, &m_diagPluginScanning, &m_diagVst, nullptr, nullptr},
        {&m_diagMidi, &m_diagAssistant, &m_diagFTP, nullptr, nullptr}};
    // Must keep the same shape as the table above, because both are read with the same indices. A
    // name out of place would give a check box the object name of another.
    char const* const names[3][5] = {
        {"m_allowLogging", "m_diagExtreme", "m_diagWhenStarting", "m_diagWhenQuitting", "m_diagShortcuts"},
        {"m_diagAudioStreaming", "m_diagPluginScanning", "m_diagVst", nullptr, nullptr},
        {"m_diagMidi", "m_diagAssistant", "m_diagFTP", nullptr, nullptr}};
    // The first null ends a column. With c = 1, rows 0 to 2 create three boxes, m_diagVst being
    // the last at row 2, column 1; r = 3 finds null and the loop goes on to c = 2.
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 5 && columns[c][r]; ++r)
      {
        *columns[c][r] = new QCheckBox(m_pageReports);
        (*columns[c][r])->setObjectName(QLatin1String(names[c][r]));
        // QGridLayout takes the row first, hence r before c, the reverse of the table indices.
        reports->addWidget(*columns[c][r], r, c);
      }
    auto* extra = new QGridLayout();
    m_diagLogRules = new TLineEdit(m_pageReports);
    m_diagLogRules->setObjectName(QStringLiteral("m_diagLogRules"));
    m_diagLogRules->setProperty("HintButton", true);
    m_diagLogRules->setProperty("EraseButton", true);
    m_diagCode1 = new QLineEdit(m_pageReports);
    m_diagCode1->setObjectName(QStringLiteral("m_diagCode1"));
    m_diagCode2 = new QLineEdit(m_pageReports);
    m_diagCode2->setObjectName(QStringLiteral("m_diagCode2"));
    extra->addWidget(new QLabel(QStringLiteral("Extra Log Codes"), m_pageReports), 0, 0);
    extra->addWidget(m_diagLogRules, 0, 1);
    extra->addWidget(new QLabel(QStringLiteral("Special code #1"), m_pageReports), 1, 0);
    extra->addWidget(m_diagCode1, 1, 1);
    extra->addWidget(new QLabel(QStringLiteral("Special code #2"), m_pageReports), 2, 0);
    extra->addWidget(m_diagCode2, 2, 1);
    // The check boxes fill rows 0 to 4 at most, so the codes go into row 5 across all three
    // columns, the help button into row 6, and empty row 7 takes the spare height. A sixth check
    // box in a column would need these rows moved down.
    reports->addLayout(extra, 5, 0, 1, 3);
    m_helpLogging = new QPushButton(QStringLiteral("How to collect logging information..."), m_pageReports);
    m_helpLogging->setObjectName(QStringLiteral("m_helpLogging"));
    reports->addWidget(m_helpLogging, 6, 0);
    reports->setRowStretch(7, 1);
    m_toolBox->addItem(m_pageReports, QStringLiteral("Reports"));

    m_pageFolders = new QWidget();
    m_pageFolders->setObjectName(QStringLiteral("m_pageFolders"));
    auto* folders = new QVBoxLayout(m_pageFolders);
    folders->addWidget(new QLabel(QStringLiteral("Double-click to open"), m_pageFolders));
    // Starts with two columns and no rows; setupUi adds none.
    m_pathList = new QTableWidget(0, 2, m_pageFolders);
    m_pathList->setObjectName(QStringLiteral("m_pathList"));
    m_pathList->setHorizontalHeaderLabels({QStringLiteral("Function"), QStringLiteral("Paths")});
    // Turns off in-place editing, so that a double-click, which the label above offers for opening
    // a folder, does not start a cell editor.
    m_pathList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pathList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pathList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pathList->setDragEnabled(true);
    // Rows can be dragged out of the table, but nothing can be dropped on it, so the list cannot
    // be rearranged by accident.
    m_pathList->setDragDropMode(QAbstractItemView::DragOnly);
    m_pathList->setDropIndicatorShown(false);
    m_pathList->setCornerButtonEnabled(false);
    // The first column is as wide as its longest text, and the paths get whatever width is left.
    m_pathList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_pathList->horizontalHeader()->setStretchLastSection(true);
    folders->addWidget(m_pathList, 1);
    m_pathComment = new QLabel(QStringLiteral("---------"), m_pageFolders);
    m_pathComment->setObjectName(QStringLiteral("m_pathComment"));
    folders->addWidget(m_pathComment);
    m_toolBox->addItem(m_pageFolders, QStringLiteral("Folders"));
    m_toolBox->setCurrentIndex(0);

    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    outer->addWidget(m_buttonBox);
    // OK and Cancel arrive as accepted and rejected. QDialog::accept and reject are virtual, so
    // overrides in the dialog's class run. Help emits helpRequested instead, which is not
    // connected here.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // The order of these calls fixes the tab indices 0 to 3 that retranslateUi uses for the
    // titles, so change both together. The titles stay empty until then.
    m_tabs->addTab(m_tabGeneral, QString());
    m_tabs->addTab(m_tabDisplay, QString());
    m_tabs->addTab(m_tabOptions, QString());
    m_tabs->addTab(m_tabDiagnostics, QString());
    m_tabs->setCurrentIndex(0);
    // Has to come after all widgets and tabs exist, because it dereferences the fields without
    // checking for null.
    retranslateUi(dialog);
    // The slot is named as a string because QDialog itself does not have it. Qt looks it up in the
    // dialog's actual class at run time; if it is not found, Qt prints a warning and the button
    // does nothing, without a compile error.
    QObject::connect(pushButton, SIGNAL(clicked()), dialog, SLOT(_ResetMessageBoxOptions()));
  }

  // Sets only texts and creates no widgets, so it can be called again after a translator has
  // changed. It needs a completed setupUi.
  void retranslateUi(QDialog* dialog)
  {
    // The English text is the look-up key within this context and also the fallback when no
    // translation is found. Rewording a string here therefore drops its existing translations
    // until they are updated.
    auto const tr = [](char const* text)
    { return QCoreApplication::translate("MainPreferencesDialog", text); };
    dialog->setWindowTitle(tr("Global preferences"));
    m_tabs->setTabText(0, tr("General"));
    m_tabs->setTabText(1, tr("Display"));
    m_tabs->setTabText(2, tr("Options"));
    m_tabs->setTabText(3, tr("Diagnostics"));
    m_languageLabel->setText(tr("Language"));
    m_language->setWhatsThis(
        tr("Select which language to use in the program. For the change to take effect you "
           "must restart the program."));
    m_themeBox->setTitle(tr("Theme"));
    m_miscBox->setTitle(tr("Miscellaneous Options"));
    m_historyBox->setTitle(tr("History"));
    m_useStandarOpenDialog->setText(tr("Use the System File Selector to Open Files"));
    m_useStandarOpenDialog->setWhatsThis(tr(
        "If this option is activated, when calling the function \"Open\" with a shortcut, then the standard "
        "file selector is used to select files, rather than switching to the File tab."));
    m_useSaveDialogForShortcuts->setText(tr("Open Quick File Selector When Saving Files"));
    m_useSaveDialogForShortcuts->setWhatsThis(tr("If this option is activated, when calling the function "
                                                 "\"Save As\" with a shortcut, then a dialog is "
                                                 "displayed rather than switching to the File tab."));
    m_hideUnusedRibbonTabs->setText(tr("Hide Unused Ribbon Tabs"));
    // The $APP_NAME$ marker is part of the look-up key and reaches the widget unreplaced, so
    // translations have to carry it too.
    m_startupSplashScreen->setText(tr("Show $APP_NAME$ Logo on Startup"));
    m_startupSplashScreen->setWhatsThis(tr("When this option is activated, an image symbolising $APP_NAME$ "
                                           "is displayed during initialization."));
    m_showTips->setText(tr("Show Tooltips"));
    m_showTips->setWhatsThis(
        tr("When activated, Tool-tips will be displayed if you hover the pointer over markers "
           "and Command Bar buttons.\nSee also <a href=\"help_system.html\">Help System</a>"));
    label_2->setText(tr("Maximum Number of Items in <b>Recent File</b> Menus"));
    m_numLruFiles->setWhatsThis(
        tr("This sets a limit to the number of files listed in menus (file histories)."));
    pushButton->setText(tr("Reset Default Answers"));
    pushButton->setWhatsThis(tr("This button resets all message box options to their default settings (e.g. "
                                "\"Don't show again\" options will be cleared)."));
    // This text and the diagnostics texts below bypass tr and stay English in every language; only
    // the tab's title is translated.
    m_showDiagTabAlways->setText(QStringLiteral("Always Show this Tab (No Need Using Alternate key)"));
    struct TText
    {
      QCheckBox* box;
      char const* text;
      char const* whatsThis;
    };
    // The table copies the field values, so the check boxes must already exist; it is rebuilt on
    // each call. Rows find their box by pointer, so their order is free, but a diagnostics check
    // box without a row would show no text.
    TText const diag[] = {
        {m_allowLogging, "Allow Logging",
         "These messages could be useful if $APP_NAME$ does not start correctly."},
        {m_diagExtreme, "Extreme (slow)",
         "This option allows more logging messages for certain categories, but can slow down the application "
         "(only "
         "for the parts of the application that are concerned).\n"},
        {m_diagWhenStarting, "When Starting",
         "These messages could be useful if $APP_NAME$ does not start correctly."},
        {m_diagWhenQuitting, "When Quitting",
         "These messages could be useful if $APP_NAME$ does not quit correctly."},
        {m_diagShortcuts, "Shortcuts", "These messages could be useful if a shortcut fails to work."},
        {m_diagAudioStreaming, "Audio Connections",
         "These messages could be useful if playback or recording are not working properly."},
        {m_diagPluginScanning, "Plug-in Scanning",
         "These messages could be useful if the detection of plug-ins, during startup, is not correct."},
        {m_diagVst, "Plug-in Operations",
         "These messages could be useful if some plug-ins are not working correctly with $APP_NAME$."},
        {m_diagMidi, "MIDI", "These messages could be useful in case of MIDI communication problems."},
        {m_diagAssistant, "Online Help",
         "These messages could be useful if the online help fails at some point."},
        {m_diagFTP, "FTP", "These messages could be useful in case of FTP access problem."},
    };
    for (TText const& t : diag)
    {
      // QLatin1String reads each byte as one character, so these texts have to stay within
      // Latin-1; UTF-8 sequences would come out garbled.
      t.box->setText(QLatin1String(t.text));
      t.box->setWhatsThis(QLatin1String(t.whatsThis));
    }
  }

private:
  // Returns a page without a parent; the caller must pass it to a container that takes ownership,
  // as addTab does.
  QWidget* Page(char const* name)
  {
    auto* page = new QWidget();
    page->setObjectName(QLatin1String(name));
    return page;
  }
  // The box belongs to parent from the start, and its title remains empty until retranslateUi sets
  // it. The caller still has to give it a layout and place it in the page's grid.
  static QGroupBox* Group(QWidget* parent, char const* name)
  {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
  }
};

} // namespace Ui
