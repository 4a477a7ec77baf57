// TRenderingOpcodes: the description of one render job, shared (QSharedPointer) by everything that
// works on the job; and the receiver told when a job ends. Main thread, except where a field says so.
// Holds the fields that the end-of-render handling reads; render jobs are not built yet.
#pragma once

#include "core/files/TFileNameList.h" // before Qt's headers
#include "platform/ambrel/TFilePlacement.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/documents/base/FrameTypes.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

class IRenderPassRequest;
class TDocument;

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

  // Identity of the document that is rendered.
  QUuid m_sourceId;
  // Editing is barred with this type while the job runs.
  int m_editingType = 0;
  bool m_stopPlaybackAtStart = false;
  bool m_showCompletion = false;
  QString m_title;
  // The source itself or a temporary copy made for the job.
  QPointer<TDocument> m_workingDocument;
  // Clear: the working document is released when the job ends.
  bool m_keepWorkingDocument = false;
  // The caller holds a lock on the working document until the job ends.
  bool m_workingDocumentLocked = false;
  bool m_doNotOpen = false;
  bool m_resultToMontage = false;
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
  // What the job's reader asks pass by pass (not owned); null: the job has no reader.
  IRenderPassRequest* m_passRequest = nullptr;
};
