#include "source/audiofile/SampleRateMenu.h"

QList<int> GetSampleRateMenuRates()
{
  return {6000,  8000,  -6053, -8117, 11025, 16000,  22050,  24000,  32000,
          44100, 48000, 64000, 88200, 96000, 176400, 192000, 352800, 384000};
}
