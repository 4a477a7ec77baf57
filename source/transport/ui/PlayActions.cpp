/*
 * Carries play commands from the user interface to playback and remembers which playback belongs
 * to which document. A command either goes to the focused view's "_Play" slot, found by name at
 * run time, or straight to a document through a replaceable set of service functions. Tracked
 * playback enters the document's id under the coming playback number before it starts; when that
 * number stops, the id leads back to the document, which receives the last position for a later
 * resume. The remaining functions turn markers into playable ranges and positions into display
 * text.
 */
#include "source/transport/ui/PlayActions.h"

#include "core/text/TimeFormatting.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/markers/TMarkerSequence.h"
#include "source/transport/Playback.h"
#include "source/transport/PlaybackRequests.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/workspace/TMainWorkspace.h"

#include <QApplication>
#include <QDockWidget>
#include <QMetaMethod>
#include <QWidget>

#include <algorithm>

QString const ks_playbackQueryHint = QStringLiteral("?playbackQuery");

namespace
{
// Shared by the whole program: written by InvokePlayOnFocusedView and SetLastPlayResult, while the
// text query leaves it alone.
QString s_lastPlayResult;

// "_Play(QString,EPlayRangeOptions)" on the widget's meta-object; an index of -1 when it has none.
int FindPlaySlot(QWidget const* widget)
{
  // The lookup compares text, so the signature must be in the normalized form Qt stores; being
  // static, it is normalized once.
  static QByteArray const signature = QMetaObject::normalizedSignature("_Play(QString,EPlayRangeOptions)");
  return widget->metaObject()->indexOfMethod(signature.constData());
}

// The first widget from the focus up to (and with) the first window or dock widget that offers the slot.
QWidget* FindPlayingView()
{
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
  {
    // Tested before the window check, so a window or dock widget that has the slot itself is still
    // found.
    if (FindPlaySlot(widget) >= 0)
      return widget;
    if (widget->isWindow() || qobject_cast<QDockWidget*>(widget))
      break;
  }
  return nullptr;
}

// The view must offer the slot. True means that the call took place, not that anything plays; that
// is told by the text in result.
bool CallPlay(QWidget* view, QString const& hint, EPlayRangeOptions options, QString& result)
{
  QMetaMethod const method = view->metaObject()->method(FindPlaySlot(view));
  // A direct connection runs the slot before invoke returns, which is what makes the return value
  // available here.
  return method.invoke(view, Qt::DirectConnection, Q_RETURN_ARG(QString, result), Q_ARG(QString, hint),
                       Q_ARG(EPlayRangeOptions, options));
}

TPlayActionServices DefaultServices()
{
  TPlayActionServices services;
  // Without an engine the number is 0, so the first tracked playback is entered under 1.
  services.currentPlaybackNumber = []
  { return g_playbackEngine ? g_playbackEngine->GetPlaybackNumber() : 0; };
  services.isPlayingDocument = [](TAudioObject const* document)
  { return g_playbackEngine && g_playbackEngine->IsPlayingDocument(document); };
  services.isPlaybackActive = [] { return IsPlaybackActive(); };
  services.findDocument = [](QUuid const& id) -> TDocument*
  {
    TDocManager* manager = GetApplicationDocManager();
    return manager ? manager->FindDocument(id, false) : nullptr;
  };
  // The position goes with the request: the edit cursor stays where the user left it.
  services.play = [](TAudioObject* document, int playType, frame_t position)
  { document->PlayDocument(playType, position, 0, nullptr); };
  return services;
}

TPlayActionServices& Services()
{
  // Built at first use and handed out by reference, so a function replaced through
  // GetPlayActionServices takes effect for the tracking code here too.
  static TPlayActionServices services = DefaultServices();
  return services;
}
} // namespace

bool InvokePlayOnFocusedView(QString const& hint, EPlayRangeOptions options)
{
  QWidget* view = FindPlayingView();
  if (!view)
    return false;
  QString result;
  if (!CallPlay(view, hint, options, result))
    return false;
  // An empty answer also replaces the last result; a missing view or a failed call keeps the old
  // one.
  s_lastPlayResult = result;
  return !result.isEmpty();
}

QString InvokePlayOnFocusedViewText(EPlayRangeOptions options)
{
  QWidget* view = FindPlayingView();
  QString result;
  if (view)
    CallPlay(view, ks_playbackQueryHint, options, result);
  return result;
}

void SetLastPlayResult(QString const& text)
{
  s_lastPlayResult = text;
}

QString const& GetLastPlayResult()
{
  return s_lastPlayResult;
}

TPlayActionServices& GetPlayActionServices()
{
  return Services();
}

bool IsTrackedPlayback(TResumeMap const& map, TAudioObject const* document)
{
  if (!document || !Services().isPlayingDocument(document))
    return false;
  // The number has to match as well as the document: a document started by other means has no
  // entry under its number and does not count as tracked.
  auto const entry = map.constFind(Services().currentPlaybackNumber());
  return entry != map.constEnd() && *entry == document->GetId();
}

void PlayTracked(TResumeMap& map, TAudioObject* document, frame_t position)
{
  if (!document)
    return;
  // Entered before the start because playback moves the number on. With 7 current the entry goes
  // under 8, where IsTrackedPlayback finds it once 8 is the current number.
  map.insert(Services().currentPlaybackNumber() + 1, document->GetId());
  Services().play(document, 4, position);
}

void OnTrackedPlaybackStop(TResumeMap& map, int32_t playbackNumber, frame_t lastPosition)
{
  auto const entry = map.constFind(playbackNumber);
  if (entry == map.constEnd() || entry->isNull())
    return;
  // Copied, because the removal below takes away the entry it is read from.
  QUuid const id = *entry;
  // Stopping number 8 removes 5, 6, 7 and 8. This happens even if the document has been closed
  // since.
  for (int32_t number = playbackNumber - 3; number <= playbackNumber; ++number)
    map.remove(number);
  if (auto* document = dynamic_cast<TAudioObject*>(Services().findDocument(id)))
    document->SetResumePosition(lastPosition);
}

void PlayTrackedFromCursor(TResumeMap& map, TAudioObject* document)
{
  if (!document)
    return;
  // While something plays the map must survive, or the stop of that playback would find no entry
  // and store no resume position.
  if (!Services().isPlaybackActive())
    map.clear();
  PlayTracked(map, document, document->GetCursorPosition());
}

bool CanResumeTracked(TResumeMap const& map, TAudioObject const* document)
{
  // Position 0 is a valid place to resume; a negative one means there is none.
  return document && document->GetResumePosition() >= 0 && !IsTrackedPlayback(map, document);
}

bool ResumeTracked(TResumeMap& map, TAudioObject* document)
{
  if (!CanResumeTracked(map, document))
    return false;
  PlayTracked(map, document, document->GetResumePosition());
  return true;
}

void PlayHiddenPass(TAudioObject* document)
{
  if (!document || Services().isPlaybackActive())
    return;
  Services().play(document, 12, -1);
}

void RefreshStopAction(TMainWorkspace* workspace)
{
  if (workspace)
    workspace->GetActionRegistry().UpdateAction("ActStop");
}

// Of the numbers 2 to 16, only 5, 10, 13 and 15 are left out.
bool IsRangeMarkerType(int type)
{
  switch (type)
  {
  case 2:
  case 3:
  case 4:
  case 6:
  case 7:
  case 8:
  case 9:
  case 11:
  case 12:
  case 14:
  case 16:
    return true;
  default:
    return false;
  }
}

int GetMarkerRangeKind(TAudioObject* document, TMarker const* marker)
{
  if (!document || !marker || !IsRangeMarkerType(marker->GetType()))
    return 0;
  TMarkerSequence* markers = document->GetMarkers();
  return markers && markers->FindPartner(*marker, true, false) ? 4 : 0;
}

QString FormatPositionText(TTimeRulerFormat const* format, int kind, frame_t position, int sampleRate)
{
  // The default ruler: clock in hours to milliseconds, 25 fps time code.
  int unit = 1;
  int clockFormat = ETimeDefaultClock;
  int timeCodeFormat = 0x180002;
  int timeFormat = timeCodeFormat;
  if (format)
  {
    if (format->clockFormat != 0)
      clockFormat = format->clockFormat;
    // Zero in the format means unset and keeps the default.
    if (format->timeFormat != 0)
      timeFormat = format->timeFormat;
  }
  int options = 1;
  switch (kind)
  {
  case 1:
    unit = 1;
    timeFormat = clockFormat;
    options |= ETimeOptFixed;
    break;
  case 2:
    if (unit == 1)
      timeCodeFormat = 0x180002;
    timeFormat = timeCodeFormat;
    unit = 2;
    break;
  case 3:
    unit = 3;
    timeFormat = ETimeSamples;
    break;
  case 4:
    unit = 4;
    timeFormat = ETimeBars;
    break;
  default:
    if (!format)
      timeFormat = timeCodeFormat;
    break;
  }
  (void)unit;
  TTimeMetrics const metrics(sampleRate > 0 ? sampleRate : 44100);
  return QStringFromTime(static_cast<long long>(position), timeFormat, metrics, options);
}

QString FormatPlaybackPosition(int kind, TAudioObject** documentOut, frame_t* positionOut)
{
  TAudioObject* document = nullptr;
  // The played document must itself confirm that it is playing; otherwise the active one is shown,
  // and without either the position is 0.
  if (IsPlaybackActive() && g_playbackEngine)
    if (TAudioObject* played = g_playbackEngine->GetPlayingDocument(); played && played->IsBeingPlayed())
      document = played;
  if (!document)
    document = GetActiveAudioObject();
  frame_t const position = document ? document->GetCurrentPosition() : 0;
  if (documentOut)
    *documentOut = document;
  if (positionOut)
    *positionOut = position;
  TTimeRulerFormat format;
  bool const hasFormat = document && document->GetViewTimeRulerFormat(format);
  // The document's own display kind is not stored in its format yet: the clock.
  if (kind == -1)
    kind = 1;
  return FormatPositionText(hasFormat ? &format : nullptr, kind, position,
                            document ? document->m_sampleRate : 44100);
}

QString PlayMarkerRowRange(TAudioObject* document, std::pair<frame_t, frame_t> range, QString const& hint,
                           EPlayRangeOptions mode)
{
  if (!document || range.first < 0)
    return QString();
  // Both ends are inclusive, so equal ends are a range of one frame. An end before the start plays
  // from the position instead.
  bool const ranged = (mode & EPlayRangeSelection) && range.second >= range.first;
  // The key is made before the rolls widen the range, so it names the row's own frames.
  QString const key = ranged ? MakePlayRangeKey(document, {range.first, range.second}, int(mode))
                             : MakePlayPositionKey(document, range.first, int(mode));
  if (hint == ks_playbackQueryHint)
    return key;
  if (mode == EPlayRangeNone && hint == key && document->IsBeingPlayed())
    document->StopPlaying();
  else if (ranged)
  {
    if (mode & EPlayRangePreRoll)
      range.first = std::max<frame_t>(0, range.first - GetPreRollFrames(document->m_sampleRate));
    if (mode & EPlayRangePostRoll)
      range.second =
          std::min(document->GetLength() - 1, range.second + GetPostRollFrames(document->m_sampleRate));
    // The last frame counts, hence the + 1. Row 1000 to 1999 with a pre-roll of 44100 frames
    // starts at 0, not below, and plays 2000 frames.
    document->PlayDocument(6, range.first, range.second - range.first + 1, nullptr);
  }
  else if (auto const& play = GetPlayActionServices().play)
    play(document, 4, range.first);
  return key;
}
