/*
 * Edits a time ruler's format on the private copy m_format: frame rate and timecode boxes, clock
 * style, and tempo with time signature. The constructor loads the controls from the copy, and
 * SaveData reads them all back. The handlers for the frame rate and the timecode boxes call
 * SaveData and then refresh the example texts, which combine the saved metrics with the current
 * state of the boxes and radio buttons. ExecTimeFormatDialog copies the result to the caller only
 * when the dialog is accepted.
 */
#include "source/preferences/ui/TTimeFormatDialog.h"

#include "core/runtime/NumericUtilities.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/RadioGroup.h"
#include "platform/ambrel/TScopedSignalBlocker.h"

#include <QCoreApplication>

#include <cmath>

namespace
{

// The context must match the one in the QT_TRANSLATE_NOOP entries below, which only mark their
// texts; the translation is looked up here at run time.
QString DialogTr(char const* text)
{
  return QCoreApplication::translate("TimeFormat", text);
}

// The frame rates of the list, with their item data (rate x 100; 2998 is 29.97 drop-frame).
struct TFrameRate
{
  char const* text;
  // The value 0 marks the entry whose rate comes from m_customFrameRate instead of the list.
  int data;
};
TFrameRate const kFrameRates[] = {
    {QT_TRANSLATE_NOOP("TimeFormat", "24 (SMPTE Film)"), 2400},
    {QT_TRANSLATE_NOOP("TimeFormat", "25 (SMPTE EBU)"), 2500},
    {QT_TRANSLATE_NOOP("TimeFormat", "29.97 (SMPTE Non-Drop)"), 2997},
    {QT_TRANSLATE_NOOP("TimeFormat", "29.97 (SMPTE Drop-frame)"), 2998},
    {QT_TRANSLATE_NOOP("TimeFormat", "30 (SMPTE Non-Drop)"), 3000},
    {QT_TRANSLATE_NOOP("TimeFormat", "75 (CD Resolution)"), 7500},
    {QT_TRANSLATE_NOOP("TimeFormat", "Other"), 0},
};

constexpr int kCompactClock = 0x180002;

} // namespace

TTimeFormatDialog::TTimeFormatDialog(QWidget* parent, QObject* document, TTimeRulerFormat const& format,
                                     long long position, int page)
    : TDialog(parent, EStandaloneDialog,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_document(document), m_format(format), m_position(position)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  // The offset page is not offered here; the document and the position served only it.
  m_tabs->removeTab(3);
  m_tabOffset->hide();
  m_offsetPage = false;
  Q_UNUSED(m_document);
  Q_UNUSED(m_position);

  // A page given by the caller wins; a negative one picks the tab of the ruler's unit. For any
  // other unit page stays -1 and the current tab is left alone.
  if (page < 0)
    page = m_format.unit == ERulerTimecode ? 0
           : m_format.unit == ERulerClock  ? 1
           : m_format.unit == ERulerBars   ? 2
                                           : -1;
  if (page >= 0)
    m_tabs->setCurrentIndex(page);
  if (m_format.unit == ERulerTimecode)
    m_timeCodeUnused->hide();
  else if (m_format.unit == ERulerClock)
    m_clockUnused->hide();
  else if (m_format.unit == ERulerBars)
    m_meterUnused->hide();
  SetFixedSize();

  TTimeMetrics const& metrics = m_format.metrics;
  // Rounding to hundredths absorbs small differences: 30000/1001 is about 29.97003 and gives 2997.
  // The drop-frame option then decides between 2997 and 2998. A rate outside the list, such as
  // 23.976 (2398), leaves selected at 0, the custom entry.
  int const r = RoundToClosestInteger32(metrics.m_framesPerSecond * 100);
  int selected = 0;
  if (r == 2400 || r == 2500 || r == 3000 || r == 7500)
    selected = r;
  else if (r == 2997)
    selected = (metrics.m_options & TTimeMetrics::EDropFrame2997) ? 2998 : 2997;
  {
    // The first addItem makes an entry current. A handler reacting to that would run SaveData
    // while the other controls are still unset and overwrite m_format.
    TScopedSignalBlocker const blocker(m_frameRate);
    for (TFrameRate const& rate : kFrameRates)
      m_frameRate->addItem(DialogTr(rate.text), rate.data);
    m_frameRate->setCurrentIndex(m_frameRate->findData(selected));
  }
  int const tc = m_format.timecodeFormat;
  // These bits mirror TimecodeFormatOfBoxes; change both together, or a saved format will not tick
  // the same boxes when the dialog opens again.
  m_showAbsFrames->setChecked(tc & 0x1000000);
  m_showQuarter->setChecked(tc & 0x800);
  m_showHundredth->setChecked(tc & 0x1000);
  m_showUnits->setChecked(tc & 0x8000);
  m_showUnits->setEnabled(!(tc & 0x1000000));
  m_customFrameRate->SetInitValue(selected == 0 ? metrics.m_framesPerSecond : 1000);

  for (QWidget* w : std::initializer_list<QWidget*>{m_frameRate, m_showAbsFrames, m_showQuarter,
                                                    m_showHundredth, m_showUnits, m_customFrameRate})
    WatchPresetChange(w);
  RadioGroup::Define(m_clockOptions, m_format.clockFormat)
      .Add(m_showClockUnits, ETimeDefaultClock)
      .Add(m_compactClock, kCompactClock);

  m_timeSignature->SetSignature(metrics.m_music.m_beatsPerBar, metrics.m_music.m_beatUnit);
  m_tempo->SetInitValue(metrics.m_music.m_tempo);
  m_sequencerResolution->SetInitValue(metrics.m_music.m_ticksPerQuarter);
  EnableCustomRate();
  _UpdateClockExample();
  if (page == 2)
    m_tempo->setFocus();
}

TTimeFormatDialog::~TTimeFormatDialog() = default;

// Absolute frames take precedence over units, and hundredths over quarter frames, should both
// boxes of a pair be ticked. Units with hundredths give 0x2C002 | 0x1000 = 0x2D002; the 0x8000
// within it is the bit the constructor tests for m_showUnits.
int TTimeFormatDialog::TimecodeFormatOfBoxes() const
{
  int format = m_showAbsFrames->isChecked() ? 0x1004002 : m_showUnits->isChecked() ? 0x2C002 : 2;
  if (m_showHundredth->isChecked())
    format |= 0x1000;
  else if (m_showQuarter->isChecked())
    format |= 0x800;
  return format;
}

void TTimeFormatDialog::EnableCustomRate()
{
  // The index check is needed because an empty selection has no data, and toInt() would then give
  // 0, the same value as the custom entry.
  m_customFrameRate->setEnabled(m_frameRate->currentIndex() >= 0 && m_frameRate->currentData().toInt() == 0);
}

// Leaves unit, timeFormat and the sample rate untouched; ExecTimeFormatDialog derives timeFormat
// afterwards.
void TTimeFormatDialog::SaveData()
{
  // The entries read their typed text themselves (GetSafeValue); the framework's CommitData calls us.
  TTimeMetrics& metrics = m_format.metrics;
  int const r = m_frameRate->currentIndex() < 0 ? 0 : m_frameRate->currentData().toInt();
  // 2998 exists only in the list: it is saved as 29.97 frames per second plus the drop-frame
  // option. A custom rate is cut to a whole number, so 12.8 becomes 12.
  double const fps = r != 0 ? (r == 2998 ? 2997 : r) / 100.0 : std::trunc(m_customFrameRate->GetSafeValue());
  if (r == 2998)
    metrics.m_options |= TTimeMetrics::EDropFrame2997;
  else
    metrics.m_options &= ~TTimeMetrics::EDropFrame2997;
  metrics.m_framesPerSecond = fps;
  m_format.timecodeFormat = TimecodeFormatOfBoxes();
  m_format.clockFormat = RadioGroup::GetSelectedInt(m_clockOptions, m_format.clockFormat);
  int beats = 4, unit = 4;
  m_timeSignature->GetSignature(beats, unit);
  metrics.m_music.m_beatsPerBar = beats;
  metrics.m_music.m_beatUnit = unit;
  metrics.m_music.m_tempo = m_tempo->GetSafeValue();
  metrics.m_music.m_ticksPerQuarter = static_cast<int>(m_sequencerResolution->GetSafeValue());
}

void TTimeFormatDialog::_UpdateClockExample()
{
  // 3930.5 seconds is 1:05:30.5, so the example has hours, minutes, seconds and a fraction to
  // show. At 44100 Hz that is 173335050 samples.
  double const frames = m_format.metrics.m_sampleRate * 3930.5;
  QString const example = DialogTr("Example: ");
  m_timeCodeExample->setText(example +
                             AStringFromTime(frames, TimecodeFormatOfBoxes(), m_format.metrics, 0).qString());
  int const clock = RadioGroup::GetSelectedInt(m_clockOptions, m_format.clockFormat);
  m_clockExample->setText(example + AStringFromTime(frames, clock, m_format.metrics, 0).qString());
}

void TTimeFormatDialog::_NewSelectedFrameRate()
{
  EnableCustomRate();
  // Must come before the example is updated, because the example takes its frame rate from
  // m_format.metrics and not from the list.
  SaveData();
  _UpdateClockExample();
}

void TTimeFormatDialog::_ShowAbsoluteFrames()
{
  SaveData();
  // Units do not combine with absolute frames, so the box is unticked and locked. It is unlocked
  // again later but stays unticked.
  if (m_showAbsFrames->isChecked())
    m_showUnits->setChecked(false);
  m_showUnits->setEnabled(!m_showAbsFrames->isChecked());
  _UpdateClockExample();
}

void TTimeFormatDialog::_ShowQuaterFrames()
{
  SaveData();
  // Quarter frames and hundredths exclude each other, though both may be off. The untick precedes
  // the example, which reads the boxes directly.
  if (m_showQuarter->isChecked())
    m_showHundredth->setChecked(false);
  _UpdateClockExample();
}

void TTimeFormatDialog::_ShowHundredthFrames()
{
  SaveData();
  if (m_showHundredth->isChecked())
    m_showQuarter->setChecked(false);
  _UpdateClockExample();
}

void TTimeFormatDialog::_ShowUnits()
{
  SaveData();
  _UpdateClockExample();
}

bool ExecTimeFormatDialog(QWidget* parent, QObject* document, TTimeRulerFormat& format, long long position,
                          int page)
{
  // The dialog works on its own copy, so a cancel leaves the caller's format as it was.
  TTimeFormatDialog dialog(parent, document, format, position, page);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  format = dialog.GetFormat();
  // The copied format still carries the old timeFormat, so the one belonging to the ruler's unit
  // is set here. For other units, bars included, timeFormat keeps its value.
  if (format.unit == ERulerTimecode)
    format.timeFormat = format.timecodeFormat;
  else if (format.unit == ERulerClock)
    format.timeFormat = format.clockFormat;
  return true;
}
