// Hands the audio file layer what it needs of the application: the quitting flags, the event that
// asks the application object to delete condemned audio files, the exclamation box, and the
// self-closing information of the document layer. Installed when the program is loaded, before any
// thread but the main one runs.
#include "core/runtime/TThread.h"
#include "platform/ambrel/MessageBoxes.h"
#include "source/app/ProcessEntry.h"
#include "source/app/TVarneloApplication.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/base/CustomEventTypes.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace
{
bool IsApplicationQuitting()
{
  return g_appDeinitialized || g_appDestroyed;
}

void ShowExclamation(QString const& text, char const*)
{
  if (IsMainThread())
  {
    ExclamMessage(text);
    return;
  }
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        application, [text] { ExclamMessage(text); }, Qt::QueuedConnection);
}

void ShowSelfClosingInfo(QString const& text, int milliseconds)
{
  if (IsMainThread())
  {
    AutoCloseMessage_Info(text, milliseconds);
    return;
  }
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        application, [text, milliseconds] { AutoCloseMessage_Info(text, milliseconds); },
        Qt::QueuedConnection);
}

struct TInstall
{
  TInstall()
  {
    TAudioFileHost host;
    host.isQuitting = &IsApplicationQuitting;
    host.deletionEventType = EvAudioFileToDelete();
    host.exclamation = &ShowExclamation;
    InstallAudioFileHost(host);
    g_showAutoCloseInfo = &ShowSelfClosingInfo;
  }
} const s_install;
} // namespace
