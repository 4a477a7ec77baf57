// TSpecialAudioFileConfig: how the bytes of a headerless audio file are read: sample rate, channel
// count, sample-format code, byte order, bytes to skip at both ends and the default extension. A
// plain value.
#pragma once

#include <QByteArray>

#include <cstdint>

struct TSpecialAudioFileConfig
{
  // Sample-format codes; any other code reads as 16 bit.
  enum : int32_t
  {
    EALaw = 0,
    EMuLaw = 1,
    ESigned8 = 2,
    EUnsigned8 = 3,
    EInt16 = 4,
    EInt20 = 5,
    EInt24 = 6,
    EInt32 = 7,
    EFloat32 = 8,
    EFloat64 = 9
  };

  bool operator==(TSpecialAudioFileConfig const& other) const
  {
    return m_sampleRate == other.m_sampleRate && m_channelCount == other.m_channelCount &&
           m_sampleFormat == other.m_sampleFormat && m_extension == other.m_extension &&
           m_headerSize == other.m_headerSize && m_tailSize == other.m_tailSize &&
           m_littleEndian == other.m_littleEndian;
  }
  bool operator!=(TSpecialAudioFileConfig const& other) const { return !(*this == other); }

  int32_t m_sampleRate = 44100;
  int32_t m_channelCount = 1;
  int32_t m_sampleFormat = EInt16;
  int32_t m_headerSize = 0;
  int32_t m_tailSize = 0;
  QByteArray m_extension; // UTF-8, without the dot
  bool m_littleEndian = true;
};

// The format flag word of a sample-format code (codes 0 to 3 ignore the byte order).
int32_t SpecialFileFormatFlags(int32_t sampleFormat, bool littleEndian);
