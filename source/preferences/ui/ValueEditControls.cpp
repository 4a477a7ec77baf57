/*
 * Turns times, levels, frequencies and time signatures into editable text and back. The numeric
 * controls share one cycle: BuildDefinition lays out masked sections with ids, TextFromValue
 * writes the text, ValueFromText reads the sections back by id, and StepBy moves the value by one
 * section's unit, so they must agree on ids and format. The time entry holds value, limits and
 * default in sample frames, which _SetTimeFormat rescales when the rate changes. It keeps
 * m_timeFormat as requested and m_effectiveFormat as shown. The signature line edit reads its text
 * through ParseTimeSignature in the validator's fixup, the getter and the edit slot.
 */
#include "source/preferences/ui/ValueEditControls.h"

#include "core/runtime/NumericUtilities.h"
#include "core/text/LevelFormatting.h"
#include "core/text/NumberFormatting.h"
#include "core/text/TextSplitting.h"
#include "platform/ambrel/ItemViewEditing.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/base/LevelUnits.h"
#include "source/preferences/GeneralPref.h"
#include "source/workspace/TTimeFormatSupplier.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// These bits are tested in a format and also serve as section ids for clock, timecode and sample
// fields. Bars use the plain ids 1, 2 and 3 instead, which overlap kClock and kTimecode in value,
// so an id has a meaning only together with its family.
constexpr int kClock = 0x1;
constexpr int kTimecode = 0x2;
constexpr int kSamples = 0x4;
constexpr int kBars = 0x8;
constexpr int kHours = 0x40;
constexpr int kMinutes = 0x80;
constexpr int kSeconds = 0x100;
constexpr int kMilliseconds = 0x200;
constexpr int kMicroseconds = 0x400;
constexpr int kQuarterFrames = 0x800;
constexpr int kHundredthFrames = 0x1000;
// Covers several bits, so it is used here only as the id of the frames section and not tested as a
// flag.
constexpr int kFrameRateCode = 0x3C0000;
constexpr int kBarsFromOne = 0x400000;
constexpr int kAbsoluteFrames = 0x1000000;

// The family that decides entry: the first of clock, timecode, samples, bars.
int FamilyOf(int format)
{
  // The order matters because bits combine: 965 holds both kClock and kSamples, and must count as
  // a clock with a trailing samples field, not as a plain sample count.
  for (int bit : {kClock, kTimecode, kSamples, kBars})
    if (format & bit)
      return bit;
  return 0;
}

QString TimeTr(char const* text)
{
  return QCoreApplication::translate("TTimeEditControl", text);
}

} // namespace

// Time entry

TTimeEditControl::TTimeEditControl(QWidget* parent) : TNumericEditControl(parent)
{
  // One frame is one millisecond until a caller sets a format.
  m_metrics.m_sampleRate = 1000;
  m_min = 0;
  // 24 hours at 1000 frames per second: 24 * 3600 * 1000.
  m_max = 86400000;
  // The base constructor cannot reach this class's override, so the definition is built here, and
  // before UpdateText, which writes the text for it.
  TTimeEditControl::BuildDefinition();
  UpdateText();
}

TTimeEditControl::~TTimeEditControl() = default;

// Drops the clock fields that stay at zero over the whole range. At 1000 frames per second and a
// maximum of 59000, hours and minutes go and seconds stay. The result goes into m_effectiveFormat
// alone; m_timeFormat keeps the request, so a field comes back once the limits grow. Other
// families are taken over unchanged.
void TTimeEditControl::FitFormatToRange()
{
  m_effectiveFormat = m_timeFormat;
  if (!(m_timeFormat & kClock))
    return;
  // A negative minimum can reach further from zero than the maximum, so the larger distance
  // decides.
  long long const range = static_cast<long long>(std::trunc(std::max(m_max, std::fabs(m_min))));
  int format = m_timeFormat;
  if ((format & kHours) && m_metrics.FramesToHours(range) == 0)
    format &= ~kHours;
  if ((format & kMinutes) && m_metrics.FramesToMin(range) == 0)
    format &= ~kMinutes;
  if ((format & kSeconds) && m_metrics.FramesToSec(range) == 0)
    format &= ~kSeconds;
  m_effectiveFormat = ETimeFormat(format);
}

// Rebuilds the section layout from the format, limits and metrics, so it has to run again after a
// change to one of them. Outside section mode the definition stays without masks and the format is
// not fitted here.
void TTimeEditControl::BuildDefinition()
{
  InitDefinition();
  if (!IsInSectionMode())
  {
    FinalizeDefinition();
    return;
  }
  // INT_MAX matches no section; it stays when the format has no seconds or bars section to refer
  // to.
  m_referenceSection = INT_MAX;
  if (m_showSign || m_min < 0 || m_max < 0)
  {
    // Id 0 is reserved for the sign: ValueFromText takes -1 in this section as a minus for the
    // whole value.
    AddSubMask("#", 0);
    AddSubLegend(QStringLiteral(" "));
  }
  FitFormatToRange();
  int const format = m_effectiveFormat;
  switch (FamilyOf(format))
  {
  case kClock:
    // FitFormatToRange has dropped the fields the range cannot reach.
    if (format & kHours)
    {
      AddSubMask("00", kHours);
      AddSubLegend(QStringLiteral(" h "));
    }
    if (format & kMinutes)
    {
      AddSubMask("00", kMinutes);
      AddSubLegend(QStringLiteral(" mn "));
    }
    if (format & kSeconds)
    {
      AddSubMask("00", kSeconds);
      AddSubLegend(QStringLiteral(" s "));
      // Computed rather than fixed, because the sign and the fitted fields shift it: with sign,
      // hours and minutes in front, seconds have index 3.
      m_referenceSection = GetSectionCount() - 1;
    }
    if (format & kMilliseconds)
    {
      AddSubMask("000", kMilliseconds);
      AddSubLegend(QStringLiteral(" ms "));
    }
    if (format & kMicroseconds)
    {
      AddSubMask("000", kMicroseconds);
      AddSubLegend(QStringLiteral(" us"));
    }
    if (format & kSamples)
    {
      AddSubMask("000", kSamples);
      AddSubLegend(QStringLiteral(" smp"));
    }
    break;
  case kTimecode:
    if (format & kAbsoluteFrames)
    {
      // Starts the definition over, without the separate sign section, since the regex lets the
      // single number carry its own sign.
      InitDefinition();
      AddSubMask("", kAbsoluteFrames);
      SetRegex(QStringLiteral("^[+-]?[0-9]+$"));
      break;
    }
    AddSubMask("99", kHours);
    AddSubLegend(QStringLiteral(":"));
    AddSubMask("99", kMinutes);
    AddSubLegend(QStringLiteral(":"));
    AddSubMask("99", kSeconds);
    m_referenceSection = GetSectionCount() - 1;
    AddSubLegend(QStringLiteral("."));
    // At 120 frames per second the frame number runs up to 119 and needs a third digit.
    AddSubMask(m_metrics.m_framesPerSecond >= 100 ? "999" : "99", kFrameRateCode);
    // If both subdivisions are set, quarter frames win.
    if (format & kQuarterFrames)
    {
      AddSubLegend(QStringLiteral("."));
      AddSubMask("9", kQuarterFrames);
    }
    else if (format & kHundredthFrames)
    {
      AddSubLegend(QStringLiteral("."));
      AddSubMask("99", kHundredthFrames);
    }
    break;
  case kSamples:
    InitDefinition();
    AddSubMask("", kSamples);
    SetRegex(QStringLiteral("^[+-]?[0-9]+$"));
    break;
  case kBars:
  {
    AddSubMask("000009", 1);
    AddSubLegend(QStringLiteral(":"));
    // Taken before the beat mask is added, so it points at the bar section.
    m_referenceSection = GetSectionCount() - 1;
    AddSubMask(m_metrics.m_music.m_beatsPerBar < 11 ? "9" : "09", 2);
    AddSubLegend(QStringLiteral("."));
    int const ticks = m_metrics.m_music.m_ticksPerQuarter;
    // The width follows the tick resolution: 960 ticks per quarter get three digits, 1920 get
    // four.
    AddSubMask(ticks > 10000 ? "00009" : ticks > 1000 ? "0009" : ticks > 100 ? "009" : "09", 3);
    break;
  }
  default:
    break;
  }
  FinalizeDefinition();
}

// Formats by m_effectiveFormat, the same format BuildDefinition used for the masks, so text and
// sections keep matching. A format of no known family gives an empty string.
QString TTimeEditControl::TextFromValue(double frames) const
{
  int const format = m_effectiveFormat;
  bool const sections = IsInSectionMode();
  int options = 0;
  switch (FamilyOf(format))
  {
  case kClock:
    options = (sections ? 0x104000 : 0x400) | (m_showSign ? 0x200 : 0);
    break;
  case kTimecode:
    options = m_showSign ? 0x600 : 0x400;
    break;
  case kSamples:
    // The fraction is cut toward zero, so -2.7 shows as -2.
    return QStringFromInt64(static_cast<long long>(std::trunc(frames)), 0, m_showSign ? 0x200 : 0);
  case kBars:
    options = (sections ? 0x104000 : 0) | (m_showSign ? 0x200 : 0);
    break;
  default:
    return QString();
  }
  return QStringFromTime(frames, format, m_metrics, options);
}

// Converts each section to frames by its id and adds them up. At 44100 Hz, 1 s and 500 ms give
// 44100 + 22050 = 66150. The sign is applied to the finished sum; putting it on the first field
// alone would turn minus 1 s 500 ms into -22050.
double TTimeEditControl::ValueFromText() const
{
  TVector<double> numbers;
  GetSections(numbers);
  // The text may split into fewer or more numbers than there are sections; the smaller count keeps
  // both lookups in range.
  int const count = std::min(GetSectionCount(), numbers.GetCount());
  if (count == 0)
    return 0;
  int const format = m_effectiveFormat;
  int const family = FamilyOf(format);
  double const sr = m_metrics.m_sampleRate;
  double const fps = m_metrics.m_framesPerSecond;
  TMusicMetrics const& music = m_metrics.m_music;
  double sign = 1;
  double sum = 0;
  for (int i = 0; i < count; ++i)
  {
    double v = numbers[i];
    int const id = GetSectionId(i);
    if (id == 0)
    {
      if (v == -1)
        sign = -1;
      continue;
    }
    switch (family)
    {
    case kClock:
      sum += id == kHours          ? v * 3600 * sr
             : id == kMinutes      ? v * 60 * sr
             : id == kSeconds      ? v * sr
             : id == kMilliseconds ? v * sr * 0.001
             : id == kMicroseconds ? v * sr * 0.000001
             : id == kSamples      ? v
                                   : 0;
      break;
    case kTimecode:
      // Here the one number counts timecode frames from zero: at 48000 Hz and 25 frames per
      // second, 10 becomes 10 * 48000 / 25 = 19200 sample frames.
      if (format & kAbsoluteFrames)
        sum += id == kAbsoluteFrames ? v * sr / fps : 0;
      else
        sum += id == kHours             ? v * 3600 * sr
               : id == kMinutes         ? v * 60 * sr
               : id == kSeconds         ? v * sr
               : id == kFrameRateCode   ? v * sr / fps
               : id == kQuarterFrames   ? v * 0.25 * sr / fps
               : id == kHundredthFrames ? v * 0.01 * sr / fps
                                        : 0;
      break;
    case kSamples:
      sum += v;
      break;
    case kBars:
      // Positions count bars and beats from one, so 1:1 is the start and adds nothing. Ticks are
      // not shifted. The range format lacks this bit, so a length of two bars is entered as 2.
      if ((format & kBarsFromOne) && (id == 1 || id == 2))
        v -= 1;
      if (id == 1)
        sum += sr * music.BarsToSeconds(static_cast<int>(std::trunc(v)), 0, 0);
      else if (id == 2)
        sum += sr * music.BarsToSeconds(0, static_cast<int>(std::trunc(v)), 0);
      else if (id == 3)
        sum += sr * music.BarsToSeconds(0, 0, static_cast<int>(std::trunc(v)));
      break;
    default:
      break;
    }
  }
  return sign * sum;
}

// Adds the section's unit, in frames, to the whole value instead of changing the digits. Carries
// therefore come from formatting the new value: one second on top of 59 s moves into the minutes.
// The sign section and unknown ids add nothing.
void TTimeEditControl::StepBy(int section, int steps)
{
  int const format = m_effectiveFormat;
  int const id = GetSectionId(section);
  double const sr = m_metrics.m_sampleRate;
  double const fps = m_metrics.m_framesPerSecond;
  // 64-bit arithmetic: ten hour steps at 192000 Hz are 6 912 000 000 frames.
  double const whole = std::trunc(sr);
  double const n = steps;
  TMusicMetrics const& music = m_metrics.m_music;
  double delta = 0;
  switch (FamilyOf(format))
  {
  case kClock:
    // Hours, minutes and seconds step by the truncated rate, smaller units by the exact one. The
    // value need not be whole: at a rate of 1, a millisecond step is 0.001 frames.
    delta = id == kHours          ? n * whole * 3600
            : id == kMinutes      ? n * whole * 60
            : id == kSeconds      ? n * whole
            : id == kMilliseconds ? n * sr * 0.001
            : id == kMicroseconds ? n * sr * 0.000001
            : id == kSamples      ? n
                                  : 0;
    break;
  case kTimecode:
    // In the split timecode below, the product is rounded, not the single step. At 44100 Hz and
    // 29.97 frames per second one frame is about 1471.47 samples, so ten steps move 14715; ten
    // rounded steps would move 14710.
    if (format & kAbsoluteFrames)
      delta = id == kAbsoluteFrames ? n * sr / fps : 0;
    else
      delta = id == kHours             ? n * whole * 3600
              : id == kMinutes         ? n * whole * 60
              : id == kSeconds         ? n * whole
              : id == kFrameRateCode   ? RoundToClosestInteger(sr / fps * n)
              : id == kHundredthFrames ? RoundToClosestInteger(sr * 0.01 / fps * n)
              : id == kQuarterFrames   ? RoundToClosestInteger(sr * 0.25 / fps * n)
                                       : 0;
    break;
  case kSamples:
    delta = n;
    break;
  case kBars:
    delta = id == 1   ? n * sr * music.BarsToSeconds(1, 0, 0)
            : id == 2 ? n * sr * music.BarsToSeconds(0, 1, 0)
            : id == 3 ? n * sr * music.BarsToSeconds(0, 0, 1)
                      : 0;
    break;
  default:
    break;
  }
  LimitAndUpdateCurrentValue(GetSafeValue() + delta);
}

// Lets the control's context, not the sender of the format, decide how bars are counted. For a
// position or a range the whole format is replaced, so its other bits are lost; a generic context
// keeps them.
ETimeFormat TTimeEditControl::BarsVariant(ETimeFormat format) const
{
  if (!(format & kBars))
    return format;
  if (m_timeContext == k_audioRange)
    return ETimeFormat(0x800008);
  if (m_timeContext == k_audioPosition)
    return ETimeFormat(0x400008);
  return format;
}

void TTimeEditControl::_SetTimeFormat(ETimeFormat timeFormat, TTimeMetrics const& timeMetrics)
{
  // Compared with the shown format: when fitting has dropped a field, the same request does not
  // match and the definition is rebuilt.
  if (timeMetrics == m_metrics && timeFormat == m_effectiveFormat)
    return;
  // A damaged stored ruler (a rate of 0) would make every value infinite or NaN: keep our own.
  if (!AreRulerMetricsSound(timeMetrics))
    return;
  // Value and old rate must be read before m_metrics is replaced below, as the frame count means a
  // time only at its own rate. Going from 44100 to 48000, 88200 frames become 96000, still two
  // seconds.
  double const value = GetSafeValue();
  double const from = m_metrics.m_sampleRate;
  double const to = timeMetrics.m_sampleRate;
  // Multiplied first: whole frames at one rate stay whole where the other rate allows.
  auto rescale = [&](double frames) { return frames * to / from; };
  m_metrics = timeMetrics;
  m_min = rescale(m_min);
  m_max = rescale(m_max);
  m_default = rescale(m_default);
  m_timeFormat = BarsVariant(timeFormat);
  m_effectiveFormat = m_timeFormat;
  // Needs the new metrics and the rescaled limits in place, because fitting the clock fields reads
  // both. The value follows afterwards, so that its text is made for the new sections.
  BuildDefinition();
  SetInitValue(rescale(value));
  updateGeometry();
}

// Takes one of two routes. The clock presets pass through _SetTimeFormat, which rescales value and
// limits to the preset's metrics. Timecode, samples and bars set the format directly, and the
// common tail then rebuilds the field.
void TTimeEditControl::SetFormat(EFormat format)
{
  m_format = format;
  auto setFormat = [this](int f)
  {
    m_timeFormat = ETimeFormat(f);
    m_effectiveFormat = m_timeFormat;
  };
  auto throughTimeFormat = [&](int f, TTimeMetrics const& metrics)
  {
    _SetTimeFormat(ETimeFormat(f), metrics);
    m_format = format;
  };
  switch (format)
  {
  // Records the enum value and leaves the current format in place.
  case k_notPredefined:
    return;
  case k_clock_ms:
    // 961 is clock with hours, minutes, seconds and milliseconds (1 + 64 + 128 + 256 + 512). 449
    // leaves out the milliseconds, 965 adds the samples field.
    throughTimeFormat(961, TTimeMetrics(1000));
    break;
  case k_clock_sec:
    throughTimeFormat(449, TTimeMetrics(1));
    break;
  case k_clock_sec_ms:
    throughTimeFormat(961, TTimeMetrics(1));
    break;
  case k_clock_sec_ms_smp:
  {
    // The copy keeps the argument apart from m_metrics, which _SetTimeFormat assigns to. With
    // equal metrics the rate does not change.
    TTimeMetrics const own = m_metrics;
    throughTimeFormat(965, own);
    break;
  }
  case k_timeCode:
    setFormat(0x180002);
    break;
  case k_timeCodeCd:
    setFormat(0x140002);
    // At these rates one timecode frame is 44100 / 75 = 588 samples.
    m_metrics.m_sampleRate = 44100;
    m_metrics.m_framesPerSecond = 75;
    break;
  case k_samples:
    setFormat(4);
    break;
  case k_bars:
    // Makes the same choice as BarsVariant, which this direct route does not pass through.
    setFormat(m_timeContext == k_audioPosition ? 0x400008 : m_timeContext == k_audioRange ? 0x800008 : 8);
    break;
  }
  // Read after the switch, since a clock preset may have rescaled the value by then.
  double const value = m_value;
  BuildDefinition();
  if (format == k_clock_ms || format == k_clock_sec || format == k_clock_sec_ms ||
      format == k_clock_sec_ms_smp)
    m_effectiveFormat = m_timeFormat;
  SetInitValue(value);
  updateGeometry();
}

// Follows the supplier's later changes and takes over its present format at once, since the signal
// reports new formats only. A null supplier leaves the control with the format it has.
void TTimeEditControl::SetTimeFormatSupplier(TTimeFormatSupplier* supplier)
{
  if (!supplier)
    return;
  connect(&supplier->GetNotifier(), &TTimeFormatNotifier::SignalNewTimeFormat, this,
          &TTimeEditControl::_SetTimeFormat);
  ETimeFormat const format = supplier->GetTimeFormat(this);
  TTimeMetrics const metrics = supplier->GetTimeMetrics(this);
  _SetTimeFormat(format, metrics);
}

void TTimeEditControl::SetRulerFormat(TTimeRulerFormat const& format)
{
  // A ruler's format is not one of the presets, so GetFormat must not go on reporting the last
  // one.
  m_format = k_notPredefined;
  _SetTimeFormat(ETimeFormat(format.timeFormat), format.metrics);
}

// The context affects the layout of bar formats only; for the others it is just stored, and is
// used by the context menu and by later bar formats.
void TTimeEditControl::SetValueKind(ETimeContext context)
{
  m_timeContext = context;
  if (m_effectiveFormat & kBars)
  {
    if (context == k_audioPosition)
      m_effectiveFormat = ETimeFormat(0x400008);
    else if (context == k_audioRange)
      m_effectiveFormat = ETimeFormat(0x800008);
    // Shown at once; the next rebuild returns to the stored format.
    double const value = m_value;
    // BuildDefinition sets m_effectiveFormat from m_timeFormat, which would undo the choice just
    // made. The stored format is therefore swapped for the build and put back afterwards.
    int const effective = m_effectiveFormat;
    int const stored = m_timeFormat;
    m_timeFormat = ETimeFormat(effective);
    BuildDefinition();
    m_timeFormat = ETimeFormat(stored);
    SetInitValue(value);
  }
}

int TTimeEditControl::GetValueMs() const
{
  return m_metrics.FramesToMs(GetSafeValueInt64());
}

void TTimeEditControl::SetValueMs(int ms)
{
  SetInitValueInt64(m_metrics.MsToFrames(ms));
}

// Uses the rate of this moment; a later rate change in _SetTimeFormat rescales the stored limit.
// The result may be fractional: 1 ms at 44100 Hz is 44.1 frames.
void TTimeEditControl::SetMinMs(double ms)
{
  SetMin(ms * m_metrics.m_sampleRate * 0.001);
}

void TTimeEditControl::SetMaxMs(double ms)
{
  SetMax(ms * m_metrics.m_sampleRate * 0.001);
}

void TTimeEditControl::SetDefMs(double ms)
{
  SetDefValue(ms * m_metrics.m_sampleRate * 0.001);
}

double TTimeEditControl::GetMinMs() const
{
  return m_min * 1000 / m_metrics.m_sampleRate;
}

double TTimeEditControl::GetMaxMs() const
{
  return m_max * 1000 / m_metrics.m_sampleRate;
}

double TTimeEditControl::GetDefMs() const
{
  return m_default * 1000 / m_metrics.m_sampleRate;
}

// Outside section mode BuildDefinition returns before fitting, so the format is fitted to the
// present limits here before the base class measures.
QString TTimeEditControl::LongestString()
{
  FitFormatToRange();
  return TNumericEditControl::LongestString();
}

// Offers the one paste action that suits the context, and returns false for a generic control. The
// action names are the keys OnContextMenuAction looks for, so both places must change together.
bool TTimeEditControl::FillContextMenu(TMenu& menu)
{
  if (m_timeContext == k_audioPosition)
  {
    AddNamedAction(menu, "paste 16", TimeTr("Set Memorized Position"), "actPasteAudioPosition");
    return true;
  }
  if (m_timeContext == k_audioRange)
  {
    QAction* action =
        AddNamedAction(menu, "paste 16", TimeTr("Set Memorized Duration"), "actPasteAudioRange");
    action->setEnabled(HasMemorizedRange());
    return true;
  }
  return false;
}

bool TTimeEditControl::OnContextMenuAction(QAction* action)
{
  if (!action)
    return false;
  // The memorized times are requested at this control's own rate, so the frames fit its value
  // without rescaling.
  int const rate = static_cast<int>(std::trunc(m_metrics.m_sampleRate));
  if (action->objectName() == QLatin1String("actPasteAudioPosition"))
  {
    LimitAndUpdateCurrentValue(static_cast<double>(GetMemorizedPosition(rate).first));
    return true;
  }
  if (action->objectName() == QLatin1String("actPasteAudioRange"))
  {
    std::pair<frame_t, frame_t> const range = GetMemorizedRange(rate);
    // Both ends belong to the range, hence the 1: frames 100 to 199 are a duration of 100. A range
    // whose end lies before its start leaves the value alone, but the action still counts as
    // handled.
    if (range.second >= range.first)
      LimitAndUpdateCurrentValue(static_cast<double>(range.second - range.first + 1));
    return true;
  }
  return false;
}

TTimeEditDelegate::TTimeEditDelegate(QAbstractItemView* view, TTimeEditControl::ETimeContext context,
                                     TTimeFormatSupplier* supplier, QObject const* parent)
    : TNumericEditDelegate(view, parent), m_supplier(supplier), m_context(context)
{
}

TTimeEditDelegate::~TTimeEditDelegate() = default;

// Builds a fresh time entry for the cell being edited. The supplier is held as a plain pointer and
// not deleted by the delegate, so it has to outlive its use here; with null the editor keeps its
// default clock format.
QWidget* TTimeEditDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&,
                                         QModelIndex const& index) const
{
  auto* control = new TTimeEditControl(parent);
  SetItemViewEditorPalette(control);
  // Must come before the supplier, whose first format is applied at once and reads the context to
  // pick the bar variant.
  control->SetValueKind(m_context);
  control->SetEditAlignment(Qt::AlignLeft);
  control->SetTimeFormatSupplier(m_supplier);
  // The editor always shows its sections.
  control->SetPlainDisplayWithoutFocus(false);
  return ConnectEditor(control, index);
}

// Level entry

TAudioLevelEditControl::TAudioLevelEditControl(QWidget* parent) : TDecimalNumberEditControl(parent)
{
  // The same floor SetGain passes to GainToDb, so the lowest level it can produce is still inside
  // the limits.
  m_min = -144;
  m_max = 144;
  SetSuffix(QStringLiteral("dB"));
  SetShowSign(true);
  SetNumDecimals(2);
  // Blocks this control's signals until the constructor ends, so setting the default and start
  // value announces no change.
  TScopedSignalBlocker const blocker(this);
  SetDefValue(0);
  SetInitValue(0);
}

TAudioLevelEditControl::~TAudioLevelEditControl() = default;

// Rounds in dB before storing. A gain of 0.5 is about -6.0206 dB; with two decimals -6.02 is
// stored, so GetGain returns the gain of the rounded level, slightly above 0.5.
void TAudioLevelEditControl::SetGain(double gain, int decimals)
{
  double db = GainToDb(gain, -144.0);
  if (decimals >= 0)
  {
    double const scale = std::pow(10.0, decimals);
    db = RoundToClosestInteger(db * scale) / scale;
  }
  SetInitValue(db);
}

double TAudioLevelEditControl::GetGain() const
{
  return DbToGain(GetSafeValue());
}

bool TAudioLevelEditControl::FillContextMenu(TMenu&)
{
  return false;
}

bool TAudioLevelEditControl::OnContextMenuAction(QAction*)
{
  return false;
}

// Frequency entry

namespace
{

// The index is the number of semitones above C and is passed on as the note number, so the order
// is fixed. Only sharps are listed.
char const* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

} // namespace

TFreqEditControl::TFreqEditControl(QWidget* parent) : TDecimalNumberEditControl(parent)
{
  m_freqFormat = k_hz;
  m_decimals = 0;
  TFreqEditControl::BuildDefinition();
  UpdateText();
}

TFreqEditControl::~TFreqEditControl() = default;

void TFreqEditControl::SetFormat(EFormat format)
{
  m_freqFormat = format;
  Rebuild();
}

bool TFreqEditControl::FillContextMenu(TMenu&)
{
  return false;
}

bool TFreqEditControl::OnContextMenuAction(QAction*)
{
  return false;
}

// In Hz the base class builds a decimal field with a suffix. In pitch mode the suffix is cleared
// and the ids are 0 for the note, 1 for the octave and 2 for the cents; id 0 is not a sign here.
void TFreqEditControl::BuildDefinition()
{
  if (m_freqFormat == k_hz)
  {
    m_suffix = QCoreApplication::translate("TFreqEditControl", "Hz");
    TDecimalNumberEditControl::BuildDefinition();
    return;
  }
  m_suffix.clear();
  InitDefinition();
  if (IsInSectionMode())
  {
    AddSubMask("AX", 0);
    AddSubLegend(QStringLiteral(" "));
    AddSubMask("#09", 1);
    AddSubLegend(QStringLiteral(" / "));
    AddSubMask("#09", 2);
    AddSubLegend(QStringLiteral(" cents"));
  }
  FinalizeDefinition();
}

QString TFreqEditControl::TextFromValue(double hz) const
{
  if (m_freqFormat == k_hz)
    return TDecimalNumberEditControl::TextFromValue(hz);
  return QStringFromFrequency(hz, 0x20, nullptr, IsInSectionMode() ? 0x1000 : 0, g_a3Pitch);
}

double TFreqEditControl::ValueFromText() const
{
  if (m_freqFormat == k_hz)
    return TDecimalNumberEditControl::ValueFromText();
  // Read as text, because note names are not numbers.
  TVector<TString<char>> texts;
  GetSections(texts);
  int note = 0, octave = 0, cents = 0;
  for (int i = 0; i < texts.GetCount() && i < GetSectionCount(); ++i)
  {
    std::string text = texts[i].c_str() ? texts[i].c_str() : "";
    // A one-letter note can be followed by a blank in its two-character mask; cutting there makes
    // "C " match "C".
    text = text.substr(0, text.find(' '));
    switch (GetSectionId(i))
    {
    case 0:
      // The whole name is compared, so "C" does not match "C#". A name outside the table leaves
      // the note at C.
      for (int n = 0; n < 12; ++n)
        if (QString::fromLatin1(text.c_str()).compare(QLatin1String(kNoteNames[n]), Qt::CaseInsensitive) == 0)
        {
          note = n;
          break;
        }
      break;
    case 1:
    case 2:
    {
      // Overlong numbers stop at the int range instead of wrapping.
      long const v = std::strtol(text.c_str(), nullptr, 10);
      int const clipped = static_cast<int>(std::max<long>(-100000, std::min<long>(100000, v)));
      (GetSectionId(i) == 1 ? octave : cents) = clipped;
      break;
    }
    default:
      break;
    }
  }
  return NoteToFrequency(note, octave, cents, g_a3Pitch);
}

// In pitch mode the frequency is split into note, octave and cents, one part is stepped, and the
// three are joined again. Both conversions use g_a3Pitch, so the parts not stepped keep their
// meaning.
void TFreqEditControl::StepBy(int section, int steps)
{
  if (m_freqFormat == k_hz)
  {
    TDecimalNumberEditControl::StepBy(section, steps);
    return;
  }
  int note = 0, octave = 0, cents = 0;
  FrequencyToNote(GetSafeValue(), &note, &octave, &cents, g_a3Pitch);
  // Carries between note and octave: one step up from B gives 12, which becomes C of the next
  // octave; one step down from C becomes B of the octave below.
  auto wrapNote = [&]
  {
    if (note < 0)
    {
      note = 11;
      --octave;
    }
    else if (note > 11)
    {
      note = 0;
      ++octave;
    }
  };
  switch (GetSectionId(section))
  {
  case 0:
    note += steps;
    wrapNote();
    break;
  case 1:
    octave += steps;
    break;
  case 2:
    cents += steps;
    // Cents stay within -49 to 50, so each pitch has one spelling: 51 cents above a note is 49
    // below the next, and 50 below is 50 above the previous one. The note may then leave its
    // octave, so wrapNote runs after this.
    if (cents > 50)
    {
      cents = -49;
      ++note;
    }
    else if (cents <= -50)
    {
      cents = 50;
      --note;
    }
    wrapNote();
    break;
  default:
    return;
  }
  LimitAndUpdateCurrentValue(NoteToFrequency(note, octave, cents, g_a3Pitch));
}

// Time signature

namespace
{

// The pieces of a signature text; numbers that do not fit an int read as out of range.
std::vector<long> SignaturePieces(QString const& text, std::vector<bool>* numeric)
{
  TVector<TString<char>> pieces;
  QByteArray const latin = text.toLatin1();
  ExplodeString(pieces, latin.constData(), " /:;,", true, false);
  std::vector<long> values;
  for (TString<char> const& piece : pieces)
  {
    char const* s = piece.c_str() ? piece.c_str() : "";
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older ERANGE would otherwise mark
    // a good number as too large.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno == ERANGE)
      v = v < 0 ? LONG_MIN : LONG_MAX;
    values.push_back(v);
    // True if the piece is a number to its last character: "4a" yields 4 but is not numeric. The
    // entries run parallel to the returned values, so callers check the size before indexing.
    if (numeric)
      numeric->push_back(end != s && *end == 0);
  }
  return values;
}

bool IsBeatUnit(long v)
{
  return v == 2 || v == 4 || v == 8 || v == 16;
}

} // namespace

// Always delivers a usable signature. Beats are pulled to the nearest limit, while an unfit beat
// unit falls back to 4: "20/4" reads as 16/4, "3/5" and "3" as 3/4, and empty text as 4/4, each
// reported as corrected.
void ParseTimeSignature(QString const& text, int* beatsPerBar, int* beatUnit, bool* corrected)
{
  bool fixed = false;
  std::vector<bool> numeric;
  std::vector<long> const pieces = SignaturePieces(text, &numeric);
  int n = 4;
  if (!pieces.empty())
  {
    long const v = pieces[0];
    if (v < 1)
    {
      n = 1;
      fixed = true;
    }
    else if (v >= 17)
    {
      n = 16;
      fixed = true;
    }
    else
      n = static_cast<int>(v);
  }
  else
    fixed = true;
  int d = 4;
  if (pieces.size() >= 2 && numeric[1] && IsBeatUnit(pieces[1]))
    d = static_cast<int>(pieces[1]);
  else
    fixed = true;
  if (beatsPerBar)
    *beatsPerBar = n;
  if (beatUnit)
    *beatUnit = d;
  if (corrected)
    *corrected = fixed;
}

QString FormatTimeSignature(int beatsPerBar, int beatUnit)
{
  return QStringLiteral("%1/%2").arg(beatsPerBar).arg(beatUnit);
}

TTimeSignatureValidator::~TTimeSignatureValidator() = default;

// Decides per keystroke: Intermediate lets typing go on, Invalid refuses the input. Text that does
// not have two pieces, such as "3/", is still unfinished.
QValidator::State TTimeSignatureValidator::validate(QString& text, int&) const
{
  std::vector<bool> numeric;
  std::vector<long> const pieces = SignaturePieces(text, &numeric);
  if (pieces.size() != 2)
    return Intermediate;
  long const n = pieces[0];
  if (!numeric[0] || n < 1 || n > 16)
    return Invalid;
  long const d = pieces[1];
  if (numeric[1] && IsBeatUnit(d))
  {
    // Other separators are accepted while typing and replaced once the signature is complete: "3
    // 4" becomes "3/4".
    if (!text.contains(QLatin1Char('/')))
      text = FormatTimeSignature(static_cast<int>(n), static_cast<int>(d));
    return Acceptable;
  }
  // A 1 is not a beat unit but may be the start of 16, so refusing it would make 16 impossible to
  // type.
  if (numeric[1] && d == 1)
    return Intermediate;
  return Invalid;
}

// Qt calls this when editing ends on text that is not acceptable, so a lone "7" becomes "7/4".
// Text that needed no correction is left as typed.
void TTimeSignatureValidator::fixup(QString& text) const
{
  int n = 4, d = 4;
  bool corrected = false;
  ParseTimeSignature(text, &n, &d, &corrected);
  if (corrected)
    text = FormatTimeSignature(n, d);
}

TTimeSignature::TTimeSignature(QWidget* parent) : QLineEdit(parent)
{
  // setValidator does not take ownership; the parent passed here deletes the validator with the
  // line edit.
  setValidator(new TTimeSignatureValidator(this));
  // textEdited reports user edits and not setText, so SetSignature does not trigger
  // SignalNewSignature.
  connect(this, &QLineEdit::textEdited, this, &TTimeSignature::_TextEdited);
}

TTimeSignature::~TTimeSignature() = default;

void TTimeSignature::SetSignature(int beatsPerBar, int beatUnit)
{
  setText(FormatTimeSignature(beatsPerBar, beatUnit));
}

// Gives a valid pair even while the text is half typed, without telling that a default was filled
// in.
void TTimeSignature::GetSignature(int& beatsPerBar, int& beatUnit) const
{
  ParseTimeSignature(text(), &beatsPerBar, &beatUnit, nullptr);
}

void TTimeSignature::_TextEdited(QString const& text)
{
  int n = 4, d = 4;
  bool corrected = false;
  ParseTimeSignature(text, &n, &d, &corrected);
  // Incomplete input stays quiet: on the way to "3/16", the text "3/1" needs a correction and
  // emits nothing.
  if (!corrected)
    emit SignalNewSignature(n, d);
}
