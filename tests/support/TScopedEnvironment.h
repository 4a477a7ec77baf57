// One environment variable set for the life of the object; its old value (or its absence) comes back
// afterwards.
#pragma once

#include <QByteArray>

class TScopedEnvironment
{
public:
  TScopedEnvironment(char const* name, QByteArray const& value)
      : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
  {
    qputenv(name, value);
  }
  ~TScopedEnvironment()
  {
    if (m_had)
      qputenv(m_name, m_old);
    else
      qunsetenv(m_name);
  }
  TScopedEnvironment(TScopedEnvironment const&) = delete;
  TScopedEnvironment& operator=(TScopedEnvironment const&) = delete;

private:
  char const* m_name;
  QByteArray m_old;
  bool m_had;
};
