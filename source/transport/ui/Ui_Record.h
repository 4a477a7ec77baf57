// Ui::Record and Ui::RecordConfirmMarker: the record window's and the marker confirmation dialog's
// widget sets, as a form generator would write them: every control with its object name, fixed
// properties, ranges (as the dynamic properties the entry controls read), layout, buddies, tab order,
// connections and texts. The window classes fill the run-time items. Main thread.
#pragma once

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui
{

// A plain holder of pointers, not a widget. They are null until setupUi has run, and the widgets
// belong to their Qt parents under the dialog, so this class deletes nothing and its pointers must
// not be used after the dialog is gone. The three tabs, the meter block and the marker block are
// each built by their own method; setupUi calls these and then links what spans several of them.
class Record
{
public:
  QGridLayout* gridLayout = nullptr;
  // The pages are added in the order Method, Options, Values, which makes their indexes 0, 1 and
  // 2.
  QTabWidget* m_tabs = nullptr;
  QWidget* m_tabMethod = nullptr;
  QGridLayout* m_tabMethodLayout = nullptr;
  QGroupBox* m_recordOutputGroup = nullptr;
  QGridLayout* m_recordOutputLayout = nullptr;
  // Carries the first row of the output group as one widget, so the type and numbering controls
  // are laid out apart from the label and field columns below.
  QWidget* thewidget = nullptr;
  QComboBox* m_recordOutputType = nullptr;
  // Reports in two ways: a change of state runs _AutoNumber, and a click by the user runs
  // _AutoNumberClicked as well.
  QCheckBox* m_recordAutoNumber = nullptr;
  TDecimalNumberEditControl* m_recordNumber = nullptr;
  QLabel* m_labFileTitle = nullptr;
  TFileTitleControl* m_fileTitle = nullptr;
  QLabel* m_labFolder = nullptr;
  TFolderNameControl* m_folder = nullptr;
  QToolButton* m_recPresetMenu = nullptr;
  THyperLinkControl* m_audioFormatButton = nullptr;
  QComboBox* m_destination = nullptr;
  QGroupBox* m_recInputGroup = nullptr;
  QComboBox* m_sourceType = nullptr;
  THyperLinkControl* m_hardwareInput = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QGroupBox* m_options = nullptr;
  QCheckBox* m_autoStartOnSound = nullptr;
  QCheckBox* m_autoStartOnTime = nullptr;
  // Unlike the other automatic start, stop and pause options, this one is connected in setupUi to
  // widgets instead of a dialog slot: it enables and disables the two remaining time labels.
  QCheckBox* m_autoStopOnTime = nullptr;
  QCheckBox* m_autoStopOnSilence = nullptr;
  QCheckBox* m_autoPauseOnSilence = nullptr;
  QCheckBox* m_createMarkersAtPause = nullptr;
  QCheckBox* m_createMarkersAtSilence = nullptr;
  // The size or duration to split by is chosen on the Values tab, in m_splitGroup; this box
  // reports a click to _SplitMode.
  QCheckBox* m_splitMode = nullptr;

  QWidget* m_tabOptions = nullptr;
  QCheckBox* m_monitorOnOpen = nullptr;
  QCheckBox* m_monitorOnEndRecord = nullptr;
  QCheckBox* m_stopPlaybackWhenRecord = nullptr;
  QCheckBox* m_showDiscardButton = nullptr;
  QCheckBox* m_recConfirmDiscard = nullptr;
  QCheckBox* m_recConfirmStop = nullptr;
  QCheckBox* m_recConfirmMarker = nullptr;
  QCheckBox* m_staysOnTop = nullptr;
  QCheckBox* m_getStartIds = nullptr;
  QCheckBox* m_recOpenFileAfter = nullptr;
  QCheckBox* m_addMarkersAfterRecording = nullptr;
  // The group's own check mark is the option; Qt disables the offset inside it while the mark is
  // off.
  QGroupBox* m_moveCursorAfter = nullptr;
  QLabel* label_3 = nullptr;
  TTimeEditControl* m_cursorOffset = nullptr;

  QWidget* m_tabValues = nullptr;
  QGroupBox* m_autoStartSettings = nullptr;
  // The m_200x members are the captions of the entry controls declared right after them; setupUi
  // pairs them as buddies.
  QLabel* m_2001 = nullptr;
  TAudioLevelEditControl* m_levelThreshold = nullptr;
  QLabel* m_2002 = nullptr;
  TTimeEditControl* m_autostartOnSoundDelay = nullptr;
  QGroupBox* m_recordTimeSettings = nullptr;
  QLabel* m_2007 = nullptr;
  TTimeEditControl* m_startTime = nullptr;
  QCheckBox* m_startOnTomorrow = nullptr;
  QLabel* m_2008 = nullptr;
  TTimeEditControl* m_durationToRecord = nullptr;
  QGroupBox* m_silenceDetectionSettings = nullptr;
  QLabel* m_2004 = nullptr;
  TAudioLevelEditControl* m_silenceThreshold = nullptr;
  QLabel* m_2005 = nullptr;
  TTimeEditControl* m_silenceDuration = nullptr;
  QGroupBox* m_splitGroup = nullptr;
  // The two radio buttons share a parent, so Qt lets only one be checked at a time; each one
  // enables its own entry field.
  QRadioButton* m_doSplitSize = nullptr;
  TDecimalNumberEditControl* m_splitSize = nullptr;
  QRadioButton* m_doSplitDuration = nullptr;
  TTimeEditControl* m_splitDuration = nullptr;
  // A plain widget instead of a group box: it keeps the label and field together without a frame
  // or title.
  QWidget* m_pauseMemoryGroup = nullptr;
  QLabel* label = nullptr;
  TTimeEditControl* m_pauseBuffer = nullptr;

  QVBoxLayout* m_meterLayoutBase = nullptr;
  QFrame* m_meterRecipient = nullptr;
  // setupUi puts nothing into this grid; its margins are zero so that whatever is added later
  // reaches the frame.
  QGridLayout* m_meterLayout = nullptr;
  QComboBox* m_recordMeter = nullptr;
  QToolButton* m_meterOptions = nullptr;
  // None of the m_Act controls is the sender in a connection written out in setupUi; slots named
  // after them can still be found by connectSlotsByName.
  QToolButton* m_ActResetMeters = nullptr;
  QCheckBox* m_ActMonitorInput = nullptr;
  QCheckBox* m_ActMonitorMix = nullptr;

  QGroupBox* groupBox_4 = nullptr;
  QToolButton* m_ActDropMarkerGen = nullptr;
  QToolButton* m_ActDropMarkerRegLeft = nullptr;
  QToolButton* m_ActDropMarkerRegRight = nullptr;
  QLabel* m_labelMarkerCount = nullptr;
  QLabel* m_recordedTime_2 = nullptr;
  QLabel* m_recordedTime = nullptr;
  QLabel* m_remainingTimeTag = nullptr;
  QLabel* m_remainingTime = nullptr;
  QLabel* m_diskCapacity_2 = nullptr;
  QLabel* m_diskCapacity = nullptr;
  QToolButton* m_ActSoloRecord = nullptr;
  QLabel* label_2 = nullptr;
  TLineEdit* m_recLabelText = nullptr;
  QToolButton* m_ambrel_helpButton = nullptr;

  QPushButton* m_ActStartRecord = nullptr;
  QPushButton* m_ActSplitNow = nullptr;
  QPushButton* m_ActPauseRecord = nullptr;
  QPushButton* m_ActStopRecord = nullptr;
  QPushButton* m_ActDiscardRecord = nullptr;

  // Builds the whole window once, on a dialog that has no layout yet, as Qt refuses a second one.
  // The order matters: controls first, then buddies and tab order, which need both ends of every
  // pair, then texts, then connections, and the lookup of slots by name after them. Inside this
  // method the name Record means the dialog passed in, not the class.
  void setupUi(QDialog* Record)
  {
    // A name the caller has already set is kept, so style sheets and lookups that use it go on
    // working.
    if (Record->objectName().isEmpty())
      Record->setObjectName(QStringLiteral("Record"));
    // Only the starting size: the layout still enforces its own minimum, and the size grip lets
    // the user enlarge the window.
    Record->resize(712, 590);
    Record->setSizeGripEnabled(true);
    Record->setProperty("WhatsThisButton", QVariant(QByteArray("topRight")));
    // Given the dialog as parent, the grid installs itself as the dialog's layout; the nested
    // layouts made without a parent are adopted when they are added to it.
    gridLayout = new QGridLayout(Record);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    m_tabs = new QTabWidget(Record);
    m_tabs->setObjectName(QStringLiteral("m_tabs"));
    // m_tabs must exist before these calls, because each page is made as its child, and the order
    // of the calls is the order of the tabs.
    SetupMethodTab();
    SetupOptionsTab();
    SetupValuesTab();
    gridLayout->addWidget(m_tabs, 0, 0);

    SetupMeterBlock(Record);
    // SetupMeterBlock has to run first, since it creates the layout added here.
    gridLayout->addLayout(m_meterLayoutBase, 1, 0);
    // A row of its own for spare height, so that a taller window does not have to open gaps
    // between the marker block and the buttons.
    gridLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    SetupMarkerBlock(Record);
    gridLayout->addWidget(groupBox_4, 3, 0);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("m_buttonLayout"));
    // Record and Pause are checkable and can show a lasting state by staying down; Split, Stop and
    // Discard spring back.
    m_ActStartRecord = PushButton(Record, "m_ActStartRecord", ":/icons/record 16.png", true);
    m_ActSplitNow = PushButton(Record, "m_ActSplitNow", ":/icons/split 16.png", false);
    m_ActPauseRecord = PushButton(Record, "m_ActPauseRecord", ":/icons/pause 16.png", true);
    m_ActStopRecord = PushButton(Record, "m_ActStopRecord", ":/icons/stop 16.png", false);
    m_ActDiscardRecord = PushButton(Record, "m_ActDiscardRecord", ":/icons/delete 16.png", false);
    for (QPushButton* b :
         {m_ActStartRecord, m_ActSplitNow, m_ActPauseRecord, m_ActStopRecord, m_ActDiscardRecord})
      buttons->addWidget(b);
    gridLayout->addLayout(buttons, 4, 0);

    // A buddy receives the focus when its label's mnemonic is pressed. The English captions set
    // below have none, but a translation may add one with an ampersand.
    m_labFolder->setBuddy(m_folder);
    m_labFileTitle->setBuddy(m_fileTitle);
    m_2001->setBuddy(m_levelThreshold);
    m_2002->setBuddy(m_autostartOnSoundDelay);
    m_2007->setBuddy(m_startTime);
    m_2008->setBuddy(m_durationToRecord);
    m_2004->setBuddy(m_silenceThreshold);
    m_2005->setBuddy(m_silenceDuration);
    label->setBuddy(m_pauseBuffer);

    // The wanted path of the Tab key, independent of the order in which the controls were created.
    // Each entry must already exist and belong to this dialog, since setTabOrder works only within
    // one window.
    QWidget* const order[] = {m_recordOutputType,
                              m_recordAutoNumber,
                              m_recordNumber,
                              m_folder,
                              m_recPresetMenu,
                              m_sourceType,
                              m_autoStartOnSound,
                              m_autoStartOnTime,
                              m_autoStopOnSilence,
                              m_autoPauseOnSilence,
                              m_createMarkersAtPause,
                              m_tabs,
                              m_createMarkersAtSilence,
                              m_recordMeter,
                              m_meterOptions,
                              m_ActResetMeters,
                              m_ActMonitorInput,
                              m_ActDropMarkerGen,
                              m_ActDropMarkerRegLeft,
                              m_ActDropMarkerRegRight,
                              m_ActSoloRecord,
                              m_ambrel_helpButton,
                              m_ActStartRecord,
                              m_ActSplitNow,
                              m_ActPauseRecord,
                              m_ActStopRecord,
                              m_ActDiscardRecord,
                              m_monitorOnOpen,
                              m_monitorOnEndRecord,
                              m_stopPlaybackWhenRecord,
                              m_recConfirmDiscard,
                              m_recConfirmStop,
                              m_recConfirmMarker,
                              m_getStartIds,
                              m_recOpenFileAfter,
                              m_levelThreshold,
                              m_autostartOnSoundDelay,
                              m_startTime,
                              m_startOnTomorrow,
                              m_durationToRecord,
                              m_silenceThreshold,
                              m_silenceDuration,
                              m_doSplitSize,
                              m_doSplitDuration,
                              m_splitSize,
                              m_splitDuration,
                              m_pauseBuffer,
                              m_splitMode};
    // Each step puts a control right after its predecessor, so the list has to be walked from the
    // front: first m_recordAutoNumber after m_recordOutputType, then m_recordNumber after
    // m_recordAutoNumber. The count comes from the array itself, so entries can be added or
    // removed without touching the loop.
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
      QWidget::setTabOrder(order[i - 1], order[i]);

    // Needs the controls in place, since it dereferences members from all tabs and blocks. It
    // comes before the connections, so nothing set here can reach a slot connected below during
    // setup.
    retranslateUi(Record);

    // The text form of connect is needed because the slots belong to the dialog's own class, while
    // only QDialog is known here. Names and arguments are matched at run time: a renamed slot
    // still compiles, and Qt only logs a warning. The combo box is empty at this point, so the
    // first item added moves its index from -1 to 0 and runs _NewMeter.
    QObject::connect(m_recordMeter, SIGNAL(currentIndexChanged(int)), Record, SLOT(_NewMeter()));
    // toggled also fires when code changes the box, so the labels follow a state set by setChecked
    // too. It does not fire at the moment of connecting.
    QObject::connect(m_autoStopOnTime, SIGNAL(toggled(bool)), m_remainingTimeTag, SLOT(setEnabled(bool)));
    QObject::connect(m_autoStopOnTime, SIGNAL(toggled(bool)), m_remainingTime, SLOT(setEnabled(bool)));
    // setChecked does not send clicked, so setting one of these boxes from code does not run its
    // slot, and a slot that changes another box does not set off that box's slot in turn.
    QObject::connect(m_autoStopOnSilence, SIGNAL(clicked()), Record, SLOT(_StopOnSilence()));
    QObject::connect(m_autoPauseOnSilence, SIGNAL(clicked()), Record, SLOT(_PauseOnSilence()));
    QObject::connect(m_autoStartOnSound, SIGNAL(clicked()), Record, SLOT(_AutoStartOnSound()));
    QObject::connect(m_autoStartOnTime, SIGNAL(clicked()), Record, SLOT(_AutoStartOnTime()));
    // The slot gets the new state of the box as its argument, so it need not ask the box.
    QObject::connect(m_createMarkersAtSilence, SIGNAL(clicked(bool)), Record, SLOT(_MarkersAtSilence(bool)));
    QObject::connect(m_meterOptions, SIGNAL(clicked()), Record, SLOT(_MeterOptions()));
    // Filling the empty box counts as a change of index as well, so _NewSourceType can run before
    // the window is shown.
    QObject::connect(m_sourceType, SIGNAL(currentIndexChanged(int)), Record, SLOT(_NewSourceType()));
    QObject::connect(m_recPresetMenu, SIGNAL(clicked()), Record, SLOT(_QuickFileFormat()));
    QObject::connect(m_audioFormatButton, SIGNAL(clicked()), Record, SLOT(_FileFormat()));
    QObject::connect(m_hardwareInput, SIGNAL(clicked()), Record, SLOT(_SetChannels()));
    QObject::connect(m_recordOutputType, SIGNAL(currentIndexChanged(int)), Record, SLOT(_FileType()));
    // When the choice changes, both radio buttons send toggled, one with false and one with true,
    // so one field is disabled as the other is enabled.
    QObject::connect(m_doSplitSize, SIGNAL(toggled(bool)), m_splitSize, SLOT(setEnabled(bool)));
    QObject::connect(m_doSplitDuration, SIGNAL(toggled(bool)), m_splitDuration, SLOT(setEnabled(bool)));
    // Runs on a change of state, by code or by hand. On a click Qt sends toggled before clicked,
    // so _AutoNumber runs ahead of _AutoNumberClicked, connected below.
    QObject::connect(m_recordAutoNumber, SIGNAL(toggled(bool)), Record, SLOT(_AutoNumber()));
    QObject::connect(m_splitMode, SIGNAL(clicked(bool)), Record, SLOT(_SplitMode(bool)));
    QObject::connect(m_recordAutoNumber, SIGNAL(clicked(bool)), Record, SLOT(_AutoNumberClicked(bool)));
    QObject::connect(m_folder, SIGNAL(SignalTextChanged(QString)), Record, SLOT(_UpdateDiskInfo()));
    // The second connection of this signal. Direct connections run in the order they were made, so
    // _FileType has handled the new type before _UpdateDiskInfo is called.
    QObject::connect(m_recordOutputType, SIGNAL(currentIndexChanged(int)), Record, SLOT(_UpdateDiskInfo()));
    QObject::connect(m_destination, SIGNAL(currentIndexChanged(int)), Record, SLOT(_NewDestination()));
    // Two connections from one box: without its button, the confirmation for discarding has
    // nothing to act on, so hiding the one greys out the other.
    QObject::connect(m_showDiscardButton, SIGNAL(toggled(bool)), m_ActDiscardRecord, SLOT(setVisible(bool)));
    QObject::connect(m_showDiscardButton, SIGNAL(toggled(bool)), m_recConfirmDiscard, SLOT(setEnabled(bool)));

    m_tabs->setCurrentIndex(0);
    // Searches the dialog's children for object names that fit slots named on_name_signal, so it
    // must follow the creation of the controls. A changed object name drops such a link without a
    // compile error, which is why the names should stay equal to the members.
    QMetaObject::connectSlotsByName(Record);
  }

  // Sets texts only, so it can be called again when the language changes, but not before setupUi.
  // Each English string is the key to its translation: changing one character here leaves the text
  // untranslated until the translation files follow.
  void retranslateUi(QDialog* Record)
  {
    Record->setWindowTitle(Tr("Recording"));
    // indexOf finds the page by its widget, so the titles stay right if the tabs are reordered.
    m_tabs->setTabText(m_tabs->indexOf(m_tabMethod), Tr("Method"));
    m_tabs->setTabText(m_tabs->indexOf(m_tabOptions), Tr("Options"));
    m_tabs->setTabText(m_tabs->indexOf(m_tabValues), Tr("Values"));
    m_recordOutputGroup->setTitle(Tr("File to Create"));
    m_recordAutoNumber->setText(Tr("Auto Number From"));
    m_labFileTitle->setText(Tr("Name"));
    m_labFolder->setText(Tr("Location"));
    m_recPresetMenu->setText(QString());
    m_audioFormatButton->setText(Tr("Audio"));
    m_recInputGroup->setTitle(Tr("Input"));
    m_hardwareInput->setText(Tr("Set Input"));
    m_options->setTitle(Tr("Options"));
    m_autoStartOnSound->setText(Tr("Auto-Start if Sound Detected"));
    m_autoStartOnTime->setText(Tr("Auto-Start at Given Time"));
    m_autoStopOnTime->setText(Tr("Auto-Stop after given Duration"));
    m_autoStopOnSilence->setText(Tr("Auto-Stop if Silence"));
    m_autoPauseOnSilence->setText(Tr("Auto-Pause if Silence"));
    m_createMarkersAtPause->setText(Tr("Auto-Create Markers at Pause Points"));
    m_createMarkersAtSilence->setText(Tr("Auto-Create Markers at Silence Points"));
    m_splitMode->setText(Tr("Split Mode"));
    m_monitorOnOpen->setText(Tr("Activate Monitoring when Opening Record Window"));
    m_monitorOnEndRecord->setText(Tr("Deactivate Monitoring when Ending Recording"));
    m_stopPlaybackWhenRecord->setText(Tr("Stop Playback when Monitoring or Recording"));
    m_showDiscardButton->setText(Tr("Show Discard Button"));
    m_recConfirmDiscard->setText(Tr("Confirm when Discarding Recording"));
    m_recConfirmStop->setText(Tr("Confirm when Stopping Recording"));
    m_recConfirmMarker->setText(Tr("Confirm Name of Markers to Drop"));
    m_staysOnTop->setText(Tr("Stays on Top of Other Windows"));
    m_getStartIds->setText(Tr("Get DAT Start IDs"));
    // $APP_NAME$ passes through Tr unchanged, and a translation has to keep it as it is.
    m_recOpenFileAfter->setText(Tr("Open Audio File in $APP_NAME$ after Recording"));
    m_addMarkersAfterRecording->setText(Tr("Add Markers when Inserting Recording in Audio File"));
    m_moveCursorAfter->setTitle(Tr("After Recording, Move Edit Cursor to the End"));
    label_3->setText(Tr("Offset"));
    m_autoStartSettings->setTitle(Tr("Auto-Start on Sound"));
    m_2001->setText(Tr("Threshold (RMS)"));
    m_2002->setText(Tr("Record Previous Samples"));
    m_recordTimeSettings->setTitle(Tr("Recording Programming"));
    m_2007->setText(Tr("Start"));
    m_startOnTomorrow->setText(Tr("On Tomorrow"));
    m_2008->setText(Tr("Duration"));
    m_silenceDetectionSettings->setTitle(Tr("Silence Detection"));
    m_2004->setText(Tr("Threshold (RMS)"));
    m_2005->setText(Tr("Silence Duration Required"));
    m_splitGroup->setTitle(Tr("Split Argument"));
    m_doSplitSize->setText(Tr("File Size"));
    // The suffix gives the unit of the field, whose range of 1 to 2000 is therefore in megabytes.
    m_splitSize->SetSuffix(Tr("MB"));
    m_doSplitDuration->setText(Tr("File Duration"));
    label->setText(Tr("Pause Memory"));
    m_meterOptions->setText(Tr("Settings"));
    m_ActResetMeters->setText(Tr("Reset"));
    m_ActMonitorInput->setText(Tr("Monitor"));
    m_ActMonitorMix->setText(Tr("Mix with Playback"));
    groupBox_4->setTitle(QString());
    m_ActDropMarkerGen->setText(QString());
    m_ActDropMarkerRegLeft->setText(QString());
    m_ActDropMarkerRegRight->setText(QString());
    // This and the "000" texts below are placeholders for figures that change at run time. A later
    // call, for a new language, writes them over the current figures, so the count, times and
    // capacity have to be refreshed afterwards.
    m_labelMarkerCount->setText(Tr("0000"));
    m_recordedTime_2->setText(Tr("Recorded Time:"));
    m_recordedTime->setText(Tr("000"));
    m_remainingTimeTag->setText(Tr("Remaining Time:"));
    m_remainingTime->setText(Tr("000"));
    m_diskCapacity_2->setText(Tr("Disk Capacity:"));
    m_diskCapacity->setText(Tr("000"));
    m_ActSoloRecord->setText(Tr("Solo"));
    label_2->setText(Tr("Next Marker Name"));
    m_ambrel_helpButton->setText(Tr("Help"));
    m_ActStartRecord->setText(Tr("Record"));
    m_ActSplitNow->setText(Tr("Split Now"));
    m_ActPauseRecord->setText(Tr("Pause"));
    m_ActStopRecord->setText(Tr("Stop"));
    m_ActDiscardRecord->setText(Tr("Discard"));
    // Called from here so that one call renews captions and help texts together.
    RetranslateHelp();
  }

private:
  // The context "Record" has to match the one in the translation files; without an entry,
  // translate returns the English text itself.
  static QString Tr(char const* text) { return QCoreApplication::translate("Record", text); }

  // Makes a button without text, which retranslateUi adds later; the caller puts it into a layout.
  // A checkable button stays down after a click until it is clicked again or reset by code.
  static QPushButton* PushButton(QWidget* parent, char const* name, char const* icon, bool checkable)
  {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(LazyFileIcon(QLatin1String(icon)));
    b->setCheckable(checkable);
    return b;
  }

  // Creates any control whose constructor takes a parent, which then owns it, and gives it the
  // object name that the lookup by name relies on. Placing it in a layout is left to the caller.
  // The name is read as Latin-1, so plain ASCII is the safe choice.
  template<class T> static T* Make(QWidget* parent, char const* name)
  {
    T* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
  }

  // Only aligns the label towards its field. The pairing itself has to wait, because a label is
  // created here before the control it belongs to. Qt mirrors the alignment in right-to-left
  // languages.
  static QLabel* BuddyLabel(QWidget* parent, char const* name)
  {
    auto* l = Make<QLabel>(parent, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return l;
  }

  // Builds the first page on a grid of two columns: output, input and presets stacked on the left,
  // the options on the right. It has to run before setupUi uses these controls for buddies, tab
  // order, texts and connections.
  void SetupMethodTab()
  {
    m_tabMethod = Make<QWidget>(m_tabs, "m_tabMethod");
    m_tabMethodLayout = new QGridLayout(m_tabMethod);
    m_tabMethodLayout->setObjectName(QStringLiteral("m_tabMethodLayout"));

    m_recordOutputGroup = Make<QGroupBox>(m_tabMethod, "m_recordOutputGroup");
    m_recordOutputGroup->setFlat(true);
    m_recordOutputLayout = new QGridLayout(m_recordOutputGroup);
    m_recordOutputLayout->setObjectName(QStringLiteral("m_recordOutputLayout"));
    thewidget = Make<QWidget>(m_recordOutputGroup, "thewidget");
    auto* row = new QHBoxLayout(thewidget);
    // No margins, so that the row lines up with the label and field rows under it.
    row->setContentsMargins(0, 0, 0, 0);
    // Ties the minimum size of thewidget to that of its layout, so the row cannot be squeezed
    // until its controls overlap.
    row->setSizeConstraint(QLayout::SetMinimumSize);
    m_recordOutputType = Make<QComboBox>(thewidget, "m_recordOutputType");
    // The width is measured when the box is first shown: items added after that do not widen it.
    m_recordOutputType->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    row->addWidget(m_recordOutputType);
    // Takes up the free width, which keeps the type at one end of the row and the numbering at the
    // other.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_recordAutoNumber = Make<QCheckBox>(thewidget, "m_recordAutoNumber");
    row->addWidget(m_recordAutoNumber);
    m_recordNumber = Make<TDecimalNumberEditControl>(thewidget, "m_recordNumber");
    // The largest number is set to 9999; the lower limit is left to the control, as no "min" is
    // given here.
    m_recordNumber->setProperty("max", QVariant(9999));
    row->addWidget(m_recordNumber);
    // The group's grid has three columns. In rows 1 and 2 the labels span columns 0 and 1 and the
    // fields take column 2, while in row 3 the small menu button uses column 0 alone and the
    // format link spans 1 and 2.
    m_recordOutputLayout->addWidget(thewidget, 0, 0, 1, 3);
    m_labFileTitle = BuddyLabel(m_recordOutputGroup, "m_labFileTitle");
    m_recordOutputLayout->addWidget(m_labFileTitle, 1, 0, 1, 2);
    m_fileTitle = Make<TFileTitleControl>(m_recordOutputGroup, "m_fileTitle");
    m_recordOutputLayout->addWidget(m_fileTitle, 1, 2);
    m_labFolder = BuddyLabel(m_recordOutputGroup, "m_labFolder");
    m_recordOutputLayout->addWidget(m_labFolder, 2, 0, 1, 2);
    m_folder = Make<TFolderNameControl>(m_recordOutputGroup, "m_folder");
    m_recordOutputLayout->addWidget(m_folder, 2, 2);
    m_recPresetMenu = Make<QToolButton>(m_recordOutputGroup, "m_recPresetMenu");
    m_recPresetMenu->setIcon(LazyFileIcon(QStringLiteral(":/icons/MenuPointerDownSmall.png")));
    // With a menu attached, this mode opens it on the press and does not trigger the button's own
    // action. No menu is attached here, so the button acts as a plain one and its click reaches
    // _QuickFileFormat.
    m_recPresetMenu->setPopupMode(QToolButton::InstantPopup);
    m_recPresetMenu->setAutoRaise(true);
    m_recordOutputLayout->addWidget(m_recPresetMenu, 3, 0);
    m_audioFormatButton = Make<THyperLinkControl>(m_recordOutputGroup, "m_audioFormatButton");
    m_recordOutputLayout->addWidget(m_audioFormatButton, 3, 1, 1, 2);
    m_destination = Make<QComboBox>(m_recordOutputGroup, "m_destination");
    m_destination->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    m_recordOutputLayout->addWidget(m_destination, 4, 0, 1, 3);
    m_tabMethodLayout->addWidget(m_recordOutputGroup, 0, 0);

    m_recInputGroup = Make<QGroupBox>(m_tabMethod, "m_recInputGroup");
    m_recInputGroup->setFlat(true);
    auto* input = new QGridLayout(m_recInputGroup);
    m_sourceType = Make<QComboBox>(m_recInputGroup, "m_sourceType");
    input->addWidget(m_sourceType, 0, 0);
    m_hardwareInput = Make<THyperLinkControl>(m_recInputGroup, "m_hardwareInput");
    input->addWidget(m_hardwareInput, 1, 0);
    m_tabMethodLayout->addWidget(m_recInputGroup, 1, 0);
    m_presetBox = Make<TPresetBox>(m_tabMethod, "m_presetBox");
    m_tabMethodLayout->addWidget(m_presetBox, 2, 0);
    // Absorbs spare height, so the three blocks on the left stay together at the top of the page.
    m_tabMethodLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);

    m_options = Make<QGroupBox>(m_tabMethod, "m_options");
    m_options->setFlat(true);
    auto* options = new QGridLayout(m_options);
    m_autoStartOnSound = Make<QCheckBox>(m_options, "m_autoStartOnSound");
    options->addWidget(m_autoStartOnSound, 0, 0);
    m_autoStartOnTime = Make<QCheckBox>(m_options, "m_autoStartOnTime");
    options->addWidget(m_autoStartOnTime, 1, 0);
    m_autoStopOnTime = Make<QCheckBox>(m_options, "m_autoStopOnTime");
    options->addWidget(m_autoStopOnTime, 2, 0);
    m_autoStopOnSilence = Make<QCheckBox>(m_options, "m_autoStopOnSilence");
    options->addWidget(m_autoStopOnSilence, 3, 0);
    m_autoPauseOnSilence = Make<QCheckBox>(m_options, "m_autoPauseOnSilence");
    options->addWidget(m_autoPauseOnSilence, 4, 0);
    m_createMarkersAtPause = Make<QCheckBox>(m_options, "m_createMarkersAtPause");
    // Row 5 is left empty; only the order of the row numbers matters, and an empty row takes no
    // height.
    options->addWidget(m_createMarkersAtPause, 6, 0);
    m_createMarkersAtSilence = Make<QCheckBox>(m_options, "m_createMarkersAtSilence");
    options->addWidget(m_createMarkersAtSilence, 7, 0);
    m_splitMode = Make<QCheckBox>(m_options, "m_splitMode");
    options->addWidget(m_splitMode, 8, 0);
    // Spans the four rows of the left column, spacer included, so the options can use the full
    // height of the page.
    m_tabMethodLayout->addWidget(m_options, 0, 1, 4, 1);
    // Added once the page is complete; the title comes from retranslateUi, so the language can
    // change without rebuilding the tab.
    m_tabs->addTab(m_tabMethod, QString());
  }

  // Builds the second page as two columns, each with a stretch that takes the spare height, so the
  // check boxes are not spread apart when the page grows.
  void SetupOptionsTab()
  {
    m_tabOptions = Make<QWidget>(m_tabs, "m_tabOptions");
    auto* grid = new QGridLayout(m_tabOptions);
    // Made without a parent: the grid adopts both columns when addLayout is called at the end. The
    // check boxes are children of the page from the start, since a layout cannot be the parent of
    // a widget.
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    m_monitorOnOpen = Make<QCheckBox>(m_tabOptions, "m_monitorOnOpen");
    m_monitorOnEndRecord = Make<QCheckBox>(m_tabOptions, "m_monitorOnEndRecord");
    m_stopPlaybackWhenRecord = Make<QCheckBox>(m_tabOptions, "m_stopPlaybackWhenRecord");
    m_showDiscardButton = Make<QCheckBox>(m_tabOptions, "m_showDiscardButton");
    // Checked before setupUi connects its toggled signal, so nothing fires. The first state agrees
    // all the same, as the Discard button is not hidden and its confirmation is enabled when
    // created.
    m_showDiscardButton->setChecked(true);
    m_recConfirmDiscard = Make<QCheckBox>(m_tabOptions, "m_recConfirmDiscard");
    m_recConfirmStop = Make<QCheckBox>(m_tabOptions, "m_recConfirmStop");
    m_recConfirmMarker = Make<QCheckBox>(m_tabOptions, "m_recConfirmMarker");
    m_staysOnTop = Make<QCheckBox>(m_tabOptions, "m_staysOnTop");
    // The order of this list is the order on the page. m_staysOnTop is not in it: it goes below
    // the stretch, at the foot of the column.
    for (QWidget* w : {static_cast<QWidget*>(m_monitorOnOpen), static_cast<QWidget*>(m_monitorOnEndRecord),
                       static_cast<QWidget*>(m_stopPlaybackWhenRecord),
                       static_cast<QWidget*>(m_showDiscardButton), static_cast<QWidget*>(m_recConfirmDiscard),
                       static_cast<QWidget*>(m_recConfirmStop), static_cast<QWidget*>(m_recConfirmMarker)})
      left->addWidget(w);
    left->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    left->addWidget(m_staysOnTop);
    m_getStartIds = Make<QCheckBox>(m_tabOptions, "m_getStartIds");
    m_recOpenFileAfter = Make<QCheckBox>(m_tabOptions, "m_recOpenFileAfter");
    m_addMarkersAfterRecording = Make<QCheckBox>(m_tabOptions, "m_addMarkersAfterRecording");
    m_moveCursorAfter = Make<QGroupBox>(m_tabOptions, "m_moveCursorAfter");
    // Adds the check mark to the title. Qt starts a checkable group box checked, so the offset can
    // be edited until the option is turned off.
    m_moveCursorAfter->setCheckable(true);
    m_moveCursorAfter->setMinimumHeight(50);
    auto* cursor = new QGridLayout(m_moveCursorAfter);
    label_3 = BuddyLabel(m_moveCursorAfter, "label_3");
    cursor->addWidget(label_3, 0, 0);
    m_cursorOffset = Make<TTimeEditControl>(m_moveCursorAfter, "m_cursorOffset");
    // At most 10 seconds; no lower limit is set here.
    m_cursorOffset->setProperty("maxMilliseconds", QVariant(10000));
    cursor->addWidget(m_cursorOffset, 0, 1);
    right->addWidget(m_getStartIds);
    right->addWidget(m_recOpenFileAfter);
    right->addWidget(m_addMarkersAfterRecording);
    right->addWidget(m_moveCursorAfter);
    right->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    m_tabs->addTab(m_tabOptions, QString());
  }

  // Builds the third page: start level and start time in the upper row; silence, splitting and
  // pause memory in the lower. The limits are handed to the entry controls as properties, so a
  // change of an allowed value belongs here and in any help text that mentions it.
  void SetupValuesTab()
  {
    m_tabValues = Make<QWidget>(m_tabs, "m_tabValues");
    auto* grid = new QGridLayout(m_tabValues);
    grid->setVerticalSpacing(1);
    // Keeps the style's left and right margins and replaces only the top with 6 and the bottom
    // with 2.
    QMargins const m = grid->contentsMargins();
    grid->setContentsMargins(m.left(), 6, m.right(), 2);
    auto* top = new QHBoxLayout();
    top->setSpacing(7);
    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(7);

    m_autoStartSettings = Make<QGroupBox>(m_tabValues, "m_autoStartSettings");
    auto* a = new QGridLayout(m_autoStartSettings);
    m_2001 = BuddyLabel(m_autoStartSettings, "m_2001");
    m_levelThreshold = Make<TAudioLevelEditControl>(m_autoStartSettings, "m_levelThreshold");
    // Whole steps from -140 to -3. The start threshold may be set higher than the silence
    // threshold further down, which ends at -20.
    SetRange(m_levelThreshold, -140, -3, 0);
    m_2002 = BuddyLabel(m_autoStartSettings, "m_2002");
    m_autostartOnSoundDelay = Make<TTimeEditControl>(m_autoStartSettings, "m_autostartOnSoundDelay");
    // From 1 millisecond to 2 seconds, so zero lies outside the range.
    SetMs(m_autostartOnSoundDelay, 1, 2000);
    a->addWidget(m_2001, 0, 0);
    a->addWidget(m_levelThreshold, 0, 1);
    a->addWidget(m_2002, 1, 0);
    a->addWidget(m_autostartOnSoundDelay, 1, 1);

    m_recordTimeSettings = Make<QGroupBox>(m_tabValues, "m_recordTimeSettings");
    auto* t = new QGridLayout(m_recordTimeSettings);
    m_2007 = BuddyLabel(m_recordTimeSettings, "m_2007");
    m_startTime = Make<TTimeEditControl>(m_recordTimeSettings, "m_startTime");
    // 86399000 ms is 86399 seconds, or 23:59:59, the last second of a day; the lower limit is
    // 00:00:01. A start on the next day is expressed with m_startOnTomorrow, not with a larger
    // value.
    SetMs(m_startTime, 1000, 86399000);
    // Whole seconds: the stored start time and duration are seconds.
    m_startTime->setProperty("Format", QVariant(int(TTimeEditControl::k_clock_sec)));
    m_startOnTomorrow = Make<QCheckBox>(m_recordTimeSettings, "m_startOnTomorrow");
    m_2008 = BuddyLabel(m_recordTimeSettings, "m_2008");
    m_durationToRecord = Make<TTimeEditControl>(m_recordTimeSettings, "m_durationToRecord");
    // Only a minimum of one second is set, so SetMs, which writes both ends, does not fit. The
    // duration gets no upper limit here and is not bound to a day as the start time is.
    m_durationToRecord->setProperty("minMilliseconds", QVariant(1000));
    m_durationToRecord->setProperty("Format", QVariant(int(TTimeEditControl::k_clock_sec)));
    t->addWidget(m_2007, 0, 0);
    t->addWidget(m_startTime, 0, 1);
    t->addWidget(m_startOnTomorrow, 0, 2);
    t->addWidget(m_2008, 1, 0);
    t->addWidget(m_durationToRecord, 1, 1);

    m_silenceDetectionSettings = Make<QGroupBox>(m_tabValues, "m_silenceDetectionSettings");
    auto* s = new QGridLayout(m_silenceDetectionSettings);
    m_2004 = BuddyLabel(m_silenceDetectionSettings, "m_2004");
    m_silenceThreshold = Make<TAudioLevelEditControl>(m_silenceDetectionSettings, "m_silenceThreshold");
    SetRange(m_silenceThreshold, -140, -20, 0);
    m_2005 = BuddyLabel(m_silenceDetectionSettings, "m_2005");
    m_silenceDuration = Make<TTimeEditControl>(m_silenceDetectionSettings, "m_silenceDuration");
    SetMs(m_silenceDuration, 1000, 20000);
    s->addWidget(m_2004, 0, 0);
    s->addWidget(m_silenceThreshold, 0, 1);
    s->addWidget(m_2005, 1, 0);
    s->addWidget(m_silenceDuration, 1, 1);

    m_splitGroup = Make<QGroupBox>(m_tabValues, "m_splitGroup");
    auto* sp = new QGridLayout(m_splitGroup);
    m_doSplitSize = Make<QRadioButton>(m_splitGroup, "m_doSplitSize");
    // Qt does not pick a first choice by itself, so one button is checked here. The toggled
    // connections do not exist yet, so the fields must be made to agree by hand: m_splitSize is
    // enabled as created, and m_splitDuration is disabled below.
    m_doSplitSize->setChecked(true);
    m_splitSize = Make<TDecimalNumberEditControl>(m_splitGroup, "m_splitSize");
    // Set one by one instead of through SetRange, so no number of decimals is given and the
    // control keeps its own.
    m_splitSize->setProperty("min", QVariant(1));
    m_splitSize->setProperty("max", QVariant(2000));
    m_doSplitDuration = Make<QRadioButton>(m_splitGroup, "m_doSplitDuration");
    m_splitDuration = Make<TTimeEditControl>(m_splitGroup, "m_splitDuration");
    // From 10 seconds to 2 hours: 7200000 / 1000 / 3600 = 2.
    SetMs(m_splitDuration, 10000, 7200000);
    m_splitDuration->setEnabled(false);
    sp->addWidget(m_doSplitSize, 0, 0);
    sp->addWidget(m_splitSize, 0, 1);
    sp->addWidget(m_doSplitDuration, 1, 0);
    sp->addWidget(m_splitDuration, 1, 1);

    m_pauseMemoryGroup = Make<QWidget>(m_tabValues, "m_pauseMemoryGroup");
    auto* p = new QVBoxLayout(m_pauseMemoryGroup);
    label = BuddyLabel(m_pauseMemoryGroup, "label");
    m_pauseBuffer = Make<TTimeEditControl>(m_pauseMemoryGroup, "m_pauseBuffer");
    // Zero is allowed here, unlike in the other ranges that SetMs sets on this page; the upper end
    // is 20 seconds.
    SetMs(m_pauseBuffer, 0, 20000);
    p->addWidget(label);
    p->addWidget(m_pauseBuffer);

    top->addWidget(m_autoStartSettings);
    top->addWidget(m_recordTimeSettings);
    bottom->addWidget(m_silenceDetectionSettings);
    bottom->addWidget(m_splitGroup);
    bottom->addWidget(m_pauseMemoryGroup);
    // Hands the two rows, made without a parent, over to the page's grid; without this the groups
    // in them would not be laid out.
    grid->addLayout(top, 0, 0);
    grid->addLayout(bottom, 1, 0);
    m_tabs->addTab(m_tabValues, QString());
  }

  // Builds the meter frame and the row of controls under it, but does not place them in the
  // window: setupUi adds m_meterLayoutBase to the dialog's grid. The widgets take the dialog as
  // parent because a layout cannot own them.
  void SetupMeterBlock(QDialog* Record)
  {
    m_meterLayoutBase = new QVBoxLayout();
    m_meterLayoutBase->setObjectName(QStringLiteral("m_meterLayoutBase"));
    m_meterRecipient = Make<QFrame>(Record, "m_meterRecipient");
    m_meterRecipient->setFrameShape(QFrame::Box);
    // Reserves room while the frame is still empty; the empty grid inside would ask for almost no
    // height.
    m_meterRecipient->setMinimumHeight(100);
    m_meterLayout = new QGridLayout(m_meterRecipient);
    m_meterLayout->setObjectName(QStringLiteral("m_meterLayout"));
    m_meterLayout->setContentsMargins(0, 0, 0, 0);
    m_meterLayoutBase->addWidget(m_meterRecipient);
    auto* row = new QHBoxLayout();
    m_recordMeter = Make<QComboBox>(Record, "m_recordMeter");
    m_meterOptions = Make<QToolButton>(Record, "m_meterOptions");
    // As with m_recPresetMenu, no menu is attached here, so the click is sent on to _MeterOptions.
    m_meterOptions->setPopupMode(QToolButton::InstantPopup);
    m_ActResetMeters = Make<QToolButton>(Record, "m_ActResetMeters");
    m_ActMonitorInput = Make<QCheckBox>(Record, "m_ActMonitorInput");
    m_ActMonitorMix = Make<QCheckBox>(Record, "m_ActMonitorMix");
    row->addWidget(m_recordMeter);
    row->addWidget(m_meterOptions);
    row->addWidget(m_ActResetMeters);
    row->addWidget(m_ActMonitorInput);
    row->addWidget(m_ActMonitorMix);
    // Takes the rest of the width, so the controls before it are not pulled apart in a wide
    // window.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_meterLayoutBase->addLayout(row);
  }

  // Gives the three marker buttons one behaviour: a menu, once attached, opens on the press
  // itself, and the button's frame is drawn even when the mouse is elsewhere.
  static QToolButton* MarkerButton(QWidget* parent, char const* name)
  {
    auto* b = Make<QToolButton>(parent, name);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setAutoRaise(false);
    return b;
  }

  // Builds the lower block on a grid of three columns: marker buttons above the name of the next
  // marker, the figures in the middle across both rows, solo above help on the right. The widgets
  // are children of groupBox_4, so hiding or disabling that box affects them together.
  void SetupMarkerBlock(QDialog* Record)
  {
    groupBox_4 = Make<QGroupBox>(Record, "groupBox_4");
    groupBox_4->setFlat(true);
    auto* grid = new QGridLayout(groupBox_4);
    auto* markers = new QHBoxLayout();
    m_ActDropMarkerGen = MarkerButton(groupBox_4, "m_ActDropMarkerGen");
    m_ActDropMarkerRegLeft = MarkerButton(groupBox_4, "m_ActDropMarkerRegLeft");
    m_ActDropMarkerRegRight = MarkerButton(groupBox_4, "m_ActDropMarkerRegRight");
    m_labelMarkerCount = Make<QLabel>(groupBox_4, "m_labelMarkerCount");
    markers->addWidget(m_ActDropMarkerGen);
    markers->addWidget(m_ActDropMarkerRegLeft);
    markers->addWidget(m_ActDropMarkerRegRight);
    markers->addWidget(m_labelMarkerCount);
    markers->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(markers, 0, 0);

    // A form layout keeps the three captions and their figures aligned in two columns, whatever
    // length the translated captions have.
    auto* form = new QFormLayout();
    m_recordedTime_2 = Make<QLabel>(groupBox_4, "m_recordedTime_2");
    m_recordedTime = Make<QLabel>(groupBox_4, "m_recordedTime");
    m_remainingTimeTag = Make<QLabel>(groupBox_4, "m_remainingTimeTag");
    // Starts disabled, like the figure beside it, to match m_autoStopOnTime, which is created
    // unchecked; after that its toggled signal decides.
    m_remainingTimeTag->setEnabled(false);
    m_remainingTime = Make<QLabel>(groupBox_4, "m_remainingTime");
    m_remainingTime->setEnabled(false);
    m_diskCapacity_2 = Make<QLabel>(groupBox_4, "m_diskCapacity_2");
    m_diskCapacity = Make<QLabel>(groupBox_4, "m_diskCapacity");
    form->addRow(m_recordedTime_2, m_recordedTime);
    form->addRow(m_remainingTimeTag, m_remainingTime);
    form->addRow(m_diskCapacity_2, m_diskCapacity);
    // The last two numbers are the span, two rows by one column, so the figures stand beside both
    // the marker buttons and the name field.
    grid->addLayout(form, 0, 1, 2, 1);

    m_ActSoloRecord = Make<QToolButton>(groupBox_4, "m_ActSoloRecord");
    // Checkable because the command works in both directions: the button stays down until it is
    // clicked again.
    m_ActSoloRecord->setCheckable(true);
    m_ActSoloRecord->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    grid->addWidget(m_ActSoloRecord, 0, 2);

    auto* name = new QHBoxLayout();
    label_2 = Make<QLabel>(groupBox_4, "label_2");
    m_recLabelText = Make<TLineEdit>(groupBox_4, "m_recLabelText");
    // Keeps room for a readable name even when the figures and buttons claim the width.
    m_recLabelText->setMinimumWidth(140);
    m_recLabelText->setProperty("HintButton", QVariant(true));
    m_recLabelText->setProperty("EraseButton", QVariant(true));
    name->addWidget(label_2);
    name->addWidget(m_recLabelText);
    grid->addLayout(name, 1, 0);

    m_ambrel_helpButton = Make<QToolButton>(groupBox_4, "m_ambrel_helpButton");
    m_ambrel_helpButton->setIcon(LazyFileIcon(QStringLiteral(":/icons/help 16.png")));
    m_ambrel_helpButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_ambrel_helpButton->setAutoRaise(true);
    grid->addWidget(m_ambrel_helpButton, 1, 2);
  }

  // Passes the limits as properties by name, so it works for any entry control without knowing its
  // class. A misspelt name is not a compile error: Qt would store it as a dynamic property under
  // the wrong name. With decimals 0 the values are whole numbers. Nothing here checks that min is
  // below max.
  static void SetRange(QWidget* w, int min, int max, int decimals)
  {
    w->setProperty("min", QVariant(min));
    w->setProperty("max", QVariant(max));
    w->setProperty("NumDecimals", QVariant(decimals));
  }

  // Both limits are in milliseconds, whatever format the control shows: 2000 is 2 seconds. Use it
  // only where both ends are wanted.
  static void SetMs(QWidget* w, int min, int max)
  {
    w->setProperty("minMilliseconds", QVariant(min));
    w->setProperty("maxMilliseconds", QVariant(max));
  }

  // Defined below the namespace and marked inline there, because a header can be included in
  // several source files.
  void RetranslateHelp();
};

// The same kind of holder as Record, for a small dialog: a name and an offset side by side above
// the standard buttons. The members are null until setupUi has run, and the widgets go with the
// dialog.
class RecordConfirmMarker
{
public:
  QGridLayout* gridLayout = nullptr;
  // Nested in gridLayout; it holds the captions in row 0 and their controls in row 2, with the
  // naming button in a column of its own between name and offset.
  QGridLayout* gridLayout_2 = nullptr;
  QLabel* m_2000 = nullptr;
  QLabel* m_2001 = nullptr;
  TLineEdit* m_name = nullptr;
  QToolButton* m_autoNaming = nullptr;
  TTimeEditControl* m_delay = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Creates the controls in the order name, automatic naming, offset, buttons and sets no tab
  // order, so Tab follows this order of creation. As in Record, the texts come after the controls
  // and the lookup by name comes last. Call it once, on a dialog without a layout.
  void setupUi(QDialog* RecordConfirmMarker)
  {
    if (RecordConfirmMarker->objectName().isEmpty())
      RecordConfirmMarker->setObjectName(QStringLiteral("RecordConfirmMarker"));
    RecordConfirmMarker->resize(403, 86);
    RecordConfirmMarker->setSizeGripEnabled(true);
    gridLayout = new QGridLayout(RecordConfirmMarker);
    gridLayout_2 = new QGridLayout();
    gridLayout_2->setVerticalSpacing(2);
    m_2000 = new QLabel(RecordConfirmMarker);
    m_2000->setObjectName(QStringLiteral("m_2000"));
    gridLayout_2->addWidget(m_2000, 0, 0);
    m_2001 = new QLabel(RecordConfirmMarker);
    m_2001->setObjectName(QStringLiteral("m_2001"));
    gridLayout_2->addWidget(m_2001, 0, 2);
    m_name = new TLineEdit(RecordConfirmMarker);
    m_name->setObjectName(QStringLiteral("m_name"));
    m_name->setProperty("HintButton", QVariant(true));
    m_name->setProperty("EraseButton", QVariant(true));
    gridLayout_2->addWidget(m_name, 2, 0);
    m_autoNaming = new QToolButton(RecordConfirmMarker);
    m_autoNaming->setObjectName(QStringLiteral("m_autoNaming"));
    m_autoNaming->setIcon(LazyFileIcon(QStringLiteral(":/icons/text_auto_naming 16.png")));
    // Checkable because it is a lasting choice, read as on or off, not a command.
    m_autoNaming->setCheckable(true);
    m_autoNaming->setAutoRaise(true);
    gridLayout_2->addWidget(m_autoNaming, 2, 1);
    m_delay = new TTimeEditControl(RecordConfirmMarker);
    m_delay->setObjectName(QStringLiteral("m_delay"));
    // From a tenth of a second to 20 seconds; zero is outside the range.
    m_delay->setProperty("minMilliseconds", QVariant(100));
    m_delay->setProperty("maxMilliseconds", QVariant(20000));
    m_delay->setProperty("Format", QVariant(1));
    gridLayout_2->addWidget(m_delay, 2, 2);
    gridLayout->addLayout(gridLayout_2, 0, 0);
    m_buttonBox = new QDialogButtonBox(RecordConfirmMarker);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    // Ok sends accepted and Cancel sends rejected, which the connections below turn into closing
    // the dialog. Help sends helpRequested instead, so neither of those two connections closes the
    // dialog for it.
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout->addWidget(m_buttonBox, 1, 0);
    m_2001->setBuddy(m_delay);
    retranslateUi(RecordConfirmMarker);
    // accept and reject end the dialog with the results Accepted and Rejected, by which a caller
    // of exec can tell the two apart.
    QObject::connect(m_buttonBox, SIGNAL(accepted()), RecordConfirmMarker, SLOT(accept()));
    QObject::connect(m_buttonBox, SIGNAL(rejected()), RecordConfirmMarker, SLOT(reject()));
    QMetaObject::connectSlotsByName(RecordConfirmMarker);
  }

  // Can be called again for a new language, once setupUi has created the controls. It does not
  // write the contents of m_name or m_delay, so a name or offset already entered is not
  // overwritten.
  void retranslateUi(QDialog* RecordConfirmMarker)
  {
    // A translation context of its own: "Name" and "Offset" also occur in Record and can be
    // translated differently there.
    auto tr = [](char const* text) { return QCoreApplication::translate("RecordConfirmMarker", text); };
    RecordConfirmMarker->setWindowTitle(tr("Create Marker"));
    m_2000->setText(tr("Name"));
    m_2001->setText(tr("Offset"));
    m_delay->setWhatsThis(
        tr("Allows you place a marker at a specified time before you triggered the command. "
           "For example, if you trigger the command at 13h15mn30s and want the marker at "
           "13h15mn25s, specify an offset of 5s."));
    // $INFO$ is passed on as it stands, so a translation has to keep it.
    m_autoNaming->setWhatsThis(
        tr("If this button is activated, a default name is suggested.\n\n$INFO$ Default "
           "names can be edited using the functions in the Markers window."));
    m_name->setWhatsThis(tr("The name of the marker that is going to be inserted."));
  }
};

} // namespace Ui

// Sets the long help of the Record controls. retranslateUi calls it, so it too needs setupUi to
// have run. Adjacent literals join into one key: the source may be broken at any point without
// changing it, but each piece must carry its own space at the joint, or two words run together. Qt
// shows such help as rich text when it finds tags in it.
inline void Ui::Record::RetranslateHelp()
{
  // The choice described here arrives in _FileType first and then in _UpdateDiskInfo.
  m_recordOutputType->setWhatsThis(
      Tr("Specify whether you want to record a temporary file (to be saved later), or "
         "record now to a file with a specific name and location."));
  m_recordAutoNumber->setWhatsThis(
      Tr("If this is activated, a count will be added to the name of each successively saved file."));
  // The previous option is m_recordAutoNumber, which stands before this field in the row; the
  // wording depends on that placement.
  m_recordNumber->setWhatsThis(Tr("If the previous option is activated, this specifies the numeric value to "
                                  "add to the next recorded file name."));
  m_recPresetMenu->setWhatsThis(Tr("Click to select one of your audio format presets."));
  m_folder->setWhatsThis(Tr("Specify the file name you want to give to your recording."));
  // The list describes the entries of m_destination, which setupUi leaves empty; a new entry there
  // needs a new item here.
  m_destination->setWhatsThis(Tr("Specify where to save the recording:\n<ul>\n<li>In a new Audio Files "
                                 "workspace.</li>\n<li>In an audio montage (creates an audio montage, if "
                                 "necessary).</li>\n<li>In an existing audio file (creates an audio file, if "
                                 "necessary).</li>\n</ul>"));
  // The level is m_levelThreshold on the third page. The help names that page by its title, so
  // renaming the tab in retranslateUi calls for the same change in these texts.
  m_autoStartOnSound->setWhatsThis(
      Tr("If this is activated, recording will start (after you click the Record "
         "button) when the audio input level exceeds a certain threshold level (set in "
         "the <b>Values</b>)."));
  // The time is entered in m_startTime, with m_startOnTomorrow beside it for the next day.
  m_autoStartOnTime->setWhatsThis(
      Tr("If this is activated, recording will start (after you click the Record button) "
         "at a specified time according to the computer clock. You set the time in the "
         "<b>Values</b> tab."));
  // Level and duration are m_silenceThreshold and m_silenceDuration. There is one such pair, and
  // the pause and marker options described next refer to it as well, so the three cannot be given
  // different values.
  m_autoStopOnSilence->setWhatsThis(Tr("If this is activated, recording will automatically stop when the "
                                       "audio input level drops below a specified "
                                       "threshold level and stays there for a specified amount of time. You "
                                       "specify the level and duration in the "
                                       "<b>Values</b> tab."));
  m_autoPauseOnSilence->setWhatsThis(Tr(
      "If this is activated, recording will automatically be paused when the audio input level drops below a "
      "specified threshold level and stays there for a specified amount of time. You specify the level and "
      "duration "
      "in <b>Values</b> tab."));
  m_createMarkersAtPause->setWhatsThis(
      Tr("If this is activated, a Generic Marker is created each time you click Pause during recording."));
  m_createMarkersAtSilence->setWhatsThis(Tr(
      "If this is activated, a Generic Marker is created each time the audio input level drops below a "
      "specified "
      "threshold level and stays there for a specified amount of time You specify the level and duration in "
      "<b>Values</b> tab."));
  // Numbered files that already exist are kept: a split takes the next free name.
  m_splitMode->setWhatsThis(Tr("This option (only available when <b>Named File</b> is selected) instructs "
                               "$APP_NAME$ to split the recording "
                               "into several Audio Files. The files can be split either by size (so that "
                               "when a certain number of MegaBytes "
                               "have been recorded, a new Audio File is created) or by duration (so that a "
                               "new file is created every X "
                               "minutes). Split mode is useful if you want to make very long continuous "
                               "audio recordings, such as live "
                               "recordings.\n\n<ul>\n<li>The split files will be absolutely contiguous, i.e. "
                               "there will be no gaps between the "
                               "files.</li>\n\n<li>Selecting Split mode automatically activates the <b>Auto "
                               "number</b> option for Audio File "
                               "names.</li>\n\n<li>When you start recording in Split mode, and the root file "
                               "name (e.g. \"Piano.wav)\" you have "
                               "specified already exists, you will get a warning. However, if files exist "
                               "with the same names as would "
                               "subsequently be created by auto-numbering (e.g. \"Piano001.wav\", "
                               "\"Piano002.wav\"), they are kept: the next "
                               "free number is taken instead, so nothing is ever "
                               "overwritten.</li>\n\n</ul>\nYou specify the Split argument in "
                               "the <b>Values</b> tab."));
  // The duration is m_durationToRecord, at least one second. Checking this option also enables the
  // remaining time labels.
  m_autoStopOnTime->setWhatsThis(Tr("If this is activated, recording will automatically stop after the "
                                    "duration specified in the <b>Values</b> tab."));
  m_sourceType->setWhatsThis(
      Tr("Specifies if you want to record the audio device input (common case), or the audio "
         "output from $APP_NAME$'s Master Section."));
  m_hardwareInput->setWhatsThis(Tr(
      "If you are using an ASIO driver, this button will open the Recording Channels dialog, where you can "
      "activate "
      "channels for recording. Up to 8 input channels can be used simultaneously. When additional inputs are "
      "selected, the number of meters in the dialog will automatically reflect the number of activated "
      "Recording "
      "channels."));
  m_monitorOnOpen->setWhatsThis(Tr("If activated, when this window opens, the audio device driver is open so "
                                   "that $APP_NAME$ can collect audio "
                                   "and display metering information. Otherwise the device will only be open "
                                   "when pressing (for example) Record "
                                   "or Monitor."));
  m_monitorOnEndRecord->setWhatsThis(Tr("If this is activated, monitoring is deactivated when recording "
                                        "ends. This releases the audio device input."));
  m_stopPlaybackWhenRecord->setWhatsThis(Tr("If this is activated, the audio device outputs are released "
                                            "prior to opening the audio device inputs."));
  // Hiding the button also disables m_recConfirmDiscard, through the connections in setupUi.
  m_showDiscardButton->setWhatsThis(Tr("To hide the Discard button, deactivate this option."));
  m_recConfirmDiscard->setWhatsThis(
      Tr("If this is activated, you will be asked to confirm before stopping the recording."));
  m_recConfirmStop->setWhatsThis(
      Tr("If this is activated, you will be asked to confirm before stopping the recording."));
  // The field at the bottom of the window is m_recLabelText; moving the marker block would make
  // this text wrong.
  m_recConfirmMarker->setWhatsThis(Tr(
      "If this is activated, you will be asked to enter the name of the last dropped marker. The alternate "
      "method of "
      "editing the marker name is to do it <b>before</b> dropping the marker, at the bottom of the window."));
  m_staysOnTop->setWhatsThis(
      Tr("If this is activated, this window stays above any other window previously open."));
  m_getStartIds->setWhatsThis(Tr("If this is activated when you record digitally from a DAT recorder, "
                                 "$APP_NAME$ will read DAT Start IDs and "
                                 "automatically insert markers at the corresponding positions in the "
                                 "recorded file.\n\nThis needs an audio "
                                 "device that implements the TMS protocol of RME (see the maker's web "
                                 "site).\n\nYou also need to use a Windows "
                                 "MME driver."));
  m_recOpenFileAfter->setWhatsThis(
      Tr("If this option is activated, the recorded audio file is opened in $APP_NAME$ after recording."));
  m_addMarkersAfterRecording->setWhatsThis(Tr("If this option is activated and a recording is inserted into "
                                              "an audio file, markers are added to indicate "
                                              "the start and end of the new samples."));
  m_moveCursorAfter->setWhatsThis(Tr("Moves the cursor to the end of the recording."));
  m_levelThreshold->setWhatsThis(
      Tr("Specify the average sound level that is sufficient to trigger recording."));
  // SetupValuesTab limits this section to between 1 and 2000 ms.
  m_autostartOnSoundDelay->setWhatsThis(
      Tr("This allows you to include a short section of audio just before the start point, to capture "
         "attacks, etc. It "
         "is only relevant when the option <b>Auto-start if sound detected</b> is activated."));
  m_startTime->setWhatsThis(
      Tr("This setting determines the time (hours and minutes) at which recording will start "
         "when the option <b>Auto-start at specific time</b> is activated."));
  m_startOnTomorrow->setWhatsThis(
      Tr("If this activated, the specified time is meant to be <b>tomorrow</b>."));
  m_durationToRecord->setWhatsThis(Tr("This setting determines the length of the recording, when the option "
                                      "<b>Auto-stop after specific duration</b> is activated."));
  m_silenceThreshold->setWhatsThis(Tr("This is the threshold value used for the options <b>Auto-stop if "
                                      "silence</b> and <b>Auto-create markers at "
                                      "silence points</b>. It is used in conjunction with the <b>Silence "
                                      "duration required</b> setting, so that "
                                      "recording is stopped (or a marker is added), if the input level stays "
                                      "below the Threshold value for the "
                                      "specified duration."));
  // The field takes 1 to 20 seconds, so a gap shorter than a second cannot be chosen as the
  // silence to look for.
  m_silenceDuration->setWhatsThis(Tr(
      "This is the duration (time) value used for the options <b>Auto-stop if silence</b> and <b>Auto-create "
      "markers at silence points</b>. It is used in conjunction with the <b>Threshold</b> setting, so that "
      "recording "
      "is stopped (or a marker is added), if the input level stays below the Threshold value for the "
      "specified "
      "duration."));
  // The value field is m_splitSize, which is enabled only while this button is checked.
  m_doSplitSize->setWhatsThis(
      Tr("If this is selected, a new file is created when the recorded file reaches the size "
         "specified in the corresponding value field."));
  m_splitSize->setWhatsThis(
      Tr("Specify the maximum size of a recorded file (if <b>split</b> mode is activated)."));
  // Here the field is m_splitDuration, with 10 seconds as the shortest and 2 hours as the longest
  // choice.
  m_doSplitDuration->setWhatsThis(
      Tr("If this is selected, a new file is created when the recorded file reaches the "
         "length (time) specified in the corresponding value field."));
  m_splitDuration->setWhatsThis(
      Tr("Specify the maximum duration of a recorded file (if split mode is activated)."));
  // The field accepts 0 to 20 seconds, so this text should not promise more than 20 seconds of
  // audio from before the resume.
  m_pauseBuffer->setWhatsThis(Tr("This is a <b>safety buffer</b> when you are using the Pause button in the "
                                 "Record dialog to make pauses in the "
                                 "recording: When you resume recording after being in Pause mode, $APP_NAME$ "
                                 "will use this buffer to capture "
                                 "the last short section of audio before you deactivated the Pause button. "
                                 "This way, you don't have to worry "
                                 "about missing something when in Pause mode - you have time to resume "
                                 "recording even after you hear what you "
                                 "want to record!"));
  m_recordMeter->setWhatsThis(Tr("Specify which meter you want to be displayed."));
  m_meterOptions->setWhatsThis(Tr("Click this button to customize the level meter settings."));
  m_ActResetMeters->setWhatsThis(Tr("Reset peak values."));
  m_ActMonitorInput->setWhatsThis(
      Tr("If this is activated, the audio input is also sent to the output audio ports "
         "(not available if Windows MME driver is used)."));
  m_ActMonitorMix->setWhatsThis(Tr("If this is activated and the same audio ports are selected for "
                                   "monitoring and for playback (in the VST Audio "
                                   "Connections window), the signals are mixed. If this is not activated, "
                                   "the monitor signal has priority."));
  // The text field below the button is m_recLabelText, which SetupMarkerBlock puts in the row
  // under the marker buttons; the wording depends on that layout.
  m_ActDropMarkerGen->setWhatsThis(Tr("Clicking this button allows you to drop generic markers while you are "
                                      "recording. You can enter the desired "
                                      "name for the marker in the text field below the button. If no name is "
                                      "specified, the markers are numbered "
                                      "continuously. This is useful if you want to be able to quickly find "
                                      "important locations in the file, after "
                                      "having recorded it."));
  m_ActDropMarkerRegLeft->setWhatsThis(
      Tr("Create a marker to define the start of a region. If the previous inserted "
         "marker is of the same type, it is replaced by the new one."));
  m_ActDropMarkerRegRight->setWhatsThis(
      Tr("Create a marker to define the end of a region. If the previous inserted "
         "marker is of the same type, it is replaced by the new one."));
  m_ActSoloRecord->setWhatsThis(
      Tr("Reduce/increase the size of the window, and hide/show all other $APP_NAME$ windows."));
  m_recLabelText->setWhatsThis(Tr("Edit the name of the next marker to insert."));
  // The Pause state can be seen on m_ActPauseRecord, which is checkable like this button.
  m_ActStartRecord->setWhatsThis(Tr("Start recording. If certain modes are activated, this will actually "
                                    "activate the <b>Pause</b> state."));
  // The conditions in the text are not tested in this class: setupUi creates the button enabled
  // and writes out no connection that changes that.
  m_ActSplitNow->setWhatsThis(
      Tr("Clicking this button opens the audio already recorded in a new window; recording continues. This "
         "is like the "
         "Split mode option, but here you decide manually when the splitting should occur.\n\nThe button is "
         "activated "
         "if you are recording a named file, you are not pausing and Split mode is not activated."));
  m_ActPauseRecord->setWhatsThis(Tr("Pause recording, with the option to start it again."));
  m_ActStopRecord->setWhatsThis(Tr("Stop recording completely."));
  // The button exists even while m_showDiscardButton hides it, so its help can be set at any time
  // after setupUi.
  m_ActDiscardRecord->setWhatsThis(Tr("Stop recording and delete anything recorded so far."));
}
