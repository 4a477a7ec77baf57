// What to play and how: the request that travels from a document's play operation through the
// "Playback Commands" thread into the playback engine, the agent that builds a document's sample
// source, the range options of the play actions, and the two messages by which playback reaches the
// main thread. Plain records with value semantics; a request owns its agent, output file name and
// output format, and its copy deep-copies them.
#pragma once

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "core/runtime/TObject.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/documents/base/TSamplePattern.h"

#include <QMetaType>
#include <QPointer>

#include <cstdint>
#include <memory>

class QObject;
class TAudioFileFormatConfig;
class TAudioObject;
class TFileName;
class TSampleCollector;

// Bits of the play actions: play the selection or the marker region around the cursor, with a
// pre-roll before it, with a post-roll after it.
enum EPlayRangeOptions : int
{
  EPlayRangeNone = 0,
  EPlayRangeSelection = 1,
  EPlayRangePreRoll = 2,
  EPlayRangePostRoll = 4
};
Q_DECLARE_METATYPE(EPlayRangeOptions)

// Play kinds: 0 an audio file document, 1 a montage, 3 only the device opened with a format, 4 an
// audio CD track, 6 a file on disk without a document.
enum EPlayKind : uint32_t
{
  EPlayKindAudioFile = 0,
  EPlayKindMontage = 1,
  EPlayKindFormatOnly = 3,
  EPlayKindCdTrack = 4,
  EPlayKindFile = 6
};

// Builds the sample collector of a document; the base builds none.
class TPlaybackAgent : public TObject
{
public:
  explicit TPlaybackAgent(int32_t kind = 0) : m_kind(kind) {}
  ~TPlaybackAgent() override;

  // A new agent of the same class and kind.
  TObject* CreateClone(void* context) const override;
  TPlaybackAgent* Clone() const { return static_cast<TPlaybackAgent*>(CreateClone(nullptr)); }
  // A collector positioned for playback, or null. rangeIndex is in and out: the collector's position
  // (-1 none), then the position the collector was set to.
  virtual TSampleCollector* CreateCollector(TAudioObject* document, uint64_t channelMask,
                                            uint32_t channelMode, TPlayRegion const& region,
                                            frame_t returnPosition, frame_t startPosition,
                                            int64_t* rangeIndex, bool alreadyPlaying, void* collectorContext,
                                            int32_t markerIndex);

  int32_t GetKind() const { return m_kind; }

private:
  int32_t m_kind;
};

struct TPlaybackRequest
{
  // Owns the agent from here on; the play kind is the agent's, else 0.
  explicit TPlaybackRequest(TPlaybackAgent* agent = nullptr);
  TPlaybackRequest(TPlaybackRequest const& other);
  TPlaybackRequest& operator=(TPlaybackRequest const& other);
  ~TPlaybackRequest();

  TAudioObject* document = nullptr;
  std::unique_ptr<TPlaybackAgent> agent;
  uint64_t channelMask = ~uint64_t(0);
  uint32_t channelMode = 0;
  TSamplePattern samplePattern;
  uint32_t sampleFormatCode = 0x40111;
  int32_t streamingBitDepth = 0;
  bool useMasterSection = false;
  TPlayRegion region;
  uint32_t playKind = 0;
  frame_t startPosition = -1;
  frame_t returnPosition = -1;
  QObject* callingView = nullptr;
  uint32_t reserved = 0;
  void* collectorContext = nullptr;
  bool fadeIn = false;
  uint32_t mutedLeadIn = 0;
  bool returnToStart = false;
  bool prepareOnly = false;
  bool silent = false;
  bool hiddenPass = false;
  std::unique_ptr<TFileName> outputFileName;
  std::unique_ptr<TAudioFileFormatConfig> outputFileFormat;
};

// Posted by the engine when playback of a document ended; on the main thread it calls the document's
// DoAfterStopCommand, unless the document is gone meanwhile.
class TMessStopPlayback : public TAbstractMainThreadVitalMessage
{
public:
  TMessStopPlayback(TAudioObject* document, frame_t returnPosition, frame_t lastPosition, bool restart,
                    bool endReached, bool returnToStart);
  void OnReception() override;

  QPointer<TAudioObject> document;
  frame_t returnPosition;
  frame_t lastPosition;
  bool restart;
  bool endReached;
  bool returnToStart;
};

// Posted by an audio file document after its data changed: its media subscribers hear event 0.
class TMessFlushPlayback : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMessFlushPlayback(TAudioObject* document);
  void OnReception() override;

  QPointer<TAudioObject> document;
};
