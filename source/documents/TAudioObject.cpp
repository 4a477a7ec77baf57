/*
 * Provides the behaviour that open audio documents share: a locked list of live documents, the
 * cursor and selection, the processing counter, marker navigation and the play range and region.
 * Operations that depend on the kind of document have neutral defaults here, while playback goes
 * through DocumentTransport. Positions shown or used for new markers come from the playback
 * position or the edit cursor, depending on whether the user moved the cursor meanwhile. When
 * playback stops, DoAfterStopCommand records the cursor to return to and the last play start,
 * which later stops and play requests read.
 */
#include "source/documents/TAudioObject.h"

#include "platform/ambrel/TControllableParameter.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ViewList.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TTransportPlaySettings.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/SampleRangeStreams.h"
#include "source/markers/TMarkerSequence.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

#include <algorithm>

// QPointer turns null when its document is destroyed, so these never keep a dangling address.
QPointer<TAudioObject> g_followedDocument;
QPointer<TAudioObject> g_metaDataDocument;

namespace
{
TAudioObject::TMainWidgetCast s_mainWidgetCast = nullptr;

// The live documents, built before any document and never destroyed, so that documents destroyed at
// exit still find it.
struct TMultithreadedAudioObjectList
{
  TCriticalSection mutex;
  QList<TAudioObject const*> documents;
};

TMultithreadedAudioObjectList& LiveList()
{
  static TMultithreadedAudioObjectList* list = new TMultithreadedAudioObjectList;
  return *list;
}

QString DocumentText(char const* source)
{
  return QCoreApplication::translate("TAudioObject", source);
}

// The region markers of a document; asking for them changes nothing.
TMarkerSequence const* RegionMarkersOf(TAudioObject const& document)
{
  return const_cast<TAudioObject&>(document).GetRegionMarkers();
}

// The marker range around the position; (0, -1) without one. A range that ends before the position
// (past the last region's end marker) is not around it.
std::pair<frame_t, frame_t> RegionAround(TMarkerSequence const& markers, frame_t position, frame_t length)
{
  if (markers.IsEmpty())
    return {0, -1};
  TFrameRange const range = markers.GetRangeAt(position, length - 1);
  // Both ends are inclusive: a range of 100 to 200 is around position 200 but not around 201.
  if (position < range.first || position > range.last)
    return {0, -1};
  return {range.first, range.last};
}

// Direction 1 moves forwards, 2 backwards and 0 stops. The method is called by name, so the
// application's class need not be known here, and the direct connection runs it before this
// function returns.
void SetCursorMotion(TAudioObject* document, int direction)
{
  // The motion is the application's: its regular tasks move the cursor while the button is held.
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, "SetRemoteCursorMotion", Qt::DirectConnection,
                              Q_ARG(TAudioObject*, document), Q_ARG(int, direction));
}
} // namespace

TAudioObject::TAudioObject(TSamplePattern const& pattern, TDocFactory const* factory, TFileName const* name,
                           QString const& title, TDocManager* manager)
    : TDocument(factory, name, title, manager), TSamplePattern(pattern), TEventSubscriber("TAudioObject"),
      m_publisher("AudioObject")
{
  TMultithreadedAudioObjectList& list = LiveList();
  TScopedCriticalSection const lock(list.mutex);
  list.documents.append(this);
}

TAudioObject::TAudioObject(TDocManager* manager)
    : TAudioObject(TSamplePattern(), nullptr, nullptr, QString(), manager)
{
}

// A copy is a live document of its own: it joins the list and gets a new publisher, so subscribers
// of the other document are not taken over.
TAudioObject::TAudioObject(TAudioObject const& other, bool copyFileNames)
    : TDocument(other, copyFileNames), TSamplePattern(other), TMultithreadedObjectIndirect(),
      TEventSubscriber("TAudioObject"), m_publisher("AudioObject")
{
  TMultithreadedAudioObjectList& list = LiveList();
  TScopedCriticalSection const lock(list.mutex);
  list.documents.append(this);
}

TAudioObject::~TAudioObject()
{
  TMultithreadedAudioObjectList& list = LiveList();
  TScopedCriticalSection const lock(list.mutex);
  list.documents.removeOne(this);
}

// Compares addresses under the lock without touching the object, so it can be asked about a
// document that may already be gone. Null gives false.
bool IsExistingAudioObject(TAudioObject const* document)
{
  TMultithreadedAudioObjectList& list = LiveList();
  TScopedCriticalSection const lock(list.mutex);
  return document && list.documents.contains(document);
}

// ---- framework hooks ----

bool TAudioObject::TogglePlayback()
{
  // Asked before stopping, since afterwards the answer would be false and the document would start
  // again. The stop applies to the transport as a whole, so a different document that plays is
  // stopped before this one starts.
  bool const wasPlaying = IsBeingPlayed();
  DocumentTransport::StopPlayback();
  if (!wasPlaying)
    PlayDocument(0, -1, 0, nullptr);
  return true;
}

void TAudioObject::StopPlaying()
{
  DocumentTransport::StopPlayback();
}

bool TAudioObject::IsBeingPlayed() const
{
  return DocumentTransport::IsPlaying(this);
}

// ---- neutral answers of the operations the subclasses give ----

bool TAudioObject::IsChannelSelected(bool) const
{
  return false;
}

bool TAudioObject::IsSelectionOnBothChannels() const
{
  return false;
}

bool TAudioObject::HasView() const
{
  return HasFirstView(this);
}

bool TAudioObject::GetViewTimeRulerFormat(TTimeRulerFormat&) const
{
  return false;
}

QString TAudioObject::FormatPosition(frame_t) const
{
  return QString();
}

frame_t TAudioObject::SnapPosition(frame_t position, uint64_t, bool) const
{
  return position;
}

void TAudioObject::ApplySamplePattern(TSamplePattern const& pattern)
{
  // Each property is compared by itself, and its signal is sent only after that property has
  // changed; an equal pattern sends nothing.
  if (pattern.m_sampleRate != m_sampleRate)
  {
    SetSampleRate(pattern.m_sampleRate);
    emit SignalUpdatedSampleRate();
  }
  if (pattern.GetSignedBitCount() != GetSignedBitCount())
  {
    m_formatFlags = pattern.m_formatFlags;
    m_bitsPerSample = pattern.m_bitsPerSample;
    emit SignalUpdatedBitFormat();
  }
  if (pattern.m_channelCount != m_channelCount)
  {
    SetNumChannels(pattern.m_channelCount, -1, 0);
    emit SignalUpdatedChannels();
  }
}

// ---- remote commands ----

void TAudioObject::OnRemoteCommand(QByteArray const& command, int mode, double value)
{
  if (command != "MoveCursor")
    return;
  // The sign becomes a direction and the rest an amount: -0.5 gives direction 2 and 0.5, while 0
  // gives direction 0.
  if (IAudioEditorPane* view = GetFirstEditorPane(this))
    view->MoveCursorRemotely(value > 0 ? 1 : value < 0 ? 2 : 0, mode, value < 0 ? -value : value);
}

void TAudioObject::OnRemoteTrigger(QByteArray const& command, double value)
{
  if (command == "GotoPrevAnchor" || command == "GotoNextAnchor")
  {
    // The transport bar moves the play cursor; there is none yet.
    return;
  }
  // A nonzero value starts the motion and zero ends it.
  if (command == "CursorForwards")
    SetCursorMotion(this, value != 0 ? 1 : 0);
  else if (command == "CursorBackwards")
    SetCursorMotion(this, value != 0 ? 2 : 0);
}

double TAudioObject::GetRemoteValue(QByteArray const&, int) const
{
  return -1;
}

void TAudioObject::OnParameterStep(TControllableParameter* parameter, int modifier, double step)
{
  if (parameter)
    OnRemoteCommand(parameter->GetName(), modifier, step);
}

void TAudioObject::OnParameterValue(TControllableParameter* parameter, double value)
{
  if (parameter)
    OnRemoteTrigger(parameter->GetName(), value);
}

double TAudioObject::GetParameterValue(TControllableParameter* parameter)
{
  // A missing parameter answers -1, the same as a command without a value.
  return parameter ? GetRemoteValue(parameter->GetName(), parameter->GetIndex()) : -1.0;
}

// ---- views ----

void TAudioObject::RepaintViews(bool) {}

void TAudioObject::ShowPlaybackPosition(frame_t, frame_t) {}

void TAudioObject::NotifyViews(int hint, frame_t value, frame_t secondValue, QObject* skipView)
{
  // skipView is applied by the base class only; the signal does not carry it, so its receivers
  // cannot tell which view was left out.
  TDocument::NotifyViews(hint, value, secondValue, skipView);
  emit SignalViewNotification(hint, value, secondValue);
}

TAudioObjectWidget* TAudioObject::GetMainWidget() const
{
  // The first view is known here only as a QObject. Until SetMainWidgetCast has supplied the
  // conversion, the result is null.
  QObject* const first = GetFirstViewObjectOf(this);
  return first && s_mainWidgetCast ? s_mainWidgetCast(first) : nullptr;
}

void TAudioObject::SetMainWidgetCast(TMainWidgetCast cast)
{
  s_mainWidgetCast = cast;
}

// ---- processing counter ----

bool TAudioObject::CanStartProcessing(bool warn)
{
  // Only looks at the counter and reserves nothing; TryLockProcessing tests and claims in one
  // step.
  if (m_processingCount.load() == 0)
    return true;
  if (warn)
    MessOk(DocumentText("This file is already being processed."), QString());
  return false;
}

bool TAudioObject::TryLockProcessing()
{
  // Succeeds only from 0 to 1, so of several threads trying at once a single one gets the lock,
  // and none does while any processing is counted.
  int expected = 0;
  return m_processingCount.compare_exchange_strong(expected, 1);
}

int TAudioObject::UnlockProcessing()
{
  // Clears the whole counter, however many operations were counted, and returns the count it had.
  return m_processingCount.exchange(0);
}

void TAudioObject::EndProcessing()
{
  // A failed exchange loads the current value into value, and the loop tests it again. When two
  // threads end a count of 1, one stores 0 and the other then sees 0 and leaves, so the counter
  // never becomes negative here.
  int value = m_processingCount.load();
  while (value > 0 && !m_processingCount.compare_exchange_weak(value, value - 1))
  {
  }
}

// Counts one operation for the lifetime of the guard; a null document makes the guard do nothing.
TProcessingGuard::TProcessingGuard(TAudioObject* document) : m_document(document)
{
  if (m_document)
    m_document->BeginProcessing();
}

TProcessingGuard::~TProcessingGuard()
{
  if (!m_document)
    return;
  // UnlockProcessing may have cleared the counter while the guard was alive. The decrement then
  // gives -1, which is put back to 0.
  m_document->SetProcessingCount(m_document->GetProcessingCount() - 1);
  if (m_document->GetProcessingCount() < 0)
    m_document->SetProcessingCount(0);
}

void TAudioObject::ShowAlreadyBeingEdited() const
{
  MessOk(
      DocumentText("This operation is not possible because \"%1\" is already being edited.").arg(GetTitle(5)),
      QString());
}

// ---- selection hooks that only audio files answer ----

void TAudioObject::ClearSelection(bool, BUserAction) {}

void TAudioObject::ExtendSelectionFrom(frame_t) {}

void TAudioObject::ExtendSelectionTo(frame_t) {}

void TAudioObject::OnNotification(int, long, double, void*, TEventPublisher*, int) {}

void TAudioObject::CloseIfPreviewOnly(bool) {}

int TAudioObject::PlayDocument(int, frame_t, frame_t, QObject*)
{
  return 0;
}

int TAudioObject::PlayRegion(TPlayRegion*)
{
  return 0;
}

bool TAudioObject::MovePlayingPosition(frame_t)
{
  return false;
}

void TAudioObject::RevealPosition(frame_t, int) {}

void TAudioObject::SetCursor(frame_t, BUserAction) {}

// ---- cursor and selection ----

frame_t TAudioObject::GetSelectionLength() const
{
  // A negative start means no selection. Both ends belong to the selection, so 100 to 199 is 100
  // frames.
  return m_selectionStart < 0 ? 0 : m_selectionEnd - m_selectionStart + 1;
}

bool TAudioObject::IsWholeDocumentSelected() const
{
  // The selection end is the last frame, so a document of 1000 frames is wholly selected from 0 to
  // 999.
  return m_selectionStart == 0 && GetLength() == m_selectionEnd + 1;
}

frame_t TAudioObject::GetCurrentPosition(bool* playing, bool respectUserCursor) const
{
  // With respectUserCursor, a cursor the user moved during playback takes precedence over the
  // playback position. A negative playback position also falls back to the edit cursor, and
  // playing then reports false although the document is being played.
  if (IsBeingPlayed() && (!respectUserCursor || !IsCursorMovedByUser()))
  {
    frame_t const position = DocumentTransport::GetPlaybackPosition();
    if (position >= 0)
    {
      if (playing)
        *playing = true;
      return position;
    }
  }
  if (playing)
    *playing = false;
  return m_editCursor;
}

frame_t TAudioObject::GetNewMarkerPosition() const
{
  // A pending position of 0 or more is used before the cursor or playback is asked.
  if (m_pendingMarkerPosition >= 0)
    return m_pendingMarkerPosition;
  return GetCurrentPosition(nullptr, true);
}

frame_t TAudioObject::GetShownPosition() const
{
  // A display position that is set overrides both playback and the edit cursor.
  if (m_displayPosition >= 0)
    return m_displayPosition;
  if (IsBeingPlayed() && !IsCursorMovedByUser())
  {
    frame_t const position = DocumentTransport::GetPlaybackPosition();
    if (position >= 0)
      return position;
  }
  return m_editCursor;
}

void TAudioObject::SetCursorMovedByUser(bool moved)
{
  m_flags = moved ? uint8_t(m_flags | CursorMovedByUser) : uint8_t(m_flags & ~CursorMovedByUser);
}

void TAudioObject::SaveCursorAndSelection(TTaggedOutputStream& stream, char const* section, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, section, index);
  // The keys "sr" and "ca" and the group must stay the same as in LoadCursorAndSelection, or saved
  // positions are no longer found.
  WriteSampleRange(stream, TSampleRange(m_selectionStart, m_selectionEnd), "sr");
  stream.SetValue(static_cast<long long>(m_editCursor), "ca");
}

void TAudioObject::LoadCursorAndSelection(TTaggedInputStream& stream, char const* section, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, section, index);
  // Without the group the selection and cursor stay as they are.
  if (!group.Exists())
    return;
  // An absent "sr" keeps the selection (the default is the current one).
  TSampleRange const range = ReadSampleRange(stream, TSampleRange(m_selectionStart, m_selectionEnd), "sr");
  m_selectionStart = range.first;
  m_selectionEnd = range.second;
  // Unlike the selection, the cursor does not keep its current value when "ca" is absent: the
  // default is 0.
  m_editCursor = stream.GetValue(0LL, "ca");
}

// ---- after playback ----

void TAudioObject::DoAfterStopCommand(frame_t start, frame_t stop, bool cancelled, bool,
                                      bool goToStopUnlessNearEnd, bool backToStart)
{
  // Sets where the cursor goes after a stop. The cases are tried in order: back to the start, the
  // stop position unless it is near the end, a plain stop, and, with a negative stop, a step
  // further back from the remembered position.
  if (cancelled || DocumentTransport::GetTransportPlayMode() != 0)
    return;
  if (backToStart || DocumentTransport::IsCursorReturnToStart(this))
  {
    m_cursorAfterStop = start;
    m_lastPlayStart = start;
  }
  else if (goToStopUnlessNearEnd)
  {
    // Near the end means within a quarter of a second. At 44100 Hz and a length of 441000, a stop
    // at 400000 is kept, while 430000 plus 11025 passes the last frame and the cursor returns to
    // the start.
    m_cursorAfterStop = stop + m_sampleRate / 4 < GetLength() - 1 ? stop : start;
    m_lastPlayStart = start;
  }
  else if (stop >= 0)
  {
    // A cursor that the user placed during playback is not overridden by the stop position.
    m_cursorAfterStop = IsCursorMovedByUser() ? m_editCursor : stop;
    m_lastPlayStart = start;
  }
  else if (m_lastPlayStart >= 0 && m_cursorAfterStop > m_lastPlayStart)
    m_cursorAfterStop = m_lastPlayStart;
  else
  {
    // The cursor is already at or before the last play start, or there was none. Each further stop
    // goes to the nearest earlier point: with a selection from 5000 and a marker at 3000, a cursor
    // at 8000 goes to 5000, then to 3000, and then to 0 when no earlier marker is left.
    frame_t m = 0;
    if (TMarkerSequence* markers = GetMarkers())
      if (TMarker* marker = markers->FindPrevious(m_cursorAfterStop, nullptr, false, 0x400))
        m = marker->GetPosition();
    if (HasSelection() && m_cursorAfterStop > m_selectionStart)
      m_cursorAfterStop = std::max(m, m_selectionStart);
    else
      m_cursorAfterStop = m;
  }
}

// ---- navigation ----

TMarker* TAudioObject::GotoPreviousMarker(uint32_t typeMask)
{
  bool playing = false;
  frame_t from = GetCurrentPosition(&playing);
  if (IsBeingPlayed())
    from -= m_sampleRate;
  TMarkerSequence* markers = GetMarkers();
  TMarker* marker =
      markers ? markers->FindPrevious(std::max<frame_t>(from, 0), nullptr, false, typeMask) : nullptr;
  if (!marker)
    return nullptr;
  frame_t const position = marker->GetPosition();
  // During playback the playing position jumps and the edit cursor is left alone; otherwise the
  // cursor moves and is brought into view.
  if (IsBeingPlayed())
    MovePlayingPosition(position);
  else
  {
    SetCursor(position, BUserIntent);
    RevealPosition(position, 0);
  }
  return marker;
}

TMarker* TAudioObject::GotoNextMarker(uint32_t typeMask)
{
  TMarkerSequence* markers = GetMarkers();
  // No second is added here as playback is already moving towards the next marker.
  TMarker* marker = markers ? markers->FindNext(GetCurrentPosition(), nullptr, false, typeMask) : nullptr;
  if (!marker)
    return nullptr;
  frame_t const position = marker->GetPosition();
  if (DocumentTransport::IsPlaybackActive() && IsBeingPlayed())
    MovePlayingPosition(position);
  else
  {
    SetCursor(position, BUserIntent);
    RevealPosition(position, 0);
  }
  return marker;
}

std::pair<frame_t, frame_t> TAudioObject::GetPlayRangeAroundCursor(TAudioObject const& document, int options)
{
  // The pair (0, -1) stands for no particular range. A selection has priority, and the region
  // around the edit cursor is used only without one.
  std::pair<frame_t, frame_t> range(0, -1);
  frame_t const length = document.GetLength();
  if (document.HasSelection())
    range = document.GetSelection();
  else if (TMarkerSequence const* markers = RegionMarkersOf(document))
    range = RegionAround(*markers, document.m_editCursor, length);
  // A range that covers the whole document is treated as no range.
  if (range.first == 0 && range.second == length - 1)
    range = {0, -1};
  bool const none = range.second < range.first;
  // With pre-roll or post-roll requested, the cursor itself becomes the range to extend. At cursor
  // 10000 with both options and rolls of 4410 frames, the result is 5590 to 14410.
  if (none && (options & (2 | 4)))
    range = {document.m_editCursor, document.m_editCursor};
  else if (none || (range.first == 0 && range.second == length - 1))
    return {0, -1};
  ApplyPreAndPostRoll(document, range, options);
  return range;
}

void TAudioObject::ApplyPreAndPostRoll(TAudioObject const& document, std::pair<frame_t, frame_t>& range,
                                       int options)
{
  // Bit 2 adds the pre-roll and bit 4 the post-roll. The results are held between frame 0 and the
  // document's last frame.
  if (options & 2)
    range.first =
        std::max<frame_t>(range.first - DocumentTransport::GetPreRollFrames(document.m_sampleRate), 0);
  if (options & 4)
    range.second = std::min(range.second + DocumentTransport::GetPostRollFrames(document.m_sampleRate),
                            document.GetLength() - 1);
}

void TAudioObject::SetPlayTypeRegion(int type, frame_t givenStart, frame_t start, frame_t length,
                                     frame_t documentLength, TPlayRegion& r)
{
  // Fills r for the requested play type and remembers the start where the type defines one. Fields
  // a case does not set keep the caller's values, so type 4 with a start past the end and type 5
  // without a selection leave r untouched.
  switch (type)
  {
  case 4:
    if (start < documentLength)
    {
      m_playStartCursor = start;
      r.start = start;
      r.mode = 0;
      r.subMode = 1;
    }
    break;
  case 5:
    if (HasSelection())
    {
      m_playStartCursor = m_selectionStart;
      r.mode = 3;
      r.subMode = 3;
    }
    break;
  case 6:
  case 9:
    m_playStartCursor = start;
    r.start = start;
    r.end = start + length;
    r.mode = 0;
    r.subMode = type == 9 ? 8 : 0;
    break;
  case 8:
    r.start = HasSelection() ? m_selectionStart : m_editCursor;
    r.mode = 0;
    r.subMode = HasSelection() ? 6 : 5;
    break;
  default:
    // An explicit start wins. Otherwise, in mode 1, a document that plays with its cursor
    // untouched starts again from the last play start; in other situations the edit cursor is
    // recorded as that start.
    if (givenStart >= 0)
    {
      r.mode = 0;
      r.start = givenStart;
    }
    else if (r.mode == 1)
    {
      if (IsBeingPlayed() && !IsCursorMovedByUser())
      {
        r.mode = 0;
        r.start = m_lastPlayStart;
      }
      else
        m_lastPlayStart = m_editCursor;
    }
    break;
  }
}

void TAudioObject::GetPlayRegion(TPlayRegion& out, TPlayRegion const* given) const
{
  // The stored region is the basis when the caller gives none. Without transport settings or an
  // editor pane it is returned unchanged.
  out = given ? *given : m_playRegion;
  TTransportPlaySettings const* settings = DocumentTransport::GetTransportPlaySettings();
  if (!settings || !GetFirstEditorPane(this))
    return;
  out.mode = 1;
  if ((out.skipMode != 0) != settings->loop)
    out.skipMode = HasSelection() ? 1 : settings->loop ? 2 : 0;
  // The sub-mode is replaced only when it disagrees with the range setting, so a matching choice
  // survives. Turning range on prefers the selection (6), then marker regions (7), then 5.
  if (out.IsRangeMode() != settings->range)
  {
    TMarkerSequence const* markers = RegionMarkersOf(*this);
    bool const regions = markers && !markers->GetCachedRegions(TMarkerSequence::ERegions).isEmpty();
    out.subMode = out.IsRangeMode() ? 1 : HasSelection() ? 6 : regions ? 7 : 5;
  }
  // A setting of 4 gives 3; settings below 2 leave the region's own count.
  if (settings->loopCount >= 2)
    out.loopCount = settings->loopCount - 1;
}

frame_t TAudioObject::GetEnd() const
{
  frame_t end = GetLength();
  // In a montage a marker may lie beyond the audio: with a length of 1000 and the last marker at
  // 1500, the end is 1500.
  if (IsMontageDocument())
    if (TMarkerSequence* markers = const_cast<TAudioObject*>(this)->GetMarkers())
      if (TMarker* last = markers->At(markers->LastIndexOfTypes(kAllMarkerTypes)))
        end = std::max(end, last->GetPosition());
  return end;
}

bool TAudioObject::UpdatePlayingRegion()
{
  if (!IsBeingPlayed())
    return false;
  // The region is built afresh from the stored region and the current settings, so changes made
  // during playback take effect with the restart.
  TPlayRegion region;
  GetPlayRegion(region, nullptr);
  return DocumentTransport::RestartPlayback(region);
}

// ---- Master Section ----

bool TAudioObject::SetUseMasterSection(bool use)
{
  // The result tells whether the setting changed; an equal value sends no signal and does not
  // interrupt playback.
  if (use == m_useMasterSection)
    return false;
  _ToggleUseMasterSection();
  return true;
}

void TAudioObject::_ToggleUseMasterSection()
{
  m_useMasterSection = !m_useMasterSection;
  emit SignalUseMasterSection();
  // The route through the Master Section is fixed when playback starts.
  if (IsBeingPlayed())
    CallSlotAsync(QCoreApplication::instance(), "_StopThenPlayAgain");
}

// ---- process-wide values ----

TScopedMetaDataDocument::TScopedMetaDataDocument(TAudioObject* document) : m_previous(g_metaDataDocument)
{
  // The previous document is put back by the destructor, so scopes can be nested as long as they
  // end in reverse order.
  g_metaDataDocument = document;
}

TScopedMetaDataDocument::~TScopedMetaDataDocument()
{
  g_metaDataDocument = m_previous;
}

namespace
{
struct TMemorized
{
  // The default range ends before it starts, which HasMemorizedRange reads as none, and its rate
  // of 0 makes ConvertRate return frames unchanged.
  frame_t position = 0;
  int positionRate = 44100;
  frame_t rangeStart = 0;
  frame_t rangeEnd = -1;
  int rangeRate = 0;
} s_memorized;

frame_t ConvertRate(frame_t frames, int rate, int from)
{
  // Multiplying first keeps the precision: 1000 frames at 44100 Hz become 1088 at 48000 Hz, with
  // the fraction cut off.
  return from > 0 ? frames * rate / from : frames;
}
} // namespace

std::pair<frame_t, frame_t> GetMemorizedPosition(int rate)
{
  // The second value is the remainder, in parts of the memorized rate. Position 1000 at 44100 Hz
  // asked for at 48000 Hz gives 1088 and 19200, that is 19200/44100 of a frame.
  frame_t const scaled = s_memorized.position * rate;
  int const from = s_memorized.positionRate;
  return from > 0 ? std::make_pair(scaled / from, scaled % from)
                  : std::make_pair(s_memorized.position, frame_t(0));
}

bool HasMemorizedRange()
{
  // The end is inclusive, so a range of one frame counts.
  return s_memorized.rangeStart <= s_memorized.rangeEnd;
}

std::pair<frame_t, frame_t> GetMemorizedRange(int rate)
{
  return {ConvertRate(s_memorized.rangeStart, rate, s_memorized.rangeRate),
          ConvertRate(s_memorized.rangeEnd, rate, s_memorized.rangeRate)};
}
