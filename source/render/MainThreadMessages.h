// The application's main-thread messages: what file-output tasks and background audio queues hand to
// the main thread (opening a written file, placing one finished output, barring a document from
// editing while a render job runs and finishing the job). Messages are built on any thread and
// received on the main thread, where the handlers that the application layer installed
// (SetMainThreadMessageHandlers; source/app/MainThreadMessageHandlers.cpp) do their work.
#pragma once

#include "core/files/TFileNameList.h" // before Qt's headers
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TClipPlacement.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/render/TRenderingOpcodes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <climits>
#include <cstdint>

class TAudioFile;
class TAudioObject;
class TBackgroundQueueOpcodes;
class TWave;
class TWaveMarkerSequence;

// Every message of the application goes with the highest event priority.
constexpr int kMainThreadMessagePriority = INT_MAX;
// How long a sender on another thread gives the main thread to take up a TMessTerminateWaveRendering:
// long enough for any modal dialog or lengthy operation that holds the main thread.
constexpr unsigned long kTerminateWaveRenderingTimeoutMs = 600000;
// At most one deferred open request is replayed per this many milliseconds.
constexpr uint64_t kOpenReplayIntervalMs = 1000;

// Opens a file that was just written. A request that arrives while another opening is under way (a
// dialog of that opening runs the event loop) is deferred (source/app/MainThreadMessageHandlers.h).
class TMessOpenWaveFile : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMessOpenWaveFile(EAutoDelete autoDelete);
  void OnReception() override;

  int result = 0;
  TFileName fileName;
  // Switch the Master Section use of the opened audio document off.
  bool masterSectionOff = false;
};

// Posted by the writer element of a render job's queue when it first processes: bars the source
// document from editing until the end message. The job is not owned.
class TMessOnStartOfBackgroundQueue : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMessOnStartOfBackgroundQueue(EAutoDelete autoDelete);
  void OnReception() override;

  int result = 0;
  TBackgroundQueueOpcodes* job = nullptr;
};

// Posted by the writer element when the job's queue has ended: lets the source be edited again,
// builds the montage or shows the completion box the job asks for, releases the working document,
// tells the job's completion receiver and deletes the job.
class TMessOnEndOfBackgroundQueue : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMessOnEndOfBackgroundQueue(EAutoDelete autoDelete);
  void OnReception() override;

  int result = 0;
  TFileNameList writtenFiles;
  // Deleted by the handler.
  TBackgroundQueueOpcodes* job = nullptr;
  TElementResultMap elementResults;
  // The queue ended without being stopped or cancelled.
  bool success = false;
  // One text per output that failed to be written (naming it); each is shown as a warning once the
  // handler has run.
  QStringList writeFailures;
};

// Hands one finished output file of a file-output task to the documents: into its source, into a new
// document or montage, or over its final name. Built on the sender's stack without auto-delete and
// sent with SendAndWait; afterwards the sender reads result and resultDocument.
class TMessTerminateWaveRendering : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMessTerminateWaveRendering(EAutoDelete autoDelete);
  // A message that never ran still holds its output file and markers: they go with it.
  ~TMessTerminateWaveRendering() override;
  // 1 when the output was placed, else 0.
  void OnReception() override;

  // Runs the handler and returns once it has run: at once on the main thread; from another thread
  // through the queue. When the main thread has not begun it within timeoutMs, the message is taken
  // back out of the queue and never runs: false, result stays 0, and the output stays on disk under
  // its written name. Once the handler has begun, the wait lasts until it ends, since the handler
  // writes into this message.
  bool SendAndWait(unsigned long timeoutMs = kTerminateWaveRenderingTimeoutMs);

  int result = 0;
  QPointer<TAudioObject> source;
  // Handed on to the render-result operation, as are the values marked so below.
  frame_t rangeStart = 0;
  frame_t rangeEnd = -1;
  frame_t targetPosition = 0;
  // Owned until an operation takes it or the handler releases it.
  TAudioFile* outputFile = nullptr;
  // The output is a new file, not a replacement of the rendered range of the source.
  bool newFileResult = false;
  // Handed on: adjust the selection in the source's view afterwards; record the change as an undo step.
  bool selectResult = false;
  bool undoable = false;
  bool deleteRenderCopy = false;
  // Handed on: a new unsaved document filled from the file rather than the file itself.
  bool untitledCopy = false;
  // 0: switch the Master Section use of a new document off.
  int masterSectionUse = 2;
  // Handed on: the name of the change for undo.
  QString operationName;
  // Owned; an operation that takes it consumes it.
  TWaveMarkerSequence* markers = nullptr;
  TSamplePattern samplePattern;
  // The render job on a background queue the output comes from, or null. Not owned.
  TBackgroundQueueOpcodes* renderJob = nullptr;
  // Handed on: 0, 2 or 9.
  int applyMode = 2;
  // The file-output task has already written the result's marker file.
  bool markersWritten = false;
  TFilePlacement placement;
  // Handed on: a montage the new file goes into.
  TClipPlacement montageTarget;
  bool addToRecent = false;
  QUuid originator;
  // Handed on.
  int writtenFileCode = -1;
  // Produced by the handler.
  TWave* resultDocument = nullptr;
  TFileNameList writtenFiles;
  // The job writes several formats at once.
  bool multiFormat = false;
};

// What the main thread does with each message, installed by the application layer; a message whose
// handler is missing does nothing when it is received.
struct TMainThreadMessageHandlers
{
  void (*openWaveFile)(TMessOpenWaveFile& message) = nullptr;
  void (*startOfBackgroundQueue)(TMessOnStartOfBackgroundQueue& message) = nullptr;
  void (*endOfBackgroundQueue)(TMessOnEndOfBackgroundQueue& message) = nullptr;
  // Sets the message's result (1 when the output was placed, else 0).
  void (*terminateWaveRendering)(TMessTerminateWaveRendering& message) = nullptr;
};
void SetMainThreadMessageHandlers(TMainThreadMessageHandlers const& handlers);
