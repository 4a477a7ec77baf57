/*
 * Connects the marker lists to the audio file documents that own them, and adds the list
 * operations that such a document needs. A static object stores three functions in global hooks,
 * through which the marker code can ask for a document's length, ask whether it may be processed
 * and report edits to playback.
 */
#include "source/documents/TWaveMarkerSequence.h"

#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerFile.h"
#include "source/documents/WavePlayRequests.h"

#include <cmath>

namespace
{
frame_t WaveLength(TAudioObject const* document)
{
  // The cast also fails on null, so no document and a document of another kind both give -1, which
  // a real length of 0 cannot be confused with.
  if (auto const* wave = dynamic_cast<TWave const*>(document))
    return wave->GetLength();
  return -1;
}

bool CanProcess(TAudioObject* document)
{
  return document->CanStartProcessing(true);
}

void TellPlaybackOfMarkers(TAudioObject* document, uint32_t typeMask)
{
  DocumentTransport::OnDocumentEdited(document, int(typeMask), 0, 0);
}

// Marker lists tidy themselves against the length of the audio file document that owns them, wait
// for its processes and tell its playback of their edits.
struct TInstallDocumentHooks
{
  TInstallDocumentHooks()
  {
    g_markerDocumentLength = WaveLength;
    g_markerDocumentCanProcess = CanProcess;
    g_markerTypesEdited = TellPlaybackOfMarkers;
  }
} const s_installDocumentHooks;
} // namespace

TWaveMarkerSequence::TWaveMarkerSequence(TMarkerSequence const& other) : TMarkerSequence(other) {}

TWaveMarkerSequence& TWaveMarkerSequence::operator=(TMarkerSequence const& other)
{
  TMarkerSequence::operator=(other);
  return *this;
}

TWaveMarkerSequence::~TWaveMarkerSequence() = default;

void TWaveMarkerSequence::ScalePositions(double factor)
{
  if (factor == 1)
    return;
  // The fraction is cut off, not rounded: frame 101 at factor 0.5 becomes 50, the same as frame
  // 100. Sort and UpdateRegions therefore run once, after the last marker has moved.
  for (TMarker* marker : *this)
    marker->SetPosition(frame_t(std::trunc(double(marker->GetPosition()) * factor)));
  Sort();
  UpdateRegions();
}

int TWaveMarkerSequence::AddCdTrack(TWave& document, TFrameRange range, QString const& startName,
                                    QString const& endName, bool showMessages, bool select)
{
  frame_t start = range.first;
  frame_t end = range.last;
  return CreateCdTrack(*this, &document, start, end, startName, endName, showMessages, select);
}
