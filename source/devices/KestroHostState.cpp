#include "source/devices/KestroHostState.h"

#include "core/files/TFileName.h"
#include "core/runtime/TThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace
{
std::atomic<TKestroWaitCursorHandler> s_waitCursorHandler{nullptr};
std::atomic<int> s_waitCursors{0};

// The cursor follows the count as the main thread sees it when the change arrives there.
void ApplyWaitCursor()
{
  if (TKestroWaitCursorHandler handler = s_waitCursorHandler.load())
    handler(s_waitCursors.load() > 0);
}

void ChangeWaitCursors(int delta)
{
  s_waitCursors.fetch_add(delta);
  if (IsMainThread())
    ApplyWaitCursor();
  else if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, ApplyWaitCursor, Qt::QueuedConnection);
}
} // namespace

namespace
{
TKestroHostTexts& Texts()
{
  static TKestroHostTexts texts{QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                                QString(), TFileName::GetApplicationPath().qString()};
  return texts;
}
} // namespace

TKestroHostTexts const& GetKestroHostTexts()
{
  return Texts();
}

TKestroHostWindowState& GetKestroHostWindowState()
{
  static TKestroHostWindowState state;
  return state;
}

void SetKestroWaitCursorHandler(TKestroWaitCursorHandler handler)
{
  s_waitCursorHandler.store(handler);
}

TKestroWaitCursor::TKestroWaitCursor()
{
  ChangeWaitCursors(1);
}

TKestroWaitCursor::~TKestroWaitCursor()
{
  ChangeWaitCursors(-1);
}

int TKestroWaitCursor::GetCount()
{
  return s_waitCursors.load();
}
