// TWrittenFileInfo: what the caller of TFileOutputTask::Close wants done with the files written: an
// audio file object for each, the markers that go with them, and the hand-over of each file to the
// main thread as a document (TMessTerminateWaveRendering), with where that document goes. A plain
// record that lives on the caller's stack for the length of Close.
#pragma once

#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TClipPlacement.h"

#include <QList>
#include <QPointer>
#include <QTime>

#include <cstdint>

class TAudioFile;
class TAudioObject;
class TWave;
class TWaveMarkerSequence;

class TWrittenFileInfo
{
public:
  explicit TWrittenFileInfo(QTime const& start = QTime());
  // Releases the markers when nobody took them.
  ~TWrittenFileInfo();
  TWrittenFileInfo(TWrittenFileInfo const&) = delete;
  TWrittenFileInfo& operator=(TWrittenFileInfo const&) = delete;

  // The task's start time (TFileOutputTask::GetStartTime).
  QTime startTime;
  // Where a document made from the file goes.
  TFilePlacement placement;
  // Receives the document the hand-over produced (cleared at the start of each end); may be null.
  TWave** document = nullptr;
  // The file becomes a document of its own rather than replacing a range of the source.
  bool documentRequest = false;
  // Handed on: adjust the selection in the source's view afterwards.
  bool selectResult = true;
  // Handed on when no document is requested: the source is a render copy that goes afterwards.
  bool mark = false;
  // Handed on: a new unsaved document filled from the file rather than the file itself.
  bool untitledCopy = false;
  // Owned by the record until an end hands it over: saved as each file's marker file, written into a
  // Wave file's post-write chunks when markers go into Wave files, and handed to the document.
  TWaveMarkerSequence* markers = nullptr;
  // Handed on: 0, 2 or 9.
  int markerMode = 2;
  // The range end handed on is range start + length - 1 (else -1, the whole source).
  bool endMode = false;
  // The document that receives the file in place (a recording inserted into an open file), when set.
  QPointer<TAudioObject> source;
  // A montage the new file goes into, with its insertion values.
  TClipPlacement montageTarget;
  // Handed on: where the file goes in the source (-1: the source's cursor) and the written-file code.
  int64_t targetPosition = -1;
  int writtenFileCode = -1;
  // Receives the audio file object opened for each written file, in the order of the outputs (null
  // for an output that has none, and for one that was handed over: the documents own it then).
  QList<TAudioFile*>* audioFiles = nullptr;
  // Hand each file to the main thread as a document.
  bool handOver = false;
  // Open an audio file object for each written file (needed by the hand-over).
  bool audioFileObject = false;
  // Add each finished file to the recent-file history as a written one (also handed on).
  bool recentFiles = false;
  // Write the upload description of each finished file.
  bool uploadDescription = false;
  // Handed on as undoable. A render of several passes into its source is one undo step: the first
  // pass's hand-over takes it, with the state from before any pass; the others hand on false.
  bool undoStep = true;
  // Handed on; 0 switches the Master Section use of the new document off.
  int documentKind = 2;
  // Hand the audio file object over only from the last output, and only when the task wrote one file.
  bool singleHandOver = false;
};
