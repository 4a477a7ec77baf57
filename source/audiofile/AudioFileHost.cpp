/*
 * Holds one process-wide TAudioFileHost and falls back to plain Qt behaviour where a member is not
 * set. Installing overwrites that object without a lock, so it has to happen before other threads
 * read it. Each function reads the current state when called and caches nothing.
 */
#include "source/audiofile/AudioFileHost.h"

#include <QCoreApplication>
#include <QEvent>

namespace
{
TAudioFileHost& Host()
{
  static TAudioFileHost host;
  return host;
}
} // namespace

void InstallAudioFileHost(TAudioFileHost const& host)
{
  Host() = host;
}

TAudioFileHost const& GetAudioFileHost()
{
  return Host();
}

bool IsAudioFileLayerQuitting()
{
  if (Host().isQuitting)
    return Host().isQuitting();
  // Without the application's flags: the Qt application object is going away.
  return QCoreApplication::closingDown();
}

void PostAudioFileDeletionRequest()
{
  QCoreApplication* application = QCoreApplication::instance();
  // The event queue takes ownership of the event and delivers it in the application object's
  // thread, whichever thread posts it.
  if (application && Host().deletionEventType > 0)
    QCoreApplication::postEvent(application, new QEvent(static_cast<QEvent::Type>(Host().deletionEventType)));
}

QString AudioFileText(char const* source)
{
  QString text = QCoreApplication::translate("QFile", source);
  QString name = QCoreApplication::applicationName();
  if (name.isEmpty())
    name = QStringLiteral("varnelo");
  text.replace(QLatin1String("$APP_NAME$"), name);
  return text;
}
