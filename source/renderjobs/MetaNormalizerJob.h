// The meta-normalizer's analysis job: a render job of the montage whose queue ends in the analysis
// element instead of a file writer and renders the range once per active stage. The streamer measures
// each clip and the mixdown into the job; the element measures what leaves the Master Section's
// plug-ins, computes the clip stage after the clip pass and, when the job ends, posts the end message
// whose main-thread handler applies the results. Element and measuring run on the queue's thread.
#pragma once

#include "source/render/MainThreadMessages.h"
#include "source/render/RenderWriters.h"
#include "source/render/TRenderingOpcodes.h"
#include "source/renderjobs/MetaNormalizer.h"

#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include <atomic>

class QWidget;
class TMontage;

class TMontageMetaNormalizerOpcodes : public TRenderingOpcodes, public IMontageRenderMeasuring
{
public:
  // The settings as confirmed; the montage's rate and channel count for its output measurement.
  TMontageMetaNormalizerOpcodes(TMontageMetaNormalizerConfig const& settings, int sampleRate, int channels);
  ~TMontageMetaNormalizerOpcodes() override;

  bool ExcludesMontageEffects() const override { return m_settings.NoF; }
  int GetPassesDone() const override { return m_passesDone.load(); }
  bool IsClipStageActive() const override { return m_settings.m_clipStage.Active; }
  double GetNewClipGain(TClip const& clip) const override;
  void MeasureAtOffset(float** channels, int offset, int channelCount, int frames) override;

  // The montage the job analyses: its working document.
  TMontage* GetMontage() const;

  TMontageMetaNormalizerConfig m_settings;
  TMetaNormalizeProcessorUnit m_outputUnit;
  // The gain the montage output gets from its stage, -1 none; the Master Section pass measures with it.
  float m_montageOutputGain = -1.0f;
  bool m_outputStarted = false;
  std::atomic<int> m_passesDone{0};
};

// The analysis element ("MonMetaNormOutput", multi-pass): wants one pass per active stage.
class TMontageMetaNormalizerOutputPlugIn : public TNilOutputPlugIn, public TMetaNormalizeProcessorUnit
{
public:
  // Throws without a meta-normalizer job's block.
  TMontageMetaNormalizerOutputPlugIn(CBQueueDispatcher callback, void* userData, TRefOpcodes* params);
  // A job that ended before its last pass still posts its end message, as cancelled, so that the
  // finders go on the main thread.
  ~TMontageMetaNormalizerOutputPlugIn() override;

  int GetPassCount(int) override;
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers* block) override;
  int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) override;

  static TPlugin* Create(CBQueueDispatcher callback, void* userData, TRefOpcodes* params);

  // Queue thread: the end of a pass, as OnStopProcessing runs it; cancelled tells a stopped, failed
  // or cancelled queue. Public for tests that drive the passes.
  void EndPass(bool cancelled);

private:
  void PostEnd(bool cancelled);

  TMontageMetaNormalizerOpcodes* m_job;
  QSharedPointer<TRenderingOpcodes> m_jobHold;
  int m_passesDone = 0;
  int m_passesWanted = 1;
  QSharedPointer<QStringList> m_report;
  float m_montageOutputGain = -1.0f;
  int m_clipPass = -1;
  int m_montagePass = -1;
  int m_masterPass = -1;
  bool m_clipLatched = false;
  bool m_montageLatched = false;
  bool m_masterLatched = false;
  bool m_startPosted = false;
  bool m_endPosted = false;
};

// Main thread: the Master Section stage, the clip gains in one undo step, the report; then the
// finders go. A cancelled or failed job changes nothing.
class TMessOnMontageMetaNormalizerEnd : public TAbstractMainThreadVitalMessage
{
public:
  TMessOnMontageMetaNormalizerEnd();
  void OnReception() override;

  QSharedPointer<TRenderingOpcodes> job;
  bool cancelled = false;
  float peak = 0.0f;
  float loudness = 0.0f;
  QSharedPointer<QStringList> report;
};

// The job for the confirmed settings: a stage with nothing to do (mode 0, peaks ignored) is switched
// off; no tail and no fades; the queue ends in the analysis element. The montage is its working
// document. Main thread.
QSharedPointer<TMontageMetaNormalizerOpcodes>
CreateMontageMetaNormalizerJob(TMontage& montage, TMontageMetaNormalizerConfig const& settings);

// Starts the analysis job of the confirmed settings for the montage (the whole montage, or its
// selected clips with Sel); the checks' messages go to the user. False when no job started.
bool StartMontageMetaNormalizerJob(QWidget* parent, TMontage& montage,
                                   TMontageMetaNormalizerConfig const& settings);

// Registers the analysis element's factory with the render elements (start-up, before the engine
// registers its built-ins).
void InstallMontageMetaNormalizerOutput();

// Shows the report window; installed by the user interface (null: no window). Returns the window.
using FnShowMetaNormalizerReport = QObject* (*)(QString const& title, QString const& html, bool show);
void SetMetaNormalizerReportWindow(FnShowMetaNormalizerReport show);
// Reopens the dialog after a test run (user interface); null: nothing.
using FnReopenMetaNormalizer = void (*)(QObject* logWindow);
void SetMetaNormalizerReopen(FnReopenMetaNormalizer reopen);
