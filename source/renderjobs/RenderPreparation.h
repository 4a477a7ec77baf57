// Turning render settings and a source document into a render job: the caller's context, the render
// of an audio file document (its checks, range, regions, names and formats, the confirmation, the
// hand-over to the Master Section), the Master Section window's quick renders, and the range helpers
// of marked ranges and CD tracks (the pauses between tracks). Main thread.
#pragma once

#include "core/files/TFileName.h" // before Qt's headers
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/markers/TMarkerSequence.h"
#include "source/render/TBackgroundQueueOpcodes.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVariantHash>
#include <QVector>

#include <functional>
#include <utility>

class IRenderCompletionReceiver;
class QObject;
class TAudioObject;
class TClip;
class TMontage;
class TRenderSettings;
class TRenderingOpcodes;
struct TRenderTaskInfo;
class TWave;

// The caller's record for one render request.
struct TRenderCallContext
{
  enum EInteraction : int
  {
    // Messages and confirmations are shown.
    EInteractive = 0,
    // Nothing is shown or asked; every check still stops the job.
    ESilent = 1,
    // Every check and confirmation, then success before anything starts.
    ECheckOnly = 2
  };

  int interaction = EInteractive;
  // The caller's own values.
  QVariantHash values;
  // The controller of the started queue; null when none was started.
  QSharedPointer<TAudioQueueController> controller;
};

// The marked range "lrg".."rrg" (first and last frame), widened by the pauses around the CD tracks
// it holds when the settings include them: back to the previous track's end (0 without one) and
// forward to just before the next track's start (unchanged without one). markers may be null.
std::pair<frame_t, frame_t> GetMarkedRangeWithPauses(TMarkerSequence const* markers,
                                                     TRenderSettings const& settings);
// The same widening for each CD track region that starts and ends on its track's markers.
void AddCdTrackPauses(TMarkerSequence const& markers, QVector<TMarkerRegion>& regions, bool pauseBefore,
                      bool pauseAfter);
// The sample pattern a render of the source produces: the single format adapted to the source, its
// rate the Master Section's output rate where the format follows the source; with several formats
// the source's pattern at that rate.
TSamplePattern GetRenderSamplePattern(TRenderSettings const& settings, TSamplePattern const& source);

// Renders the audio file document as the settings say: checks it, builds the job (range, names and
// formats), asks the confirmations, marks the document as being processed and hands the job to the
// Master Section, which starts its queue. 0: started (check only: every check passed); 1: a check
// failed and was reported; 2: refused by the user, or the document cannot be rendered now.
int RenderAudioFile(TRenderCallContext& context, TWave& document, TRenderSettings const& settings,
                    QObject* callerObject = nullptr, QByteArray const& callerValue = QByteArray());

// Renders the montage as the settings say: range kind 5 through the montage's own render of the
// selected clips, kind 4 nothing; otherwise builds the job (names, formats, regions), asks the
// confirmations (unless silent) and starts it with StartMontageRenderJob. taskInfo null: the process
// default. True when a job was started or nothing had to be done; the controller comes back in the
// context, the queue's id through queueIdOut (may be null). The receiver (may be null) is told the
// job's end.
bool RenderMontage(TRenderCallContext& context, int montageKind, QObject* parent, TMontage& montage,
                   TRenderSettings const& settings, TRenderTaskInfo const* taskInfo, int* queueIdOut,
                   bool markWrittenFiles, int visibility, bool checkOutputNames, bool controllerOption,
                   int requiredInputRate, bool doNotOpenAllowed, QObject* callerObject = nullptr,
                   IRenderCompletionReceiver* completionReceiver = nullptr);
// Checks the montage, fixes the job's range for the range kind (markedRange may be null; clip for
// kind 10), makes the render copy when allowed and the montage renders from copies ("rod"), marks the
// source as being processed, instantiates its plug-ins and hands the job to the Master Section with
// the flags (TMasterSection::ERenderFlags). A failure after the copy was made deletes the copy.
bool StartMontageRenderJob(TRenderCallContext& context, QSharedPointer<TRenderingOpcodes> const& job,
                           TRenderTaskInfo const* taskInfo, TMontage& montage, int rangeKind,
                           std::pair<frame_t, frame_t> const* markedRange, TClip* clip,
                           int masterSectionFlags, bool copyAllowed, bool keepSource, int* queueIdOut,
                           bool start, bool controllerOption);
// True to go on: a montage set to bypass all its plug-ins asks first.
bool ConfirmMontageBypass(TMontage const& montage);

// The Master Section window's quick renders of a document: kind 3 applies the Master Section in place
// to the selection (or the whole file), kind 2 renders with the stored audio file settings to an
// unnamed file; other kinds do nothing. Silent: a failed check shows nothing.
void RenderFromMasterSection(TWave& document, int kind);

// One pass per region of the kind (its bit in the marker types) of the document's markers, with CD
// track pauses for CD track regions; each region's file is named after the region inside the folder,
// unless the regions are rendered in place. False, after telling why, when there is no region, a
// region has no name or the names cannot be used.
bool PrepareRegionJobs(TRenderCallContext const& context, TAudioObject& document,
                       TSamplePattern const& pattern, TMarkerSequence const* markers, int regionKind,
                       TRenderSettings const& settings, TFileName const& folder, bool inPlace,
                       TRenderingOpcodes& job, bool pauseBefore, bool pauseAfter, int cdTrackGroup);

// True to go on: the render keeps the Master Section, excludes its bypassed plug-ins and every one of
// them is bypassed, so the user is asked (a question the user may silence under "BypassedPlugins").
bool ConfirmBypassedPluginsOption(TRenderSettings const& settings);

// The question of a message the user may silence (text, its option key): true to go on. The user
// interface installs it; without one the core library's OK/Cancel asks. An empty one withdraws it.
using TOptionalQuestion = std::function<bool(QString const& text, QString const& optionKey)>;
void SetOptionalQuestion(TOptionalQuestion question);
// An information that closes itself after the time (ms); installed by the user interface, without
// one the core library's OK message shows it.
using TSelfClosingInformation = std::function<void(QString const& text, int milliseconds)>;
void SetSelfClosingInformation(TSelfClosingInformation information);
