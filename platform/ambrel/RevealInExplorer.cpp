/*
 * Shows paths through a configured program or the desktop's own services. RevealInExplorer tries
 * the alternative browser first and falls back to the desktop when that is off, unnamed or does
 * not start.
 */
#include "platform/ambrel/RevealInExplorer.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

QStringList AltFileBrowserArguments(QString const& commandLine, QString const& path)
{
  // Split before the path goes in, so a path with spaces stays one argument: --select "%1" with /a
  // b/c gives --select and /a b/c.
  QStringList arguments = QProcess::splitCommand(commandLine);
  bool placed = false;
  for (QString& argument : arguments)
    if (argument.contains(QLatin1String("%1")))
    {
      // A plain replacement: "%1" inside the path itself is not replaced again.
      argument.replace(QLatin1String("%1"), path);
      placed = true;
    }
  if (!placed)
    arguments.append(path);
  return arguments;
}

bool RevealInExplorer(QString const& path)
{
  QFileInfo const info(path);
  if (path.isEmpty() || !info.exists())
    return false;
  // Absolute, so the result does not depend on the started program's working directory.
  QString const absolute = info.absoluteFilePath();
  QString const program = g_altFileBrowser.qString();
  if (g_useAltFileBrowser && !program.isEmpty())
  {
    if (QProcess::startDetached(program, AltFileBrowserArguments(g_altFileBrowserCmdLine, absolute)))
      return true;
    qWarning().noquote() << "The file browser" << program << "could not be started";
  }
  // The desktop's file manager shows folders; a file is shown by its folder.
  QString const folder = info.isDir() ? absolute : info.absolutePath();
  return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool OpenLocalFile(QString const& path)
{
  // Only an empty path is refused here; whether the file exists is not checked first.
  if (path.isEmpty())
    return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
