// Ui::RemoteControlDevices: the remote devices page's widget set, as a form generator would write it:
// the Device Editing tab (device slot, ports, map commands, the tree and the Control Editor group) and
// the Options tab, with every control's object name, text and What's This. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMidiCatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace Ui
{

// Builds the page's whole widget tree in one setupUi call and keeps raw pointers to it for the
// class that inherits from this one. The two tab pages are made in turn; SetupControlEditor is
// called in the middle of the first, once its parent m_controlMap exists, and retranslateUi runs
// last because it writes into widgets made before it. The pointers are null until setupUi has run;
// from then on the widgets belong to their Qt parents, so nothing is deleted here. No signal is
// connected and no combo box is filled: that is left to the code using the class.
class RemoteControlDevices
{
public:
  QGridLayout* gridLayout_4 = nullptr;
  QTabWidget* tabWidget = nullptr;
  // Both pages are created without a parent and become children of tabWidget's page stack through
  // addTab.
  QWidget* tab = nullptr;
  QWidget* tab_2 = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
  QComboBox* m_midiDeviceCombo = nullptr;
  QCheckBox* m_active = nullptr;
  QLabel* m_labInPort = nullptr;
  QComboBox* m_midiIn = nullptr;
  QLabel* m_labOutPort = nullptr;
  QComboBox* m_midiOut = nullptr;
  // A widget rather than a bare layout, so the row of map commands can be hidden or disabled with
  // one call.
  QWidget* m_editBar = nullptr;
  QPushButton* m_editButton = nullptr;
  QLabel* m_labModifMap = nullptr;
  QPushButton* m_saveDevice = nullptr;
  QPushButton* m_undoDevice = nullptr;
  QToolButton* m_resetDevice = nullptr;
  QToolButton* m_import = nullptr;
  QToolButton* m_export = nullptr;
  // Parent of the name row, the tree and the Control Editor group; hiding or disabling it acts on
  // all three.
  QWidget* m_controlMap = nullptr;
  QLabel* m_labName = nullptr;
  QLineEdit* m_name = nullptr;
  QCheckBox* m_onlyShowAssignments = nullptr;
  QToolButton* m_expandAll = nullptr;
  QToolButton* m_collapseAll = nullptr;
  QTreeView* m_treeView = nullptr;
  QGroupBox* m_paramControls = nullptr;
  QGridLayout* gridLayout = nullptr;
  // Shows the hint text in the editor's top row. In spite of its name it is not the caption of
  // m_controlRequirements; that is m_labEncoding.
  QLabel* m_labControlRequirements = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_undo = nullptr;
  QPushButton* m_removeControl = nullptr;
  QLabel* m_labControlName = nullptr;
  QLineEdit* m_controlName = nullptr;
  QLabel* m_labEncoding = nullptr;
  // Holds the three combo boxes of the Type row, which share one cell of the editor grid.
  QWidget* widget = nullptr;
  QComboBox* m_controlRequirements = nullptr;
  QComboBox* m_encodingEx = nullptr;
  QComboBox* m_io = nullptr;
  QLabel* m_labMess = nullptr;
  TMidiCatcher* m_midiMess = nullptr;
  QToolButton* m_clearMidiMess = nullptr;
  QLabel* m_labMin = nullptr;
  TDecimalNumberEditControl* m_min = nullptr;
  QLabel* m_labMax = nullptr;
  TDecimalNumberEditControl* m_max = nullptr;
  QLabel* m_labMid = nullptr;
  TDecimalNumberEditControl* m_mid = nullptr;
  QGroupBox* m_conditionBox = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QComboBox* m_condition1 = nullptr;
  QLabel* m_labCondition2 = nullptr;
  QComboBox* m_condition2 = nullptr;
  QGroupBox* groupBox = nullptr;
  QCheckBox* m_emulateMouseWheel = nullptr;
  QCheckBox* m_editNumFields = nullptr;

  // Call it once, with a valid dialog, before any of the pointers is used. A second call would
  // create a second set of widgets and overwrite the pointers to the first, while the dialog would
  // keep its first layout.
  void setupUi(QDialog* dialog)
  {
    // A name already given to the dialog is kept; the default only fills an empty one, so lookups
    // and style sheets that rely on the caller's name go on working.
    if (dialog->objectName().isEmpty())
      dialog->setObjectName(QStringLiteral("RemoteControlDevices"));
    dialog->resize(578, 679);
    dialog->setSizeGripEnabled(true);
    // Set by name: unless the dialog's class declares such a property, Qt stores it as a dynamic
    // one, and a misspelling would raise no error.
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    // Passing the dialog to the constructor installs this grid as the dialog's layout: tabs in row
    // 0, button box in row 1.
    gridLayout_4 = new QGridLayout(dialog);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    gridLayout_4->addWidget(tabWidget, 0, 0);
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    // The two buttons have no pointer of their own; they are reached through
    // m_buttonBox->button(). Qt supplies their captions, which is why retranslateUi does not set
    // them.
    m_buttonBox->setStandardButtons(QDialogButtonBox::Help | QDialogButtonBox::Close);
    gridLayout_4->addWidget(m_buttonBox, 1, 0);

    tab = new QWidget();
    tab->setObjectName(QStringLiteral("tab"));
    auto* const tabLayout = new QVBoxLayout(tab);
    // Made without a parent; addLayout below hands it to tabLayout. The widgets in it are children
    // of the page, not of the layout.
    auto* const firstRow = new QHBoxLayout();
    // Together with the equal spacer after the combo box this keeps the box centred, as the two
    // share the free width.
    firstRow->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_midiDeviceCombo = new QComboBox(tab);
    m_midiDeviceCombo->setObjectName(QStringLiteral("m_midiDeviceCombo"));
    // Limits the height of the popup, not the number of entries: a 31st entry is reached by
    // scrolling.
    m_midiDeviceCombo->setMaxVisibleItems(30);
    firstRow->addWidget(m_midiDeviceCombo);
    firstRow->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tabLayout->addLayout(firstRow);

    auto* const secondRow = new QHBoxLayout();
    m_active = new QCheckBox(tab);
    m_active->setObjectName(QStringLiteral("m_active"));
    secondRow->addWidget(m_active);
    m_labInPort = new QLabel(tab);
    m_labInPort->setObjectName(QStringLiteral("m_labInPort"));
    m_labInPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    secondRow->addWidget(m_labInPort);
    m_midiIn = new QComboBox(tab);
    m_midiIn->setObjectName(QStringLiteral("m_midiIn"));
    m_midiIn->setMaxVisibleItems(30);
    secondRow->addWidget(m_midiIn);
    m_labOutPort = new QLabel(tab);
    m_labOutPort->setObjectName(QStringLiteral("m_labOutPort"));
    m_labOutPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    secondRow->addWidget(m_labOutPort);
    m_midiOut = new QComboBox(tab);
    m_midiOut->setObjectName(QStringLiteral("m_midiOut"));
    m_midiOut->setMaxVisibleItems(30);
    secondRow->addWidget(m_midiOut);
    // With a spacer only at the end, the row's widgets stay packed to the left when the page is
    // widened.
    secondRow->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tabLayout->addLayout(secondRow);
    // Buddies are set once both widgets exist. A buddy gets the focus through a mnemonic, and the
    // English captions contain no ampersand, so only a translation that adds one gives such a
    // shortcut.
    m_labInPort->setBuddy(m_midiIn);
    m_labOutPort->setBuddy(m_midiOut);

    m_editBar = new QWidget(tab);
    m_editBar->setObjectName(QStringLiteral("m_editBar"));
    auto* const editRow = new QHBoxLayout(m_editBar);
    // The tab's layout already has margins; those of a nested layout would add to them and indent
    // this row against the rows above.
    editRow->setContentsMargins(0, 0, 0, 0);
    m_editButton = new QPushButton(m_editBar);
    m_editButton->setObjectName(QStringLiteral("m_editButton"));
    // The button latches: it stays down while the edit mode is on, and its toggled signal carries
    // the new state.
    m_editButton->setCheckable(true);
    // Push buttons in a QDialog are auto-default, so Enter pressed in a text field could click
    // this one and flip the edit mode.
    m_editButton->setAutoDefault(false);
    m_editButton->setIcon(LazyFileIcon(QStringLiteral(":/icons/settings 12.png")));
    editRow->addWidget(m_editButton);
    m_labModifMap = new QLabel(m_editBar);
    m_labModifMap->setObjectName(QStringLiteral("m_labModifMap"));
    // Ignored drops the width hint: the label takes what the row leaves over, and a long text
    // cannot force the page wider.
    m_labModifMap->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    editRow->addWidget(m_labModifMap);
    m_saveDevice = new QPushButton(m_editBar);
    m_saveDevice->setObjectName(QStringLiteral("m_saveDevice"));
    // Disabled from the start, like m_undoDevice, since a freshly built page has no change to
    // store or cancel. Nothing in this class enables them.
    m_saveDevice->setEnabled(false);
    m_saveDevice->setIcon(LazyFileIcon(QStringLiteral(":/icons/save 16.png")));
    editRow->addWidget(m_saveDevice);
    m_undoDevice = new QPushButton(m_editBar);
    m_undoDevice->setObjectName(QStringLiteral("m_undoDevice"));
    m_undoDevice->setEnabled(false);
    m_undoDevice->setIcon(LazyFileIcon(QStringLiteral(":/icons/undo 16.png")));
    editRow->addWidget(m_undoDevice);
    editRow->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // ToolButton sets no text; the captions of these three buttons arrive with retranslateUi.
    m_resetDevice = ToolButton(m_editBar, "m_resetDevice", ":/icons/delete 16.png");
    editRow->addWidget(m_resetDevice);
    m_import = ToolButton(m_editBar, "m_import", ":/icons/import 16.png");
    editRow->addWidget(m_import);
    m_export = ToolButton(m_editBar, "m_export", ":/icons/export 16.png");
    editRow->addWidget(m_export);
    tabLayout->addWidget(m_editBar);

    m_controlMap = new QWidget(tab);
    m_controlMap->setObjectName(QStringLiteral("m_controlMap"));
    auto* const mapGrid = new QGridLayout(m_controlMap);
    mapGrid->setContentsMargins(0, 0, 0, 0);
    auto* const nameRow = new QHBoxLayout();
    m_labName = new QLabel(m_controlMap);
    m_labName->setObjectName(QStringLiteral("m_labName"));
    m_labName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameRow->addWidget(m_labName);
    m_name = new QLineEdit(m_controlMap);
    m_name->setObjectName(QStringLiteral("m_name"));
    nameRow->addWidget(m_name);
    m_labName->setBuddy(m_name);
    m_onlyShowAssignments = new QCheckBox(m_controlMap);
    m_onlyShowAssignments->setObjectName(QStringLiteral("m_onlyShowAssignments"));
    nameRow->addWidget(m_onlyShowAssignments);
    m_expandAll = ToolButton(m_controlMap, "m_expandAll", ":/icons/tree_expand 16.png");
    nameRow->addWidget(m_expandAll);
    m_collapseAll = ToolButton(m_controlMap, "m_collapseAll", ":/icons/tree_collapse 16.png");
    nameRow->addWidget(m_collapseAll);
    mapGrid->addLayout(nameRow, 0, 0);
    m_treeView = new QTreeView(m_controlMap);
    m_treeView->setObjectName(QStringLiteral("m_treeView"));
    // Clicks and keys in the tree only select and navigate; no cell editor opens in place.
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A QTreeView stretches its last column by default, which would override a width set for that
    // column.
    m_treeView->header()->setStretchLastSection(false);
    // The tree is the one item of this grid with an expanding height, so it takes the spare space
    // while the name row and the editor stay compact.
    mapGrid->addWidget(m_treeView, 1, 0);
    // Has to come after m_controlMap is created, which it uses as parent, and before the next
    // line, which places the m_paramControls it creates.
    SetupControlEditor();
    mapGrid->addWidget(m_paramControls, 2, 0);
    // Stretch 1 against 0 for the rows above: all extra height of the page goes to the map.
    tabLayout->addWidget(m_controlMap, 1);
    // The title stays empty until retranslateUi finds the page again through indexOf.
    tabWidget->addTab(tab, QString());

    tab_2 = new QWidget();
    tab_2->setObjectName(QStringLiteral("tab_2"));
    auto* const optionsGrid = new QGridLayout(tab_2);
    optionsGrid->setContentsMargins(20, 20, 0, 0);
    groupBox = new QGroupBox(tab_2);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* const ornikGrid = new QGridLayout(groupBox);
    m_emulateMouseWheel = new QCheckBox(groupBox);
    m_emulateMouseWheel->setObjectName(QStringLiteral("m_emulateMouseWheel"));
    ornikGrid->addWidget(m_emulateMouseWheel, 0, 0);
    m_editNumFields = new QCheckBox(groupBox);
    m_editNumFields->setObjectName(QStringLiteral("m_editNumFields"));
    ornikGrid->addWidget(m_editNumFields, 1, 0);
    optionsGrid->addWidget(groupBox, 0, 0);
    // This spacer fills column 1 and the next one row 1, so the group box keeps its natural size
    // in the top left corner.
    optionsGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    optionsGrid->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    tabWidget->addTab(tab_2, QString());
    // Index 0 is the page added first; the number has to follow if the order of the addTab calls
    // changes.
    tabWidget->setCurrentIndex(0);

    // Must stay last: it dereferences widgets from both pages and from the editor, and looks up
    // tabs that have to be inserted already.
    retranslateUi(dialog);
  }

  // Touches texts only, so it may run again after a change of language without rebuilding the
  // page. It then also resets labels whose text was changed at run time: m_labModifMap goes back
  // to "Modif" and m_labControlRequirements to "Hint". Before setupUi it would dereference null
  // pointers.
  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(FormTr("Remote devices"));
    // Looking the page up instead of writing 0 or 1 keeps each title with its page if the tabs are
    // reordered.
    tabWidget->setTabText(tabWidget->indexOf(tab), FormTr("Device Editing"));
    tabWidget->setTabText(tabWidget->indexOf(tab_2), FormTr("Options"));
    m_midiDeviceCombo->setWhatsThis(FormTr(
        "Select the MIDI device to edit. The first item defines the MIDI input port used for MIDI shortcuts. "
        "The other items let you select and define various MIDI control devices."));
    m_active->setText(FormTr("Active"));
    m_active->setWhatsThis(FormTr("The selected device is only used if this option is activated."));
    m_labInPort->setText(FormTr("In-Port"));
    m_midiIn->setWhatsThis(FormTr("Select a MIDI input port."));
    m_labOutPort->setText(FormTr("Out-Port"));
    m_midiOut->setWhatsThis(FormTr("Select a MIDI output port."));
    m_editButton->setText(FormTr("Edit Map"));
    m_editButton->setWhatsThis(
        FormTr("To modify the MIDI control map, you need to select the <b>Edit mode</b> by "
               "clicking this button. To leave this mode, click the button again."));
    m_labModifMap->setText(FormTr("Modif"));
    m_saveDevice->setText(FormTr("Save"));
    // $APP_NAME$ is part of the lookup key and is not replaced in this class, so translations have
    // to keep the token letter for letter.
    m_saveDevice->setWhatsThis(FormTr("If the map has been modified, click this button to make the changes "
                                      "permanent in order to use them in the next sessions of $APP_NAME$."));
    m_undoDevice->setText(FormTr("Undo"));
    m_undoDevice->setWhatsThis(
        FormTr("If the map has been modified, you can click this button to cancel all the changes."));
    m_resetDevice->setText(FormTr("Reset"));
    m_resetDevice->setWhatsThis(
        FormTr("If the map is a factory preset, this button resets all changes that have "
               "been made to the map. If it is not, this button clears the map."));
    m_import->setText(FormTr("Import"));
    m_import->setWhatsThis(FormTr(
        "Click this button to import a map definition file (XML file). This kind of file can be supplied, "
        "for instance, by a MIDI device manufacturer, or another user of $APP_NAME$."));
    m_export->setText(FormTr("Export"));
    m_export->setWhatsThis(
        FormTr("Click this button to export a map definition file (XML file). This file can "
               "then be sent, for instance, to another user of $APP_NAME$."));
    m_labName->setText(FormTr("Name"));
    m_name->setWhatsThis(FormTr("Map name (optional)."));
    m_onlyShowAssignments->setText(FormTr("Only Display Assignments"));
    m_onlyShowAssignments->setWhatsThis(
        FormTr("If this option is activated, the folder tree displays only the "
               "parameters that are associated with a remote control."));
    m_expandAll->setText(FormTr("Expand"));
    m_expandAll->setWhatsThis(FormTr("Expand the folder tree to make all items visible."));
    m_collapseAll->setText(FormTr("Collapse"));
    m_collapseAll->setWhatsThis(FormTr("Collapse all levels of the folder tree."));
    m_treeView->setWhatsThis(FormTr(
        "This folder tree lists the parameters that can be remotely controlled.\n\nThe top folders "
        "represent <b>contexts</b>. The related parameters can only be controlled if the context is "
        "active. A remote control can be used in several contexts, if these are exclusive.\n\nThe Global "
        "folder contains the parameters that can always be controlled."));
    groupBox->setTitle(FormTr("Ornik Editing"));
    m_emulateMouseWheel->setText(FormTr("Emulate Mouse Wheel"));
    m_emulateMouseWheel->setWhatsThis(
        FormTr("If this option is activated, the Ornik knob will act as a mouse wheel in the $APP_NAME$ user "
               "interface (excluding plug-ins, which are not part of $APP_NAME$)."));
    m_editNumFields->setText(FormTr("Edit Focused Numeric Field"));
    m_editNumFields->setWhatsThis(
        FormTr("If this option is activated, the Ornik Knob can be used to edit the focused numeric field."));

    m_paramControls->setTitle(FormTr("Control Editor"));
    m_labControlRequirements->setText(FormTr("Hint"));
    m_save->setText(FormTr("Save"));
    m_save->setWhatsThis(
        FormTr("If a control has been created or modified, you need to save it by clicking this button."));
    m_undo->setText(FormTr("Undo"));
    m_undo->setWhatsThis(
        FormTr("If a control has been modified, you can undo the changes by clicking this button."));
    m_removeControl->setText(FormTr("Clear"));
    m_removeControl->setWhatsThis(FormTr("Click here to erase the selected control's definition."));
    m_labControlName->setText(FormTr("Control Name"));
    m_controlName->setWhatsThis(FormTr("Each control needs to be named."));
    m_labEncoding->setText(FormTr("Type"));
    m_controlRequirements->setWhatsThis(FormTr(
        "When more than one type of control can be assigned to a parameter, you can select a type from "
        "this menu. You can choose between relative and absolute editing for certain parameters. For "
        "example, a master section slider can be associated to a remote motorized fader (absolute "
        "editing) or to an infinite rotary knob (relative editing)."));
    m_encodingEx->setWhatsThis(FormTr(
        "Several protocols are supported to interpret the MIDI messages. You can select the protocol that "
        "you want to use from this list.\n\nNote: The <b>MIDI learn</b> function can automatically change "
        "this protocol, according to the received MIDI messages."));
    m_io->setWhatsThis(
        FormTr("Remote controls send messages but can also receive messages from $APP_NAME$ (for "
               "example, to light up a button, or move a motorized fader). You can select the mode "
               "to use from the menu."));
    m_labMess->setText(FormTr("Message"));
    m_midiMess->setWhatsThis(FormTr(
        "Click here to activate the <b>MIDI learn</b> function, then use the control (knob, fader, or "
        "other) on your MIDI controller. When MIDI messages are received, they are analyzed if the MIDI "
        "activity stops for several milliseconds. The result is displayed in the Message field. This will "
        "then be used by $APP_NAME$ as the control identifier."));
    m_clearMidiMess->setText(FormTr("Clear"));
    m_clearMidiMess->setWhatsThis(FormTr("Click to erase the MIDI event that identifies the control."));
    m_labMin->setText(FormTr("Min"));
    m_min->setWhatsThis(FormTr("This is the minimum value sent by the control."));
    m_labMax->setText(FormTr("Max"));
    m_max->setWhatsThis(FormTr("This is the maximum value sent by the control (usually 127 or 16383)."));
    m_labMid->setText(FormTr("Central point"));
    m_mid->setWhatsThis(FormTr(
        "This value represents the <b>logical zero</b> of the $APP_NAME$ parameter. For example, for a "
        "motorized fader, this is the value that corresponds to the 0 position, which in turn could "
        "correspond to a $APP_NAME$ parameter that has a 0 dB value."));
    m_conditionBox->setTitle(FormTr("Conditions"));
    // Besides the application name this text holds the tokens $ShiftKey$ and $AltKey$, which a
    // translation must also leave unchanged.
    m_conditionBox->setWhatsThis(FormTr(
        "A <b>modifier</b> is a $APP_NAME$ parameter that can be activated by a MIDI control (for example, "
        "a foot switch), or a computer key (Control, Shift, etc.).\n\nBy associating a remote control with "
        "one or two modifiers, you can use a single remote control to edit different parameters.\n\nThe "
        "modifiers <b>Shift</b> and <b>Alternate</b> can be used to alter the edit steps of infinite knob "
        "controls (for example the Ornik Knob), in the following way:\n<ul>\n<li>Press the $ShiftKey$ to "
        "edit values in small steps.</li>\n<li>Press the $AltKey$ to edit values in bigger steps.</li>\n"
        "</ul>"));
    m_labCondition2->setText(FormTr("and"));
  }

private:
  // Context and source text together form the key. Rewording a text here drops its translation,
  // and the new English wording is shown until the catalogues follow. Texts used twice, such as
  // "Save", "Undo" and "Clear", share one translation because no disambiguation is passed.
  static QString FormTr(char const* text)
  {
    return QCoreApplication::translate("RemoteControlDevices", text);
  }

  // The name has to repeat the field's name by hand; the compiler does not check it, and lookups
  // by object name depend on it. The parent owns the returned button.
  static QToolButton* ToolButton(QWidget* parent, char const* name, char const* icon)
  {
    auto* const button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    // A QToolButton shows only its icon by default, which would hide the caption that
    // retranslateUi sets.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(LazyFileIcon(QLatin1String(icon)));
    return button;
  }

  static TDecimalNumberEditControl* ValueField(QWidget* parent, char const* name)
  {
    auto* const field = new TDecimalNumberEditControl(parent);
    field->setObjectName(QLatin1String(name));
    // 16383 is the larger of the two usual maxima named in the help text of m_max, so the limit
    // leaves room for both. It is set by name, so a typing error in "max" would go unnoticed by
    // the compiler.
    field->setProperty("max", 16383);
    return field;
  }

  // Pass 0 as visible to keep Qt's own popup height; the condition lists ask for 40 rows.
  static QComboBox* Combo(QWidget* parent, char const* name, int visible)
  {
    auto* const combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    // The width is worked out from the entries present when the box is first shown. Longer entries
    // added later do not widen it.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    if (visible > 0)
      combo->setMaxVisibleItems(visible);
    return combo;
  }

  // Fills a two-column grid, captions in column 0 and fields in column 1, where the top row and
  // the condition box span both. The finished group is a child of m_controlMap but is in no layout
  // yet; setupUi places it.
  void SetupControlEditor()
  {
    m_paramControls = new QGroupBox(m_controlMap);
    m_paramControls->setObjectName(QStringLiteral("m_paramControls"));
    gridLayout = new QGridLayout(m_paramControls);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Read first and written back, because setContentsMargins replaces all four sides: only top
    // and bottom shrink to 2, left and right keep the style's values.
    QMargins margins = gridLayout->contentsMargins();
    margins.setTop(2);
    margins.setBottom(2);
    gridLayout->setContentsMargins(margins);
    // Both helpers take m_paramControls as parent when called, so they can be used only after the
    // group has been created above.
    auto const rightAligned = [this](char const* name)
    {
      auto* const label = new QLabel(m_paramControls);
      label->setObjectName(QLatin1String(name));
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      return label;
    };
    // These buttons start disabled because no control is selected yet, and are not auto-default,
    // so Enter in the name field does not save, undo or clear the control.
    auto const button = [this](char const* name, char const* icon)
    {
      auto* const push = new QPushButton(m_paramControls);
      push->setObjectName(QLatin1String(name));
      push->setEnabled(false);
      push->setAutoDefault(false);
      push->setIcon(LazyFileIcon(QLatin1String(icon)));
      return push;
    };

    auto* const row0 = new QHBoxLayout();
    m_labControlRequirements = new QLabel(m_paramControls);
    m_labControlRequirements->setObjectName(QStringLiteral("m_labControlRequirements"));
    // Long hints are cut rather than widening the page beyond its area.
    m_labControlRequirements->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_labControlRequirements->setAlignment(Qt::AlignCenter);
    row0->addWidget(m_labControlRequirements);
    m_save = button("m_save", ":/icons/arrow_act_up 16.png");
    row0->addWidget(m_save);
    m_undo = button("m_undo", ":/icons/undo 16.png");
    row0->addWidget(m_undo);
    m_removeControl = button("m_removeControl", ":/icons/delete 16.png");
    row0->addWidget(m_removeControl);
    gridLayout->addLayout(row0, 0, 0, 1, 2);

    m_labControlName = rightAligned("m_labControlName");
    gridLayout->addWidget(m_labControlName, 1, 0);
    m_controlName = new QLineEdit(m_paramControls);
    m_controlName->setObjectName(QStringLiteral("m_controlName"));
    gridLayout->addWidget(m_controlName, 1, 1);
    m_labControlName->setBuddy(m_controlName);

    m_labEncoding = rightAligned("m_labEncoding");
    gridLayout->addWidget(m_labEncoding, 2, 0);
    // The combo boxes are children of this container, not of the group, so they can be hidden or
    // disabled together.
    widget = new QWidget(m_paramControls);
    widget->setObjectName(QStringLiteral("widget"));
    auto* const row2 = new QHBoxLayout(widget);
    row2->setContentsMargins(0, 0, 0, 0);
    m_controlRequirements = Combo(widget, "m_controlRequirements", 0);
    row2->addWidget(m_controlRequirements);
    m_encodingEx = Combo(widget, "m_encodingEx", 0);
    row2->addWidget(m_encodingEx);
    m_io = Combo(widget, "m_io", 0);
    row2->addWidget(m_io);
    row2->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addWidget(widget, 2, 1);
    // The "Type" caption belongs to the first of the three boxes, although the label is named
    // after the encoding.
    m_labEncoding->setBuddy(m_controlRequirements);

    m_labMess = rightAligned("m_labMess");
    gridLayout->addWidget(m_labMess, 3, 0);
    auto* const row3 = new QHBoxLayout();
    m_midiMess = new TMidiCatcher(m_paramControls);
    m_midiMess->setObjectName(QStringLiteral("m_midiMess"));
    row3->addWidget(m_midiMess);
    m_clearMidiMess = ToolButton(m_paramControls, "m_clearMidiMess", ":/icons/delete 16.png");
    // ToolButton returns an enabled button; this one is switched off because there is no message
    // to erase at the start.
    m_clearMidiMess->setEnabled(false);
    row3->addWidget(m_clearMidiMess);
    gridLayout->addLayout(row3, 3, 1);
    m_labMess->setBuddy(m_midiMess);

    auto* const row4 = new QHBoxLayout();
    m_labMin = rightAligned("m_labMin");
    m_min = ValueField(m_paramControls, "m_min");
    m_labMax = rightAligned("m_labMax");
    m_max = ValueField(m_paramControls, "m_max");
    m_labMid = rightAligned("m_labMid");
    m_mid = ValueField(m_paramControls, "m_mid");
    // Only the Min caption goes into the grid's column 0, in line with the captions above; those
    // of Max and the central point sit in the row beside their fields.
    gridLayout->addWidget(m_labMin, 4, 0);
    row4->addWidget(m_min);
    row4->addWidget(m_labMax);
    row4->addWidget(m_max);
    row4->addWidget(m_labMid);
    row4->addWidget(m_mid);
    row4->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(row4, 4, 1);
    m_labMin->setBuddy(m_min);
    m_labMax->setBuddy(m_max);
    m_labMid->setBuddy(m_mid);

    m_conditionBox = new QGroupBox(m_paramControls);
    m_conditionBox->setObjectName(QStringLiteral("m_conditionBox"));
    // Flat leaves out most of the frame, which lightens a box nested in another group box.
    m_conditionBox->setFlat(true);
    gridLayout_2 = new QGridLayout(m_conditionBox);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    m_condition1 = Combo(m_conditionBox, "m_condition1", 40);
    gridLayout_2->addWidget(m_condition1, 0, 0);
    m_labCondition2 = new QLabel(m_conditionBox);
    m_labCondition2->setObjectName(QStringLiteral("m_labCondition2"));
    m_labCondition2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gridLayout_2->addWidget(m_labCondition2, 0, 1);
    m_condition2 = Combo(m_conditionBox, "m_condition2", 40);
    gridLayout_2->addWidget(m_condition2, 0, 2);
    m_labCondition2->setBuddy(m_condition2);
    // Column 3 takes the free width, so the two boxes and the "and" between them stay together on
    // the left.
    gridLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    gridLayout->addWidget(m_conditionBox, 5, 0, 1, 2);
  }
};

} // namespace Ui
