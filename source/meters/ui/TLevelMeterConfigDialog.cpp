/*
 * Loads a level meter configuration into the controls and writes it back while the user works. A
 * change runs through SaveData and Apply, which stores the controls into the caller's object and
 * then calls the callback with it. The constructor also copies the configuration as it was, and a
 * revert passes that copy to the callback instead. Controls hidden by the constructor take part in
 * loading, but their groups are skipped when storing.
 */
#include "source/meters/ui/TLevelMeterConfigDialog.h"

#include <QPushButton>

#include <cmath>

namespace
{
// The configuration keeps whole decibels, so the control's value is rounded to the nearest one,
// halves away from zero: -12.5 becomes -13.
int WholeDb(TAudioLevelEditControl const* control)
{
  return int(std::lround(control->GetSafeValue()));
}
} // namespace

void EditLevelMeterSettings(QWidget* parent, TLevelMeterConfig* config, TLevelMeterConfigCallback callback,
                            void* user, void* context)
{
  // The constructor dereferences config to take its copy, so null has to stop here.
  if (!config)
    return;
  // The dialog lives on the stack and exec blocks until it closes, so config and user need to stay
  // valid just for this call.
  TLevelMeterConfigDialog dialog(parent, config, callback, user, context);
  dialog.exec();
}

// m_unchanged is copied from *config in the initialiser list, before a control can write into the
// configuration; m_config stays a pointer to the caller's object.
TLevelMeterConfigDialog::TLevelMeterConfigDialog(QWidget* parent, TLevelMeterConfig* config,
                                                 TLevelMeterConfigCallback callback, void* user,
                                                 void* /*context*/)
    : TDialog(parent, EStandaloneDialog,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_config(config), m_unchanged(*config), m_callback(callback), m_user(user)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  setWindowTitle(tr("Level Meter Settings"));
  m_presetBox->Init(this, m_config, true);
  m_presetBox->hide();
  struct TUnit
  {
    char const* text;
    int data;
  };
  // The number beside each name is the code kept in m_cursorPeakUnit. UpdateControls finds the
  // entry by this code, so entries may change places but their codes may not.
  for (TUnit const unit : {TUnit{"Decibels", 1}, TUnit{"Percentage", 4}, TUnit{"32 bit float", 128},
                           TUnit{"24 bit", 64}, TUnit{"20 bit", 32}, TUnit{"16 bit", 16}, TUnit{"8 bit", 8}})
    m_peakUnit->addItem(tr(unit.text), unit.data);
  // Hidden controls keep what they were loaded with, so storing writes those values back.
  for (QWidget* hidden : std::initializer_list<QWidget*>{m_peakType, m_rmsMode, m_peakCursorGroup,
                                                         m_rmsCursorGroup, m_rmsZones, m_panGroup})
    hidden->hide();
  connect(m_rmsMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TLevelMeterConfigDialog::_NewRmsMode);
  for (QWidget* control : std::initializer_list<QWidget*>{
           m_redFrom, m_yellowFrom, m_relRate, m_peakHoldTime, m_peakUnit, m_singleSample, m_lowDb, m_topDb,
           m_rmsGroup, m_rmsResolution, m_bracketInertia, m_rmsRedFrom, m_rmsYellowFrom,
           m_rmsOfflineResolutionAsMs, m_panGroup, m_panRange})
    WatchPresetChange(control);
  // The pickers report through their own signal, so they are connected here one by one. That
  // signal comes from a user's choice and not from SetColor, so loading the colours does not store
  // them again.
  for (TColorPicker* picker :
       {m_redZone, m_yellowZone, m_greenZone, m_rmsRedColor, m_rmsYellowColor, m_rmsGreenColor, m_peakPanL,
        m_peakPanR, m_rmsPanL, m_rmsPanR, m_colorBack, m_colorMarks, m_colorGrid})
    connect(picker, &TColorPicker::SignalColorChanged, this,
            [this]
            {
              if (!IsUpdating())
                SaveData();
            });
  // button() answers null if the box has no Apply button.
  if (QPushButton* apply = m_buttonBox->button(QDialogButtonBox::Apply))
    connect(apply, &QPushButton::clicked, this, &TLevelMeterConfigDialog::Apply);
  // Needs the filled unit list, since it searches that for the stored code.
  UpdateControls();
  AdjustHeightLater();
}

TLevelMeterConfigDialog::~TLevelMeterConfigDialog() = default;

void TLevelMeterConfigDialog::_NewRmsMode() {}

void TLevelMeterConfigDialog::UpdateControls()
{
  TScopedUpdate const updating(*this);
  TLevelMeterConfig const& c = *m_config;
  m_greenZone->SetColor(c.m_peakLowColour);
  m_yellowZone->SetColor(c.m_peakMiddleColour);
  m_redZone->SetColor(c.m_peakTopColour);
  m_rmsRedColor->SetColor(c.m_vuTopColour);
  m_peakPanL->SetColor(c.m_panPeakLeftColour);
  m_peakPanR->SetColor(c.m_panPeakRightColour);
  m_rmsPanL->SetColor(c.m_panVuLeftColour);
  m_rmsPanR->SetColor(c.m_panVuRightColour);
  m_colorBack->SetColor(c.m_backgroundColour);
  m_colorMarks->SetColor(c.m_marksColour);
  m_colorGrid->SetColor(c.m_gridColour);
  m_lowDb->SetInitValue(c.m_scaleLow);
  m_topDb->SetInitValue(c.m_scaleTop);
  m_relRate->SetIntValue(c.m_peakReleaseRate);
  m_yellowFrom->SetInitValue(c.m_peakMiddleZone);
  m_redFrom->SetInitValue(c.m_peakTopZone);
  m_peakHoldTime->SetValueMs(c.m_peakHoldMs);
  m_rmsResolution->SetValueMs(c.m_vuResolutionMs);
  m_bracketInertia->SetValueMs(c.m_vuRangeInertiaMs);
  m_rmsOfflineResolutionAsMs->SetValueMs(c.m_cursorScanMs);
  {
    // Selecting an entry in code emits the same signal as a choice by the user; blocking it keeps
    // loading from counting as an edit.
    QSignalBlocker const blocker(m_peakUnit);
    // A code that is not in the list gives index -1 and an empty selection, which StoreControls
    // recognises by the invalid item data.
    m_peakUnit->setCurrentIndex(m_peakUnit->findData(c.m_cursorPeakUnit));
  }
  m_panRange->SetInitValue(c.m_panRange);
  m_panGroup->setChecked(c.m_showPan);
  m_rmsGroup->setChecked(c.m_showVu);
  m_singleSample->setChecked(c.m_showSingleSample);
}

void TLevelMeterConfigDialog::StoreControls()
{
  TLevelMeterConfig& c = *m_config;
  c.m_peakLowColour = m_greenZone->GetColor();
  c.m_peakMiddleColour = m_yellowZone->GetColor();
  c.m_peakTopColour = m_redZone->GetColor();
  // The VU zones are shown in one colour, the top zone's.
  c.m_vuTopColour = c.m_vuLowColour = c.m_vuMiddleColour = m_rmsRedColor->GetColor();
  // A hidden group writes back exactly what it was loaded with, also a value outside its controls' range.
  bool const panShown = !m_panGroup->isHidden();
  if (panShown)
  {
    c.m_panPeakLeftColour = m_peakPanL->GetColor();
    c.m_panPeakRightColour = m_peakPanR->GetColor();
    c.m_panVuLeftColour = m_rmsPanL->GetColor();
    c.m_panVuRightColour = m_rmsPanR->GetColor();
  }
  c.m_backgroundColour = m_colorBack->GetColor();
  c.m_marksColour = m_colorMarks->GetColor();
  c.m_gridColour = m_colorGrid->GetColor();
  c.m_scaleLow = WholeDb(m_lowDb);
  c.m_scaleTop = WholeDb(m_topDb);
  c.m_peakReleaseRate = m_relRate->GetIntValue();
  c.m_peakMiddleZone = WholeDb(m_yellowFrom);
  c.m_peakTopZone = WholeDb(m_redFrom);
  c.m_peakHoldMs = m_peakHoldTime->GetValueMs();
  c.m_vuResolutionMs = m_rmsResolution->GetValueMs();
  c.m_vuRangeInertiaMs = m_bracketInertia->GetValueMs();
  // With the group hidden, the loaded scan time stays as it is, even if the control could not
  // represent it.
  if (!m_rmsCursorGroup->isHidden())
    c.m_cursorScanMs = m_rmsOfflineResolutionAsMs->GetValueMs();
  if (!m_peakCursorGroup->isHidden())
  {
    QVariant const unit = m_peakUnit->currentData();
    // Without a selection the stored unit survives: a code of 2 matches no entry, the item data is
    // invalid, and 2 is kept.
    c.m_cursorPeakUnit = unit.isValid() ? unit.toInt() : c.m_cursorPeakUnit;
    c.m_showSingleSample = m_singleSample->isChecked();
  }
  if (panShown)
  {
    c.m_panRange = WholeDb(m_panRange);
    c.m_showPan = m_panGroup->isChecked();
  }
  c.m_showVu = m_rmsGroup->isChecked();
}

void TLevelMeterConfigDialog::SaveData()
{
  // A change takes effect at once.
  Apply();
}

// Storing comes first so that the callback sees the new values. It receives the caller's own
// pointer, and without a callback the values are still stored.
void TLevelMeterConfigDialog::Apply()
{
  StoreControls();
  if (m_callback)
    m_callback(m_config, m_user);
}

// The callback gets the address of the dialog's own copy, which ends with the dialog, so a
// receiver has to copy what it wants to keep. m_config itself is not written here.
void TLevelMeterConfigDialog::RevertConfig()
{
  if (m_callback)
    m_callback(&m_unchanged, m_user);
}
