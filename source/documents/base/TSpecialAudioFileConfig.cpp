#include "source/documents/base/TSpecialAudioFileConfig.h"

int32_t SpecialFileFormatFlags(int32_t sampleFormat, bool littleEndian)
{
  // The little-endian word; its big-endian twin is one more (bit 0x1 becomes bit 0x2).
  int32_t const bigEndian = littleEndian ? 0 : 1;
  switch (sampleFormat)
  {
  case TSpecialAudioFileConfig::EALaw:
    return 0x2180;
  case TSpecialAudioFileConfig::EMuLaw:
    return 0x2140;
  case TSpecialAudioFileConfig::ESigned8:
    return 0x2104;
  case TSpecialAudioFileConfig::EUnsigned8:
    return 0x2108;
  case TSpecialAudioFileConfig::EInt20:
    return 0x10205 + bigEndian;
  case TSpecialAudioFileConfig::EInt24:
    return 0x20105 + bigEndian;
  case TSpecialAudioFileConfig::EInt32:
    return 0x40105 + bigEndian;
  case TSpecialAudioFileConfig::EFloat32:
    return 0x40111 + bigEndian;
  case TSpecialAudioFileConfig::EFloat64:
    return 0x80111 + bigEndian;
  default:
    return 0x8105 + bigEndian;
  }
}
