/*
 * Converts sample codings between flag words, signed bit counts and file type numbers, and sizes,
 * describes, saves and loads the patterns built on them. The flag word is the leading value:
 * BitsFromFormatFlags derives the bit count from it, so code that changes the flags must refresh
 * the count, as NormalizeBitFormat and SetBitFormatFromBits do. Sizes and texts are worked out
 * from the fields on demand. In signed bit counts a negative number means float. Loading reads the
 * channel set, then the coding, and recomputes the bit count, which is not stored.
 */
#include "source/documents/base/TSamplePattern.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/TString.h"
#include "source/documents/base/AudioConnectionState.h"
#include "source/documents/base/SampleFormatTexts.h"
#include "source/documents/base/TSpecialAudioFileConfig.h"

#include <QCoreApplication>

#include <cstdlib>

// The member-wise constructor derives nothing, so the bit count given here must match the width
// bit of the word: EFormatInt16 is 0x8105, whose bit 0x8000 means 16.
constexpr TSamplePattern g_defaultPcmPattern(TChannelSet::TMemberwise(), 0x3, 2, EFormatInt16, 16, 44100);
constexpr TSamplePattern g_defaultFloatPattern(TChannelSet::TMemberwise(), 0x3, 2, EFormatFloat32, 32, 44100);

namespace
{
QString Tr(char const* text)
{
  // Looked up on each call, so the text follows the translators installed at that moment; without
  // a match Qt returns the source text.
  return QCoreApplication::translate("Audio", text);
}
} // namespace

int32_t BitsFromFormatFlags(int32_t flags)
{
  static int32_t const widths[][2] = {{EFormat8Bit, 8},   {EFormat12Bit, 12}, {EFormat16Bit, 16},
                                      {EFormat20Bit, 20}, {EFormat24Bit, 24}, {EFormat32Bit, 32},
                                      {EFormat64Bit, 64}};
  for (auto const& width : widths)
    if (flags & width[0])
      return width[1];
  return 0;
}

int32_t MakeBitFormatFlags(int32_t signedBits, int32_t order)
{
  // An order of 0 also means big-endian here. Adding 1 to a little-endian word moves its order bit
  // from 0x1 to 0x2: 0x8105 becomes 0x8106.
  int32_t const big = (order & EFormatLittleEndian) ? 0 : 1;
  if (signedBits < 0)
    return (signedBits == -64 ? EFormatFloat64 : EFormatFloat32) + big;
  // A single byte has no byte order, so the order picks signed or unsigned instead. The rising
  // limits round odd widths up: 12 gives a 16-bit word, 17 a 20-bit one.
  if (signedBits <= 8)
    return big ? EFormatSigned8 : EFormatUnsigned8;
  if (signedBits <= 16)
    return EFormatInt16 + big;
  if (signedBits <= 20)
    return EFormatInt20 + big;
  if (signedBits <= 24)
    return EFormatInt24 + big;
  return EFormatInt32 + big;
}

int32_t MakeFormatFlags(int32_t signedBits, bool bigEndian, bool unsigned8)
{
  int32_t const big = bigEndian ? 1 : 0;
  switch (signedBits)
  {
  case 8:
    return unsigned8 ? EFormatUnsigned8 : EFormatSigned8;
  case 16:
    return EFormatInt16 + big;
  case 20:
    return EFormatInt20 + big;
  case 24:
    return EFormatInt24 + big;
  case 32:
    return EFormatInt32 + big;
  case -32:
    return EFormatFloat32 + big;
  case -64:
    return EFormatFloat64 + big;
  default:
    // No rounding up as in MakeBitFormatFlags: 17 ends here, and bigEndian has no effect.
    return EFormatInt16;
  }
}

QString GetBitDepthText(int32_t signedBits)
{
  TSampleFormatTexts const& texts = GetSampleFormatTexts();
  switch (signedBits)
  {
  case 8:
    return texts.bits8;
  case 20:
    return texts.bits20;
  case 24:
    return texts.bits24;
  case 32:
    return texts.bits32;
  case -32:
    return texts.float32;
  case -64:
    return texts.float64;
  default:
    return texts.bits16;
  }
}

int32_t FormatFlagsForFileType(int32_t fileType, int32_t signedBits)
{
  switch (fileType)
  {
  case 1:
  case 3:
  case 6:
  case 13:
  case 22:
    switch (signedBits)
    {
    case 8:
      return EFormatUnsigned8;
    case 20:
      return EFormatInt20;
    case 24:
      return EFormatInt24;
    case -32:
      return EFormatFloat32;
    default:
      return EFormatInt16;
    }
  // The same four types as in IsBigEndianFileType; the two lists must stay in step, or the flag
  // word and the reported byte order disagree.
  case 2:
  case 4:
  case 5:
  case 12:
    switch (signedBits)
    {
    case 8:
      // AU stores 8-bit samples as mu-law.
      return fileType == 5 ? EFormatMuLaw8 : EFormatSigned8;
    case 16:
      return EFormatInt16BE;
    case 20:
      return EFormatInt20BE;
    case 24:
      return EFormatInt24BE;
    case -32:
      return EFormatFloat32BE;
    default:
      return EFormatInt16;
    }
  // The type alone fixes the coding, so the requested depth is ignored.
  case 15:
    return EFormatMuLaw8;
  case 17:
    return EFormatALaw8;
  default:
    return EFormatInt16;
  }
}

bool IsPlainSampleFileType(int32_t fileType)
{
  switch (fileType)
  {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 12:
  case 15:
  case 17:
  case 22:
    return true;
  default:
    return false;
  }
}

bool IsBigEndianFileType(int32_t fileType)
{
  return fileType == 2 || fileType == 4 || fileType == 5 || fileType == 12;
}

bool IsUnsigned8BitWave(int32_t fileType, int32_t bits)
{
  return fileType == 3 && bits == 8;
}

int32_t GetStreamingBitDepth(int32_t bits)
{
  // 8 becomes 16; 20, 24, 32, -32 and -64 become 24, as abs drops the float sign; 12 and 16 stay.
  int32_t depth = bits;
  if (bits == 8)
    depth = 16;
  else if (std::abs(bits) >= 20)
    depth = 24;
  // Also catches depths just changed to 24. Both conditions are read anew on each call, so the
  // same input can give 24 at one time and 32 at another.
  if (depth == 24 && GetAudioConnectionTransferWidth() == 1 &&
      !g_audioConnectionApplied.load(std::memory_order_acquire))
    depth = 32;
  return depth;
}

TSamplePattern::TSamplePattern(int32_t formatFlags, int32_t channelCount, bool interleaved,
                               int32_t sampleRate)
    : m_formatFlags(formatFlags), m_interleaved(interleaved), m_sampleRate(sampleRate)
{
  Set(channelCount, 0, 0, 0);
  NormalizeBitFormat();
}

TSamplePattern::TSamplePattern(int32_t formatFlags, TChannelSet const& channels, bool interleaved,
                               int32_t sampleRate)
    : TChannelSet(channels), m_formatFlags(formatFlags), m_interleaved(interleaved), m_sampleRate(sampleRate)
{
  NormalizeBitFormat();
}

TSamplePattern TSamplePattern::DefaultFloat()
{
  return g_defaultFloatPattern;
}

void TSamplePattern::NormalizeBitFormat()
{
  // Both values must be caught before the width lookup: 0 has no width bit and would give 0 bits,
  // while -1 has every bit set and would read as 8.
  if (m_formatFlags == 0 || m_formatFlags == -1)
  {
    m_formatFlags = EFormatInt16;
    m_bitsPerSample = 16;
  }
  else if (m_formatFlags == EFormatNoResolution)
    m_bitsPerSample = 8;
  else
    m_bitsPerSample = BitsFromFormatFlags(m_formatFlags);
}

void TSamplePattern::SetBitFormatFromBits(int32_t signedBits, int32_t order)
{
  // For a current word of 0x8106 this yields 0 again, which MakeBitFormatFlags takes as
  // big-endian, so 24 bits give 0x20106.
  if (order == 0)
    order = m_formatFlags & EFormatLittleEndian;
  m_formatFlags = MakeBitFormatFlags(signedBits, order);
  m_bitsPerSample = BitsFromFormatFlags(m_formatFlags);
}

int32_t TSamplePattern::GetSignedBitCount() const
{
  // The sign keeps equal widths apart for GetBitDepthText: 0x40105 gives 32, 0x40111 gives -32.
  return (m_formatFlags & EFormatFloat) ? -m_bitsPerSample : m_bitsPerSample;
}

int32_t TSamplePattern::GetBytesPerSample() const
{
  // Tested first because the bit count only gives the packed size: 0x20505 takes 4 bytes, while
  // 0x20105 takes (24 + 7) / 8 = 3.
  if (m_formatFlags & EFormatContainer4)
    return 4;
  return (m_bitsPerSample + 7) / 8;
}

QString TSamplePattern::GetBitFormatText() const
{
  return GetBitDepthText(GetSignedBitCount());
}

int32_t TSamplePattern::GetBytesPerFrame() const
{
  return m_interleaved ? GetBytesPerSample() * m_channelCount : GetBytesPerSample();
}

bool TSamplePattern::SetSampleRate(int32_t rate)
{
  if (m_sampleRate == rate)
    return false;
  m_sampleRate = rate;
  return true;
}

void SamplePatternFromSpecialAudioFileConfig(TSamplePattern& pattern, TSpecialAudioFileConfig const& config)
{
  pattern.m_sampleRate = config.m_sampleRate;
  pattern.SetNumChannels(config.m_channelCount, -1, 0);
  // The flags are set directly, so the bit count has to be refreshed after them. EInt24 in
  // big-endian gives 0x20105 + 1 = 0x20106, hence 24 bits.
  pattern.m_formatFlags = SpecialFileFormatFlags(config.m_sampleFormat, config.m_littleEndian);
  pattern.m_bitsPerSample = BitsFromFormatFlags(pattern.m_formatFlags);
}

QString TSamplePattern::GetDescription(bool shortForm) const
{
  bool const mono = m_channelCount == 1;
  // Companded codings are named for mono only; a stereo mu-law pattern goes on to its width and
  // reads as 8 bit.
  if (mono && m_formatFlags == EFormatALaw8)
    return Tr("alaw");
  if (mono && m_formatFlags == EFormatMuLaw8)
    return Tr("ulaw");
  bool const isFloat = (m_formatFlags & EFormatFloat) != 0;
  switch (m_bitsPerSample)
  {
  case 8:
    return mono ? Tr("Mono 8 bit") : Tr("Stereo 8 bit");
  case 20:
    return mono ? Tr("Mono 20 bit") : Tr("Stereo 20 bit");
  case 24:
    return mono ? Tr("Mono 24 bit") : Tr("Stereo 24 bit");
  case 32:
    if (!isFloat)
      return mono ? Tr("Mono 32 bit") : Tr("Stereo 32 bit");
    if (shortForm)
      return mono ? Tr("Mono 32 bit F") : Tr("Stereo 32 bit F");
    return mono ? Tr("Mono 32 bit float") : Tr("Stereo 32 bit float");
  case 64:
    if (shortForm)
      return mono ? Tr("Mono 64 bit F") : Tr("Stereo 64 bit F");
    return mono ? Tr("Mono 64 bit float") : Tr("Stereo 64 bit float");
  default:
    return mono ? Tr("Mono 16 bit") : Tr("Stereo 16 bit");
  }
}

QString TSamplePattern::GetChannelsText() const
{
  TSampleFormatTexts const& texts = GetSampleFormatTexts();
  return m_channelCount == 1 ? texts.mono : texts.stereo;
}

QString TSamplePattern::GetBitsText() const
{
  return QString::number(m_bitsPerSample);
}

QString TSamplePattern::GetSampleRateText(bool kiloHertz) const
{
  if (!kiloHertz)
    return TString<char>(m_sampleRate).SetNiceInteger().qString() + Tr(" Hz");
  // Widened before the sign is removed, since negating the smallest 32-bit value would overflow.
  int64_t const rate = m_sampleRate;
  int64_t const magnitude = rate < 0 ? -rate : rate;
  QString text = rate < 0 ? QStringLiteral("-") : QString();
  text += QString::number(magnitude / 1000);
  if (int64_t const rest = magnitude % 1000)
  {
    // Padding to three digits keeps the place value: 22050 leaves 50, which becomes 050 and then
    // 05, giving 22.05 kHz. The loop ends because a nonzero rest has a nonzero digit.
    QString fraction = QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
      fraction.chop(1);
    text += QLatin1Char('.') + fraction;
  }
  return text + Tr(" kHz");
}

QString TSamplePattern::GetFullDescription() const
{
  TSampleFormatTexts const& texts = GetSampleFormatTexts();
  QString const channels = m_channelCount == 1 ? texts.mono : (m_interleaved ? texts.stereo : texts.dualMono);
  QString depth;
  switch (m_bitsPerSample)
  {
  case 8:
    depth = texts.bits8;
    break;
  case 20:
    depth = texts.bits20;
    break;
  case 24:
    depth = texts.bits24;
    break;
  case 32:
    depth = (m_formatFlags & EFormatFloat) ? texts.float32 : texts.bits32;
    break;
  case 64:
    depth = texts.float64;
    break;
  default:
    depth = texts.bits16;
    break;
  }
  // GetSampleRateText is virtual, so an override in a derived class changes this text too.
  return channels + QStringLiteral(", ") + depth + QStringLiteral(", ") + GetSampleRateText(true);
}

void TSamplePattern::SaveBitFormat(TTaggedOutputStream& stream) const
{
  TTaggedOutputStream::TScopedGroup group(stream, "at");
  stream.SetValue(static_cast<int>(m_formatFlags), "for");
}

void TSamplePattern::LoadBitFormat(TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup group(stream, "at");
  if (!group.Exists())
    return;
  // A section without this key falls back to 16 bit, whereas a missing section keeps the coding
  // held before.
  m_formatFlags = stream.GetValue(static_cast<int>(EFormatInt16), "for");
  NormalizeBitFormat();
}

void TSamplePattern::SaveChannelSet(TChannelSet const& channels, TTaggedOutputStream& stream)
{
  TTaggedOutputStream::TScopedGroup group(stream, "ch");
  stream.SetValue(static_cast<int>(channels.m_channelCount), "ch");
  stream.SetValue(static_cast<long long>(channels.m_channelMask), "msk");
  stream.SetValue(static_cast<int>(channels.m_channelClass), "cla");
  stream.SetValue(static_cast<int>(channels.m_channelType), "typ");
}

void TSamplePattern::LoadChannelSet(TChannelSet& channels, TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup group(stream, "ch");
  if (!group.Exists())
    return;
  int const count = stream.GetValue(2, "ch");
  // Channel counts size buffers: a count no stream can have keeps the set held.
  if (count < 0 || count > 64)
    return;
  uint64_t const defaultMask = TChannelSet::DefaultMask(count);
  uint64_t mask = static_cast<uint64_t>(stream.GetValue(static_cast<long long>(defaultMask), "msk"));
  // A mask that selects another number of channels than the count would send readers past them.
  if (CountChannelsInMask(mask) != count)
    mask = defaultMask;
  // Nothing is written before this point, so a rejected count leaves the old set whole.
  channels.m_channelCount = count;
  channels.m_channelMask = mask;
  channels.m_channelClass = stream.GetValue(static_cast<int>(channels.m_channelClass), "cla");
  channels.m_channelType = stream.GetValue(static_cast<int>(channels.m_channelType), "typ");
  // In class 0 the type follows the count and overrides the stored one, so this has to come after
  // both reads.
  if (channels.m_channelClass == 0)
    channels.m_channelType = count == 1 ? ETypeMono : ETypeStereo;
}

void TSamplePattern::Save(TTaggedOutputStream& stream, char const* section, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, section, index);
  SaveChannelSet(*this, stream);
  SaveBitFormat(stream);
  stream.SetValue(m_interleaved, "int");
  stream.SetValue(static_cast<int>(m_sampleRate), "sr");
}

bool TSamplePattern::Load(TTaggedInputStream& stream, char const* section, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, section, index);
  if (!group.Exists())
    return false;
  // A missing nested section keeps the held values, but missing "int" and "sr" keys are replaced
  // by true and 44100.
  LoadChannelSet(*this, stream);
  LoadBitFormat(stream);
  m_interleaved = stream.GetValue(true, "int");
  m_sampleRate = stream.GetValue(44100, "sr");
  return true;
}
