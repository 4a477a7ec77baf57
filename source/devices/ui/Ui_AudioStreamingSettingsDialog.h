// Ui::AudioStreamingSettingsDialog: the widgets of the "VST Audio Connections" dialog: the device row,
// the tabs "Playback", "Recording", "ASIO Plug-ins" and "Options", the preset box and the buttons.
// Built into the dialog, which owns every widget. Main thread.
#pragma once

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TPresetBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ui
{
// Builds the widget tree of the dialog and keeps a pointer to the widgets that the owning dialog
// fills and reads later. setupUi lays out the device row, the tab widget, the preset box and the
// buttons, and calls one private Setup method per tab, which creates the page and adds it to
// m_tabs. The static helpers create labels, combos and check boxes with their object name and
// translated texts. No combo gets entries here, and only the button box is connected, so lists,
// values and the remaining signals are left to the dialog. The pointers have no initial value:
// setupUi must run before one is read.
class AudioStreamingSettingsDialog
{
public:
  QLabel* m_3008;
  QComboBox* m_device;
  QToolButton* m_controlPanel;
  QToolButton* m_refresh;
  QTabWidget* m_tabs;
  TPresetBox* m_presetBox;
  QDialogButtonBox* m_buttonBox;
  // Page 0 holds the grid of names and ports, page 1 the single MME list; the order of the
  // addWidget calls in SetupPlayback fixes these indexes.
  QStackedWidget* m_playbackGroup;
  QLineEdit* m_outputSetupName;
  QComboBox* m_outputSetup;
  QLabel* m_surroundChannels;
  QLabel* m_2002;
  QLabel* m_2003;
  // The arrays are indexed by row from 0, while the object names count from 1: m_labelOut[0] is
  // named m_labelOut1.
  QLabel* m_labelOut[8];
  QLineEdit* m_kestroOutLabel[8];
  QComboBox* m_kestroOut[8];
  QComboBox* m_mmePlaybackPort;
  QLabel* label_5;
  QComboBox* m_sampleRate;
  // Has the same page order as m_playbackGroup: the port grid at 0, the MME list at 1.
  QStackedWidget* m_recordGroup;
  QComboBox* m_outputSetup2;
  QLabel* m_2005;
  QLabel* m_2006;
  QLabel* m_labMonitorOutput;
  QLineEdit* m_kestroInLabel[8];
  QComboBox* m_kestroIn[8];
  QComboBox* m_kestroMonitor[8];
  QComboBox* m_mmeRecordPort;
  QLabel* m_labelasioExtOut;
  QLabel* m_labelasioExtIn;
  QComboBox* m_kestroExtOut[8];
  QComboBox* m_kestroExtIn[8];
  QLabel* label;
  QSpinBox* m_playBufferNumber;
  QGroupBox* m_mmeOptions;
  QLabel* label_2;
  QComboBox* m_bufferSize;
  QCheckBox* m_onDemandInitControl;
  QCheckBox* m_resetDriverWithSampleRate;
  QCheckBox* m_playbackFading;
  // The check mark of this group turns the whole option on or off; the two radio buttons inside
  // choose the context.
  QGroupBox* m_releaseDriver;
  QRadioButton* m_releaseDriverWhenAppNotActive;
  QRadioButton* m_releaseDriverWhenOrvumbra;

  // Call it once on a new dialog. The widgets end up as children of the dialog, directly or
  // through the layouts and tab pages, so Qt deletes them with it and nothing here needs a delete.
  void setupUi(QDialog* dialog)
  {
    dialog->setObjectName("AudioStreamingSettingsDialog");
    dialog->resize(632, 491);
    dialog->setSizeGripEnabled(true);
    auto* main = new QVBoxLayout(dialog);

    // Created without a parent; addLayout below hands it to the main layout, which also puts its
    // widgets under the dialog.
    auto* top = new QHBoxLayout();
    m_3008 = Label(dialog, "m_3008", "Audio Device");
    m_3008->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_device = Combo(dialog, "m_device", 20, "Select the audio device used for audio streaming.");
    m_3008->setBuddy(m_device);
    m_controlPanel = new QToolButton(dialog);
    m_controlPanel->setObjectName("m_controlPanel");
    m_controlPanel->setText(Tr("Control Panel"));
    m_controlPanel->setWhatsThis(
        Tr("Click here to open the ASIO control panel provided by the device manufacturer."));
    m_refresh = new QToolButton(dialog);
    m_refresh->setObjectName("m_refresh");
    m_refresh->setIcon(LazyFileIcon(QStringLiteral(":/icons/refresh 16.png")));
    m_refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_refresh->setText(Tr("Refresh"));
    m_refresh->setWhatsThis(Tr("This button causes audio devices to be evaluated again. This function is "
                               "sometimes necessary to reflect in $APP_NAME$ some device changes."));
    top->addWidget(m_3008);
    // The stretch of 1 gives the spare width of the row to the device combo, while the label and
    // the buttons keep their natural size.
    top->addWidget(m_device, 1);
    top->addWidget(m_controlPanel);
    top->addWidget(m_refresh);
    main->addLayout(top);

    // Must exist before the Setup calls below, since each of them ends by adding its page to it.
    m_tabs = new QTabWidget(dialog);
    m_tabs->setObjectName("m_tabs");
    main->addWidget(m_tabs, 1);
    // The call order sets the tab indexes: Playback 0, Recording 1, ASIO Plug-ins 2, Options 3.
    // Code that selects a tab by index depends on it.
    SetupPlayback();
    SetupRecording();
    SetupExternal();
    SetupOptions();
    m_tabs->setCurrentIndex(0);

    auto* bottom = new QHBoxLayout();
    m_presetBox = new TPresetBox(dialog);
    m_presetBox->setObjectName("m_presetBox");
    // Set by name at run time: a misspelled name would compile and merely create a new dynamic
    // property.
    m_presetBox->setProperty("CanRestoreFactorySettings", false);
    // Help is offered but gets no connection here; Ok and Cancel reach the dialog through the
    // accepted and rejected signals below.
    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
    m_buttonBox->setObjectName("m_buttonBox");
    bottom->addWidget(m_presetBox, 1);
    bottom->addWidget(m_buttonBox);
    main->addLayout(bottom);
    // accept is virtual, so an override in a class derived from QDialog is what runs, although the
    // connection names QDialog. The same holds for reject.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialog->setWindowTitle(Tr("VST Audio Connections"));
  }

private:
  // This class is no QObject and has no tr of its own. The context string and the English text
  // together are the lookup key, so changing either, including a $APP_NAME$ placeholder, loses the
  // translation and the English text is shown.
  static QString Tr(char const* text)
  {
    return QCoreApplication::translate("AudioStreamingSettingsDialog", text);
  }

  // Takes the untranslated text and translates it itself. The caller still has to place the label
  // in a layout.
  static QLabel* Label(QWidget* parent, char const* name, char const* text)
  {
    auto* label = new QLabel(Tr(text), parent);
    label->setObjectName(name);
    return label;
  }

  // visibleItems limits the rows the open list shows before it scrolls, not the number of entries.
  // The name is a QString because the row loops build it from a prefix and a number; without
  // whatsThis no help text is set.
  static QComboBox* Combo(QWidget* parent, QString const& name, int visibleItems,
                          char const* whatsThis = nullptr)
  {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setMaxVisibleItems(visibleItems);
    if (whatsThis)
      combo->setWhatsThis(Tr(whatsThis));
    return combo;
  }

  // The minimum width keeps the port columns readable while the combos are still empty. The ASIO
  // Plug-ins tab calls Combo directly and so has no such minimum.
  static QComboBox* PortCombo(QWidget* parent, QString const& name)
  {
    QComboBox* combo = Combo(parent, name, 64);
    combo->setMinimumWidth(150);
    return combo;
  }

  // Needs m_tabs. The stacked group lets the dialog swap the port grid for the MME list without
  // touching the sample rate row under it.
  void SetupPlayback()
  {
    // Has no parent yet; addTab at the end of the method gives the page to the tab widget.
    auto* tab = new QWidget();
    auto* layout = new QVBoxLayout(tab);
    m_playbackGroup = new QStackedWidget(tab);
    m_playbackGroup->setObjectName("m_playbackGroup");
    m_playbackGroup->setWhatsThis(Tr("Select and name the audio ports used for playback."));
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    m_outputSetupName = new QLineEdit(page);
    m_outputSetupName->setObjectName("m_outputSetupName");
    m_outputSetupName->setWhatsThis(Tr("Set here the name of the speaker configuration."));
    m_outputSetup = Combo(page, "m_outputSetup", 10, "Select here the speaker configuration to edit.");
    // Grid row 0 holds the speaker setup and row 1 the column headings, so the channel rows start
    // at row 2. Column 0 is for the channel labels.
    grid->addWidget(m_outputSetupName, 0, 1);
    grid->addWidget(m_outputSetup, 0, 2);
    m_surroundChannels = Label(page, "m_surroundChannels", "Surround Channels");
    m_2002 = Label(page, "m_2002", "Name in $APP_NAME$");
    m_2003 = Label(page, "m_2003", "Device Output");
    grid->addWidget(m_surroundChannels, 1, 0);
    grid->addWidget(m_2002, 1, 1);
    grid->addWidget(m_2003, 1, 2);
    char const* const rowTexts[8] = {"Left Front", "Right Front",   "Center",         "Low Frequency Effects",
                                     "Surround",   "Left Surround", "Right Surround", ""};
    // Row 0 becomes m_labelOut1, m_kestroOutLabel1 and m_kestroOut1 in grid row 2; row 7 becomes
    // the widgets numbered 8 in grid row 9.
    for (int row = 0; row < 8; ++row)
    {
      QString const n = QString::number(row + 1);
      m_labelOut[row] = new QLabel(Tr(rowTexts[row]), page);
      m_labelOut[row]->setObjectName("m_labelOut" + n);
      m_kestroOutLabel[row] = new QLineEdit(page);
      m_kestroOutLabel[row]->setObjectName("m_kestroOutLabel" + n);
      m_kestroOut[row] = PortCombo(page, "m_kestroOut" + n);
      // Rows 0 to 6 get a right-aligned label tied to its name field; the last row keeps the
      // default alignment and has no buddy.
      if (row < 7)
      {
        m_labelOut[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_labelOut[row]->setBuddy(m_kestroOutLabel[row]);
      }
      grid->addWidget(m_labelOut[row], row + 2, 0);
      grid->addWidget(m_kestroOutLabel[row], row + 2, 1);
      grid->addWidget(m_kestroOut[row], row + 2, 2);
    }
    // The first page added gets index 0 and becomes the current one, so the port grid shows until
    // the dialog selects another page.
    m_playbackGroup->addWidget(page);
    auto* mme = new QWidget();
    auto* mmeLayout = new QVBoxLayout(mme);
    m_mmePlaybackPort = Combo(mme, "m_mmePlaybackPort", 40, "Select the audio ports used for playback.");
    mmeLayout->addWidget(m_mmePlaybackPort);
    mmeLayout->addStretch(1);
    m_playbackGroup->addWidget(mme);
    layout->addWidget(m_playbackGroup, 1);
    // Belongs to the tab and not to a page of the stack, so the preferred rate stays visible with
    // either page.
    auto* rateRow = new QHBoxLayout();
    label_5 = Label(tab, "label_5", "Preferred Sample Rate");
    m_sampleRate = Combo(tab, "m_sampleRate", 20);
    label_5->setBuddy(m_sampleRate);
    rateRow->addWidget(label_5);
    rateRow->addWidget(m_sampleRate);
    rateRow->addStretch(1);
    layout->addLayout(rateRow);
    m_tabs->addTab(tab, Tr("Playback"));
  }

  // Mirrors SetupPlayback, but without a column of channel labels: names are in column 0, inputs
  // in column 1 and monitor outputs in column 2.
  void SetupRecording()
  {
    auto* tab = new QWidget();
    auto* layout = new QVBoxLayout(tab);
    m_recordGroup = new QStackedWidget(tab);
    m_recordGroup->setObjectName("m_recordGroup");
    m_recordGroup->setWhatsThis(
        Tr("Select and name the audio ports used for recording and input monitoring."));
    auto* page = new QWidget();
    auto* grid = new QGridLayout(page);
    m_outputSetup2 = Combo(page, "m_outputSetup2", 10, "Select here the speaker configuration to edit.");
    grid->addWidget(m_outputSetup2, 0, 2);
    m_2005 = Label(page, "m_2005", "Name in $APP_NAME$");
    m_2006 = Label(page, "m_2006", "Device Input");
    m_labMonitorOutput = Label(page, "m_labMonitorOutput", "Monitor Output");
    grid->addWidget(m_2005, 1, 0);
    grid->addWidget(m_2006, 1, 1);
    grid->addWidget(m_labMonitorOutput, 1, 2);
    // The input and the monitor output of a channel share the index, so m_kestroIn[1] and
    // m_kestroMonitor[1] both belong to the second name field, in grid row 3.
    for (int row = 0; row < 8; ++row)
    {
      QString const n = QString::number(row + 1);
      m_kestroInLabel[row] = new QLineEdit(page);
      m_kestroInLabel[row]->setObjectName("m_kestroInLabel" + n);
      m_kestroIn[row] = PortCombo(page, "m_kestroIn" + n);
      m_kestroMonitor[row] = PortCombo(page, "m_kestroMonitor" + n);
      grid->addWidget(m_kestroInLabel[row], row + 2, 0);
      grid->addWidget(m_kestroIn[row], row + 2, 1);
      grid->addWidget(m_kestroMonitor[row], row + 2, 2);
    }
    m_recordGroup->addWidget(page);
    auto* mme = new QWidget();
    auto* mmeLayout = new QVBoxLayout(mme);
    m_mmeRecordPort =
        Combo(mme, "m_mmeRecordPort", 40, "Select the audio ports used for recording and input monitoring.");
    mmeLayout->addWidget(m_mmeRecordPort);
    mmeLayout->addStretch(1);
    m_recordGroup->addWidget(mme);
    layout->addWidget(m_recordGroup, 1);
    m_tabs->addTab(tab, Tr("Recording"));
  }

  // Simpler than the other port tabs: no names, no MME page and a single heading row, hence row +
  // 1 in the grid.
  void SetupExternal()
  {
    auto* tab = new QWidget();
    // Set on the page because the combos get no help text of their own; Qt passes a help request
    // from a child without one up to its parent.
    tab->setWhatsThis(Tr("Select the audio ports used by the ASIO plug-ins."));
    auto* grid = new QGridLayout(tab);
    // QLabel detects the bold tags and shows rich text, so a translation has to keep them paired.
    m_labelasioExtOut = Label(tab, "m_labelasioExtOut", "Device Output (<b>to Gear</b>)");
    m_labelasioExtIn = Label(tab, "m_labelasioExtIn", "Device Input (<b>from Gear</b>)");
    grid->addWidget(m_labelasioExtOut, 0, 0);
    grid->addWidget(m_labelasioExtIn, 0, 1);
    for (int row = 0; row < 8; ++row)
    {
      QString const n = QString::number(row + 1);
      m_kestroExtOut[row] = Combo(tab, "m_kestroExtOut" + n, 64);
      m_kestroExtIn[row] = Combo(tab, "m_kestroExtIn" + n, 64);
      grid->addWidget(m_kestroExtOut[row], row + 1, 0);
      grid->addWidget(m_kestroExtIn[row], row + 1, 1);
    }
    m_tabs->addTab(tab, Tr("ASIO Plug-ins"));
  }

  // Puts the options from top to bottom: buffer number, MME group, three check boxes and the
  // driver release group.
  void SetupOptions()
  {
    auto* tab = new QWidget();
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* numberRow = new QHBoxLayout();
    // Kept untranslated because it serves two widgets: the spin box translates it at the call,
    // while Combo translates what it receives.
    char const* const bufferWhatsThis =
        "Increase this value to improve the elasticity of audio streaming (to avoid dropouts).";
    label = Label(tab, "label", "Buffer Number");
    m_playBufferNumber = new QSpinBox(tab);
    m_playBufferNumber->setObjectName("m_playBufferNumber");
    // QSpinBox itself has no properties of these names, so they are stored as dynamic ones and
    // limit nothing; setRange below sets the real bounds.
    m_playBufferNumber->setProperty("min", 4);
    m_playBufferNumber->setProperty("max", 64);
    // Values outside are clamped: setValue(2) gives 4 and setValue(100) gives 64.
    m_playBufferNumber->setRange(4, 64);
    m_playBufferNumber->setWhatsThis(Tr(bufferWhatsThis));
    label->setBuddy(m_playBufferNumber);
    numberRow->addWidget(label);
    numberRow->addWidget(m_playBufferNumber);
    numberRow->addStretch(1);
    layout->addLayout(numberRow);
    m_mmeOptions = new QGroupBox(Tr("MME Specific"), tab);
    m_mmeOptions->setObjectName("m_mmeOptions");
    // Constructing the layout with the group box installs it there, so the row lies inside the
    // frame.
    auto* mmeRow = new QHBoxLayout(m_mmeOptions);
    label_2 = Label(m_mmeOptions, "label_2", "Buffer Size");
    m_bufferSize = Combo(m_mmeOptions, "m_bufferSize", 40, bufferWhatsThis);
    label_2->setBuddy(m_bufferSize);
    mmeRow->addWidget(label_2);
    mmeRow->addWidget(m_bufferSize);
    layout->addWidget(m_mmeOptions);
    m_onDemandInitControl =
        Check(tab, "m_onDemandInitControl", "Initialize Streaming Engine at First Use",
              "If this is activated, the audio streaming engine is initialized when playback "
              "or recording are used the first time. If it is deactivated, it is initialized "
              "at program startup.\n\nYou might want to switch this off if you often use "
              "$APP_NAME$ without playing or recording files.");
    m_resetDriverWithSampleRate = Check(
        tab, "m_resetDriverWithSampleRate", "Reset Driver When Changing Sample Rate",
        "When playback or recording must be set to a <b>new</b> sample rate, certain audio device drivers "
        "must be fully reset to work properly.\n\nThis operation may take some time. Note that it is only "
        "necessary for some drivers.");
    m_playbackFading =
        Check(tab, "m_playbackFading", "Perform Short Fade In/Out When Starting/Stopping Playback",
              "If this is activated, a short fade-in is performed when starting playback, and a "
              "short fade-out is performed when stopping playback. This avoids clicks caused by "
              "waveforms not starting on a zero-crossing point.");
    layout->addWidget(m_onDemandInitControl);
    layout->addWidget(m_resetDriverWithSampleRate);
    layout->addWidget(m_playbackFading);
    m_releaseDriver = new QGroupBox(Tr("Release Driver"), tab);
    m_releaseDriver->setObjectName("m_releaseDriver");
    m_releaseDriver->setFlat(true);
    m_releaseDriver->setCheckable(true);
    // Has to follow setCheckable, which switches the check mark on. While it is off, Qt disables
    // the radio buttons in the group.
    m_releaseDriver->setChecked(false);
    m_releaseDriver->setWhatsThis(
        Tr("If this option is activated, $APP_NAME$ will release the ASIO driver in two possible contexts."));
    auto* releaseLayout = new QVBoxLayout(m_releaseDriver);
    // Both radio buttons have the group box as parent, which makes them exclusive. Neither is
    // checked here, so the dialog must select one from its settings.
    m_releaseDriverWhenAppNotActive =
        new QRadioButton(Tr("When $APP_NAME$ is in Background"), m_releaseDriver);
    m_releaseDriverWhenAppNotActive->setObjectName("m_releaseDriverWhenAppNotActive");
    m_releaseDriverWhenAppNotActive->setWhatsThis(Tr(
        "This allows any other application to use the same audio device. But this also interrupts playback "
        "if you switch to any non-audio application, such as File Explorer."));
    m_releaseDriverWhenOrvumbra = new QRadioButton(Tr("When Orvane is in Foreground"), m_releaseDriver);
    m_releaseDriverWhenOrvumbra->setObjectName("m_releaseDriverWhenOrvumbra");
    m_releaseDriverWhenOrvumbra->setWhatsThis(Tr(
        "This allows Orvane to use the same audio device, if these applications are active. Playback is not "
        "interrupted when switching to other applications such as File Explorer."));
    releaseLayout->addWidget(m_releaseDriverWhenAppNotActive);
    releaseLayout->addWidget(m_releaseDriverWhenOrvumbra);
    layout->addWidget(m_releaseDriver);
    // Takes the spare height, so the options stay together at the top of the tab.
    layout->addStretch(1);
    m_tabs->addTab(tab, Tr("Options"));
  }

  // Like Label and Combo, expects untranslated texts; the state stays unchecked until the dialog
  // sets it.
  static QCheckBox* Check(QWidget* parent, char const* name, char const* text, char const* whatsThis)
  {
    auto* check = new QCheckBox(Tr(text), parent);
    check->setObjectName(name);
    check->setWhatsThis(Tr(whatsThis));
    return check;
  }
};
} // namespace Ui
