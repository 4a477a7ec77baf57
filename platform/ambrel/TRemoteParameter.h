// TRemoteParameter: how the framework names a remotely controllable parameter to its owner: the
// parameter's name (8-bit text) and an index (such as the number of a modifier button). A plain value.
#pragma once

#include <QByteArray>

struct TRemoteParameter
{
  QByteArray name;
  int index = 0;
};
