// The montage loudness meta-normalizer: its settings (a preset), the measurement units the analysis
// job and the clips' finders are made of, and the stages' computations. Levels travel linear: a peak
// as a sample amplitude, a loudness of N LUFS as 10^((N - 10 log10 2) / 20). The clip stage runs on
// the analysis thread under the montage's mutex; applying gains and the Master Section stage run on
// the main thread.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/montage/MontageRenderMeasuring.h"

#include <QString>
#include <QStringList>

#include <memory>

class Loudness;
class TMasterSection;
class TMontage;
class TMultiTasker;
class TruePeak;

// Levels at or below this (-120 dB) are silence.
constexpr float kMeasurableLevel = 0.000001f;

struct TMetaNormalizerStage
{
  // 0 integrated loudness, 1 maximum short-term, 2 the range's upper percentile.
  int Ref = 0;
  // 0 peaks only, 1 match the loudest clip, 2 the active clip, 3 LdRef, 5 equal peaks.
  int Mode = 1;
  // -1 ignore peaks, 0 limit sample peaks, 1 limit true peaks.
  int Pk = -1;
  float LdRef = 0.0f;
  float MaxPeak = 1.0f;
  bool Active = true;

  // Any field differs; two NaNs differ too.
  bool Differs(TMetaNormalizerStage const& other) const;
};

class TMontageMetaNormalizerConfig : public TAbstractPreset
{
public:
  // The defaults, the loudness target from the application's loudness reference.
  TMontageMetaNormalizerConfig();
  TMontageMetaNormalizerConfig(TMontageMetaNormalizerConfig const&) = default;
  TMontageMetaNormalizerConfig& operator=(TMontageMetaNormalizerConfig const&) = default;
  ~TMontageMetaNormalizerConfig() override;

  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override;
  TAbstractPreset* CreateDefault() const override;
  bool ResetToDefaults() override;
  // "cli", "mon", "Mas" (each "Ref", "Mode", "Active", "Pk", "LdRef", "MaxPeak"), then "Sel",
  // "NoF", "fel", "log", "tst".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, nothing changed, without the group. A value no stage can use (a mode, peak option or
  // figure out of its set, a non-finite level, a maximum peak outside -24 .. 0 dB) takes the default.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  TMetaNormalizerStage m_clipStage;
  TMetaNormalizerStage m_montageStage;
  TMetaNormalizerStage m_masterStage;
  bool Sel = false;
  bool NoF = false;
  bool fel = true;
  bool tst = false;
  bool log = false;
};

// One measurement: the highest sample peak (or the true peak once finished with a true-peak meter)
// and the loudness of one figure.
class TMetaNormalizeProcessorUnit
{
public:
  TMetaNormalizeProcessorUnit();
  ~TMetaNormalizeProcessorUnit();
  TMetaNormalizeProcessorUnit(TMetaNormalizeProcessorUnit const&) = delete;
  TMetaNormalizeProcessorUnit& operator=(TMetaNormalizeProcessorUnit const&) = delete;

  // Takes the stage and the format; an active stage gets the meters its mode and peak option need.
  void Init(int sampleRate, int channelCount, TMetaNormalizerStage const& stage);
  // The sample peak at once; the meters' frames are gathered into spans of kGatherFrames, long enough
  // for the task runner to share a span's channels among threads, and measured when a span is full.
  void Measure(float** channels, int frames, bool feedLoudness);
  // Measures what is gathered: the meters' values are whole after it.
  void Flush();
  // Flushes, then takes the loudness of the reference kind ref and the true peak from the meters.
  void TakeResults(int ref);
  // The first call initialises the unit with its own stage (started is kept by the owner).
  void MeasureAtOffset(float** channels, int offset, int channelCount, int frames, bool& started);
  // The meters go, and what they had not measured yet; peak and loudness stay.
  void DeleteMeters();
  void Release();

  // 32 blocks of the meters: a few milliseconds of work a channel, half a megabyte for stereo.
  static constexpr int kGatherFrames = 32 * 2048;

  TMetaNormalizerStage m_stage;
  std::unique_ptr<TMultiTasker> m_tasker;
  int m_sampleRate = 0;
  int m_channelCount = 0;
  float m_peak = 0.0f;
  float m_loudness = 0.0f;
  std::unique_ptr<TruePeak> m_truePeak;
  std::unique_ptr<Loudness> m_loudnessMeter;

private:
  // One row per channel of the meters; the frames gathered, all fed to the loudness meter or none.
  std::vector<std::vector<float>> m_gathered;
  int m_gatheredFrames = 0;
  bool m_gatheredLoudness = false;
};

// The measurement of one clip, owned by the clip while attached.
class TClipLoudnessFinder : public TAbstractProcessor, public TMetaNormalizeProcessorUnit
{
public:
  TClipLoudnessFinder(TMetaNormalizerStage const& clipStage, int montageRate);
  ~TClipLoudnessFinder() override;

  void Reset() override;
  void Process(float** channels, int channelCount, int frames, bool feedLoudness) override;
  void Finish() override;

  // After the clip stage: the clip's new linear gain, -1 when it keeps its own.
  double m_newGain = 1.0;
  int64_t m_framesMeasured = 0;
  int m_montageRate = 0;
  bool m_started = false;
};

// The finder attached to the clip, or null.
TClipLoudnessFinder* FinderOfClip(TClip const& clip);

// With the montage's mutex held: evaluates the finders and sets their new gains.
void ComputeClipStage(TMontage& montage, TMontageMetaNormalizerConfig const& settings, QStringList* report);
// The new master gain F from the peak and loudness measured after the Master Section's plug-ins: set
// on the Master Section (outside undo) unless tst; -1 when it keeps its gain. Main thread.
float ComputeMasterSectionStage(TMontageMetaNormalizerConfig const& settings, TMasterSection* masterSection,
                                QStringList* report, float peak, float loudness);
// Main thread: one "Meta Normalizing" undo step with the clips' new gains.
void ApplyClipGains(TMontage& montage);
// One report line.
QString FormatGainChange(QString const& prefix, QString const& note, double gain, double peak,
                         double loudness);
