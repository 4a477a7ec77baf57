// The user's temporary folder (TMPDIR, which QDir::tempPath reads) on a folder of the test's own for
// the life of the object; the old value comes back afterwards. The program keeps its temporary files
// in a private folder below it ("varnelo-" and the user id), with "Temp" and "Cache" inside.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <unistd.h>

class TScopedTempFolder
{
public:
  explicit TScopedTempFolder(QString const& folder)
      : m_folder(folder), m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
  {
    QDir().mkpath(m_folder);
    qputenv("TMPDIR", m_folder.toUtf8());
  }
  ~TScopedTempFolder()
  {
    if (m_had)
      qputenv("TMPDIR", m_old);
    else
      qunsetenv("TMPDIR");
  }
  TScopedTempFolder(TScopedTempFolder const&) = delete;
  TScopedTempFolder& operator=(TScopedTempFolder const&) = delete;

  // Where the program puts decoded and shadow copies.
  QString Cache() const
  {
    return QStringLiteral("%1/varnelo-%2/Cache").arg(m_folder).arg(static_cast<qulonglong>(::geteuid()));
  }

private:
  QString m_folder;
  QByteArray m_old;
  bool m_had;
};
