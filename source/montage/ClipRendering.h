// Rendering one clip of a montage to audio files: TClipRenderJob watches a one-clip render job that
// the application's render jobs run (through the starter the application installs) on a background
// queue, the clip alone through a montage streamer into one file per active format. The main thread
// starts, watches, cancels and finishes a job. The user interface installs the folder question and the
// progress window that the render of selected clips shows (TMontage::RenderSelectedClips).
#pragma once

#include "core/files/TFileName.h" // before Qt's headers
#include "source/audiofile/TAudioFileFormatSet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class TClip;
class TMontage;

// One running one-clip render job, as the application's render jobs run it.
class IClipRenderRun
{
public:
  virtual ~IClipRenderRun();
  // Any thread: 0 .. 1.
  virtual double GetProgress() const = 0;
  // Any thread: the job's end was handled.
  virtual bool HasEnded() const = 0;
  // The job stops at its next block and fails.
  virtual void Cancel() = 0;
  // Main thread: lets the job's end reach the main thread until it has ended (bounded); false when
  // it did not end in time.
  virtual bool WaitForEnd() = 0;
  // After the end: every file was written whole; the files written.
  virtual bool Succeeded() const = 0;
  virtual QStringList GetWrittenFiles() const = 0;
};

// Starts the render of the clip alone as the montage plays it (without its plug-ins or envelopes when
// asked) into the files the formats make of the name. Null, after telling the user why, when no job
// could start.
using TClipRenderStarter = std::function<std::unique_ptr<IClipRenderRun>(
    TMontage& montage, TClip& clip, TAudioFileFormatSet const& formats, TFileName const& name,
    bool bypassPlugins, bool bypassEnvelopes)>;
// An empty function withdraws it; answers the one it replaces.
TClipRenderStarter SetClipRenderStarter(TClipRenderStarter starter);

class TClipRenderJob
{
public:
  // The steps of the progress a job reports.
  static constexpr int kProgressSteps = 10000;

  // Starts rendering the clip as the montage plays it (without its plug-ins or envelopes when asked)
  // into the files the formats make of the name. Null, after telling the user why, when no output
  // could be made or no starter is installed; nothing stays on disk then.
  static std::unique_ptr<TClipRenderJob> Start(TMontage& montage, TClip& clip, TAudioFileFormatSet formats,
                                               TFileName const& name, bool bypassPlugins,
                                               bool bypassEnvelopes);
  // Cancels a job that still runs; its partial files go.
  ~TClipRenderJob();
  TClipRenderJob(TClipRenderJob const&) = delete;
  TClipRenderJob& operator=(TClipRenderJob const&) = delete;

  // Any thread: 0 .. kProgressSteps.
  int GetProgress() const;
  // Any thread: the job still runs.
  bool IsRunning() const { return !m_run->HasEnded(); }
  // The job stops at its next block and fails.
  void Cancel() { m_run->Cancel(); }
  // Main thread: waits for the job to end. True when every file was written whole. A second call
  // answers the first one's result.
  bool Finish();
  // After a successful Finish: the files written, in the order of the formats.
  QStringList const& GetWrittenFiles() const { return m_written; }
  int64_t GetLength() const { return m_length; }

private:
  TClipRenderJob() = default;

  std::unique_ptr<IClipRenderRun> m_run;
  int64_t m_length = 0;
  bool m_finished = false;
  bool m_result = false;
  QStringList m_written;
};

// The folder the rendered clips go to: the proposal is changed to the user's choice; false when the
// user cancelled. Without one installed nobody is asked and the command stops.
using TClipRenderFolderQuestion = std::function<bool(TMontage& montage, TFileName& folder)>;
// Shows the progress of a running job until it ends: false when the user cancelled. Without one
// installed the caller waits for the job.
using TClipRenderProgress = std::function<bool(TMontage& montage, TClipRenderJob& job)>;
// An empty function withdraws it; each answers the one it replaces.
TClipRenderFolderQuestion SetClipRenderFolderQuestion(TClipRenderFolderQuestion question);
TClipRenderProgress SetClipRenderProgress(TClipRenderProgress progress);
