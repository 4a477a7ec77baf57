/*
 * Carries the copying of playback requests, the base agent and the delivery of two playback
 * messages to a document. A request owns its agent and output settings, so a copy gets its own,
 * while document, view and context pointers are shared. The messages hold the document weakly and
 * look at it again on reception, because it can be closed between posting and delivery.
 */
#include "source/documents/TPlaybackRequest.h"

#include "core/files/TFileName.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/TAbstractMedia.h"

TPlaybackAgent::~TPlaybackAgent() = default;

TObject* TPlaybackAgent::CreateClone(void*) const
{
  // Copies only the kind. An agent class with its own collector has to override this, or the
  // copies of its requests would hold a base agent that builds none.
  return new TPlaybackAgent(m_kind);
}

TSampleCollector* TPlaybackAgent::CreateCollector(TAudioObject*, uint64_t, uint32_t, TPlayRegion const&,
                                                  frame_t, frame_t, int64_t*, bool, void*, int32_t)
{
  return nullptr;
}

// Reads the parameter, not the member, for the kind. The play kind is a copy taken here: replacing
// the agent later does not update it.
TPlaybackRequest::TPlaybackRequest(TPlaybackAgent* agent_)
    : agent(agent_), playKind(agent_ ? uint32_t(agent_->GetKind()) : 0u)
{
}

// The members first get their defaults, then the assignment fills them, so the list of members to
// copy exists only once.
TPlaybackRequest::TPlaybackRequest(TPlaybackRequest const& other)
{
  *this = other;
}

// A new member of the request has to be added here, or copies silently keep its default or old
// value.
TPlaybackRequest& TPlaybackRequest::operator=(TPlaybackRequest const& other)
{
  if (this == &other)
    return *this;
  document = other.document;
  // The clone is made before reset deletes the old agent; a request without an agent gives a copy
  // without one.
  agent.reset(other.agent ? other.agent->Clone() : nullptr);
  channelMask = other.channelMask;
  channelMode = other.channelMode;
  samplePattern = other.samplePattern;
  sampleFormatCode = other.sampleFormatCode;
  streamingBitDepth = other.streamingBitDepth;
  useMasterSection = other.useMasterSection;
  region = other.region;
  playKind = other.playKind;
  startPosition = other.startPosition;
  returnPosition = other.returnPosition;
  callingView = other.callingView;
  reserved = other.reserved;
  collectorContext = other.collectorContext;
  fadeIn = other.fadeIn;
  mutedLeadIn = other.mutedLeadIn;
  returnToStart = other.returnToStart;
  prepareOnly = other.prepareOnly;
  silent = other.silent;
  hiddenPass = other.hiddenPass;
  outputFileName.reset(other.outputFileName ? new TFileName(*other.outputFileName) : nullptr);
  outputFileFormat.reset(other.outputFileFormat ? new TAudioFileFormatConfig(*other.outputFileFormat)
                                                : nullptr);
  return *this;
}

// Defaulted here and not in the header, where TFileName and TAudioFileFormatConfig are only
// declared: unique_ptr needs the complete types to delete them.
TPlaybackRequest::~TPlaybackRequest() = default;

TMessStopPlayback::TMessStopPlayback(TAudioObject* document_, frame_t returnPosition_, frame_t lastPosition_,
                                     bool restart_, bool endReached_, bool returnToStart_)
    : TAbstractMainThreadVitalMessage(EAutoDeleteItems), document(document_), returnPosition(returnPosition_),
      lastPosition(lastPosition_), restart(restart_), endReached(endReached_), returnToStart(returnToStart_)
{
}

void TMessStopPlayback::OnReception()
{
  TAudioObject* target = document.data();
  // The weak pointer turns null when the document is destroyed; one that is still set must also be
  // known as an existing document before it is called.
  if (!target || !IsExistingAudioObject(target))
    return;
  target->DoAfterStopCommand(returnPosition, lastPosition, restart, true, endReached, returnToStart);
}

TMessFlushPlayback::TMessFlushPlayback(TAudioObject* document_)
    : TAbstractMainThreadVitalMessage(EAutoDeleteItems), document(document_)
{
}

void TMessFlushPlayback::OnReception()
{
  TAudioObject* target = document.data();
  if (!target || !IsExistingAudioObject(target))
    return;
  // A document without media has no subscribers to tell.
  if (TAbstractMedia* media = target->GetMedia())
    media->GetMediaPublisher().SendNotification(0);
}
