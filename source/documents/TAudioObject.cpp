#include "source/documents/TAudioObject.h"

#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ViewList.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace
{
int const kHintPlayingShown = 1003;
int const kHintPlayingNotShown = 1004;
int const kHintPlaybackPosition = 1005;
int const kHintNoPlaybackPosition = 1006;

TAudioObject::TMainWidgetCast s_mainWidgetCast = nullptr;
} // namespace

TAudioObject::TAudioObject(TDocManager* manager) : TDocument(manager) {}

TAudioObject::~TAudioObject() = default;

bool TAudioObject::SetUseMasterSection(bool use)
{
  if (use == m_useMasterSection)
    return false;
  m_useMasterSection = use;
  emit SignalUseMasterSection();
  // The route through the Master Section is fixed when playback starts.
  if (g_playbackEngine && g_playbackEngine->IsPlaying(this))
    CallSlotAsync(QCoreApplication::instance(), "_StopThenPlayAgain");
  return true;
}

frame_t TAudioObject::GetCurrentPosition() const
{
  if (g_playbackEngine && g_playbackEngine->IsPlaying(this))
  {
    frame_t const position = GetPlaybackPosition();
    if (position >= 0)
      return position;
  }
  return m_cursorPosition;
}

bool TAudioObject::HasView() const
{
  return !GetViewObjectsOf(this).isEmpty();
}

TAudioObjectWidget* TAudioObject::GetMainWidget() const
{
  QList<QObject*> const views = GetViewObjectsOf(this);
  return views.isEmpty() || !s_mainWidgetCast ? nullptr : s_mainWidgetCast(views.first());
}

void TAudioObject::SetMainWidgetCast(TMainWidgetCast cast)
{
  s_mainWidgetCast = cast;
}

void TAudioObject::NotifyViews(int hint, frame_t value, frame_t secondValue)
{
  emit SignalViewNotification(hint, value, secondValue);
}

void TAudioObject::NotifyPlayingState(bool shown)
{
  NotifyViews(shown ? kHintPlayingShown : kHintPlayingNotShown);
}

void TAudioObject::NotifyPlaybackPosition(frame_t position, frame_t secondValue)
{
  if (position < 0)
    NotifyViews(kHintNoPlaybackPosition, position, secondValue);
  else
    NotifyViews(kHintPlaybackPosition, position, secondValue);
}

void TAudioObject::OnRemoteParameter(QByteArray const& name, double value)
{
  int direction = -1;
  if (name == "CursorForwards")
    direction = value != 0 ? 1 : 0;
  else if (name == "CursorBackwards")
    direction = value != 0 ? 2 : 0;
  if (direction < 0)
    return;
  // The motion is the application's: its regular tasks move the cursor while the button is held.
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, "SetRemoteCursorMotion", Qt::DirectConnection,
                              Q_ARG(TAudioObject*, this), Q_ARG(int, direction));
}
