#include "source/transport/TransportPlaySettings.h"

TTransportPlaySettings const* GetTransportPlaySettings()
{
  return nullptr;
}

int GetTransportPlayMode()
{
  return 0;
}
