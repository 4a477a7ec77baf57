// Ui::CdGrabber: the CD import panel's widget set, as a form generator would write it: every control
// with its object name, texts, help texts, ranges (as the dynamic properties the entry controls read),
// layout, buddies and tab order. The panel hides the controls this system has no use for. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TScrollBar.h"
#include "source/cdgrabber/ui/TCddaTreeWidget.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace Ui
{

// Builds the two tabs of the CD import panel and leaves pointers to its widgets in public members,
// for the owner to fill, read and connect. setupUi is the entry point: it creates the Actions tab,
// then the Options tab, then writes the texts, and lastly links the labels and the focus chain, so
// each stage relies on pointers that the earlier ones set. Small static helpers create a widget
// with its parent and object name in one step. No signal is connected here. The members do not own
// the widgets, which are destroyed with their Qt parents.
class CdGrabber
{
public:
  // The pointers from here on are null until setupUi has run and dangle once the panel widget is
  // destroyed, so use them only in between. This layout is the outer one and holds just the tab
  // widget; the layouts inside the tabs are kept in local variables.
  QGridLayout* gridLayout = nullptr;
  QTabWidget* m_tabWidget = nullptr;
  QWidget* m_actionsTab = nullptr;
  QWidget* m_optionsTab = nullptr;
  // The numbered names tell little. By the titles that SetTexts gives them, this box is Source,
  // groupBox is Output, label_2 is Location and label_3 is File Format.
  QGroupBox* groupBox_3 = nullptr;
  QComboBox* m_deviceCombo = nullptr;
  QComboBox* m_speedCombo = nullptr;
  QToolButton* m_refreshCd = nullptr;
  QToolButton* m_eject = nullptr;
  TFolderNameControl* m_importPath = nullptr;
  QToolButton* m_refreshPath = nullptr;
  TCddaTreeWidget* m_trackList = nullptr;
  QGroupBox* m_range = nullptr;
  QLabel* m_labelcdTrackRangeStart = nullptr;
  TTimeEditControl* m_trackStart = nullptr;
  QLabel* m_labelcdTrackRangeLength = nullptr;
  TTimeEditControl* m_trackLength = nullptr;
  TScrollBar* m_rangeBar = nullptr;
  QGroupBox* groupBox = nullptr;
  QLabel* label_2 = nullptr;
  TFolderNameControl* m_outFolder = nullptr;
  QLabel* label_3 = nullptr;
  TPresetBox* m_exportFormat = nullptr;
  QPushButton* m_ambrel_helpButton = nullptr;
  QPushButton* m_selectAll = nullptr;
  QPushButton* m_play = nullptr;
  QPushButton* m_save = nullptr;
  QCheckBox* m_trimSilence = nullptr;
  QCheckBox* m_autoRefresh = nullptr;
  QCheckBox* m_autoISRC = nullptr;
  QCheckBox* m_autoCdText = nullptr;
  QCheckBox* m_autoCddb = nullptr;
  QCheckBox* m_grabPause0 = nullptr;
  QCheckBox* m_japaneseCdText = nullptr;
  QCheckBox* m_createPeakFile = nullptr;
  QCheckBox* m_timesWithCdFrames = nullptr;
  QCheckBox* m_playThroughMasterSection = nullptr;
  QCheckBox* m_titleToAttr = nullptr;
  QGroupBox* m_ultraSafeMode = nullptr;
  TDecimalNumberEditControl* m_ultraPasses = nullptr;
  QGroupBox* m_rollOptions = nullptr;
  // m_2000 and m_2001 are the captions Before Track and After Track. The progress dialog's widget
  // set uses the same two names for other captions, so a search by object name must start from the
  // right window.
  QLabel* m_2000 = nullptr;
  TTimeEditControl* m_preroll = nullptr;
  QLabel* m_2001 = nullptr;
  TTimeEditControl* m_postroll = nullptr;

  // Call it once, on a widget that has no layout yet: a second call would create the controls
  // again, and Qt would refuse the second outer layout. The members are valid when it returns.
  void setupUi(QWidget* CdGrabber)
  {
    // A name given by the caller earlier is kept; only an unnamed widget gets the default.
    if (CdGrabber->objectName().isEmpty())
      CdGrabber->setObjectName(QStringLiteral("CdGrabber"));
    CdGrabber->resize(528, 646);
    gridLayout = new QGridLayout(CdGrabber);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    m_tabWidget = Make<QTabWidget>(CdGrabber, "m_tabWidget");
    gridLayout->addWidget(m_tabWidget, 0, 0);
    SetupActionsTab();
    SetupOptionsTab();
    // Must follow both tab builders: SetTexts dereferences controls of each tab and addresses the
    // tabs by index, which has no effect before they are added.
    SetTexts();
    m_tabWidget->setCurrentIndex(0);

    // A label passes the focus to its buddy when its mnemonic is pressed. Linking after both tabs
    // are built means that neither side is still null.
    m_labelcdTrackRangeStart->setBuddy(m_trackStart);
    m_labelcdTrackRangeLength->setBuddy(m_trackLength);
    label_2->setBuddy(m_outFolder);
    m_2000->setBuddy(m_preroll);
    m_2001->setBuddy(m_postroll);

    // Focus order is set apart from layout order: Help stands leftmost in the button row, yet it
    // is reached after Save.
    QWidget* const order[] = {m_tabWidget,
                              m_deviceCombo,
                              m_speedCombo,
                              m_refreshCd,
                              m_eject,
                              m_importPath,
                              m_refreshPath,
                              m_trackList,
                              m_trackStart,
                              m_trackLength,
                              m_outFolder,
                              m_selectAll,
                              m_play,
                              m_save,
                              m_ambrel_helpButton,
                              m_trimSilence,
                              m_autoRefresh,
                              m_autoISRC,
                              m_autoCdText,
                              m_autoCddb,
                              m_grabPause0,
                              m_japaneseCdText,
                              m_createPeakFile,
                              m_timesWithCdFrames,
                              m_playThroughMasterSection,
                              m_titleToAttr,
                              m_preroll,
                              m_postroll};
    // Each call puts the second widget right after the first in the focus chain, so the pairs must
    // run from front to back. The 28 entries give 27 calls, from m_tabWidget with m_deviceCombo to
    // m_preroll with m_postroll. The bound comes from the array, so a new control only needs its
    // place in the list.
    for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
      QWidget::setTabOrder(order[i - 1], order[i]);
  }

private:
  // The English text is itself the lookup key, under the context "CdGrabber". Qt returns the key
  // unchanged when it finds no translation, so rewording a literal makes that text appear in
  // English until the translations are updated too.
  static QString Tr(char const* text) { return QCoreApplication::translate("CdGrabber", text); }

  // T needs a constructor that takes just the parent widget. The parent owns the result, so nobody
  // deletes it by hand. The name is read as Latin-1 and by convention equals the member's name.
  template<typename T> static T* Make(QWidget* parent, char const* name)
  {
    auto* const widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
  }
  // Only aligns the text towards its field; a buddy is set at the end of setupUi, when the field
  // exists as well.
  static QLabel* BuddyLabel(QWidget* parent, char const* name)
  {
    auto* const label = Make<QLabel>(parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
  }
  // A null icon is allowed and gives a button with text alone, as for m_refreshPath. The text is
  // still empty here and comes from SetTexts.
  static QToolButton* FlatTool(QWidget* parent, char const* name, char const* icon)
  {
    auto* const button = Make<QToolButton>(parent, name);
    button->setAutoRaise(true);
    if (icon)
      button->setIcon(LazyFileIcon(QLatin1String(icon)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
  }
  // As with FlatTool, icon may be null; Select All is the button here that has none.
  static QPushButton* Push(QWidget* parent, char const* name, char const* icon)
  {
    auto* const button = Make<QPushButton>(parent, name);
    if (icon)
      button->setIcon(LazyFileIcon(QLatin1String(icon)));
    return button;
  }
  // The property names are case-sensitive: "max" is lower case but "Format" is not. Qt accepts an
  // unknown name by quietly creating a new dynamic property, so a misspelling gives no error and
  // the intended setting is simply never made.
  static void SetTimeProperties(TTimeEditControl* edit, int max, int format)
  {
    edit->setProperty("max", QVariant(max));
    edit->setProperty("Format", QVariant(format));
  }

  // Stacks five rows in the tab's grid, 0 to 4: source, track list, range, output and buttons. The
  // controls of a group are children of its box, so hiding or disabling the box covers them too.
  void SetupActionsTab()
  {
    m_actionsTab = Make<QWidget>(m_tabWidget, "m_actionsTab");
    auto* const actions = new QGridLayout(m_actionsTab);

    groupBox_3 = Make<QGroupBox>(m_actionsTab, "groupBox_3");
    auto* const source = new QGridLayout(groupBox_3);
    auto* const drive = new QHBoxLayout();
    m_deviceCombo = Make<QComboBox>(groupBox_3, "m_deviceCombo");
    // Stretch 1 gives the spare width of the row to the drive names; the speed list and the two
    // buttons keep their own size.
    drive->addWidget(m_deviceCombo, 1);
    m_speedCombo = Make<QComboBox>(groupBox_3, "m_speedCombo");
    drive->addWidget(m_speedCombo);
    m_refreshCd = FlatTool(groupBox_3, "m_refreshCd", ":/icons/refresh 16.png");
    drive->addWidget(m_refreshCd);
    m_eject = FlatTool(groupBox_3, "m_eject", ":/icons/cd_eject 16.png");
    // Replaces the text-beside-icon style set by FlatTool, because this button gets no text in
    // SetTexts, only help.
    m_eject->setToolButtonStyle(Qt::ToolButtonIconOnly);
    drive->addWidget(m_eject);
    // Spans both columns, since the row below splits them between the path field and its refresh
    // button.
    source->addLayout(drive, 0, 0, 1, 2);
    m_importPath = Make<TFolderNameControl>(groupBox_3, "m_importPath");
    source->addWidget(m_importPath, 1, 0);
    m_refreshPath = FlatTool(groupBox_3, "m_refreshPath", nullptr);
    source->addWidget(m_refreshPath, 1, 1);
    actions->addWidget(groupBox_3, 0, 0);

    m_trackList = Make<TCddaTreeWidget>(m_actionsTab, "m_trackList");
    // Extended selection lets Ctrl and Shift pick several tracks, which saving and dragging more
    // than one track at a time depend on.
    m_trackList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_trackList->setDragEnabled(true);
    // Lets the view measure one row and reuse that height for the rest. It is a promise to Qt: if
    // rows of different heights are ever added, they will be drawn wrongly.
    m_trackList->setUniformRowHeights(true);
    m_trackList->header()->setDefaultSectionSize(50);
    m_trackList->header()->setMinimumSectionSize(10);
    actions->addWidget(m_trackList, 1, 0);

    m_range = Make<QGroupBox>(m_actionsTab, "m_range");
    // The box starts disabled, and so do the controls created in it below. Enabling m_range again
    // brings them all back, so they need no calls of their own.
    m_range->setEnabled(false);
    auto* const range = new QGridLayout(m_range);
    m_labelcdTrackRangeStart = BuddyLabel(m_range, "m_labelcdTrackRangeStart");
    range->addWidget(m_labelcdTrackRangeStart, 0, 0);
    m_trackStart = Make<TTimeEditControl>(m_range, "m_trackStart");
    // Start and length get the same upper bound and the same time format; keep the two calls in
    // step when changing either.
    SetTimeProperties(m_trackStart, 158760000, TTimeEditControl::k_timeCodeCd);
    range->addWidget(m_trackStart, 0, 1);
    m_labelcdTrackRangeLength = BuddyLabel(m_range, "m_labelcdTrackRangeLength");
    range->addWidget(m_labelcdTrackRangeLength, 0, 2);
    m_trackLength = Make<TTimeEditControl>(m_range, "m_trackLength");
    SetTimeProperties(m_trackLength, 158760000, TTimeEditControl::k_timeCodeCd);
    range->addWidget(m_trackLength, 0, 3);
    // Built without Make, which passes only a parent, because the orientation goes into this
    // constructor. The object name therefore has to be set by hand.
    m_rangeBar = new TScrollBar(Qt::Horizontal, m_range);
    m_rangeBar->setObjectName(QStringLiteral("m_rangeBar"));
    // Covers all four columns, so the bar runs under both captions and both fields.
    range->addWidget(m_rangeBar, 1, 0, 1, 4);
    actions->addWidget(m_range, 2, 0);

    groupBox = Make<QGroupBox>(m_actionsTab, "groupBox");
    auto* const output = new QGridLayout(groupBox);
    label_2 = BuddyLabel(groupBox, "label_2");
    output->addWidget(label_2, 0, 0);
    m_outFolder = Make<TFolderNameControl>(groupBox, "m_outFolder");
    output->addWidget(m_outFolder, 0, 1);
    label_3 = BuddyLabel(groupBox, "label_3");
    output->addWidget(label_3, 1, 0);
    m_exportFormat = Make<TPresetBox>(groupBox, "m_exportFormat");
    // The property carries the icon's resource path as a string, not a QIcon.
    m_exportFormat->setProperty("RightIcon", QStringLiteral(":/icons/cabinet 16.png"));
    m_exportFormat->setProperty("CanRestoreFactorySettings", false);
    output->addWidget(m_exportFormat, 1, 1);
    actions->addWidget(groupBox, 3, 0);

    auto* const buttons = new QHBoxLayout();
    // The expanding spacer takes the spare width and so pushes the buttons to the right edge. The
    // layout owns it.
    buttons->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ambrel_helpButton = Push(m_actionsTab, "m_ambrel_helpButton", ":/icons/help 16.png");
    buttons->addWidget(m_ambrel_helpButton);
    m_selectAll = Push(m_actionsTab, "m_selectAll", nullptr);
    buttons->addWidget(m_selectAll);
    m_play = Push(m_actionsTab, "m_play", ":/icons/next 16.png");
    buttons->addWidget(m_play);
    m_save = Push(m_actionsTab, "m_save", ":/icons/save 16.png");
    buttons->addWidget(m_save);
    actions->addLayout(buttons, 4, 0);
    // Added with an empty title that SetTexts fills in by index. This tab must be added before the
    // options tab to get index 0.
    m_tabWidget->addTab(m_actionsTab, QString());
  }

  // Rows 0 to 10 hold the check boxes, 11 the Ultra-Safe group, 13 the roll group and 14 the
  // spacer; row 12 is empty and takes no height. Another check box in the loop would land in row
  // 11, so the groups below would have to move down.
  void SetupOptionsTab()
  {
    m_optionsTab = Make<QWidget>(m_tabWidget, "m_optionsTab");
    auto* const options = new QGridLayout(m_optionsTab);
    // Holds the addresses of the member pointers, so that the loop can assign the members
    // themselves. The entries must match the names array position by position, or a box would
    // carry another one's object name.
    QCheckBox** const boxes[] = {&m_trimSilence,       &m_autoRefresh,
                                 &m_autoISRC,          &m_autoCdText,
                                 &m_autoCddb,          &m_grabPause0,
                                 &m_japaneseCdText,    &m_createPeakFile,
                                 &m_timesWithCdFrames, &m_playThroughMasterSection,
                                 &m_titleToAttr};
    char const* const names[] = {"m_trimSilence",       "m_autoRefresh",
                                 "m_autoISRC",          "m_autoCdText",
                                 "m_autoCddb",          "m_grabPause0",
                                 "m_japaneseCdText",    "m_createPeakFile",
                                 "m_timesWithCdFrames", "m_playThroughMasterSection",
                                 "m_titleToAttr"};
    // The bound is written out and must equal the length of both arrays. For i = 4, m_autoCddb is
    // created under its name and placed in row 4. A box left out of the loop would stay null and
    // crash setupUi in SetTexts or in the focus chain.
    for (int i = 0; i < 11; ++i)
    {
      *boxes[i] = Make<QCheckBox>(m_optionsTab, names[i]);
      options->addWidget(*boxes[i], i, 0);
    }

    m_ultraSafeMode = Make<QGroupBox>(m_optionsTab, "m_ultraSafeMode");
    // Qt checks a group box when it becomes checkable and disables its children while it is
    // unchecked. The mode therefore starts switched on, and the pass count can be edited only
    // while it is on.
    m_ultraSafeMode->setCheckable(true);
    auto* const ultra = new QHBoxLayout(m_ultraSafeMode);
    m_ultraPasses = Make<TDecimalNumberEditControl>(m_ultraSafeMode, "m_ultraPasses");
    // The pass count runs from 1 to 9. Both bounds are in place before FollowRangeProperties is
    // called.
    m_ultraPasses->setProperty("min", QVariant(1));
    m_ultraPasses->setProperty("max", QVariant(9));
    FollowRangeProperties(*m_ultraPasses);
    ultra->addWidget(m_ultraPasses);
    options->addWidget(m_ultraSafeMode, 11, 0);

    m_rollOptions = Make<QGroupBox>(m_optionsTab, "m_rollOptions");
    auto* const rolls = new QGridLayout(m_rollOptions);
    m_2000 = BuddyLabel(m_rollOptions, "m_2000");
    rolls->addWidget(m_2000, 0, 0);
    m_preroll = Make<TTimeEditControl>(m_rollOptions, "m_preroll");
    SetTimeProperties(m_preroll, 20000, TTimeEditControl::k_clock_ms);
    // These limits are in milliseconds: 20000 is 20 seconds. The same figure is given above as
    // "max", so change both together, and likewise for m_postroll.
    m_preroll->setProperty("minMilliseconds", QVariant(0));
    m_preroll->setProperty("maxMilliseconds", QVariant(20000));
    rolls->addWidget(m_preroll, 0, 1);
    m_2001 = BuddyLabel(m_rollOptions, "m_2001");
    rolls->addWidget(m_2001, 1, 0);
    m_postroll = Make<TTimeEditControl>(m_rollOptions, "m_postroll");
    SetTimeProperties(m_postroll, 20000, TTimeEditControl::k_clock_ms);
    m_postroll->setProperty("maxMilliseconds", QVariant(20000));
    rolls->addWidget(m_postroll, 1, 1);
    options->addWidget(m_rollOptions, 13, 0);
    // Takes the leftover height, which keeps the options together at the top when the panel grows.
    options->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 14, 0);
    m_tabWidget->addTab(m_optionsTab, QString());
  }

  // Expects every control to exist, as it checks no pointer. It sets captions and What's This help
  // only and touches no values, so calling it again would not disturb what the user has entered.
  void SetTexts()
  {
    // Index 0 is the tab that was added first. Qt ignores an index that has no tab, so a wrong
    // number would show up only as a missing title.
    m_tabWidget->setTabText(0, Tr("Actions"));
    m_tabWidget->setTabText(1, Tr("Options"));
    groupBox_3->setTitle(Tr("Source"));
    m_deviceCombo->setWhatsThis(
        Tr("Select a connected CD drive from which you want to import audio CD tracks."));
    m_speedCombo->setWhatsThis(
        Tr("Select the reading speed. Where it is offered, the automatic speed is the safest choice. Not "
           "every device supports speed selection. If you hear clicks in the extracted audio, the CD was "
           "read too fast."));
    m_refreshCd->setText(Tr("Refresh"));
    m_refreshCd->setWhatsThis(Tr("If you insert a CD while this window is open, you need to click this "
                                 "button to show the contents of that CD in the list."));
    m_eject->setWhatsThis(Tr("Click here to eject the optical medium present in the selected drive."));
    m_importPath->setWhatsThis(
        Tr("Select the path to the CD drive from which you want to import audio CD tracks."));
    m_refreshPath->setText(Tr("Refresh"));
    m_refreshPath->setWhatsThis(
        Tr("If you change the CD, you need to click this button to show the new CD track list."));
    m_trackList->setWhatsThis(Tr(
        "Select one or more tracks for import from the list of tracks on the audio CD.\n\nYou can "
        "double-click on a track to rename it. This will be used as the file name when saving the track."));
    m_range->setTitle(Tr("Range"));
    m_range->setWhatsThis(
        Tr("Use these controls to import a section of a track, by defining the start and end points."));
    m_labelcdTrackRangeStart->setText(Tr("Start"));
    m_labelcdTrackRangeLength->setText(Tr("Length"));
    groupBox->setTitle(Tr("Output"));
    label_2->setText(Tr("Location"));
    m_outFolder->setWhatsThis(
        Tr("Before reading Tracks and saving them as files, you need to define a valid location."));
    label_3->setText(Tr("File Format"));
    // The bracketed page name and title are part of the help text, and so of the translation key;
    // translated versions need the page name unchanged. The peak file help below has the same
    // form.
    m_exportFormat->setWhatsThis(
        Tr("Select an existing audio file configuration or create a new one. It is used for the extracted "
           "audio files. (preset_system.html Preset System)"));
    m_ambrel_helpButton->setText(Tr("Help"));
    m_selectAll->setText(Tr("Select All"));
    m_selectAll->setWhatsThis(Tr("Select all tracks in the list."));
    m_play->setText(Tr("Play"));
    m_play->setWhatsThis(Tr("This will play the selected CD track."));
    m_save->setText(Tr("Save"));
    // Tr replaces nothing, so the $APP_NAME$ token reaches the control as written here.
    // Translations must keep it letter for letter.
    m_save->setWhatsThis(Tr("This button saves the selected Tracks to disk. Alternatively, you can drag and "
                            "drop files from the list onto different $APP_NAME$ locations."));
    m_trimSilence->setText(Tr("Trim Silence"));
    m_trimSilence->setWhatsThis(
        Tr("The pauses before and after a track are often included. This option removes the silence "
           "between imported tracks. Only digital silence (samples of exactly zero level) is removed."));
    m_autoRefresh->setText(Tr("Automatically Refresh on CD Change"));
    m_autoRefresh->setWhatsThis(Tr("If this is activated, the program checks for the presence of a new CD in "
                                   "the drive several times a second. If a new CD is found, the track list "
                                   "display gets refreshed."));
    m_autoISRC->setText(Tr("Automatically Extract ISRC Codes"));
    m_autoISRC->setWhatsThis(
        Tr("Activate this if you want $APP_NAME$ to automatically extract the ISRC codes "
           "when a disk is inserted. This can take a while."));
    m_autoCdText->setText(Tr("Automatically Extract CD-Text"));
    m_autoCdText->setWhatsThis(Tr("Tick this option if you want $APP_NAME$ to automatically extract the "
                                  "CD-Text when a disk is inserted. This can take a while."));
    m_autoCddb->setText(Tr("Automatically Search Track Names on the Internet"));
    m_autoCddb->setWhatsThis(Tr("If this option is activated, track names are automatically searched on the "
                                "internet when a new CD is inserted."));
    m_grabPause0->setText(Tr("Grab Pause before First Track (If Available)"));
    m_grabPause0->setWhatsThis(Tr("Audio lying before the first track, usually a hidden bonus track, is "
                                  "extracted together with the first track."));
    m_japaneseCdText->setText(Tr("Use a Japanese CD-Text Decoder"));
    m_japaneseCdText->setWhatsThis(Tr("If this option is activated, CD-Text will be interpreted as Japanese "
                                      "(the next time it is extracted)."));
    m_createPeakFile->setText(Tr("Create Peak File"));
    m_createPeakFile->setWhatsThis(
        Tr("A peak file is created together with the rendered files. (peak_files.html Peak Files)"));
    m_timesWithCdFrames->setText(Tr("Show Times with CD Frame Units"));
    m_timesWithCdFrames->setWhatsThis(Tr("If you activate this option, times will be shown in CD frame units "
                                         "(there are 75 CD frames per second)."));
    m_playThroughMasterSection->setText(Tr("Play through Master Section"));
    m_playThroughMasterSection->setWhatsThis(
        Tr("If this is activated, the audio track signal goes through the "
           "Master Section (and any plug-ins) when playback takes place."));
    m_titleToAttr->setText(Tr("Convert Titles and CD-Text to Meta-Data"));
    m_titleToAttr->setWhatsThis(
        Tr("If this is activated and you import tracks into an audio format that supports meta-data (e.g. "
           "mp3, wav), the titles of the tracks, as well as CD-Text, is automatically added as meta-data."));
    m_ultraSafeMode->setTitle(Tr("Ultra-Safe Mode (Slow)"));
    m_ultraSafeMode->setWhatsThis(
        Tr("If Ultra-Safe mode is activated, each CD track is read several times until the exact same result "
           "is found (checksums are used). Specify the amount of times that a track should be read with the "
           "exact same result before saving it to disk."));
    m_rollOptions->setTitle(Tr("Read Audio Before and After Tracks"));
    m_rollOptions->setWhatsThis(Tr("You can ensure that entire tracks are imported properly by defining how "
                                   "much audio should be read before and after a CD track."));
    m_2000->setText(Tr("Before Track"));
    m_2001->setText(Tr("After Track"));
  }
};

} // namespace Ui
