// Ui::PluginSettings: the plug-in settings' widget set, as a form generator would write it: the
// General tab with every control's object name, text, What's This and the tab order. Main thread.
#pragma once

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TFilePathControl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ui
{

// Holds plain pointers to the form's widgets and layouts, so that a dialog class can inherit it
// and use the controls as its own members. It has no destructor: every widget ends up below the
// dialog in Qt's parent tree and is deleted with it.
class PluginSettings
{
public:
  // This and the pointers below stay null until setupUi has run, so no control may be used before
  // that.
  QGridLayout* gridLayout_2 = nullptr;
  QTabWidget* m_tabs = nullptr;
  QWidget* m_generalTab = nullptr;
  QGridLayout* gridLayout = nullptr;
  QCheckBox* m_useSharedVstFolder = nullptr;
  QToolButton* toolButton = nullptr;
  QLabel* m_labelextraVstFolder = nullptr;
  // The three folder fields stand for entries 0 to 2 of the stored folder array, in this order.
  TFilePathControl* m_extraVstFolder = nullptr;
  TFilePathControl* m_extraVstFolder2 = nullptr;
  TFilePathControl* m_extraVstFolder3 = nullptr;
  QLabel* m_labelignoredVstFolder = nullptr;
  QLineEdit* m_ignoredVstFolder = nullptr;
  // The caption of the ignore list, tied to it as its buddy.
  QLabel* m_2000 = nullptr;
  QPlainTextEdit* m_ignoreList = nullptr;
  QPushButton* m_detectAgain = nullptr;
  QCheckBox* m_keepUntilExit = nullptr;
  QCheckBox* m_fasterGraphics = nullptr;
  QGroupBox* m_knobMode = nullptr;
  // The order of the three buttons gives the stored knob mode: 0, 1 and 2.
  QRadioButton* m_knobCircular = nullptr;
  QRadioButton* m_knobCircularRel = nullptr;
  QRadioButton* m_knobLinear = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Builds the form from the outside in: the dialog's layout, the tab page with its rows, then the
  // tab order, the texts and the button connections. To be called once per dialog, since each call
  // creates a new set of widgets and overwrites the pointers to the previous one.
  void setupUi(QDialog* dialog)
  {
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
      dialog->setObjectName(QStringLiteral("PluginSettings"));
    dialog->resize(797, 608);
    // TPluginSettingsDialog switches the grip off again when it is embedded.
    dialog->setSizeGripEnabled(true);
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    // Constructed with the dialog as parent, the layout installs itself there and gives the
    // widgets added to it their place.
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    m_tabs = new QTabWidget(dialog);
    m_tabs->setObjectName(QStringLiteral("m_tabs"));
    gridLayout_2->addWidget(m_tabs, 1, 0);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout_2->addWidget(m_buttonBox, 2, 0);

    // Created without a parent; addTab below hands the page to the tab widget, which then owns it.
    m_generalTab = new QWidget();
    m_generalTab->setObjectName(QStringLiteral("m_generalTab"));
    gridLayout = new QGridLayout(m_generalTab);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    // The page is a grid of two columns and the rows 0 to 7. Only row 0 uses both columns
    // separately, for the check box and its info button; the wide rows below span the two.
    m_useSharedVstFolder = new QCheckBox(m_generalTab);
    m_useSharedVstFolder->setObjectName(QStringLiteral("m_useSharedVstFolder"));
    gridLayout->addWidget(m_useSharedVstFolder, 0, 0);
    toolButton = new QToolButton(m_generalTab);
    toolButton->setObjectName(QStringLiteral("toolButton"));
    toolButton->setIcon(LazyFileIcon(QStringLiteral(":/icons/info 16.png")));
    toolButton->setAutoRaise(true);
    gridLayout->addWidget(toolButton, 0, 1);

    // A layout without a parent, adopted by the grid in addLayout.
    auto* folders = new QVBoxLayout();
    m_labelextraVstFolder = new QLabel(m_generalTab);
    m_labelextraVstFolder->setObjectName(QStringLiteral("m_labelextraVstFolder"));
    m_labelextraVstFolder->setWordWrap(true);
    folders->addWidget(m_labelextraVstFolder);
    // The pairs hold the addresses of the members, so assigning through control sets the member
    // itself. Class template deduction turns the literals into plain character pointers, which
    // gives all pairs the same type although the names differ in length; the braced list needs
    // that.
    for (auto [control, name] : {std::pair(&m_extraVstFolder, "m_extraVstFolder"),
                                 std::pair(&m_extraVstFolder2, "m_extraVstFolder2"),
                                 std::pair(&m_extraVstFolder3, "m_extraVstFolder3")})
    {
      *control = new TFilePathControl(m_generalTab);
      (*control)->setObjectName(QLatin1String(name));
      (*control)->setProperty("m_fileOutputContext", false);
      // The vertical layout gives a hidden control no room, so the dialog can hide the second and
      // third without leaving gaps.
      folders->addWidget(*control);
    }
    // Has to follow the loop, as m_extraVstFolder is null before it.
    m_labelextraVstFolder->setBuddy(m_extraVstFolder);
    // The numbers are row, column, row span and column span: row 1, across both columns.
    gridLayout->addLayout(folders, 1, 0, 1, 2);

    auto* ignoredFolders = new QVBoxLayout();
    m_labelignoredVstFolder = new QLabel(m_generalTab);
    m_labelignoredVstFolder->setObjectName(QStringLiteral("m_labelignoredVstFolder"));
    // The long texts wrap: the form fits a narrow page.
    m_labelignoredVstFolder->setWordWrap(true);
    m_ignoredVstFolder = new QLineEdit(m_generalTab);
    m_ignoredVstFolder->setObjectName(QStringLiteral("m_ignoredVstFolder"));
    m_labelignoredVstFolder->setBuddy(m_ignoredVstFolder);
    ignoredFolders->addWidget(m_labelignoredVstFolder);
    ignoredFolders->addWidget(m_ignoredVstFolder);
    gridLayout->addLayout(ignoredFolders, 2, 0, 1, 2);

    auto* ignoreList = new QVBoxLayout();
    m_2000 = new QLabel(m_generalTab);
    m_2000->setObjectName(QStringLiteral("m_2000"));
    m_ignoreList = new QPlainTextEdit(m_generalTab);
    m_ignoreList->setObjectName(QStringLiteral("m_ignoreList"));
    // Tab moves on to the next control; module names hold no tabs.
    m_ignoreList->setTabChangesFocus(true);
    // The buddy ties the caption to the editor, so that a shortcut in the caption would move the
    // focus there.
    m_2000->setBuddy(m_ignoreList);
    ignoreList->addWidget(m_2000);
    ignoreList->addWidget(m_ignoreList);
    gridLayout->addLayout(ignoreList, 3, 0, 1, 2);

    m_detectAgain = new QPushButton(m_generalTab);
    m_detectAgain->setObjectName(QStringLiteral("m_detectAgain"));
    m_detectAgain->setIcon(LazyFileIcon(QStringLiteral(":/icons/refresh 16.png")));
    // Aligned left, the button keeps its natural width instead of filling the column.
    gridLayout->addWidget(m_detectAgain, 4, 0, Qt::AlignLeft);
    m_keepUntilExit = new QCheckBox(m_generalTab);
    m_keepUntilExit->setObjectName(QStringLiteral("m_keepUntilExit"));
    gridLayout->addWidget(m_keepUntilExit, 5, 0, 1, 2);
    m_fasterGraphics = new QCheckBox(m_generalTab);
    m_fasterGraphics->setObjectName(QStringLiteral("m_fasterGraphics"));
    gridLayout->addWidget(m_fasterGraphics, 6, 0, 1, 2);

    m_knobMode = new QGroupBox(m_generalTab);
    m_knobMode->setObjectName(QStringLiteral("m_knobMode"));
    auto* knobs = new QVBoxLayout(m_knobMode);
    // The radio buttons share m_knobMode as their parent, and Qt makes auto-exclusive buttons of
    // one parent exclude each other. A button created under another parent would not take part in
    // the choice.
    for (auto [button, name] :
         {std::pair(&m_knobCircular, "m_knobCircular"), std::pair(&m_knobCircularRel, "m_knobCircularRel"),
          std::pair(&m_knobLinear, "m_knobLinear")})
    {
      *button = new QRadioButton(m_knobMode);
      (*button)->setObjectName(QLatin1String(name));
      knobs->addWidget(*button);
    }
    gridLayout->addWidget(m_knobMode, 7, 0, 1, 2);
    // Spare width goes to column 0, so the info button stays small; spare height goes to row 3,
    // the ignore list, while the other rows keep their size.
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setRowStretch(3, 1);
    // The title is empty here and set by retranslateUi. The page must join the tab widget before
    // the tab order is set: Qt links only widgets of the same window, and until now the page was a
    // window of its own, apart from m_buttonBox.
    m_tabs->addTab(m_generalTab, QString());

    // Each call places its second widget right after its first, so the calls follow the order in
    // which Tab visits the controls. A new control needs its link put between its two neighbours.
    QWidget::setTabOrder(m_useSharedVstFolder, m_extraVstFolder);
    QWidget::setTabOrder(m_extraVstFolder, m_ignoredVstFolder);
    QWidget::setTabOrder(m_ignoredVstFolder, m_ignoreList);
    QWidget::setTabOrder(m_ignoreList, m_keepUntilExit);
    QWidget::setTabOrder(m_keepUntilExit, m_fasterGraphics);
    QWidget::setTabOrder(m_fasterGraphics, m_knobCircular);
    QWidget::setTabOrder(m_knobCircular, m_knobCircularRel);
    QWidget::setTabOrder(m_knobCircularRel, m_knobLinear);
    QWidget::setTabOrder(m_knobLinear, m_buttonBox);

    // Comes after the last widget is created, because it uses them without checking for null.
    retranslateUi(dialog);
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }

  // Sets texts only and leaves values, layout and connections alone, so it can run again after a
  // change of language. setupUi must have run before.
  void retranslateUi(QDialog* dialog)
  {
    // Looks a text up by its English wording within this context, so a changed wording needs a new
    // translation. $APP_NAME$ passes through here unreplaced.
    auto const tr = [](char const* text) { return QCoreApplication::translate("PluginSettings", text); };
    dialog->setWindowTitle(tr("Plug-in Settings"));
    // Finding the index through the page keeps the title right even if tabs are added before it.
    m_tabs->setTabText(m_tabs->indexOf(m_generalTab), tr("General"));
    m_useSharedVstFolder->setText(tr("Search Standard Shared VST Plug-in Folders"));
    m_useSharedVstFolder->setWhatsThis(
        tr("If this is checked, $APP_NAME$ search VST plug-ins in the official VST plug-in folder."));
    m_labelextraVstFolder->setText(tr("Additional VST Plug-in Folders ($APP_NAME$ Specific)"));
    // One help text serves all three fields, the hidden ones included.
    for (TFilePathControl* control : {m_extraVstFolder, m_extraVstFolder2, m_extraVstFolder3})
      control->setWhatsThis(tr("Specify an additional folder where VST plug-ins can be found."));
    m_labelignoredVstFolder->setText(
        tr("Ignore Plug-ins Located in the following Subfolders (Separate Folder Names with a Semicolon)"));
    // The semicolon rule stands in the label and the names-not-paths rule here; the dialog stores
    // the line as typed and checks neither.
    m_ignoredVstFolder->setWhatsThis(tr("You can specify here folder names (not paths), that $APP_NAME$ will "
                                        "skip when searching VST plug-ins."));
    m_2000->setText(tr("Do Not Load the Following Plug-ins:"));
    // Tells the user the format of the list, so it has to change together with the rules by which
    // the entries are parsed and matched.
    m_ignoreList->setWhatsThis(
        tr("You can specify here a list of plug-ins that $APP_NAME$ will <b>not</b> open.\n\nEnter the exact "
           "file names, without path and without file extension. One name per line.\n\nIf you put the "
           "character '*' in front of the name, any plug-in that contains the name following '*' will be "
           "ignored.\n\nThe comparisons are not case sensitive."));
    m_detectAgain->setText(tr("Force Plug-in Detection at Next Launch"));
    m_detectAgain->setWhatsThis(
        tr("$APP_NAME$ updates the list of used plug-ins when a change is detected. This option allows you "
           "to force such a rescan. Use this if an installed plug-in is not shown in the list."));
    m_keepUntilExit->setText(tr("Keep Plug-ins in Memory until $APP_NAME$ Quits"));
    m_keepUntilExit->setWhatsThis(
        tr("If this option is activated, the plug-ins are kept in memory even when no longer used. The "
           "advantage is a faster reopening of plug-ins, though this depends on the internal architecture "
           "of each plug-in.\n\nThe disadvantage is that if you use many plug-ins, too much memory could be "
           "used after a certain time, which is not good for the overall performance of the application."));
    m_fasterGraphics->setText(tr("Faster Graphics Refreshing (Consumes More Computer Power)"));
    m_fasterGraphics->setWhatsThis(tr("If this is checked, $APP_NAME$ will give a chance to VST plug-ins to "
                                      "refresh their graphics more frequently."));
    // The group's help covers all three modes; the buttons below get a caption but no help of
    // their own.
    m_knobMode->setTitle(tr("VST Plug-in Knobs"));
    m_knobMode->setWhatsThis(tr("$APP_NAME$ will tell VST plug-ins how you want knobs to be used (for VST "
                                "plug-ins that support this standard)."));
    m_knobCircular->setText(tr("Circular Mode"));
    m_knobCircularRel->setText(tr("Circular Mode (Relative Movement)"));
    m_knobLinear->setText(tr("Linear Mode"));
  }
};

} // namespace Ui
