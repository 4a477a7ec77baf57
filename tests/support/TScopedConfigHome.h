// A settings root of its own (XDG_CONFIG_HOME on a temporary folder) for the life of the object;
// the old value comes back afterwards.
#pragma once

#include "support/TScopedEnvironment.h"

#include <QString>
#include <QTemporaryDir>

class TScopedConfigHome
{
public:
  bool IsValid() const { return m_home.isValid(); }
  QString Path() const { return m_home.path(); }

private:
  QTemporaryDir m_home;
  TScopedEnvironment m_variable{"XDG_CONFIG_HOME", m_home.path().toUtf8()};
};
