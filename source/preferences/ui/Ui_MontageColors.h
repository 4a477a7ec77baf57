// Ui::MontageColors: the montage colour dialog's widget set, as a form generator would write it:
// every control with its object name, texts, what's-this, ranges, layout and connections. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/QtColorTriangle.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "source/preferences/ui/TMontageTreeColors.h"
#include "source/preferences/ui/ValueEditControls.h"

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
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ui
{

// Builds the controls of a colour dialog and keeps plain pointers to them, so that the dialog can
// reach them directly. setupUi() creates the widgets as descendants of the dialog, nests the
// layouts, has retranslateUi() set the texts and then makes the connections. User actions go to
// slots of the dialog, while a number entered in a component field goes straight to the colour
// triangle. Qt's parent tree owns the widgets, so the pointers dangle once the dialog is
// destroyed. Call setupUi() once per dialog, before a member is used.
class MontageColors
{
public:
  QComboBox* m_theme = nullptr;
  QToolButton* m_resetTheme = nullptr;
  // Parent of the tree, the colour column and the condition box: disabling or hiding it takes them
  // along, while the theme row and the button box stay usable.
  QWidget* m_colorControls = nullptr;
  TMontageTreeColors* m_tree = nullptr;
  QtColorTriangle* m_colorTriangle = nullptr;
  QLabel* m_labRed = nullptr;
  QLabel* m_labGreen = nullptr;
  QLabel* m_labBlue = nullptr;
  TDecimalNumberEditControl* m_red = nullptr;
  TDecimalNumberEditControl* m_green = nullptr;
  TDecimalNumberEditControl* m_blue = nullptr;
  QToolButton* m_copy = nullptr;
  QToolButton* m_paste = nullptr;
  QCheckBox* m_hideElement = nullptr;
  QCheckBox* m_changeBothChannels = nullptr;
  QToolButton* m_undo = nullptr;
  QToolButton* m_redo = nullptr;
  QGroupBox* m_conditionBox = nullptr;
  // The m_cond check boxes each govern the field or pair of fields declared after them: unchecking
  // one hides its fields.
  QCheckBox* m_condFileExt = nullptr;
  QLineEdit* m_fileExt = nullptr;
  QCheckBox* m_condName = nullptr;
  QLineEdit* m_name = nullptr;
  QCheckBox* m_condSampleRate = nullptr;
  TFreqEditControl* m_sampleRateLow = nullptr;
  TFreqEditControl* m_sampleRateHigh = nullptr;
  QCheckBox* m_condBitResolution = nullptr;
  // Both lists of this range leave setupUi() without entries.
  QComboBox* m_bitResolutionLow = nullptr;
  QComboBox* m_bitResolutionHigh = nullptr;
  QCheckBox* m_condNumChannels = nullptr;
  QSpinBox* m_numChannels = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // TDialogClass must derive from QDialog, since the pointer is passed on as a QDialog*. It also
  // needs the slots named in the connections below; these are looked up at run time, so a class
  // lacking one still compiles, and connect() merely prints a warning.
  template<class TDialogClass> void setupUi(TDialogClass* dialog)
  {
    // A name given before the call is kept, so style sheets or lookups that rely on it still
    // match.
    if (dialog->objectName().isEmpty())
      dialog->setObjectName(QStringLiteral("MontageColors"));
    dialog->resize(862, 524);
    dialog->setSizeGripEnabled(true);
    auto* outer = new QVBoxLayout(dialog);

    auto* top = new QHBoxLayout();
    m_theme = new QComboBox(dialog);
    m_theme->setObjectName(QStringLiteral("m_theme"));
    top->addWidget(m_theme);
    m_resetTheme = Tool(dialog, "m_resetTheme", ":/icons/undo 16.png");
    m_resetTheme->setPopupMode(QToolButton::InstantPopup);
    top->addWidget(m_resetTheme);
    top->addStretch(1);
    outer->addLayout(top);

    m_colorControls = new QWidget(dialog);
    m_colorControls->setObjectName(QStringLiteral("m_colorControls"));
    auto* grid = new QGridLayout(m_colorControls);
    // The outer layout already has margins around this container; a second set would indent its
    // contents against the theme row.
    grid->setContentsMargins(0, 0, 0, 0);
    m_tree = new TMontageTreeColors(m_colorControls);
    m_tree->setObjectName(QStringLiteral("m_tree"));
    m_tree->setMinimumWidth(200);
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked);
    m_tree->setProperty("showDropIndicator", false);
    m_tree->setDragEnabled(true);
    // Asks the view to let a drop overwrite the item under the cursor instead of inserting a new
    // row.
    m_tree->setDragDropOverwriteMode(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    // The view takes one row's height for the whole tree, which speeds up layout; rows of
    // differing height would be drawn wrongly.
    m_tree->setUniformRowHeights(true);
    grid->addWidget(m_tree, 0, 0, 2, 1);

    auto* middle = new QVBoxLayout();
    m_colorTriangle = new QtColorTriangle(m_colorControls);
    m_colorTriangle->setObjectName(QStringLiteral("m_colorTriangle"));
    m_colorTriangle->setMinimumSize(200, 200);
    middle->addWidget(m_colorTriangle);
    auto* rgb = new QGridLayout();
    m_labRed = Label(m_colorControls, "m_labRed");
    m_labGreen = Label(m_colorControls, "m_labGreen");
    m_labBlue = Label(m_colorControls, "m_labBlue");
    m_red = Component(m_colorControls, "m_red");
    m_green = Component(m_colorControls, "m_green");
    m_blue = Component(m_colorControls, "m_blue");
    int column = 0;
    // The column advances after the entry is placed, so a label sits right above its field: red in
    // column 0, green in 1, blue in 2. The braced list works because the three pairs have the same
    // type. The buddy link moves the focus to the field when the label's mnemonic is pressed, if
    // its text has one.
    for (auto [label, entry] :
         {std::pair(m_labRed, m_red), std::pair(m_labGreen, m_green), std::pair(m_labBlue, m_blue)})
    {
      label->setBuddy(entry);
      rgb->addWidget(label, 0, column);
      rgb->addWidget(entry, 1, column++);
    }
    middle->addLayout(rgb);
    auto* clip = new QHBoxLayout();
    m_copy = Tool(m_colorControls, "m_copy", ":/icons/copy 16.png");
    m_paste = Tool(m_colorControls, "m_paste", ":/icons/paste 16.png");
    clip->addWidget(m_copy);
    clip->addWidget(m_paste);
    clip->addStretch(1);
    middle->addLayout(clip);
    m_hideElement = new QCheckBox(m_colorControls);
    m_hideElement->setObjectName(QStringLiteral("m_hideElement"));
    middle->addWidget(m_hideElement);
    m_changeBothChannels = new QCheckBox(m_colorControls);
    m_changeBothChannels->setObjectName(QStringLiteral("m_changeBothChannels"));
    middle->addWidget(m_changeBothChannels);
    // The stretch takes the spare height, which holds undo and redo at the bottom of the column.
    middle->addStretch(1);
    auto* history = new QHBoxLayout();
    m_undo = Tool(m_colorControls, "m_undo", ":/icons/undo 16.png");
    m_redo = Tool(m_colorControls, "m_redo", ":/icons/redo 16.png");
    // QToolButton has no property of this name, so Qt stores it as a dynamic one on the button;
    // nothing in this class reads it back.
    m_redo->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    history->addWidget(m_undo);
    history->addWidget(m_redo);
    history->addStretch(1);
    middle->addLayout(history);
    grid->addLayout(middle, 0, 1, 2, 1);

    m_conditionBox = new QGroupBox(m_colorControls);
    m_conditionBox->setObjectName(QStringLiteral("m_conditionBox"));
    auto* cond = new QGridLayout(m_conditionBox);
    m_condFileExt = Condition(m_conditionBox, "m_condFileExt");
    m_fileExt = new QLineEdit(m_conditionBox);
    m_fileExt->setObjectName(QStringLiteral("m_fileExt"));
    m_condName = Condition(m_conditionBox, "m_condName");
    m_name = new QLineEdit(m_conditionBox);
    m_name->setObjectName(QStringLiteral("m_name"));
    m_condSampleRate = Condition(m_conditionBox, "m_condSampleRate");
    m_sampleRateLow = new TFreqEditControl(m_conditionBox);
    m_sampleRateLow->setObjectName(QStringLiteral("m_sampleRateLow"));
    m_sampleRateHigh = new TFreqEditControl(m_conditionBox);
    m_sampleRateHigh->setObjectName(QStringLiteral("m_sampleRateHigh"));
    m_condBitResolution = Condition(m_conditionBox, "m_condBitResolution");
    m_bitResolutionLow = Bits(m_conditionBox, "m_bitResolutionLow");
    m_bitResolutionHigh = Bits(m_conditionBox, "m_bitResolutionHigh");
    m_condNumChannels = Condition(m_conditionBox, "m_condNumChannels");
    m_numChannels = new QSpinBox(m_conditionBox);
    m_numChannels->setObjectName(QStringLiteral("m_numChannels"));
    m_numChannels->setMinimumWidth(60);
    // A new spin box starts at 0, so this range also moves the value to 1. Later values are
    // clamped in the same way: setValue(6) gives 2.
    m_numChannels->setRange(1, 2);
    cond->addWidget(m_condFileExt, 0, 0, 1, 2);
    cond->addWidget(m_fileExt, 1, 0, 1, 2);
    cond->addWidget(m_condName, 2, 0, 1, 2);
    cond->addWidget(m_name, 3, 0, 1, 2);
    cond->addWidget(m_condSampleRate, 4, 0, 1, 2);
    cond->addWidget(m_sampleRateLow, 5, 0);
    cond->addWidget(m_sampleRateHigh, 5, 1);
    cond->addWidget(m_condBitResolution, 6, 0, 1, 2);
    cond->addWidget(m_bitResolutionLow, 7, 0);
    cond->addWidget(m_bitResolutionHigh, 7, 1);
    cond->addWidget(m_condNumChannels, 8, 0, 1, 2);
    cond->addWidget(m_numChannels, 9, 0);
    grid->addWidget(m_conditionBox, 0, 2);
    // Row 1 absorbs the leftover height, so the condition box stays at the top when some of its
    // fields are hidden.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 2);
    // The other columns have stretch 0, so extra width goes to the tree.
    grid->setColumnStretch(0, 1);
    outer->addWidget(m_colorControls, 1);

    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    outer->addWidget(m_buttonBox);

    // Has to follow the creation of the controls, as it uses their pointers without a check.
    retranslateUi(dialog);

    // SIGNAL() and SLOT() are texts matched at run time, so the compiler doesn't notice a renamed
    // slot; both sides have to be changed together.
    QObject::connect(m_undo, SIGNAL(clicked()), dialog, SLOT(_Undo()));
    // clicked() comes from a user action, so a setChecked() made in code to show a part's state
    // doesn't run _Hide().
    QObject::connect(m_hideElement, SIGNAL(clicked()), dialog, SLOT(_Hide()));
    QObject::connect(m_copy, SIGNAL(clicked()), dialog, SLOT(_Copy()));
    QObject::connect(m_paste, SIGNAL(clicked()), dialog, SLOT(_Paste()));
    QObject::connect(m_colorTriangle, SIGNAL(colorChanged(QColor)), dialog,
                     SLOT(_TriangleColorChange(QColor)));
    // A new number goes directly to the triangle. The other way round, the triangle reports to the
    // dialog's slot, and no connection here leads back to the number fields.
    QObject::connect(m_red, SIGNAL(SignalNewValue(double)), m_colorTriangle, SLOT(setRed(double)));
    QObject::connect(m_green, SIGNAL(SignalNewValue(double)), m_colorTriangle, SLOT(setGreen(double)));
    QObject::connect(m_blue, SIGNAL(SignalNewValue(double)), m_colorTriangle, SLOT(setBlue(double)));
    // toggled() fires for changes made in code as well as by the user, but not when the state
    // stays the same. Boxes start checked and fields visible, so the two agree without a first
    // signal. Unchecking m_condSampleRate, for example, sends toggled(false) to both frequency
    // fields and hides them.
    QObject::connect(m_condFileExt, SIGNAL(toggled(bool)), m_fileExt, SLOT(setVisible(bool)));
    QObject::connect(m_condName, SIGNAL(toggled(bool)), m_name, SLOT(setVisible(bool)));
    QObject::connect(m_condSampleRate, SIGNAL(toggled(bool)), m_sampleRateLow, SLOT(setVisible(bool)));
    QObject::connect(m_condSampleRate, SIGNAL(toggled(bool)), m_sampleRateHigh, SLOT(setVisible(bool)));
    QObject::connect(m_condBitResolution, SIGNAL(toggled(bool)), m_bitResolutionLow, SLOT(setVisible(bool)));
    QObject::connect(m_condBitResolution, SIGNAL(toggled(bool)), m_bitResolutionHigh, SLOT(setVisible(bool)));
    QObject::connect(m_condNumChannels, SIGNAL(toggled(bool)), m_numChannels, SLOT(setVisible(bool)));
    QObject::connect(m_redo, SIGNAL(clicked()), dialog, SLOT(_Redo()));
  }

  // Sets texts and adds no widgets or connections, so it can be run again after a language change,
  // provided setupUi() has run.
  void retranslateUi(QDialog* dialog)
  {
    // The context string is the key for the translation lookup and doesn't depend on the dialog's
    // class name; with no match, translate() returns the English text.
    auto const tr = [](char const* text) { return QCoreApplication::translate("MontageColors", text); };
    dialog->setWindowTitle(tr("Audio Montage Colors"));
    m_resetTheme->setText(tr("Reset"));
    m_tree->setHeaderLabels({tr("Parts")});
    m_tree->setWhatsThis(
        tr("Shows Audio Montage parts that can be colorized. Place the cursor over highlighted "
           "items to display pop-up tips."));
    m_labRed->setText(tr("Red"));
    m_red->setWhatsThis(tr("The red component of the RGB color."));
    m_labGreen->setText(tr("Green"));
    m_green->setWhatsThis(tr("The green component of the RGB color."));
    m_labBlue->setText(tr("Blue"));
    m_blue->setWhatsThis(tr("The blue component of the RGB color."));
    m_copy->setText(tr("Copy Color"));
    m_copy->setWhatsThis(tr("Copy the current color to the clipboard."));
    m_paste->setText(tr("Paste"));
    m_paste->setWhatsThis(tr("Paste the color from the clipboard."));
    m_hideElement->setText(tr("Hide"));
    m_hideElement->setWhatsThis(tr("If activated, the selected part is not displayed."));
    m_changeBothChannels->setText(tr("Change Both Channels If Applicable"));
    m_changeBothChannels->setWhatsThis(tr("If activated, the color for left and right channels is changed."));
    m_undo->setText(tr("Undo"));
    m_undo->setWhatsThis(tr("Undo the last change."));
    m_redo->setText(tr("Redo"));
    m_conditionBox->setTitle(tr("This Style Is Used If These Conditions Apply"));
    m_conditionBox->setWhatsThis(
        tr("If more than one option is activated, all of them must be verified for the "
           "style to be automatically applied."));
    m_condFileExt->setText(tr("File Extension Is Any Of..."));
    m_condFileExt->setWhatsThis(tr("If activated, the style is applied automatically for clips referencing a "
                                   "file with the specified extension."));
    m_fileExt->setWhatsThis(tr("Separate extensions with a <b>;</b> character."));
    m_condName->setText(tr("Name Contains Any of These Keywords..."));
    m_condName->setWhatsThis(
        tr("If activated, the style is applied automatically to clips with certain keywords in their name."));
    m_name->setWhatsThis(tr("Separate keywords with a <b>;</b> character."));
    m_condSampleRate->setText(tr("Sample Rate Is in the Range..."));
    m_condSampleRate->setWhatsThis(
        tr("If this is activated, the style will be applied automatically for clips "
           "referencing a file having a sample rate within the specified range."));
    m_sampleRateLow->setWhatsThis(tr("The lowest sample rate for this style."));
    m_sampleRateHigh->setWhatsThis(tr("The highest sample rate for this style."));
    m_condBitResolution->setText(tr("Bit Resolution Is in the Range..."));
    m_condBitResolution->setWhatsThis(
        tr("If this is activated, the style will be applied automatically for clips "
           "referencing a file having a bit resolution within the specified range."));
    m_bitResolutionLow->setWhatsThis(tr("The lowest bit resolution for this style."));
    m_bitResolutionHigh->setWhatsThis(tr("The highest bit resolution for this style."));
    m_condNumChannels->setText(tr("Number of Channels Is..."));
    m_condNumChannels->setWhatsThis(tr("If activated, the style is applied automatically to clips having the "
                                       "specified number of channels."));
    m_numChannels->setWhatsThis(tr("The number of channels related to this style."));
  }

private:
  // The object name repeats the member's name, so findChild() and style sheets can address the
  // button. Its text comes later, from retranslateUi().
  static QToolButton* Tool(QWidget* parent, char const* name, char const* icon)
  {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(LazyFileIcon(QLatin1String(icon)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
  }
  static QLabel* Label(QWidget* parent, char const* name)
  {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
  }
  // The limit is passed by property name, which the compiler can't check. No minimum is set, so
  // the control's own default applies.
  static TDecimalNumberEditControl* Component(QWidget* parent, char const* name)
  {
    auto* entry = new TDecimalNumberEditControl(parent);
    entry->setObjectName(QLatin1String(name));
    entry->setProperty("max", 255);
    return entry;
  }
  // Checked from the start because its fields are visible from the start; otherwise they would
  // stay on show until the first toggle. This happens before toggled() is connected, so it
  // triggers nothing.
  static QCheckBox* Condition(QWidget* parent, char const* name)
  {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(true);
    return box;
  }
  static QComboBox* Bits(QWidget* parent, char const* name)
  {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setMinimumWidth(50);
    return combo;
  }
};

} // namespace Ui
