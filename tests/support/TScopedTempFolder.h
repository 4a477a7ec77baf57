// The user's temporary folder (TMPDIR, which QDir::tempPath reads) on a folder of the test's own for
// the life of the object; the old value comes back afterwards. The program keeps its temporary files
// in a private folder below it ("varnelo-" and the user id), with "Temp" and "Cache" inside.
#pragma once

#include "support/TScopedEnvironment.h"

#include <QDir>
#include <QString>

#include <unistd.h>

class TScopedTempFolder
{
public:
  explicit TScopedTempFolder(QString const& folder)
      : m_folder(folder), m_variable("TMPDIR", m_folder.toUtf8())
  {
    QDir().mkpath(m_folder);
  }

  // Where the program puts decoded and shadow copies.
  QString Cache() const
  {
    return QStringLiteral("%1/varnelo-%2/Cache").arg(m_folder).arg(static_cast<qulonglong>(::geteuid()));
  }

private:
  QString m_folder;
  TScopedEnvironment m_variable;
};
