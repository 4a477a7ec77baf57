/*
 * Collects the settings for a loudness pass over a montage in three stages (clips, montage output,
 * Master Section output) and starts the job with them. The dialog works on m_settings: DataToUi
 * copies it into the controls, UiToData copies it back, and the slots run that second copy unless
 * a fill is in progress. Options are kept as combo item data, so a combo with index -1 lets the
 * stored value stand. OnApply checks the active clip before closing. RunMontageMetaNormalizer also
 * registers the callbacks that show the report and bring the dialog up again.
 */
#include "source/render/ui/MontageMetaNormalizer.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/HtmlLogWindow.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/PresetLastUsed.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/renderjobs/MetaNormalizerJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// The context string is part of the lookup key, so changing it loses the translations; translate
// then returns the text as passed in.
QString Tr(char const* text)
{
  return QCoreApplication::translate("MontageMetaNormalizer", text);
}

// Turns a linear level into dB: 1.0 gives 0 and 0.5 about -6.02. Zero and negative levels have no
// logarithm and give -24, the bottom of the level edits. Small positive levels are not clamped
// here: 0.01 gives -40.
double ToDb(float linear)
{
  return linear > 0.0f ? 20.0 * std::log10(double(linear)) : -24.0;
}

// Reverses ToDb for positive levels: 0 dB gives 1.0, -6 about 0.501, -24 about 0.063. A stored
// level of 0, shown as -24, is therefore written back as about 0.063.
float FromDb(double dB)
{
  return float(std::pow(10.0, dB / 20.0));
}

// The range is given twice, as properties and through SetMinMax. Change both together, and ToDb's
// fallback of -24 with them.
TDecimalNumberEditControl* NewLevelEdit(QWidget* parent, char const* name)
{
  auto* edit = new TDecimalNumberEditControl(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setProperty("min", -24.0);
  edit->setProperty("max", 0.0);
  edit->SetNumDecimals(2);
  edit->SetSuffix(QStringLiteral(" dB"));
  edit->SetMinMax(-24.0, 0.0);
  return edit;
}

// A group of the peak option and its maximum peak, in the group's grid from the row on.
void AddPeakRows(QGridLayout* grid, int row, QComboBox* combo, QLabel* label, TDecimalNumberEditControl* edit)
{
  // Takes two grid rows, the combo across both columns and the label with its edit below. The clip
  // group starts at row 1, which is why its check box goes to row 3.
  grid->addWidget(combo, row, 0, 1, 2);
  grid->addWidget(label, row + 1, 0);
  grid->addWidget(edit, row + 1, 1);
  label->setBuddy(edit);
}

// Decides whether "Only Selected Clips" can be used. A clip counts when it is selected and neither
// it nor its track is muted.
bool HasSelectedAudibleClips(TMontage const* montage)
{
  if (!montage)
    return false;
  for (TClip* clip : montage->GetClips())
  {
    TAudioTrack const* track = montage->GetTrack(clip->m_track);
    // A clip whose track is not found is judged by its own flags alone.
    if (clip->IsSelected() && !clip->IsMuted() && !(track && track->m_muted))
      return true;
  }
  return false;
}
} // namespace

// QComboBox makes the first item added to an empty list current, so index 0 stands after the
// refill. A value that is not listed leaves it there too, so a caller that wants no selection must
// set -1 afterwards, as DataToUi does. With the signals blocked, callers must also run the
// follow-up slot themselves, as _LoudnessMode does.
void FillPeakTypeCombo(QComboBox* combo, int value, bool withIgnore)
{
  QSignalBlocker const blocker(combo);
  combo->clear();
  if (withIgnore)
    combo->addItem(Tr("Ignore Peaks"), -1);
  combo->addItem(Tr("Limit Digital Peaks"), 0);
  if (value != -1)
  {
    int const index = combo->findData(value);
    if (index >= 0)
      combo->setCurrentIndex(index);
  }
}

TMontageMetaNormalizerDialog::TMontageMetaNormalizerDialog(QWidget* parent, TMontage* montage,
                                                           THtmlLogWindow* logWindow)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), m_montage(montage)
{
  // Has to come first: the connections, combo fills and preset calls below use the member pointers
  // it sets.
  BuildForm();
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox, 0);

  connect(m_loudnessTarget, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TMontageMetaNormalizerDialog::_LoudnessMode);
  connect(m_peakType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TMontageMetaNormalizerDialog::_PeakType);
  connect(m_peakType_2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TMontageMetaNormalizerDialog::_PeakType_2);
  connect(m_peakType_3, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TMontageMetaNormalizerDialog::_PeakType_3);
  for (QGroupBox* group : {m_clips, m_montageOutput, m_masterSection})
    connect(group, &QGroupBox::toggled, this, &TMontageMetaNormalizerDialog::_SectionChanged);

  {
    // The slot is already connected, and the first item added moves the index from -1 to 0.
    // Unblocked, that would run _LoudnessMode before the peak combos have their items.
    QSignalBlocker const blocker(m_loudnessTarget);
    m_loudnessTarget->addItem(Tr("Do Not Change Loudness"), 0);
    m_loudnessTarget->addItem(Tr("Match Loudest Clip"), 1);
    m_loudnessTarget->addItem(Tr("Match Loudness of Active Clip"), 2);
    m_loudnessTarget->addItem(Tr("Equalize Peak Levels"), 5);
  }
  UpdateForceEqualLoudness();
  FillPeakTypeCombo(m_peakType, m_settings.m_clipStage.Pk, true);
  FillPeakTypeCombo(m_peakType_2, m_settings.m_montageStage.Pk, true);
  FillPeakTypeCombo(m_peakType_3, m_settings.m_masterStage.Pk, true);

  m_montageOutput->setWhatsThis(
      Tr("If this option is activated, the general gain setting of the audio montage is "
         "modified so that no clipping occurs in the audio montage mixdown."));
  m_masterSection->setWhatsThis(Tr(
      "If this option is activated, the Master Section gain is adjusted so that no clipping occurs when the "
      "audio "
      "montage mixdown is processed through all Master Section plug-ins.\n\nThe audio montage itself is not "
      "modified by this operation."));

  // The list type is spelled out because the widgets are of different classes and need one common
  // pointer type to be iterated.
  for (QWidget* widget : std::initializer_list<QWidget*>{
           m_forceEqualLoudness, m_clips, m_loudnessTarget, m_peakType, m_peakLimit, m_montageOutput,
           m_peakType_2, m_peakLimit_2, m_masterSection, m_peakType_3, m_peakLimit_3, m_excludeEffects,
           m_normalizeOnlySelectedClips})
    WatchPresetChange(widget);

  // DataToUi reads this flag, so it must be set before the first fill. It is taken once and does
  // not follow later changes of the selection.
  m_hasSelectedClips = HasSelectedAudibleClips(montage);
  m_presetBox->Init(this, &m_settings, true);
  // Loading fills m_settings and not the controls, so DataToUi has to follow it.
  LoadLastUsedPreset(m_settings, false);
  DataToUi();

  // A test run shows its outcome in the log, so ticking "Test Only" ticks "Show Log", and
  // unticking the log unticks the test. Each handler acts on one direction only, so the two cannot
  // trigger each other in a loop.
  connect(m_testOnly, &QCheckBox::toggled, this,
          [this](bool on)
          {
            if (on)
              m_showLog->setChecked(true);
          });
  connect(m_showLog, &QCheckBox::toggled, this,
          [this](bool on)
          {
            if (!on)
              m_testOnly->setChecked(false);
          });
  _CheckCanApply();
  SetFixedSize();

  if (logWindow)
  {
    auto* child = new QDialog(this);
    child->setObjectName(QStringLiteral("MetaNormalizerLog"));
    child->setWindowTitle(logWindow->windowTitle());
    logWindow->AddCloseButton();
    // Qt::Widget turns the log from a window of its own into an embedded child. The new dialog
    // then owns it, and as it has WA_DeleteOnClose, closing it destroys the log window too.
    logWindow->setParent(child, Qt::Widget);
    auto* layout = new QVBoxLayout(child);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(logWindow);
    child->resize(logWindow->size());
    child->setWindowModality(Qt::WindowModal);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // Unlike exec(), open() returns at once, so the constructor can finish and the caller can run
    // the main dialog.
    child->open();
  }
}

TMontageMetaNormalizerDialog::~TMontageMetaNormalizerDialog() = default;

// Creates and lays out the widgets without loading settings into them. The main grid has five
// columns: the three stages in 0, 2 and 4, in processing order, with arrows in 1 and 3. The clip
// group is two rows high, so the presets and buttons can start at row 1, under the two shorter
// groups.
void TMontageMetaNormalizerDialog::BuildForm()
{
  setObjectName(QStringLiteral("MontageMetaNormalizer"));
  resize(686, 263);
  setProperty("WhatsThisButton", QStringLiteral("topRight"));
  setWindowTitle(Tr("Loudness Meta Normalizer"));
  auto* grid = new QGridLayout(this);

  m_clips = new QGroupBox(Tr("Clips"), this);
  m_clips->setObjectName(QStringLiteral("m_clips"));
  m_clips->setCheckable(true);
  m_clips->setWhatsThis(Tr("When this is activated, the gain settings of all clips in the audio montage are "
                           "adjusted individually so that all clips play back at equal loudness."));
  auto* clipGrid = new QGridLayout(m_clips);
  m_loudnessTarget = new QComboBox(m_clips);
  m_loudnessTarget->setObjectName(QStringLiteral("m_loudnessTarget"));
  m_loudnessTarget->setWhatsThis(Tr("Here, you select the loudness reference."));
  clipGrid->addWidget(m_loudnessTarget, 0, 0, 1, 2);
  m_peakType = new QComboBox(m_clips);
  m_peakType->setObjectName(QStringLiteral("m_peakType"));
  m_peakType->setWhatsThis(
      Tr("Select here whether you want to apply limiting to the clips. Usually, this setting is "
         "deactivated for clips."));
  m_labPeakLimit = new QLabel(Tr("Maximum Peak"), m_clips);
  m_labPeakLimit->setObjectName(QStringLiteral("m_labPeakLimit"));
  m_peakLimit = NewLevelEdit(m_clips, "m_peakLimit");
  m_peakLimit->setWhatsThis(Tr("The maximum peak value not to be exceeded."));
  AddPeakRows(clipGrid, 1, m_peakType, m_labPeakLimit, m_peakLimit);
  m_forceEqualLoudness = new QCheckBox(Tr("Force Equal Loudness"), m_clips);
  m_forceEqualLoudness->setObjectName(QStringLiteral("m_forceEqualLoudness"));
  m_forceEqualLoudness->setWhatsThis(Tr(
      "When peak limiting is selected, some clip can't be applied the gain required to reach the reference "
      "loudness. In that case, if this option is selected, $APP_NAME$ reduces the loudness of the clip used "
      "as a "
      "reference, just enough so that equal loudness can be achieved accross all clips."));
  clipGrid->addWidget(m_forceEqualLoudness, 3, 0, 1, 2);
  grid->addWidget(m_clips, 0, 0, 2, 1);

  auto arrow = [this](char const* name)
  {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(TAmbrelImage::Load(QStringLiteral(":/icons/arrow_nav_right 16.png")));
    return label;
  };
  grid->addWidget(arrow("label"), 0, 1);

  // The combo, label and edit parameters are references to the member pointers, so calling this
  // sets the members as a side effect; the group itself is returned. These groups are unchecked
  // explicitly, because a checkable QGroupBox such as m_clips starts checked.
  auto stageGroup = [this](QString const& title, char const* name, QComboBox*& combo, char const* comboName,
                           QLabel*& label, char const* labelName, TDecimalNumberEditControl*& edit,
                           char const* editName)
  {
    auto* group = new QGroupBox(title, this);
    group->setObjectName(QString::fromLatin1(name));
    group->setCheckable(true);
    group->setChecked(false);
    auto* groupGrid = new QGridLayout(group);
    combo = new QComboBox(group);
    combo->setObjectName(QString::fromLatin1(comboName));
    combo->setWhatsThis(Tr("Specify here if you want to apply limiting to the samples."));
    label = new QLabel(Tr("Maximum Peak"), group);
    label->setObjectName(QString::fromLatin1(labelName));
    edit = NewLevelEdit(group, editName);
    edit->setWhatsThis(Tr("The maximum peak value not to get over."));
    AddPeakRows(groupGrid, 0, combo, label, edit);
    return group;
  };
  m_montageOutput = stageGroup(Tr("Audio Montage Output"), "m_montageOutput", m_peakType_2, "m_peakType_2",
                               m_labPeakLimit_2, "m_labPeakLimit_2", m_peakLimit_2, "m_peakLimit_2");
  grid->addWidget(m_montageOutput, 0, 2);
  grid->addWidget(arrow("label_2"), 0, 3);
  m_masterSection = stageGroup(Tr("Master Section Output"), "m_masterSection", m_peakType_3, "m_peakType_3",
                               m_labPeakLimit_3, "m_labPeakLimit_3", m_peakLimit_3, "m_peakLimit_3");
  grid->addWidget(m_masterSection, 0, 4);

  auto check = [this](QString const& text, char const* name, QString const& whatsThis)
  {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setWhatsThis(whatsThis);
    return box;
  };
  m_excludeEffects =
      check(Tr("Exclude Audio Montage Effects"), "m_excludeEffects",
            Tr("If this option is activated, audio montage effects will not be taken into account by "
               "the Loudness Meta Normalizer audio analysis."));
  m_showLog = check(Tr("Show Log"), "m_showLog",
                    Tr("If this option is activated, a log window opens at the end, to show what was done."));
  m_normalizeOnlySelectedClips = check(Tr("Only Selected Clips"), "m_normalizeOnlySelectedClips",
                                       Tr("If this option is activated, only selected clips are processed "
                                          "with the Loudness Meta Normalizer."));
  m_testOnly =
      check(Tr("Test Only"), "m_testOnly",
            Tr("If this option is activated, no change is applied, but the log window displays what would "
               "happen."));
  // Both boxes are hidden but still in use: DataToUi and UiToData carry tst and log through them,
  // so values loaded from a preset are kept.
  m_showLog->setVisible(false);
  m_testOnly->setVisible(false);
  auto* options = new QGridLayout;
  options->addWidget(m_excludeEffects, 0, 0);
  options->addWidget(m_showLog, 0, 1);
  options->addWidget(m_normalizeOnlySelectedClips, 1, 0);
  options->addWidget(m_testOnly, 1, 1);
  grid->addLayout(options, 2, 0, 1, 2);

  m_presetBox = new TPresetBox(this);
  m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
  m_presetBox->setProperty("TempPresetsAllowed", QVariant(true));
  m_buttonBox = new QDialogButtonBox(this);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setStandardButtons(QDialogButtonBox::Apply | QDialogButtonBox::Cancel |
                                  QDialogButtonBox::Help);
  auto* right = new QVBoxLayout;
  right->addWidget(m_presetBox);
  right->addWidget(m_buttonBox);
  grid->addLayout(right, 1, 2, 2, 3);

  // Each call links one pair, so the second widget of a call must be the first of the next or the
  // chain breaks.
  setTabOrder(m_clips, m_montageOutput);
  setTabOrder(m_montageOutput, m_masterSection);
  setTabOrder(m_masterSection, m_excludeEffects);
  setTabOrder(m_excludeEffects, m_normalizeOnlySelectedClips);
  setTabOrder(m_normalizeOnlySelectedClips, m_buttonBox);
  connect(m_buttonBox, &QDialogButtonBox::rejected, this, &TMontageMetaNormalizerDialog::reject);
}

// DataToUi ends in _LoudnessMode, which leads here through _PeakType. The check keeps such a fill
// from being written straight back into m_settings.
void TMontageMetaNormalizerDialog::UiToDataIfIdle()
{
  if (!IsUpdating())
    UiToData();
}

// Reads the item data and not the index, because the index shifts with the list: 0 means -1 when
// "Ignore Peaks" is listed and 0 when it is not.
int TMontageMetaNormalizerDialog::SelectedPeakType(QComboBox const* combo, int stored)
{
  return combo->currentIndex() >= 0 ? combo->currentData().toInt() : stored;
}

// The group has to be tested here, since setEnabled(true) would enable a child even in an
// unchecked QGroupBox. In the other direction, a child disabled by this call stays disabled when
// the group is checked again, so a toggle must come back here, as _SectionChanged arranges.
void TMontageMetaNormalizerDialog::UpdatePeakLimit(QGroupBox const* group, QComboBox const* combo, int stored,
                                                   QLabel* label, TDecimalNumberEditControl* edit)
{
  bool const on = SelectedPeakType(combo, stored) != -1 && group->isChecked();
  label->setEnabled(on);
  edit->setEnabled(on);
}

void TMontageMetaNormalizerDialog::DataToUi()
{
  TScopedUpdate const updating(*this);
  if (!m_hasSelectedClips)
  {
    // Changes the setting as well as the box. Otherwise a preset with this option on would keep it
    // in force while the user cannot reach the box.
    m_settings.Sel = false;
    m_normalizeOnlySelectedClips->setEnabled(false);
  }
  struct TStageWidgets
  {
    TMetaNormalizerStage const& stage;
    QGroupBox* group;
    QComboBox* combo;
    QLabel* label;
    TDecimalNumberEditControl* edit;
  };
  for (TStageWidgets const& w :
       {TStageWidgets{m_settings.m_clipStage, m_clips, m_peakType, m_labPeakLimit, m_peakLimit},
        TStageWidgets{m_settings.m_montageStage, m_montageOutput, m_peakType_2, m_labPeakLimit_2,
                      m_peakLimit_2},
        TStageWidgets{m_settings.m_masterStage, m_masterSection, m_peakType_3, m_labPeakLimit_3,
                      m_peakLimit_3}})
  {
    // Holds back toggled, and with it _SectionChanged, which would read the combos of stages that
    // are not filled yet. The label and edit are therefore enabled by hand below, from the
    // settings.
    QSignalBlocker const groupBlocker(w.group);
    w.group->setChecked(w.stage.Active);
    FillPeakTypeCombo(w.combo, w.stage.Pk, true);
    if (w.stage.Pk == -1)
    {
      QSignalBlocker const blocker(w.combo);
      w.combo->setCurrentIndex(0);
    }
    else if (w.combo->findData(w.stage.Pk) < 0)
    {
      // A stored option the combo does not list (true peaks) survives while nothing is selected.
      QSignalBlocker const blocker(w.combo);
      w.combo->setCurrentIndex(-1);
    }
    w.edit->SetInitValue(ToDb(w.stage.MaxPeak));
    bool const on = w.stage.Pk != -1 && w.stage.Active;
    w.label->setEnabled(on);
    w.edit->setEnabled(on);
  }
  {
    QSignalBlocker const blocker(m_loudnessTarget);
    // A stored mode that is not listed, such as 3, gives index -1 and clears the combo.
    // _LoudnessMode then works with the stored 3, and UiToData leaves it in place.
    int const index = m_loudnessTarget->findData(m_settings.m_clipStage.Mode);
    m_loudnessTarget->setCurrentIndex(index);
  }
  // Keeps the linked handlers of the test and log boxes from altering the loaded pair: with tst on
  // and log off, unticking m_showLog would untick m_testOnly too.
  for (QCheckBox* box :
       {m_excludeEffects, m_normalizeOnlySelectedClips, m_forceEqualLoudness, m_testOnly, m_showLog})
    box->blockSignals(true);
  m_excludeEffects->setChecked(m_settings.NoF);
  m_normalizeOnlySelectedClips->setChecked(m_settings.Sel);
  m_forceEqualLoudness->setChecked(m_settings.fel);
  m_testOnly->setChecked(m_settings.tst);
  m_showLog->setChecked(m_settings.log);
  for (QCheckBox* box :
       {m_excludeEffects, m_normalizeOnlySelectedClips, m_forceEqualLoudness, m_testOnly, m_showLog})
    box->blockSignals(false);
  UpdateForceEqualLoudness();
  // Called by hand because the signals were blocked above. For mode 5 it takes "Ignore Peaks" off
  // the clip combo, which the loop filled with it.
  _LoudnessMode();
}

// Mode is written for the clip stage alone, as the other two stages have no loudness combo; theirs
// stays as it was loaded.
void TMontageMetaNormalizerDialog::UiToData()
{
  m_settings.m_clipStage.Active = m_clips->isChecked();
  m_settings.m_montageStage.Active = m_montageOutput->isChecked();
  m_settings.m_masterStage.Active = m_masterSection->isChecked();
  if (m_loudnessTarget->currentIndex() >= 0)
    m_settings.m_clipStage.Mode = m_loudnessTarget->currentData().toInt();
  m_settings.m_clipStage.Pk = SelectedPeakType(m_peakType, m_settings.m_clipStage.Pk);
  m_settings.m_montageStage.Pk = SelectedPeakType(m_peakType_2, m_settings.m_montageStage.Pk);
  m_settings.m_masterStage.Pk = SelectedPeakType(m_peakType_3, m_settings.m_masterStage.Pk);
  // The edits hold dB and the settings linear levels: -1 dB is stored as about 0.891.
  m_settings.m_clipStage.MaxPeak = FromDb(m_peakLimit->GetSafeValue());
  m_settings.m_montageStage.MaxPeak = FromDb(m_peakLimit_2->GetSafeValue());
  m_settings.m_masterStage.MaxPeak = FromDb(m_peakLimit_3->GetSafeValue());
  m_settings.NoF = m_excludeEffects->isChecked();
  m_settings.Sel = m_normalizeOnlySelectedClips->isChecked();
  m_settings.fel = m_forceEqualLoudness->isChecked();
  m_settings.tst = m_testOnly->isChecked();
  m_settings.log = m_showLog->isChecked();
}

// Judges m_settings and not the controls, so UiToData must have run after a change. An active
// stage counts when it changes loudness or limits peaks. Clips active with mode 0 and peak -1 ask
// for nothing and give false if the other stages are off; switching on the montage output with
// peak 0 gives true.
bool TMontageMetaNormalizerDialog::CanApply()
{
  for (TMetaNormalizerStage const* stage :
       {&m_settings.m_clipStage, &m_settings.m_montageStage, &m_settings.m_masterStage})
    if (stage->Active && (stage->Mode != 0 || stage->Pk != -1))
      return true;
  return false;
}

void TMontageMetaNormalizerDialog::OnApply()
{
  // Copies the controls once more, so that the checks below, the saved preset and the job work
  // with what is on screen.
  UiToData();
  // Mode 2 takes its reference from the active clip, so one must have the focus; a null montage is
  // treated like no focus. When the run is limited to selected clips, the reference must be one of
  // them.
  if (m_settings.m_clipStage.Active && m_settings.m_clipStage.Mode == 2)
  {
    TClip* const focused = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
    if (!focused)
    {
      StopMessage(Tr("No audio clip has the focus. \"Match active clip\" cannot be applied."), QString(),
                  this);
      return;
    }
    if (!focused->IsSelected() && m_settings.Sel)
    {
      StopMessage(Tr("None of the selected clips has the focus. The options \"Match active clip\" and \"Only "
                     "selected clips\" cannot be applied."),
                  QString(), this);
      return;
    }
  }
  // The class name is needed: accept() is overridden to call OnApply, so an unqualified call would
  // recurse without end. The preset is saved after this point, so a cancelled or refused dialog
  // leaves the last used one alone.
  TDialog::accept();
  SaveAsLastUsedPreset(m_settings);
}

// The option needs a clip as reference (mode 1 or 2) and peak limiting. Mode 1 with peak 0 enables
// it; mode 1 with peak -1, or mode 5 with peak 0, disables it. Disabling also clears the tick, and
// returning to a fitting mode does not bring it back.
void TMontageMetaNormalizerDialog::UpdateForceEqualLoudness()
{
  int const mode = m_loudnessTarget->currentIndex() >= 0 ? m_loudnessTarget->currentData().toInt()
                                                         : m_settings.m_clipStage.Mode;
  bool const on = SelectedPeakType(m_peakType, m_settings.m_clipStage.Pk) != -1 && (mode == 1 || mode == 2);
  m_forceEqualLoudness->setEnabled(on);
  if (!on)
    m_forceEqualLoudness->setChecked(false);
}

// Mode 5 works on peaks, so it cannot be combined with "Ignore Peaks". Going from mode 0 with -1
// to mode 5 turns the value into 0 and leaves "Limit Digital Peaks" as the one entry. Going back
// to mode 0 lists "Ignore Peaks" again, but the value stays 0.
void TMontageMetaNormalizerDialog::_LoudnessMode()
{
  UpdateForceEqualLoudness();
  int const mode = m_loudnessTarget->currentIndex() >= 0 ? m_loudnessTarget->currentData().toInt()
                                                         : m_settings.m_clipStage.Mode;
  // Must be read before the refill below, which clears the combo.
  int value = SelectedPeakType(m_peakType, m_settings.m_clipStage.Pk);
  if (mode == 5 && value == -1)
    value = 0;
  FillPeakTypeCombo(m_peakType, value, mode != 5);
  // The refill sends no signal, so the slot is called directly to update the peak edit and store
  // the new value.
  _PeakType();
}

// The controls are stored before _CheckCanApply because CanApply looks at m_settings. The
// equal-loudness box is updated as well, since it depends on whether the peak type is -1.
void TMontageMetaNormalizerDialog::_PeakType()
{
  UpdatePeakLimit(m_clips, m_peakType, m_settings.m_clipStage.Pk, m_labPeakLimit, m_peakLimit);
  UiToDataIfIdle();
  _CheckCanApply();
  UpdateForceEqualLoudness();
}

void TMontageMetaNormalizerDialog::_PeakType_2()
{
  UpdatePeakLimit(m_montageOutput, m_peakType_2, m_settings.m_montageStage.Pk, m_labPeakLimit_2,
                  m_peakLimit_2);
  UiToDataIfIdle();
  _CheckCanApply();
}

void TMontageMetaNormalizerDialog::_PeakType_3()
{
  UpdatePeakLimit(m_masterSection, m_peakType_3, m_settings.m_masterStage.Pk, m_labPeakLimit_3,
                  m_peakLimit_3);
  UiToDataIfIdle();
  _CheckCanApply();
}

// Serves all three groups, so it refreshes every stage without asking which one was toggled.
// _LoudnessMode runs _PeakType a second time, with the same result.
void TMontageMetaNormalizerDialog::_SectionChanged()
{
  _PeakType();
  _PeakType_2();
  _PeakType_3();
  _LoudnessMode();
}

namespace
{
// The report callbacks take no parent argument, so it is kept here. QPointer turns null when the
// window is destroyed, and the callbacks then pass a null parent instead of a dangling one.
QPointer<QWidget> s_mainWindow;

QObject* ShowReport(QString const& title, QString const& html, bool show)
{
  return ShowHtmlLogWindow(s_mainWindow.data(), title, html, QSize(1200, 600), show);
}

// After a test run: the dialog again for the montage active now, over the report.
void Reopen(QObject* logWindow)
{
  TMontageView* const view = g_montageSignaler.GetActiveView();
  // With no active view, or with a document that is not a montage, the cast gives null and the
  // dialog does not come back.
  auto* const montage = view ? qobject_cast<TMontage*>(view->GetDocument()) : nullptr;
  if (montage)
    RunMontageMetaNormalizer(s_mainWindow.data(), montage, qobject_cast<THtmlLogWindow*>(logWindow));
}
} // namespace

void RunMontageMetaNormalizer(QWidget* parent, TMontage* montage, THtmlLogWindow* logWindow)
{
  if (!montage)
    return;
  // The parent and both callbacks are set before the dialog opens, so they are in place by the
  // time the job starts. A cancelled dialog leaves them registered.
  s_mainWindow = parent;
  SetMetaNormalizerReportWindow(&ShowReport);
  SetMetaNormalizerReopen(&Reopen);
  TMontageMetaNormalizerDialog dialog(parent, montage, logWindow);
  if (dialog.exec() != QDialog::Accepted)
    return;
  // GetSettings returns a reference into the dialog, which lives on this stack frame, so the call
  // has to be made before the function returns.
  StartMontageMetaNormalizerJob(parent, *montage, dialog.GetSettings());
}
