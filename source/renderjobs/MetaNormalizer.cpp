/*
 * Measures the loudness and peaks of audio blocks and turns them into gain changes for montage
 * clips and the Master Section. TMetaNormalizeProcessorUnit tracks the sample peak directly and
 * gathers frames for the optional loudness and true-peak meters; TClipLoudnessFinder does this for
 * one clip. ComputeClipStage finishes the finders and leaves a new gain in each, and
 * ApplyClipGains must run after it to write those gains to the montage. ComputeMasterSectionStage
 * works from a peak and loudness handed in. Levels stay linear until they are formatted for the
 * report.
 */
#include "source/renderjobs/MetaNormalizer.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TOperation.h"
#include "core/runtime/TTaskPool.h"
#include "core/text/LevelFormatting.h"
#include "core/text/NumberFormatting.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/RichTexts.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/documents/base/LoudnessText.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/ClipToggleOperations.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/Loudness.h"
#include "source/render/LoudnessHelper.h"
#include "source/render/TruePeak.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
TOperation::TTemplate const s_kindMetaNormalizing("TOp_MetaNormalizing", kMontageKindKept, "Meta Normalizing",
                                                  nullptr);

constexpr int kMeterBlock = 2048;

// The report's colours: the reference in the theme's link colour, "None" in its disabled text (the
// text half-way to the window); the style data has no warning or comment colour, so the equal-loudness
// and note colours are fixed.
QString ReferenceColor()
{
  return GetModernStyleData().Color(EStyleAccent).name();
}

QString NoneColor()
{
  ModernStyleData const& style = GetModernStyleData();
  QColor const text = style.Color(EStyleText);
  QColor const window = style.Color(EStyleWindow);
  // Weighted per channel: black text on a white window gives 0.55 in each, a middle grey of about
  // #8c8c8c.
  return QColor::fromRgbF(text.redF() * 0.45 + window.redF() * 0.55,
                          text.greenF() * 0.45 + window.greenF() * 0.55,
                          text.blueF() * 0.45 + window.blueF() * 0.55)
      .name();
}

char const kEqualLoudnessColor[] = "#d08000";
char const kNoteColor[] = "#3c8c3c";

QString Tr(char const* text)
{
  return QCoreApplication::translate("MetaNormalizer", text);
}

double ToDb(double linear)
{
  return 20.0 * std::log10(linear);
}

// Three decimals with an explicit sign.
QString DbText(double linear)
{
  return QStringFromAudioLevel(linear, ELevelGainFactor, 3 | EFloatPlusSign | EFloatKeepTrailingZeros, "");
}

// The square root of 2 adds about 3.01 dB before formatting: a linear 0.1 is -20 dB and is shown
// as -16.990.
QString LufsText(double linear, int decimals = 3)
{
  return QStringFromAudioLevel(ToDb(linear * std::sqrt(2.0)), ELevelDecibels | ELevelUnitLUFS,
                               decimals | EFloatPlusSign | EFloatKeepTrailingZeros, "");
}

QString Bold(QString const& html)
{
  return QStringLiteral("<b>") + html + QStringLiteral("</b>");
}

QString InColor(QString const& html, QString const& color)
{
  return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color, html);
}

QString InColor(QString const& html, char const* color)
{
  return InColor(html, QString::fromLatin1(color));
}

TMetaNormalizerStage DefaultStage(int ref, int mode, int pk, bool active)
{
  TMetaNormalizerStage stage;
  stage.Ref = ref;
  stage.Mode = mode;
  stage.Pk = pk;
  stage.LdRef = LoudnessToAmplitude(g_loudnessReference);
  stage.MaxPeak = 1.0f;
  stage.Active = active;
  return stage;
}

// As ComputeClipStage reads them, mode 0 aims at no level, 1 at the loudest clip, 2 at the focused
// clip, 3 at LdRef and 5 at the highest peak. A stored 4 is refused and falls back to the default.
bool ModeIsKnown(int mode)
{
  return mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 5;
}

// The maximum peak the dialog offers: -24 .. 0 dB.
bool MaxPeakIsUsable(float peak)
{
  // The lower bound is about 0.0631. The small margins at both ends keep a limit of exactly -24 or
  // 0 dB from being refused after rounding.
  return std::isfinite(peak) && peak >= std::pow(10.0f, -24.0f / 20.0f) * 0.9999f && peak <= 1.0001f;
}

// The tags must stay the same as those in RestoreStage, or saved values are no longer found.
void WriteStage(TTaggedOutputStream& stream, TMetaNormalizerStage const& stage, char const* tag)
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, 0);
  stream.SetValue(stage.Ref, "Ref");
  stream.SetValue(stage.Mode, "Mode");
  stream.SetValue(stage.Active, "Active");
  stream.SetValue(stage.Pk, "Pk");
  stream.SetValue(stage.LdRef, "LdRef");
  stream.SetValue(stage.MaxPeak, "MaxPeak");
}

// Checks each number before it is kept: one out of range falls back to that stage's own default. A
// missing group leaves the stage as it was.
void RestoreStage(TTaggedInputStream& stream, TMetaNormalizerStage& stage,
                  TMetaNormalizerStage const& defaults, char const* tag)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, 0);
  if (!group.Exists())
    return;
  int const ref = stream.GetValue(stage.Ref, "Ref");
  int const mode = stream.GetValue(stage.Mode, "Mode");
  bool const active = stream.GetValue(stage.Active, "Active");
  int const pk = stream.GetValue(stage.Pk, "Pk");
  float const ldRef = stream.GetValue(stage.LdRef, "LdRef");
  float const maxPeak = stream.GetValue(stage.MaxPeak, "MaxPeak");
  // Example: a stored Ref of 3 in the montage stage becomes 2, the default of that stage.
  stage.Ref = ref >= 0 && ref <= 2 ? ref : defaults.Ref;
  stage.Mode = ModeIsKnown(mode) ? mode : defaults.Mode;
  stage.Active = active;
  // -1 sets no peak limit, 0 limits by the sample peak, 1 by the true peak.
  stage.Pk = pk >= -1 && pk <= 1 ? pk : defaults.Pk;
  stage.LdRef = std::isfinite(ldRef) && ldRef > 0.0f ? ldRef : defaults.LdRef;
  stage.MaxPeak = MaxPeakIsUsable(maxPeak) ? maxPeak : defaults.MaxPeak;
}
} // namespace

// ---- TMetaNormalizerStage ----

bool TMetaNormalizerStage::Differs(TMetaNormalizerStage const& other) const
{
  // != is true for a NaN on either side.
  return Ref != other.Ref || Mode != other.Mode || Pk != other.Pk || LdRef != other.LdRef ||
         MaxPeak != other.MaxPeak || Active != other.Active;
}

// ---- TMontageMetaNormalizerConfig ----

TMontageMetaNormalizerConfig::TMontageMetaNormalizerConfig()
    : TAbstractPreset("MonMetaNormalizer", "Presets/MontageMetaNormalizer", false, nullptr),
      m_clipStage(DefaultStage(0, 1, -1, true)), m_montageStage(DefaultStage(2, 0, 0, true)),
      m_masterStage(DefaultStage(2, 0, -1, false))
{
}

TMontageMetaNormalizerConfig::~TMontageMetaNormalizerConfig() = default;

// Tells only equal (0) from different (1); the result gives no order, and a preset of another type
// counts as different.
int TMontageMetaNormalizerConfig::Compare(TAbstractPreset const& other) const
{
  auto const* that = dynamic_cast<TMontageMetaNormalizerConfig const*>(&other);
  if (!that)
    return 1;
  bool const differ = m_clipStage.Differs(that->m_clipStage) ||
                      m_montageStage.Differs(that->m_montageStage) ||
                      m_masterStage.Differs(that->m_masterStage) || Sel != that->Sel || NoF != that->NoF ||
                      fel != that->fel || tst != that->tst || log != that->log;
  return differ ? 1 : 0;
}

TAbstractPreset* TMontageMetaNormalizerConfig::Clone() const
{
  return new TMontageMetaNormalizerConfig(*this);
}

TAbstractPreset* TMontageMetaNormalizerConfig::CreateDefault() const
{
  return new TMontageMetaNormalizerConfig;
}

bool TMontageMetaNormalizerConfig::ResetToDefaults()
{
  *this = TMontageMetaNormalizerConfig();
  return true;
}

// Each stage is written as a group of its own, since the three use the same value tags.
void TMontageMetaNormalizerConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag,
                                              int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteStage(stream, m_clipStage, "cli");
  WriteStage(stream, m_montageStage, "mon");
  WriteStage(stream, m_masterStage, "Mas");
  stream.SetValue(Sel, "Sel");
  stream.SetValue(NoF, "NoF");
  stream.SetValue(fel, "fel");
  stream.SetValue(log, "log");
  stream.SetValue(tst, "tst");
}

bool TMontageMetaNormalizerConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  // A freshly made configuration supplies the fallbacks, because the three stages have different
  // defaults.
  TMontageMetaNormalizerConfig const defaults;
  RestoreStage(stream, m_clipStage, defaults.m_clipStage, "cli");
  RestoreStage(stream, m_montageStage, defaults.m_montageStage, "mon");
  RestoreStage(stream, m_masterStage, defaults.m_masterStage, "Mas");
  Sel = stream.GetValue(false, "Sel");
  NoF = stream.GetValue(false, "NoF");
  fel = stream.GetValue(fel, "fel");
  log = stream.GetValue(log, "log");
  tst = stream.GetValue(tst, "tst");
  return true;
}

// ---- TMetaNormalizeProcessorUnit ----

TMetaNormalizeProcessorUnit::TMetaNormalizeProcessorUnit() : m_tasker(new TMultiTasker(EThreadPoolByPriority))
{
  m_tasker->SetMaxParallelTasks(1);
}

TMetaNormalizeProcessorUnit::~TMetaNormalizeProcessorUnit()
{
  Release();
}

// Prepares the unit for a sample rate and channel count; for an active stage the earlier meters
// are replaced. An inactive stage returns before a meter is made, though Measure still tracks its
// sample peak. Peak and loudness values are not cleared here.
void TMetaNormalizeProcessorUnit::Init(int sampleRate, int channelCount, TMetaNormalizerStage const& stage)
{
  // MeasureAtOffset and TClipLoudnessFinder::Process pass m_stage itself, which needs no copy.
  if (&stage != &m_stage)
    m_stage = stage;
  m_sampleRate = sampleRate;
  m_channelCount = channelCount;
  if (!m_stage.Active)
    return;
  DeleteMeters();
  // Modes 0 and 5 work from peaks alone, so they go without the loudness meter.
  if (m_stage.Mode != 0 && m_stage.Mode != 5)
  {
    m_loudnessMeter = std::make_unique<Loudness>(kMeterBlock, false, double(sampleRate));
    m_loudnessMeter->Initialize();
    m_loudnessMeter->Reset();
    m_loudnessMeter->SetSpeakerArrangement(channelCount, channelCount, 0,
                                           GetSpeakerArrangement(channelCount));
  }
  // A true-peak limit needs its own meter; for the other settings the sample peak from Measure
  // serves.
  if (m_stage.Pk == 1)
  {
    m_truePeak = std::make_unique<TruePeak>(kMeterBlock, EThreadPoolByPriority, double(sampleRate), 4.0f);
    m_truePeak->Initialize();
    m_truePeak->Reset();
    m_truePeak->SetChannels(channelCount, channelCount);
  }
  if (m_truePeak || m_loudnessMeter)
    m_gathered.assign(size_t(channelCount), std::vector<float>(size_t(kGatherFrames)));
}

// Takes one block. The sample peak is read from the caller's buffers at once, while frames for the
// meters are copied into m_gathered and measured in batches by Flush, so the buffers are not
// needed after the call.
void TMetaNormalizeProcessorUnit::Measure(float** channels, int frames, bool feedLoudness)
{
  if (frames <= 0)
    return;
  for (int c = 0; c < m_channelCount; ++c)
    m_peak = std::max(m_peak, VectorFindMaxAbs(channels[c], frames));
  bool const loudness = m_loudnessMeter && feedLoudness;
  // A call with fewer channels than the meters read measures nothing, as a meter refuses it.
  if ((!m_truePeak && !loudness) || m_gathered.empty() || m_channelCount < int(m_gathered.size()))
    return;
  // One flag covers the whole batch, so a change of feedLoudness first sends off what is gathered.
  // If 300 frames came in with loudness on and the next call has it off, those 300 still reach the
  // loudness meter and the new ones do not.
  if (m_gatheredFrames > 0 && loudness != m_gatheredLoudness)
    Flush();
  m_gatheredLoudness = loudness;
  for (int done = 0; done < frames;)
  {
    // Copies no more than the buffer has room for. With room for 100 frames and 250 arriving, the
    // first pass copies 100 and flushes, and the next goes on from source frame 100 at the start
    // of the buffer.
    int const n = std::min(frames - done, kGatherFrames - m_gatheredFrames);
    for (size_t c = 0; c < m_gathered.size(); ++c)
      std::copy_n(channels[c] + done, n, m_gathered[c].data() + m_gatheredFrames);
    m_gatheredFrames += n;
    done += n;
    if (m_gatheredFrames == kGatherFrames)
      Flush();
  }
}

// Hands the gathered frames to the meters, at most 32 channels, and empties the buffer; a second
// call in a row does nothing.
void TMetaNormalizeProcessorUnit::Flush()
{
  if (m_gatheredFrames <= 0)
    return;
  float* rows[32];
  int const channels = std::min(int(m_gathered.size()), 32);
  for (int c = 0; c < channels; ++c)
    rows[c] = m_gathered[size_t(c)].data();
  // Each meter its own call: the runner spreads the meter's channels over its tasks.
  if (m_truePeak)
    RunLoudnessAndTruePeak(m_tasker.get(), nullptr, m_truePeak.get(), rows, channels, m_gatheredFrames, 0);
  if (m_loudnessMeter && m_gatheredLoudness)
    RunLoudnessAndTruePeak(m_tasker.get(), m_loudnessMeter.get(), nullptr, rows, channels, m_gatheredFrames,
                           0);
  m_gatheredFrames = 0;
}

// Must run after the last block: a partly filled batch would otherwise be missing from the
// results. The true peak replaces the sample peak; without a meter the matching value stays as it
// was.
void TMetaNormalizeProcessorUnit::TakeResults(int ref)
{
  Flush();
  if (m_loudnessMeter)
    m_loudness = GetLoudnessAmplitude(m_loudnessMeter.get(), ref);
  if (m_truePeak)
    m_peak = m_truePeak->GetMaxPeak();
}

// Measures a part of longer buffers, beginning at offset. The caller keeps started: while it is
// false, the meters are set up for this call's channel count with the rate and stage the unit
// already holds, so those must be set before.
void TMetaNormalizeProcessorUnit::MeasureAtOffset(float** channels, int offset, int channelCount, int frames,
                                                  bool& started)
{
  if (!started)
  {
    Init(m_sampleRate, channelCount, m_stage);
    started = true;
  }
  float* at[32];
  int const n = std::min(std::min(channelCount, m_channelCount), 32);
  for (int c = 0; c < n; ++c)
    at[c] = channels[c] + offset;
  int const saved = m_channelCount;
  // Lowered for this call so that Measure reads no pointer beyond those set in at. A unit set up
  // for 2 channels and called with 1 takes the sample peak of that one, and its meters skip the
  // block because 1 is below the 2 gathered rows.
  m_channelCount = n;
  Measure(at, frames, true);
  // Put back, or later calls with all channels would stay at the smaller count.
  m_channelCount = saved;
}

// Ends the meters and drops frames not yet flushed, so results must be taken first. Values already
// taken stay.
void TMetaNormalizeProcessorUnit::DeleteMeters()
{
  if (m_truePeak)
    m_truePeak->Terminate();
  if (m_loudnessMeter)
    m_loudnessMeter->Terminate();
  m_truePeak.reset();
  m_loudnessMeter.reset();
  m_gathered.clear();
  m_gatheredFrames = 0;
}

// Also drops the task runner, which Init does not make again.
void TMetaNormalizeProcessorUnit::Release()
{
  DeleteMeters();
  m_tasker.reset();
}

// ---- TClipLoudnessFinder ----

TClipLoudnessFinder::TClipLoudnessFinder(TMetaNormalizerStage const& clipStage, int montageRate)
    : m_montageRate(montageRate)
{
  m_stage = clipStage;
  m_sampleRate = montageRate;
}

TClipLoudnessFinder::~TClipLoudnessFinder() = default;

// Clearing m_started makes the next Process build new meters. The peak has to go back to 0 here
// because Measure can only raise it.
void TClipLoudnessFinder::Reset()
{
  m_started = false;
  DeleteMeters();
  m_peak = 0.0f;
  m_loudness = 0.0f;
  m_framesMeasured = 0;
}

// The meters are made at the first block, when the channel count is known. That count holds until
// Reset, so later blocks must bring at least as many channels: Measure reads that many pointers.
void TClipLoudnessFinder::Process(float** channels, int channelCount, int frames, bool feedLoudness)
{
  if (!m_started)
  {
    Init(m_montageRate, channelCount, m_stage);
    m_started = true;
  }
  Measure(channels, frames, feedLoudness);
  // Counts the frames whether or not their loudness was fed.
  m_framesMeasured += frames;
}

void TClipLoudnessFinder::Finish()
{
  TakeResults(m_stage.Ref);
}

// Null for a clip without a finder or with one of another type; the stage functions leave such
// clips out.
TClipLoudnessFinder* FinderOfClip(TClip const& clip)
{
  return dynamic_cast<TClipLoudnessFinder*>(clip.m_loudnessFinder.get());
}

// ---- the stages ----

void ComputeClipStage(TMontage& montage, TMontageMetaNormalizerConfig const& settings, QStringList* report)
{
  // Finishes the finders, chooses the reference, then works out a factor per clip and limits it by
  // the peak. The clip gains themselves are not touched here. A null report leaves out the text
  // only.
  TMetaNormalizerStage const& stage = settings.m_clipStage;
  if (report)
    report->append(BoldText(Tr("Clip Stage"), true));
  std::vector<std::pair<TClip*, TClipLoudnessFinder*>> clips;
  for (TClip* clip : montage.GetClips())
    if (TClipLoudnessFinder* finder = FinderOfClip(*clip))
    {
      // Comes before any comparison, as a finder's peak and loudness are complete only once its
      // last batch is flushed.
      finder->Finish();
      clips.emplace_back(clip, finder);
    }

  // The reference value and clip.
  float reference = 0.0f;
  TClip* referenceClip = nullptr;
  QString referenceName;
  if (stage.Mode == 1 || stage.Mode == 5)
  {
    for (auto const& entry : clips)
    {
      float const value = stage.Mode == 1 ? entry.second->m_loudness : entry.second->m_peak;
      // Starting from 0 with a strict comparison, a silent clip is never the reference, and the
      // first of several equal clips wins.
      if (value > reference)
      {
        reference = value;
        referenceClip = entry.first;
      }
    }
    if (referenceClip)
      referenceName = referenceClip->GetDisplayName();
  }
  else if (stage.Mode == 2)
  {
    TClip* const focused = montage.GetFocusedClip(false);
    // Without a focused clip that has a finder, the reference stays 0. Measurable clips then get a
    // factor and a new gain of 0, which ApplyClipGains passes over.
    if (TClipLoudnessFinder* finder = focused ? FinderOfClip(*focused) : nullptr)
    {
      reference = finder->m_loudness;
      referenceName = focused->GetDisplayName();
    }
  }
  else if (stage.Mode == 3)
    reference = stage.LdRef;

  if (report)
  {
    QString line =
        stage.Mode == 5
            ? Tr("Peak Reference: %1")
                  .arg(Bold(QStringFromAudioLevel(double(reference), ELevelGainFactor,
                                                  2 | EFloatPlusSign | EFloatKeepTrailingZeros, "")))
            : Tr("Loudness Reference: %1").arg(Bold(LufsText(double(reference), 2)));
    line = InColor(line, ReferenceColor());
    // The report is rich text, so a clip name containing "<" or "&" is escaped before the colour
    // is put round it.
    QString const name = InColor(referenceName.toHtmlEscaped(), ReferenceColor());
    if (stage.Mode == 1)
      line += QStringLiteral("; ") + Tr("obtained from <b>loudest</b> clip: \"%1\"").arg(name);
    else if (stage.Mode == 2)
      line += QStringLiteral("; ") + Tr("obtained from <b>active</b> clip: \"%1\"").arg(name);
    else if (stage.Mode == 5)
      line += QStringLiteral("; ") + Tr("obtained from clip with highest peak: \"%1\"").arg(name);
    else if (stage.Mode == 3)
      line += QStringLiteral("; ") + Tr("obtained from specified setting");
    report->append(line);
    report->append(QString());
  }

  double reduction = 1.0;
  int const rounds = settings.fel ? 2 : 1;
  // With fel set, the first round only finds the strongest reduction a clip needs and the second
  // applies it to all, which keeps the clips equally loud. For a MaxPeak of 1.0 and raised peaks
  // of 1.25 and 1.6, the limits are 0.8 and 0.625; both clips are lowered by 0.625 and peak at
  // about 0.78 and 1.0.
  for (int round = 0; round < rounds; ++round)
  {
    bool const last = round == rounds - 1;
    if (round == 1 && report && reduction != 1.0)
      report->append(
          InColor(Tr("To achieve equal loudness, the loudness of the reference clip has been reduced"),
                  kEqualLoudnessColor) +
          QStringLiteral(" : ") + DbText(reduction));
    for (auto const& entry : clips)
    {
      TClip* const clip = entry.first;
      TClipLoudnessFinder* const finder = entry.second;
      QString note;
      double factor = 1.0;
      // A clip at or below the measurable level keeps factor 1, which also avoids a division by 0.
      // Otherwise a reference of 0.2 and a clip at 0.1 give a factor of 2.
      if (stage.Mode == 5)
        factor = finder->m_peak > kMeasurableLevel ? double(reference / finder->m_peak) : 1.0;
      else if (stage.Mode != 0)
        factor = finder->m_loudness > kMeasurableLevel ? double(reference / finder->m_loudness) : 1.0;
      if (stage.Pk != -1)
      {
        if (round == 1)
          factor *= reduction;
        else
        {
          double const peak = double(finder->m_peak) * factor;
          if (peak > double(stage.MaxPeak) + 0.0001)
          {
            // Example without fel and with a MaxPeak of 1.0: peak 0.8 at factor 2 would reach 1.6,
            // so the limit is 0.625, the factor falls to 1.25 and the peak lands on 1.0.
            double const limit = double(stage.MaxPeak) / peak;
            if (settings.fel)
              reduction = std::min(reduction, limit);
            else
              factor *= limit;
            if (report && clip == referenceClip)
              note = Tr("Peak Limiting has occurred");
          }
        }
      }
      // Gains and report lines come from the last round alone, so a clip is reported once.
      if (!last)
        continue;
      // The factor is relative to the clip's present gain, so the product is stored: gain 0.5 and
      // factor 2 give 1.0. A factor within 0.0001 of 1, less than a thousandth of a decibel, is
      // stored as -1, the mark for no change.
      finder->m_newGain = std::fabs(factor - 1.0) < 0.0001 ? -1.0 : double(clip->m_gain) * factor;
      if (report)
      {
        QString name = clip->GetDisplayName().toHtmlEscaped();
        if (clip == referenceClip)
          name = InColor(name, ReferenceColor());
        report->append(FormatGainChange(Tr("Clip:") + QStringLiteral(" \"") + name + QStringLiteral("\""),
                                        note, factor, double(finder->m_peak), double(finder->m_loudness)));
      }
    }
  }
}

// Derives a gain from the given peak and loudness, sets it on the Master Section and returns it;
// -1 means the present gain stays. With tst set or without a Master Section the gain is still
// computed and reported, but not set.
float ComputeMasterSectionStage(TMontageMetaNormalizerConfig const& settings, TMasterSection* masterSection,
                                QStringList* report, float peak, float loudness)
{
  TMetaNormalizerStage const& stage = settings.m_masterStage;
  double gain = 1.0;
  if (stage.Mode != 0)
    gain = loudness > kMeasurableLevel ? double(stage.LdRef) / double(loudness) : 1.0;
  // The ceiling comes after the loudness target and overrides it. Target 0.4 and loudness 0.1 give
  // gain 4; a peak of 0.5 would reach 2.0, so with a MaxPeak of 1.0 the gain falls to 2.
  if (stage.Pk != -1 && gain * double(peak) > double(stage.MaxPeak))
    gain = gain * double(stage.MaxPeak) / (gain * double(peak));
  // Peaks only: the gain changes only when the mixdown would clip at the present gain.
  if (stage.Mode == 0 && stage.Pk != -1)
  {
    // Example: a peak of 1.25 with a MaxPeak of 1.0 needs gain 0.8. A present gain of 1.0 is
    // lowered to that, while one of 0.5 is already below it and gives -1. Without a Master
    // Section, 1.0 stands in as the present gain.
    double const current = masterSection ? double(masterSection->GetMaxMasterGain()) : 1.0;
    if (!(gain < current))
      gain = -1.0;
  }
  if (gain > 0.0 && gain != 1.0 && !settings.tst && masterSection)
    masterSection->SetMasterGain(float(gain));
  if (report)
  {
    if (!report->isEmpty())
      report->append(QString());
    report->append(BoldText(Tr("Master Section Output Stage"), true));
    report->append(FormatGainChange(QString(), QString(), gain, double(peak), double(loudness)));
  }
  return float(gain);
}

// Collects the gains ComputeClipStage left in the finders and changes the clips in one call,
// inside one macro recording.
void ApplyClipGains(TMontage& montage)
{
  TChiefOperator& history = montage.GetHistory();
  history.StartMacroRecording(s_kindMetaNormalizing, true);
  std::vector<TClipGain> gains;
  {
    // Held only while the clips are read; the scope ends before AdjustClipGains is called.
    TScopedCriticalSection const lock(montage.GetCriticalSection());
    for (TClip* clip : montage.GetClips())
    {
      TClipLoudnessFinder const* const finder = FinderOfClip(*clip);
      // New gains of 0 and -1 are passed over. The comparison follows the narrowing to float, so a
      // difference lost in that rounding does not count as a change.
      if (finder && finder->m_newGain > 0.0 && float(finder->m_newGain) != clip->m_gain)
        gains.push_back(TClipGain{clip, float(finder->m_newGain)});
    }
  }
  if (!gains.empty())
    montage.AdjustClipGains(std::move(gains));
  // Reached with or without gains, so the recording started above is closed on both paths.
  history.ValidateMacroRecording(true, true, false);
}

// Builds one report line as rich text. The prefix and note go in as they are, so the caller must
// have escaped any names in them. A peak or loudness of 0 is left out of the line.
QString FormatGainChange(QString const& prefix, QString const& note, double gain, double peak,
                         double loudness)
{
  QString gainText;
  // A gain of -1 from the Master Section stage fits neither branch: the gain text stays empty, and
  // the negative products below leave out the new peak and loudness too, so only the original
  // values are shown.
  if (std::fabs(gain - 1.0) < 0.0001)
    gainText = Bold(InColor(Tr("None"), NoneColor()));
  else if (gain > 0.0)
    gainText = Bold(DbText(gain));
  QString peakText;
  if (gain * peak > 0.0)
    peakText = QStringLiteral("; ") + Tr("New Peak:") + QStringLiteral(" ") + DbText(gain * peak);
  QString loudnessText;
  if (gain * loudness > 0.0)
    loudnessText =
        QStringLiteral("; ") + Tr("New Loudness:") + QStringLiteral(" ") + LufsText(gain * loudness);
  QString line;
  if (!prefix.isEmpty())
    line = prefix + QStringLiteral(" : ");
  line += Tr("Gain change:") + QStringLiteral(" ") + gainText + peakText + QStringLiteral(" ") +
          loudnessText + QStringLiteral(" (");
  QStringList items;
  if (!note.isEmpty())
    items << InColor(note, kNoteColor);
  if (peak > 0.0)
    items << Tr("original peak:") + QStringLiteral(" ") + DbText(peak);
  if (loudness > 0.0)
    items << Tr("original loudness:") + QStringLiteral(" ") + LufsText(loudness);
  return line + items.join(QStringLiteral("; ")) + QStringLiteral(")");
}
