// A settings root of its own (XDG_CONFIG_HOME on a temporary folder) for the life of the object;
// the old value comes back afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TScopedConfigHome
{
public:
  TScopedConfigHome() : m_old(qgetenv("XDG_CONFIG_HOME")), m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
  {
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
  }
  ~TScopedConfigHome()
  {
    if (m_had)
      qputenv("XDG_CONFIG_HOME", m_old);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }
  TScopedConfigHome(TScopedConfigHome const&) = delete;
  TScopedConfigHome& operator=(TScopedConfigHome const&) = delete;

  bool IsValid() const { return m_home.isValid(); }
  QString Path() const { return m_home.path(); }

private:
  QTemporaryDir m_home;
  QByteArray m_old;
  bool m_had;
};
