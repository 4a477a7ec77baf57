/*
 * Holds the one signal object, built on the first call.
 */
#include "source/waveeditor/WaveStyleSignals.h"

TWaveStyleSignals& GetWaveStyleSignals()
{
  static TWaveStyleSignals instance;
  return instance;
}
