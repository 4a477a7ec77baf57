/*
 * Describes a headerless audio file as a preset that can be built from a sample pattern, compared,
 * reset, stored and restored. The pattern's flag word is split into a format code and a byte
 * order, which SpecialFileFormatFlags joins again on the way back. WriteState and RestoreState
 * share their key names, so a key changed in one must change in the other.
 */
#include "source/documents/base/TSpecialAudioFileConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/TSamplePattern.h"

TSpecialAudioFileConfig::TSpecialAudioFileConfig()
    : TAbstractPreset(kPresetKind, kPresetFolder, false, nullptr)
{
}

TSpecialAudioFileConfig::TSpecialAudioFileConfig(TSamplePattern const* pattern) : TSpecialAudioFileConfig()
{
  // The delegated constructor has already set the defaults, so returning here leaves a complete
  // record.
  if (!pattern)
    return;
  m_sampleRate = pattern->m_sampleRate;
  m_channelCount = pattern->m_channelCount;
  struct TCode
  {
    uint32_t flags;
    int32_t code;
    bool littleEndian;
  };
  // Companded words read as 16 bit: a pattern never asks for them on a headerless file.
  static TCode const codes[] = {
      {0x2104, ESigned8, true},  {0x2108, EUnsigned8, true}, {0x8106, EInt16, false},
      {0x10205, EInt20, true},   {0x10206, EInt20, false},   {0x20105, EInt24, true},
      {0x20106, EInt24, false},  {0x40105, EInt32, true},    {0x40106, EInt32, false},
      {0x40111, EFloat32, true}, {0x40112, EFloat32, false}, {0x80111, EFloat64, true},
      {0x80112, EFloat64, false}};
  // 0x8105 has no entry because the defaults, EInt16 and little-endian, already describe it.
  // 0x20106 gives EInt24 with littleEndian false. The 8-bit entries carry true, the default, so
  // that Compare sees no difference in a byte order that has no effect.
  for (TCode const& entry : codes)
  {
    if (static_cast<uint32_t>(pattern->m_formatFlags) == entry.flags)
    {
      m_sampleFormat = entry.code;
      m_littleEndian = entry.littleEndian;
      break;
    }
  }
}

TSpecialAudioFileConfig::~TSpecialAudioFileConfig() = default;

int TSpecialAudioFileConfig::Compare(TAbstractPreset const& other) const
{
  auto const* const config = dynamic_cast<TSpecialAudioFileConfig const*>(&other);
  if (!config)
    return 1;
  bool const same = m_sampleRate == config->m_sampleRate && m_channelCount == config->m_channelCount &&
                    m_sampleFormat == config->m_sampleFormat && m_extension == config->m_extension &&
                    m_headerSize == config->m_headerSize && m_tailSize == config->m_tailSize &&
                    m_littleEndian == config->m_littleEndian;
  // Tells equal from different only; 1 comes back in both directions, so the result cannot serve
  // for sorting.
  return same ? 0 : 1;
}

bool TSpecialAudioFileConfig::ResetToDefaults()
{
  *this = TSpecialAudioFileConfig();
  return true;
}

void TSpecialAudioFileConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  stream.SetValue(static_cast<int>(m_sampleRate), "sr");
  stream.SetValue(static_cast<int>(m_channelCount), "nch");
  stream.SetValue(static_cast<int>(m_sampleFormat), "sfo");
  stream.SetValue(static_cast<int>(m_headerSize), "hsz");
  stream.SetValue(static_cast<int>(m_tailSize), "tsz");
  stream.SetValue(m_extension.constData(), "fex");
  stream.SetValue(m_littleEndian, "lie");
}

bool TSpecialAudioFileConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  // Read only once the group is known to exist, so that a false return leaves the base state
  // untouched too.
  RestoreBaseState(stream);
  m_sampleRate = stream.GetValue(static_cast<int>(m_sampleRate), "sr");
  m_channelCount = stream.GetValue(static_cast<int>(m_channelCount), "nch");
  m_sampleFormat = stream.GetValue(static_cast<int>(m_sampleFormat), "sfo");
  m_headerSize = stream.GetValue(static_cast<int>(m_headerSize), "hsz");
  m_tailSize = stream.GetValue(static_cast<int>(m_tailSize), "tsz");
  m_extension = stream.GetValueBS(m_extension, "fex");
  m_littleEndian = stream.GetValue(m_littleEndian, "lie");
  return true;
}
