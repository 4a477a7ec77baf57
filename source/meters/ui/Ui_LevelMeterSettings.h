// Ui::LevelMeterSettings: the level meter settings dialog's widget set, as a form generator would
// write it: every control with its object name, range (the dynamic properties the entry controls
// read), layout, buddies and texts. The dialog class fills and reads it. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/meters/ui/TColorPicker.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui
{

// The controls are public for the dialog to fill and read, and null until setupUi has run; then
// their Qt parents own them. The private helpers create the repeated kinds of control and place
// them in grid rows, so setupUi reads as a list of sections. Labels and layouts get no member,
// since nothing needs them later.
class LevelMeterSettings
{
public:
  QGroupBox* m_peakGroup = nullptr;
  QGroupBox* m_peakZones = nullptr;
  TColorPicker* m_redZone = nullptr;
  TAudioLevelEditControl* m_redFrom = nullptr;
  TColorPicker* m_yellowZone = nullptr;
  TAudioLevelEditControl* m_yellowFrom = nullptr;
  TColorPicker* m_greenZone = nullptr;
  QGroupBox* m_peakBallistics = nullptr;
  TDecimalNumberEditControl* m_relRate = nullptr;
  TTimeEditControl* m_peakHoldTime = nullptr;
  QGroupBox* m_peakCursorGroup = nullptr;
  QComboBox* m_peakUnit = nullptr;
  QCheckBox* m_singleSample = nullptr;
  QComboBox* m_peakType = nullptr;
  QGroupBox* m_rangeGroup = nullptr;
  TAudioLevelEditControl* m_lowDb = nullptr;
  TAudioLevelEditControl* m_topDb = nullptr;
  QGroupBox* m_rmsGroup = nullptr;
  QComboBox* m_rmsMode = nullptr;
  QGroupBox* m_rmsBallistics = nullptr;
  TTimeEditControl* m_rmsResolution = nullptr;
  TTimeEditControl* m_bracketInertia = nullptr;
  QGroupBox* m_rmsZones = nullptr;
  TColorPicker* m_rmsRedColor = nullptr;
  TAudioLevelEditControl* m_rmsRedFrom = nullptr;
  TColorPicker* m_rmsYellowColor = nullptr;
  TAudioLevelEditControl* m_rmsYellowFrom = nullptr;
  TColorPicker* m_rmsGreenColor = nullptr;
  QGroupBox* m_rmsCursorGroup = nullptr;
  TTimeEditControl* m_rmsOfflineResolutionAsMs = nullptr;
  QGroupBox* m_panGroup = nullptr;
  TAudioLevelEditControl* m_panRange = nullptr;
  TColorPicker* m_peakPanL = nullptr;
  TColorPicker* m_peakPanR = nullptr;
  TColorPicker* m_rmsPanL = nullptr;
  TColorPicker* m_rmsPanR = nullptr;
  QGroupBox* m_colorsGroup = nullptr;
  TColorPicker* m_colorBack = nullptr;
  TColorPicker* m_colorMarks = nullptr;
  TColorPicker* m_colorGrid = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Builds three columns side by side: peak and range, then VU, then panning and colours. Each
  // section creates its group first, because the controls take the group as parent, and then adds
  // them to the group's grid. Values and combo box items are not set here.
  void setupUi(QDialog* dialog)
  {
    dialog->setObjectName(QStringLiteral("LevelMeterSettings"));
    dialog->resize(635, 422);
    dialog->setSizeGripEnabled(true);
    auto* grid = new QGridLayout(dialog);

    // Group leaves the box untitled; its title follows in retranslateUi, so a new group needs a
    // line there as well.
    m_peakGroup = Group(dialog, "m_peakGroup");
    auto* peakLayout = new QVBoxLayout(m_peakGroup);
    m_peakZones = Group(m_peakGroup, "m_peakZones");
    auto* zones = new QGridLayout(m_peakZones);
    m_redZone = Picker(m_peakZones, "m_redZone");
    // The top zone may start anywhere from -90 to 24 dB, while the middle zone's start ends at 0.
    // The bounds are fixed per entry and do not follow the other entry's value.
    m_redFrom = Level(m_peakZones, "m_redFrom", -90, 24);
    m_yellowZone = Picker(m_peakZones, "m_yellowZone");
    m_yellowFrom = Level(m_peakZones, "m_yellowFrom", -90, 0);
    m_greenZone = Picker(m_peakZones, "m_greenZone");
    ZoneRow(zones, 0, "Top Zone", m_redZone, m_redFrom);
    ZoneRow(zones, 1, "Middle Zone", m_yellowZone, m_yellowFrom);
    // The lowest zone takes whatever lies below the middle one, so it has a colour but no start
    // level.
    ZoneRow(zones, 2, "Low Zone", m_greenZone, nullptr);
    peakLayout->addWidget(m_peakZones);
    m_peakBallistics = Group(m_peakGroup, "m_peakBallistics");
    auto* ballistics = new QGridLayout(m_peakBallistics);
    // This entry is built by hand because the helpers cover only level and time controls. It shows
    // whole numbers, and its unit is added as a suffix in retranslateUi.
    m_relRate = new TDecimalNumberEditControl(m_peakBallistics);
    m_relRate->setObjectName(QStringLiteral("m_relRate"));
    m_relRate->SetNumDecimals(0);
    // Bounds are in milliseconds: 0 to 10000 lets the hold time run from none to ten seconds.
    m_peakHoldTime = Time(m_peakBallistics, "m_peakHoldTime", 0, 10000);
    Row(ballistics, 0, "Release Rate", m_relRate);
    Row(ballistics, 1, "Peak Hold Time", m_peakHoldTime);
    peakLayout->addWidget(m_peakBallistics);
    m_peakCursorGroup = Group(m_peakGroup, "m_peakCursorGroup");
    auto* cursor = new QGridLayout(m_peakCursorGroup);
    m_peakUnit = new QComboBox(m_peakCursorGroup);
    m_peakUnit->setObjectName(QStringLiteral("m_peakUnit"));
    Row(cursor, 0, "Unit", m_peakUnit);
    m_singleSample = new QCheckBox(m_peakCursorGroup);
    m_singleSample->setObjectName(QStringLiteral("m_singleSample"));
    // The check box carries its own text, so it spans the label and control columns (one row, two
    // columns).
    cursor->addWidget(m_singleSample, 1, 0, 1, 2);
    peakLayout->addWidget(m_peakCursorGroup);
    m_peakType = new QComboBox(m_peakGroup);
    m_peakType->setObjectName(QStringLiteral("m_peakType"));
    peakLayout->addWidget(m_peakType);

    m_rangeGroup = Group(dialog, "m_rangeGroup");
    auto* range = new QGridLayout(m_rangeGroup);
    // The two ranges meet at 0: a low end of -144 to 0 and a top of 0 to 24 cannot cross, though
    // both may be 0, which leaves a range of no height.
    m_lowDb = Level(m_rangeGroup, "m_lowDb", -144, 0);
    m_topDb = Level(m_rangeGroup, "m_topDb", 0, 24);
    Row(range, 0, "Low", m_lowDb);
    Row(range, 1, "Top", m_topDb);
    auto* column0 = new QVBoxLayout();
    column0->addWidget(m_peakGroup);
    column0->addWidget(m_rangeGroup);
    // The first column spans both grid rows, so it reaches down beside the button row, which
    // starts at column 1.
    grid->addLayout(column0, 0, 0, 2, 1);

    m_rmsGroup = Group(dialog, "m_rmsGroup");
    // A checkable group starts checked, and Qt disables its children while it is unchecked. The
    // check itself is therefore a setting to fill and read, besides the controls inside.
    m_rmsGroup->setCheckable(true);
    auto* rms = new QVBoxLayout(m_rmsGroup);
    m_rmsMode = new QComboBox(m_rmsGroup);
    m_rmsMode->setObjectName(QStringLiteral("m_rmsMode"));
    rms->addWidget(m_rmsMode);
    m_rmsBallistics = Group(m_rmsGroup, "m_rmsBallistics");
    auto* rmsBallistics = new QGridLayout(m_rmsBallistics);
    // The averaging window starts at 10 ms, so it cannot be empty, whereas the inertia below may
    // be 0. Its upper bound of 59000 ms stays just under a minute.
    m_rmsResolution = Time(m_rmsBallistics, "m_rmsResolution", 10, 10000);
    m_bracketInertia = Time(m_rmsBallistics, "m_bracketInertia", 0, 59000);
    Row(rmsBallistics, 0, "Resolution", m_rmsResolution);
    Row(rmsBallistics, 1, "Range Inertia", m_bracketInertia);
    rms->addWidget(m_rmsBallistics);
    m_rmsZones = Group(m_rmsGroup, "m_rmsZones");
    auto* rmsZones = new QGridLayout(m_rmsZones);
    m_rmsRedColor = Picker(m_rmsZones, "m_rmsRedColor");
    m_rmsRedFrom = Level(m_rmsZones, "m_rmsRedFrom", -90, 24);
    m_rmsYellowColor = Picker(m_rmsZones, "m_rmsYellowColor");
    m_rmsYellowFrom = Level(m_rmsZones, "m_rmsYellowFrom", -90, 0);
    m_rmsGreenColor = Picker(m_rmsZones, "m_rmsGreenColor");
    ZoneRow(rmsZones, 0, "Top Zone", m_rmsRedColor, m_rmsRedFrom);
    ZoneRow(rmsZones, 1, "Middle Zone", m_rmsYellowColor, m_rmsYellowFrom);
    ZoneRow(rmsZones, 2, "Low Zone", m_rmsGreenColor, nullptr);
    rms->addWidget(m_rmsZones);
    m_rmsCursorGroup = Group(m_rmsGroup, "m_rmsCursorGroup");
    auto* rmsCursor = new QGridLayout(m_rmsCursorGroup);
    // The caption speaks of samples, but the entry's bounds are milliseconds, 1 to 200. How many
    // samples that is depends on the sample rate: 200 ms at 48000 Hz are 9600 samples.
    m_rmsOfflineResolutionAsMs = Time(m_rmsCursorGroup, "m_rmsOfflineResolutionAsMs", 1, 200);
    Row(rmsCursor, 0, "Samples to Scan", m_rmsOfflineResolutionAsMs);
    rms->addWidget(m_rmsCursorGroup);
    auto* column1 = new QVBoxLayout();
    column1->addWidget(m_rmsGroup);
    // The stretch absorbs spare height, so the group keeps its natural size at the top instead of
    // being pulled apart.
    column1->addStretch();
    grid->addLayout(column1, 0, 1);

    m_panGroup = Group(dialog, "m_panGroup");
    m_panGroup->setCheckable(true);
    auto* pan = new QGridLayout(m_panGroup);
    // The lower bound is 1 rather than 0, which keeps the range from being empty.
    m_panRange = Level(m_panGroup, "m_panRange", 1, 140);
    Row(pan, 0, "Range", m_panRange);
    m_peakPanL = Picker(m_panGroup, "m_peakPanL");
    m_peakPanR = Picker(m_panGroup, "m_peakPanR");
    m_rmsPanL = Picker(m_panGroup, "m_rmsPanL");
    m_rmsPanR = Picker(m_panGroup, "m_rmsPanR");
    // These two labels head the picker columns below. Each stands for two pickers, so neither gets
    // a buddy, and the first cell of the row stays empty.
    pan->addWidget(Label(m_panGroup, "Left", nullptr), 1, 1);
    pan->addWidget(Label(m_panGroup, "Right", nullptr), 1, 2);
    // One caption serves a left and a right picker, but a label can have only one buddy, so the
    // left picker gets it. The pickers are placed by hand because Row handles a single control.
    pan->addWidget(Label(m_panGroup, "Peak", m_peakPanL), 2, 0);
    pan->addWidget(m_peakPanL, 2, 1);
    pan->addWidget(m_peakPanR, 2, 2);
    pan->addWidget(Label(m_panGroup, "Loudness", m_rmsPanL), 3, 0);
    pan->addWidget(m_rmsPanL, 3, 1);
    pan->addWidget(m_rmsPanR, 3, 2);
    m_colorsGroup = Group(dialog, "m_colorsGroup");
    auto* colours = new QGridLayout(m_colorsGroup);
    m_colorBack = Picker(m_colorsGroup, "m_colorBack");
    m_colorMarks = Picker(m_colorsGroup, "m_colorMarks");
    m_colorGrid = Picker(m_colorsGroup, "m_colorGrid");
    Row(colours, 0, "Background", m_colorBack);
    Row(colours, 1, "Marks", m_colorMarks);
    Row(colours, 2, "Grid", m_colorGrid);
    auto* column2 = new QVBoxLayout();
    column2->addWidget(m_panGroup);
    column2->addWidget(m_colorsGroup);
    column2->addStretch();
    grid->addLayout(column2, 0, 2);

    auto* bottom = new QHBoxLayout();
    m_presetBox = new TPresetBox(dialog);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    bottom->addWidget(m_presetBox);
    bottom->addStretch();
    m_buttonBox = new QDialogButtonBox(dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                    QDialogButtonBox::Apply | QDialogButtonBox::Help);
    // With a stretch factor of 1 against the spacer's 0, the button box takes the spare width of
    // the row.
    bottom->addWidget(m_buttonBox, 1);
    // Row 1 from column 1, two columns wide: the cells that the first column's row span leaves
    // free.
    grid->addLayout(bottom, 1, 1, 1, 2);

    // Has to follow the creation of all the groups and controls, since it uses the members without
    // checking them.
    retranslateUi(dialog);
    // Only the closing buttons are wired here. Apply emits neither accepted nor rejected, so it
    // must be caught through the button box's clicked signal or the button itself, and Help
    // through helpRequested.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  }

  // Sets the window title, group titles, suffix and help texts, and touches no values. Row
  // captions are not among them: Label translates those when it creates them.
  void retranslateUi(QDialog* dialog)
  {
    dialog->setWindowTitle(Tr("Level/Pan Meter Settings"));
    m_peakGroup->setTitle(Tr("Peak Meter"));
    m_peakZones->setTitle(Tr("Zones"));
    m_peakBallistics->setTitle(Tr("Ballistics"));
    // The space stays outside the translated text, so the lookup key is just the unit and a
    // translation cannot drop the gap before it.
    m_relRate->SetSuffix(QStringLiteral(" ") + Tr("dB/sec"));
    m_peakCursorGroup->setTitle(Tr("Cursor Mode"));
    m_singleSample->setText(Tr("Show Value of Single Sample"));
    m_rangeGroup->setTitle(Tr("Global Range (Peak and VU Meter)"));
    m_rmsGroup->setTitle(Tr("VU Meter (Loudness)"));
    m_rmsBallistics->setTitle(Tr("Ballistics"));
    m_rmsZones->setTitle(Tr("Zones"));
    m_rmsCursorGroup->setTitle(Tr("Cursor Mode"));
    m_panGroup->setTitle(Tr("Panning Meter"));
    m_colorsGroup->setTitle(Tr("Global Colors"));
    m_peakZones->setWhatsThis(
        Tr("The color buttons allow you to select colors for the peak level meters' low, middle and top "
           "zones. You can also define what should be considered \"middle\" and \"top\" zones, by changing "
           "the \"Middle zone from\" and \"Top zone from\" values."));
    m_relRate->setWhatsThis(Tr("How fast the peak level meter falls after a peak."));
    m_peakHoldTime->setWhatsThis(
        Tr("How long the numerical peak indication remains displayed after a peak."));
    m_peakCursorGroup->setWhatsThis(
        Tr("These settings are only relevant when using the meters in Cursor mode (\"Monitor Edit-cursor "
           "position\" selected)."));
    m_peakUnit->setWhatsThis(
        Tr("In this mode, you can customize the unit that is used to display the peak value."));
    m_singleSample->setWhatsThis(
        Tr("If activated, the value of the single sample is displayed at the cursor position."));
    m_rangeGroup->setWhatsThis(
        Tr("This is where you specify the low and high end of the displayed level range. Typically, you may "
           "want to create a preset showing the full level range, and other presets for detailed view of a "
           "smaller range."));
    m_rmsGroup->setWhatsThis(Tr("Allows you to show/hide the VU meters."));
    m_rmsMode->setWhatsThis(
        Tr("On this pop-up menu, you can select between Standard and three special K-System modes. The "
           "K-System metering modes are described below this table."));
    m_bracketInertia->setWhatsThis(
        Tr("Determines the \"average windows\" for the recent minimum and maximum value lines, and therefore "
           "affects how quickly these respond to changes in loudness."));
    m_rmsResolution->setWhatsThis(
        Tr("The sample width of the \"average window\" for the VU-Meter (the number of samples continuously "
           "evaluated to calculate the average). The smaller this value, the more the VU-Meter behaves like "
           "the Peak meter."));
    m_rmsZones->setWhatsThis(
        Tr("The color buttons allow you to select colors for the VU level meters' low, middle and top zones. "
           "You can also define what should be considered \"middle\" and \"top\" zones, by changing the "
           "\"Middle zone from\" and \"Top zone from\" values."));
    m_rmsOfflineResolutionAsMs->setWhatsThis(
        Tr("This setting determines how many samples to scan when calculating the VU meter value in "
           "\"Monitor edit-cursor position\" mode."));
    m_panGroup->setWhatsThis(
        Tr("In this section, you can show/hide the pan meter, change the colors used for the pan meter bars "
           "and adjust the dB range of the pan meter."));
    m_colorsGroup->setWhatsThis(
        Tr("Select colors for the meter background, marks (scale units) and grid lines."));
  }

private:
  // Looks the text up under this class's context and returns the source text if there is no
  // translation. Changing either string, even its punctuation, loses the existing translation.
  static QString Tr(char const* text) { return QCoreApplication::translate("LevelMeterSettings", text); }
  // The parent owns the box, but that does not place it: the caller still has to give it a layout
  // and add it to the surrounding one.
  static QGroupBox* Group(QWidget* parent, char const* name)
  {
    auto* group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
  }
  // The picker starts with its own default colour; only the object name is set, which equals the
  // member's name at each call.
  static TColorPicker* Picker(QWidget* parent, char const* name)
  {
    auto* picker = new TColorPicker(parent);
    picker->setObjectName(QString::fromLatin1(name));
    return picker;
  }
  // Makes a whole-decibel entry limited to min and max. The limits and the decimals are given
  // twice, as properties and through the setters, so a change to one form has to be made in the
  // other too.
  static TAudioLevelEditControl* Level(QWidget* parent, char const* name, int min, int max)
  {
    auto* level = new TAudioLevelEditControl(parent);
    level->setObjectName(QString::fromLatin1(name));
    level->setProperty("NumDecimals", 0);
    level->setProperty("min", min);
    level->setProperty("max", max);
    level->SetNumDecimals(0);
    level->SetMinMax(min, max);
    return level;
  }
  // Limits are in milliseconds and are passed by property name only, with no setter call as in
  // Level. A changed name would still compile, but the limits would no longer arrive under the
  // name used here.
  static TTimeEditControl* Time(QWidget* parent, char const* name, int min, int max)
  {
    auto* time = new TTimeEditControl(parent);
    time->setObjectName(QString::fromLatin1(name));
    time->setProperty("Format", 1);
    time->setProperty("minMilliseconds", min);
    time->setProperty("maxMilliseconds", max);
    return time;
  }
  // Takes the untranslated text and translates it itself, so callers must pass the plain source
  // string. A null buddy is allowed and gives a caption without a focus target, as for the panning
  // headings.
  static QLabel* Label(QWidget* parent, char const* text, QWidget* buddy)
  {
    auto* label = new QLabel(Tr(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy)
      label->setBuddy(buddy);
    return label;
  }
  // Puts the caption in column 0 and the control in column 1. The label takes the control's
  // parent, so the control must already be a child of the group whose grid is passed in.
  static void Row(QGridLayout* layout, int row, char const* text, QWidget* control)
  {
    layout->addWidget(Label(control->parentWidget(), text, control), row, 0);
    layout->addWidget(control, row, 1);
  }
  // Fills up to four columns: caption, colour, the word From, and the start level. Without a start
  // level the last two stay empty, but the colours of all three zones still line up in column 1.
  // Both controls need their parent set beforehand, as the labels adopt it.
  static void ZoneRow(QGridLayout* layout, int row, char const* text, QWidget* colour, QWidget* from)
  {
    layout->addWidget(Label(colour->parentWidget(), text, colour), row, 0);
    layout->addWidget(colour, row, 1);
    if (from)
    {
      layout->addWidget(Label(from->parentWidget(), "From", from), row, 2);
      layout->addWidget(from, row, 3);
    }
  }
};

} // namespace Ui
