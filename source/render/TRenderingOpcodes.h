// TRenderingOpcodes: the description of one render job, shared (QSharedPointer) by everything that
// works on the job; and the receiver told when a job ends. Built on the main thread and not changed
// once its queue runs, except the range and the current output names, which the queue's reader and
// writer set at the start of each pass on the queue's thread.
#pragma once

#include "core/files/TFileNameList.h" // before Qt's headers
#include "platform/ambrel/TFilePlacement.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/documents/base/FrameTypes.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantHash>

#include <cstdint>
#include <memory>

class IRenderPassRequest;
class TDocument;
class TSampleCollector;

// What the elements of a render queue report at its end, by element.
using TElementResultMap = QMap<QString, QVariant>;

// Told once when a render job has ended, with the files written and whether the job succeeded.
class IRenderCompletionReceiver
{
public:
  virtual ~IRenderCompletionReceiver();
  virtual void OnRenderCompleted(QVariant const& argument, QStringList const& writtenFiles,
                                 TElementResultMap const& elementResults, bool success) = 0;
};

class TRenderingOpcodes : public QObject
{
  Q_OBJECT

public:
  TRenderingOpcodes();
  ~TRenderingOpcodes() override;

  // The collector that reads the source for a pass, made when the pass starts (queue thread). With
  // regions the pass picks the region: the range becomes it and regionName (may be null) its name.
  // readingHint: the reads use the file layer's read-ahead cache. frameTotal receives the range
  // setting's result. A range that cannot be set reports the roll-out message and throws.
  // The caller owns the result.
  TSampleCollector* CreateSourceCollector(int pass, bool readingHint, QString* regionName,
                                          int64_t* frameTotal);

  // Identity of the document that is rendered.
  QUuid m_sourceId;
  // The user's document the render was started for (the montage a render copy was made from); the
  // job's controller is found by it.
  QUuid m_jobId;
  // Editing is barred with this type while the job runs.
  int m_editingType = 7;
  // The queue's logical thread priority; 2 also makes the source reads use the read-ahead cache.
  int m_logicalPriority = 2;
  bool m_stopPlaybackAtStart = false;
  // 0 normally, 2 when the caller gives a caller object.
  int m_resultKind = 0;
  // The background queue that runs the job; 0 until it runs.
  int m_queueId = 0;
  // First frame and end (exclusive) of the range; -1 until set.
  int64_t m_rangeStart = -1;
  int64_t m_rangeEnd = -1;
  // Channels read from the source.
  int64_t m_channelMask = 0;
  // Only clips of this track; -1 all.
  int m_trackFilter = -1;
  bool m_bypassEnvelopes = false;
  bool m_bypassClipPlugins = false;
  // The result is written to a file (false for an in-place render of an audio file, whose result
  // replaces the rendered range of its source).
  bool m_newFile = true;
  bool m_upload = false;
  // 2: the result plays through the Master Section; 0: it bypasses it.
  int m_masterSectionUse = 2;
  // Copied into the written-file record of each output.
  bool m_markWrittenFiles = true;
  bool m_inPlace = false;
  bool m_peakFiles = true;
  bool m_noTail = false;
  bool m_fadeAtStart = false;
  bool m_fadeAtEnd = false;
  bool m_skipExclusions = false;
  // A CD-writing job is not shown as a task.
  bool m_cdWriting = false;
  bool m_selectedClips = false;
  bool m_cdLayout = false;
  bool m_cueSheetLayout = false;
  bool m_montageEcd = false;
  bool m_reopenCueSheet = false;
  bool m_copyMarkers = false;
  // EVisibility of the task: 2 shown, 0 hidden.
  int m_taskVisibility = 1;
  // The clip rendered alone; not owned.
  void* m_clip = nullptr;
  // The writer refuses another input rate; 0: any.
  int m_requiredInputRate = 0;
  // With regions: every pass goes on writing the outputs of the first.
  bool m_singleOutputAcrossPasses = false;
  // A format preset that does not load stops the render rather than being skipped.
  bool m_reportMissingPresets = false;
  // The source is a montage: the reader asks it for its collector.
  bool m_montageSource = false;
  // The meta-normalizer's analysis passes: its output element replaces the file writer.
  bool m_analysisJob = false;
  // Handed unchanged to the queue's constructor.
  int64_t m_queuePosition[3] = {0, 0, 0};
  int m_queuePositionMode = 1;
  int m_queueValue = 0;
  // Given by the caller and kept for the end-of-render handling; not owned.
  QObject* m_callerObject = nullptr;
  QByteArray m_callerValue = QByteArray(16, '\0');
  QVariantHash m_namedValues;
  // Handed to the writer's file output tasks.
  QByteArray m_metaData;
  TFileName m_fileName;
  TFileName m_firstOutputName;
  // The current output (queue thread while the job runs).
  TFileName m_outputName;
  // With regions: one output name per region, in region order.
  TFileNameList m_outputNames;
  // Names of m_regions, one each.
  QStringList m_regionNames;
  QByteArray m_workBuffer;
  int64_t m_cdStart = 0;
  int64_t m_cdOffset = 0;
  bool m_showCompletion = false;
  QString m_title;
  // The source itself or a temporary copy made for the job.
  QPointer<TDocument> m_workingDocument;
  // Clear: the working document is released when the job ends.
  bool m_keepWorkingDocument = false;
  // The caller holds a lock on the working document until the job ends.
  bool m_workingDocumentLocked = false;
  // The negation of the open-result option; copied into each written-file record.
  bool m_doNotOpen = false;
  bool m_resultToMontage = false;
  // When not empty, one pass per region (first and last frame).
  TFrameRangeList m_regions;
  TFileNameList m_montageFiles;
  TAudioFileFormatSet m_format;
  TFilePlacement m_placement;
  TFileName m_writtenName;
  TFileName m_finalName;
  // Marker and peak files stay with the written name.
  bool m_noCompanionTransfer = false;
  // Not owned; null: nobody is told.
  IRenderCompletionReceiver* m_completionReceiver = nullptr;
  QVariant m_completionArgument;
  // What the job's reader asks pass by pass (not owned); the job's own answers unless replaced.
  IRenderPassRequest* m_passRequest = nullptr;

private:
  std::unique_ptr<IRenderPassRequest> m_ownPassRequest;
};
