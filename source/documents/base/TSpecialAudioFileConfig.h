// TSpecialAudioFileConfig: how the bytes of a headerless audio file are read: sample rate, channel
// count, sample-format code, byte order, bytes to skip at both ends and the default extension. A
// preset of kind "SpecialAudioFile"; its last-used state is the choice of the previous run.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

#include <QByteArray>

#include <cstdint>

class TSamplePattern;

class TSpecialAudioFileConfig : public TAbstractPreset
{
public:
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

  TSpecialAudioFileConfig();
  // The rate, channels and sample format of the pattern (null: the defaults); no header, tail or
  // extension.
  explicit TSpecialAudioFileConfig(TSamplePattern const* pattern);
  TSpecialAudioFileConfig(TSpecialAudioFileConfig const&) = default;
  TSpecialAudioFileConfig& operator=(TSpecialAudioFileConfig const&) = default;
  ~TSpecialAudioFileConfig() override;

  // 0 when the fields are equal; the preset base (title, file) is not compared.
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TSpecialAudioFileConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TSpecialAudioFileConfig(); }
  bool ResetToDefaults() override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, the record unchanged, when the group is missing; a missing key keeps its field.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  bool operator==(TSpecialAudioFileConfig const& other) const { return Compare(other) == 0; }
  bool operator!=(TSpecialAudioFileConfig const& other) const { return !(*this == other); }

  static constexpr char const* kPresetKind = "SpecialAudioFile";
  static constexpr char const* kPresetFolder = "Presets/SpecialAudioFile";

  int32_t m_sampleRate = 44100;
  int32_t m_channelCount = 1;
  int32_t m_sampleFormat = EInt16;
  int32_t m_headerSize = 0;
  int32_t m_tailSize = 0;
  QByteArray m_extension; // UTF-8, without the dot
  bool m_littleEndian = true;
};

// The format flag word of a sample-format code (codes 0 to 3 ignore the byte order).
inline int32_t SpecialFileFormatFlags(int32_t sampleFormat, bool littleEndian)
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
