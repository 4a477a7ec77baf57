// Ui::TimeFormat: the time format dialog's widget set, as a form generator would write it: every
// control with its object name, texts, what's-this, ranges (the dynamic properties the entry
// controls read), layout and connections. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui
{

// Builds a time format dialog of four tabs over a button box. setupUi() creates the pages in a
// fixed order, sets limits on the number fields as properties, fills in the texts through
// retranslateUi() and then connects the controls to slots of the dialog. Tab titles are set by
// index, so the order of the pages in one method and the numbers in the other must agree. The
// widgets belong to the dialog through Qt's parent tree, and the public pointers must not be used
// after it is destroyed.
class TimeFormat
{
public:
  QGridLayout* gridLayout = nullptr;
  QTabWidget* m_tabs = nullptr;
  QWidget* m_tabTimecode = nullptr;
  QGroupBox* m_framePerSec = nullptr;
  QComboBox* m_frameRate = nullptr;
  TDecimalNumberEditControl* m_customFrameRate = nullptr;
  QGroupBox* m_2001 = nullptr;
  QCheckBox* m_showAbsFrames = nullptr;
  QCheckBox* m_showQuarter = nullptr;
  QCheckBox* m_showHundredth = nullptr;
  QCheckBox* m_showUnits = nullptr;
  QLabel* m_timeCodeExample = nullptr;
  QLabel* m_timeCodeUnused = nullptr;
  QWidget* m_tabClock = nullptr;
  QGroupBox* m_clockOptions = nullptr;
  QRadioButton* m_showClockUnits = nullptr;
  QRadioButton* m_compactClock = nullptr;
  QLabel* m_clockExample = nullptr;
  QLabel* m_clockUnused = nullptr;
  QWidget* m_tabMeter = nullptr;
  QGroupBox* groupBox_2 = nullptr;
  QLabel* m_2004 = nullptr;
  TTimeSignature* m_timeSignature = nullptr;
  QLabel* m_2003 = nullptr;
  TDecimalNumberEditControl* m_tempo = nullptr;
  QLabel* m_2002 = nullptr;
  TDecimalNumberEditControl* m_sequencerResolution = nullptr;
  QLabel* m_meterUnused = nullptr;
  QWidget* m_tabOffset = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Needs a dialog that has no layout yet and declares the slots named in the connections below.
  // The parameter hides the class name inside the method; the static helpers are still found,
  // being members.
  void setupUi(QDialog* TimeFormat)
  {
    if (TimeFormat->objectName().isEmpty())
      TimeFormat->setObjectName(QStringLiteral("TimeFormat"));
    TimeFormat->resize(463, 303);
    // QDialog has no property of this name, so Qt stores it as a dynamic one, here as a QByteArray
    // and not a QString.
    TimeFormat->setProperty("WhatsThisButton", QVariant(QByteArray("topRight")));
    gridLayout = new QGridLayout(TimeFormat);
    m_tabs = Make<QTabWidget>(TimeFormat, "m_tabs");

    // Timecode
    m_tabTimecode = Make<QWidget>(m_tabs, "m_tabTimecode");
    auto* tc = new QGridLayout(m_tabTimecode);
    m_framePerSec = Make<QGroupBox>(m_tabTimecode, "m_framePerSec");
    m_framePerSec->setFlat(true);
    auto* fps = new QGridLayout(m_framePerSec);
    m_frameRate = Make<QComboBox>(m_framePerSec, "m_frameRate");
    // The combo is still empty here; this policy makes its width follow the entries as they are
    // added.
    m_frameRate->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Rows 0 to 5 and columns 0 and 1 of this grid stay empty and take no space, so the two fields
    // simply stand one above the other.
    fps->addWidget(m_frameRate, 6, 2);
    m_customFrameRate = Make<TDecimalNumberEditControl>(m_framePerSec, "m_customFrameRate");
    // The limits are handed over by property name, which the compiler can't check: a misspelt name
    // would create another property and leave the limit unset. For the custom rate they are 2 and
    // 1000.
    m_customFrameRate->setProperty("min", QVariant(2));
    m_customFrameRate->setProperty("max", QVariant(1000));
    fps->addWidget(m_customFrameRate, 7, 2);
    tc->addWidget(m_framePerSec, 0, 0);
    m_2001 = Make<QGroupBox>(m_tabTimecode, "m_2001");
    m_2001->setFlat(true);
    m_2001->setAlignment(Qt::AlignCenter);
    auto* options = new QGridLayout(m_2001);
    options->setVerticalSpacing(9);
    m_showAbsFrames = Make<QCheckBox>(m_2001, "m_showAbsFrames");
    options->addWidget(m_showAbsFrames, 0, 0);
    m_showQuarter = Make<QCheckBox>(m_2001, "m_showQuarter");
    options->addWidget(m_showQuarter, 1, 0);
    m_showHundredth = Make<QCheckBox>(m_2001, "m_showHundredth");
    options->addWidget(m_showHundredth, 2, 0);
    m_showUnits = Make<QCheckBox>(m_2001, "m_showUnits");
    options->addWidget(m_showUnits, 3, 0);
    options->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    m_timeCodeExample = Make<QLabel>(m_2001, "m_timeCodeExample");
    options->addWidget(m_timeCodeExample, 5, 0);
    tc->addWidget(m_2001, 0, 1, 2, 1);
    m_timeCodeUnused = Make<QLabel>(m_tabTimecode, "m_timeCodeUnused");
    tc->addWidget(m_timeCodeUnused, 1, 0);
    // Added without a title, which retranslateUi() supplies. The order of the addTab() calls gives
    // index 0 to timecode, 1 to clock, 2 to meter and 3 to offset.
    m_tabs->addTab(m_tabTimecode, QString());

    // Clock
    m_tabClock = Make<QWidget>(m_tabs, "m_tabClock");
    auto* clock = new QGridLayout(m_tabClock);
    m_clockOptions = Make<QGroupBox>(m_tabClock, "m_clockOptions");
    m_clockOptions->setFlat(true);
    auto* co = new QGridLayout(m_clockOptions);
    co->setVerticalSpacing(9);
    // Radio buttons with the same parent exclude each other, so checking one unchecks the other.
    // Neither is checked here.
    m_showClockUnits = Make<QRadioButton>(m_clockOptions, "m_showClockUnits");
    co->addWidget(m_showClockUnits, 0, 0);
    m_compactClock = Make<QRadioButton>(m_clockOptions, "m_compactClock");
    co->addWidget(m_compactClock, 1, 0);
    co->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    m_clockExample = Make<QLabel>(m_clockOptions, "m_clockExample");
    m_clockExample->setMinimumWidth(140);
    co->addWidget(m_clockExample, 3, 0);
    // Together with the spacer in row 2 this one splits the spare height, so the example floats
    // between the buttons and the bottom edge; on the timecode page a single spacer pushes it
    // right down.
    co->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    clock->addWidget(m_clockOptions, 0, 0);
    m_clockUnused = Make<QLabel>(m_tabClock, "m_clockUnused");
    clock->addWidget(m_clockUnused, 1, 0);
    m_tabs->addTab(m_tabClock, QString());

    // Meter
    m_tabMeter = Make<QWidget>(m_tabs, "m_tabMeter");
    auto* meter = new QGridLayout(m_tabMeter);
    groupBox_2 = Make<QGroupBox>(m_tabMeter, "groupBox_2");
    groupBox_2->setFlat(true);
    auto* music = new QGridLayout(groupBox_2);
    m_2004 = BuddyLabel(groupBox_2, "m_2004");
    music->addWidget(m_2004, 0, 0);
    m_timeSignature = Make<TTimeSignature>(groupBox_2, "m_timeSignature");
    music->addWidget(m_timeSignature, 0, 1);
    m_2003 = BuddyLabel(groupBox_2, "m_2003");
    music->addWidget(m_2003, 1, 0);
    m_tempo = Make<TDecimalNumberEditControl>(groupBox_2, "m_tempo");
    m_tempo->setProperty("min", QVariant(10));
    m_tempo->setProperty("max", QVariant(300));
    m_tempo->setProperty("NumDecimals", QVariant(4));
    music->addWidget(m_tempo, 1, 1);
    m_2002 = BuddyLabel(groupBox_2, "m_2002");
    music->addWidget(m_2002, 2, 0);
    m_sequencerResolution = Make<TDecimalNumberEditControl>(groupBox_2, "m_sequencerResolution");
    m_sequencerResolution->setProperty("min", QVariant(64));
    m_sequencerResolution->setProperty("max", QVariant(20000));
    music->addWidget(m_sequencerResolution, 2, 1);
    meter->addWidget(groupBox_2, 0, 0);
    m_meterUnused = Make<QLabel>(m_tabMeter, "m_meterUnused");
    meter->addWidget(m_meterUnused, 2, 0);
    m_tabs->addTab(m_tabMeter, QString());

    // The origin offset page, which the dialog removes.
    m_tabOffset = Make<QWidget>(m_tabs, "m_tabOffset");
    // As the last page, it can be taken out without shifting the indices of the other three.
    m_tabs->addTab(m_tabOffset, QString());

    gridLayout->addWidget(m_tabs, 0, 0, 1, 2);
    m_buttonBox = Make<QDialogButtonBox>(TimeFormat, "m_buttonBox");
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout->addWidget(m_buttonBox, 1, 1);

    // Links each label to the field in its row, so a mnemonic in the label's text would move the
    // focus there.
    m_2004->setBuddy(m_timeSignature);
    m_2003->setBuddy(m_tempo);
    m_2002->setBuddy(m_sequencerResolution);

    // Comes after the last page is added, because setTabText() needs existing tabs and the
    // pointers are used unchecked.
    retranslateUi(TimeFormat);
    m_tabs->setCurrentIndex(0);

    QObject::connect(m_buttonBox, SIGNAL(accepted()), TimeFormat, SLOT(accept()));
    QObject::connect(m_buttonBox, SIGNAL(rejected()), TimeFormat, SLOT(reject()));
    // The slot takes no index. Since the connection exists before the combo has entries, the first
    // item added moves the index from -1 to 0 and already calls the slot.
    QObject::connect(m_frameRate, SIGNAL(currentIndexChanged(int)), TimeFormat,
                     SLOT(_NewSelectedFrameRate()));
    QObject::connect(m_showAbsFrames, SIGNAL(clicked()), TimeFormat, SLOT(_ShowAbsoluteFrames()));
    QObject::connect(m_showQuarter, SIGNAL(clicked()), TimeFormat, SLOT(_ShowQuaterFrames()));
    QObject::connect(m_showHundredth, SIGNAL(clicked()), TimeFormat, SLOT(_ShowHundredthFrames()));
    QObject::connect(m_showUnits, SIGNAL(clicked()), TimeFormat, SLOT(_ShowUnits()));
    // Both buttons refresh the example through one slot. setChecked() doesn't send clicked(), so a
    // state set in code needs a separate call to update the text.
    QObject::connect(m_showClockUnits, SIGNAL(clicked()), TimeFormat, SLOT(_UpdateClockExample()));
    QObject::connect(m_compactClock, SIGNAL(clicked()), TimeFormat, SLOT(_UpdateClockExample()));
    // Connects signals of the dialog's descendants to slots named after them, in the pattern
    // on_m_tabs_currentChanged. It relies on the object names, so it has to come after the widgets
    // are created and named.
    QMetaObject::connectSlotsByName(TimeFormat);
  }

  void retranslateUi(QDialog* TimeFormat)
  {
    TimeFormat->setWindowTitle(Tr("Time Format"));
    // The same notice goes on three pages; this class doesn't hide it on any of them.
    QString const unused = Tr("<i>The time ruler is currently not using this format</i>");
    QString const units =
        Tr("If this is activated, a legend is added to the display (e.g. for hours, minutes, seconds...).");
    m_tabs->setTabText(0, Tr("Timecode"));
    m_framePerSec->setTitle(Tr("Frames per Second"));
    m_frameRate->setWhatsThis(Tr("List of standard frame rates."));
    m_customFrameRate->setWhatsThis(Tr("Enter here a custom frame rate."));
    m_2001->setTitle(Tr("Options"));
    m_showAbsFrames->setText(Tr("Show Absolute Frames"));
    m_showAbsFrames->setWhatsThis(
        Tr("Display will be a number of frames, without any other time element like minutes."));
    m_showQuarter->setText(Tr("Show Quarter Frames"));
    m_showQuarter->setWhatsThis(
        Tr("For increased accuracy, the number of quarters of a frame will be added to the display."));
    m_showHundredth->setText(Tr("Show Hundredth Frames"));
    m_showHundredth->setWhatsThis(
        Tr("For increased accuracy, the number of hundredths of a frame will be added to the display."));
    m_showUnits->setText(Tr("Show Units"));
    m_showUnits->setWhatsThis(units);
    m_timeCodeExample->setText(Tr("Example"));
    m_timeCodeUnused->setText(unused);
    m_tabs->setTabText(1, Tr("Clock"));
    m_clockOptions->setTitle(Tr("Options"));
    m_showClockUnits->setText(Tr("Show Units"));
    m_showClockUnits->setWhatsThis(units);
    m_compactClock->setText(Tr("Compact"));
    m_compactClock->setWhatsThis(
        Tr("If this is activated, no white space is inserted to make the display more readable."));
    m_clockExample->setText(Tr("Example"));
    m_clockUnused->setText(unused);
    m_tabs->setTabText(2, Tr("Meter"));
    groupBox_2->setTitle(Tr("Music settings"));
    m_2004->setText(Tr("Time Signature"));
    m_timeSignature->setWhatsThis(
        Tr("Edit the time signature used to display the time represented as a musical notation."));
    m_2003->setText(Tr("Tempo"));
    // The suffix is a translated text, so it is set here and not with the limits in setupUi().
    m_tempo->SetSuffix(Tr("bpm"));
    m_tempo->setWhatsThis(Tr("Edit the tempo used to display the time represented as a musical notation."));
    m_2002->setText(Tr("Ticks per Quarter Note"));
    m_sequencerResolution->setWhatsThis(Tr(
        "Edit the number of ticks per quarter note used to display times compatible with your sequencer."));
    m_meterUnused->setText(unused);
    // Once the offset page is removed there is no tab 3. Qt ignores the call then, so this method
    // can still be run again on a language change.
    m_tabs->setTabText(3, Tr("Offset"));
  }

private:
  static QString Tr(char const* text) { return QCoreApplication::translate("TimeFormat", text); }
  // T needs a constructor taking a parent widget. The name should equal the member's name, since
  // connectSlotsByName(), findChild() and style sheets go by it.
  template<class T> static T* Make(QWidget* parent, char const* name)
  {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
  }
  static QLabel* BuddyLabel(QWidget* parent, char const* name)
  {
    auto* l = Make<QLabel>(parent, name);
    // AlignTrailing has the same value as AlignRight, so the text sits at the trailing edge, next
    // to its field, and is mirrored in a right-to-left layout.
    l->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return l;
  }
};

} // namespace Ui
