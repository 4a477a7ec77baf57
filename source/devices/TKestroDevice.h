// One audio device of the device list: its name, identifier and port names, as the device library
// registered it. The state is only meaningful during an enumeration (0 not seen yet, 1 listed before
// and seen again, 2 added by it) and is not compared.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TKestroDevice
{
  QString name;
  QByteArray identifier;
  QStringList inputPortNames;
  QStringList outputPortNames;
  int state = 0;

  bool operator==(TKestroDevice const& other) const
  {
    return name == other.name && identifier == other.identifier && inputPortNames == other.inputPortNames &&
           outputPortNames == other.outputPortNames;
  }
  bool operator!=(TKestroDevice const& other) const { return !(*this == other); }
};
