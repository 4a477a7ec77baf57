// Rendering one clip of a montage to audio files: TClipRenderJob pulls the clip alone through a
// montage streamer on a thread of its own and hands the blocks to one file output task per active
// format. The main thread starts, watches, cancels and finishes a job; the streamer holds the
// montage's document mutex for each block it pulls. The user interface installs the folder question
// and the progress window that the render of selected clips shows (TMontage::RenderSelectedClips).
#pragma once

#include "core/files/TFileName.h" // before Qt's headers
#include "source/audiofile/TAudioFileFormatSet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TClip;
class TFileOutputTask;
class TMontage;
class TMontageStreamer;

class TClipRenderJob
{
public:
  // The steps of the progress a job reports.
  static constexpr int kProgressSteps = 10000;

  // Starts rendering the clip as the montage plays it (without its plug-ins or envelopes when asked)
  // into the files the formats make of the name. Null, after telling the user why, when no output
  // could be made; nothing stays on disk then.
  static std::unique_ptr<TClipRenderJob> Start(TMontage& montage, TClip& clip, TAudioFileFormatSet formats,
                                               TFileName const& name, bool bypassPlugins,
                                               bool bypassEnvelopes);
  // Cancels a job that still runs; its partial files go.
  ~TClipRenderJob();
  TClipRenderJob(TClipRenderJob const&) = delete;
  TClipRenderJob& operator=(TClipRenderJob const&) = delete;

  // Any thread: 0 .. kProgressSteps.
  int GetProgress() const { return m_progress.load(std::memory_order_relaxed); }
  // Any thread: the rendering thread still pulls.
  bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
  // Any thread: the thread stops at its next block and the job fails.
  void Cancel() { m_cancelled.store(true, std::memory_order_release); }
  // Main thread: waits for the rendering thread to end and closes the outputs. True when every file
  // was written whole; a failure the user was not told of yet is told once. A second call answers
  // the first one's result.
  bool Finish();
  // After a successful Finish: the files written, in the order of the formats.
  QStringList const& GetWrittenFiles() const { return m_written; }
  int64_t GetLength() const { return m_length; }

private:
  TClipRenderJob() = default;
  void Run();

  std::unique_ptr<TMontageStreamer> m_streamer;
  std::vector<std::unique_ptr<TFileOutputTask>> m_tasks;
  int m_channels = 0;
  int64_t m_length = 0;
  std::thread m_thread;
  std::atomic<int> m_progress{0};
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_cancelled{false};
  // Written by the rendering thread before m_running is cleared.
  bool m_complete = false;
  bool m_streamFailed = false;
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
