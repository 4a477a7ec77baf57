// TSamplePattern: what a stream of samples looks like: its channels, the coding of each sample (format
// flags and bits per sample), interleaving and the sample rate in Hz. A plain value, copied
// member-wise; audio files and audio documents carry one by inheritance. No threads or locks of its
// own; the texts are translated under "Audio".
#pragma once

#include "source/documents/base/TChannelSet.h"

#include <QString>

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;
class TSpecialAudioFileConfig;

// Bits of the format flag word: byte order, number coding, placement in the container, width.
enum EFormatFlag : int32_t
{
  EFormatLittleEndian = 0x1,
  EFormatBigEndian = 0x2, // readers byte-swap exactly when this bit is set
  EFormatSigned = 0x4,
  EFormatUnsigned = 0x8,
  EFormatFloat = 0x10,
  EFormatMuLaw = 0x40,
  EFormatALaw = 0x80,
  EFormatRightJustified = 0x100,
  EFormatLeftJustified = 0x200,
  EFormatContainer4 = 0x400, // every sample in a 4-byte container
  EFormat8Bit = 0x2000,
  EFormat12Bit = 0x4000,
  EFormat16Bit = 0x8000,
  EFormat20Bit = 0x10000,
  EFormat24Bit = 0x20000,
  EFormat32Bit = 0x40000,
  EFormat64Bit = 0x80000
};

// The complete flag words the system produces.
enum EFormatWord : int32_t
{
  EFormatSigned8 = 0x2104,
  EFormatUnsigned8 = 0x2108,
  EFormatMuLaw8 = 0x2140,
  EFormatALaw8 = 0x2180,
  EFormatInt16 = 0x8105,
  EFormatInt16BE = 0x8106,
  EFormatInt20 = 0x10205,
  EFormatInt20BE = 0x10206,
  EFormatInt24 = 0x20105,
  EFormatInt24BE = 0x20106,
  EFormatInt24In32Right = 0x20505,
  EFormatInt24In32Left = 0x20605,
  EFormatInt32 = 0x40105,
  EFormatInt32BE = 0x40106,
  EFormatFloat32 = 0x40111,
  EFormatFloat32BE = 0x40112,
  EFormatFloat64 = 0x80111,
  EFormatFloat64BE = 0x80112,
  // A format without a sample resolution (a codec module that reports none); 8 bits per sample.
  EFormatNoResolution = -2
};

class TSamplePattern : public TChannelSet
{
public:
  constexpr TSamplePattern() = default;
  // The channel set of the count (default mask, class 0, type 0); the flags normalised.
  TSamplePattern(int32_t formatFlags, int32_t channelCount, bool interleaved, int32_t sampleRate);
  TSamplePattern(int32_t formatFlags, TChannelSet const& channels, bool interleaved, int32_t sampleRate);
  // The value of g_defaultFloatPattern.
  static TSamplePattern DefaultFloat();

  // "Stereo 16 bit"; the short form abbreviates float ("Mono 32 bit F").
  virtual QString GetDescription(bool shortForm) const;
  virtual QString GetChannelsText() const;
  virtual QString GetBitsText() const;
  // "44.1 kHz" or "44 100 Hz".
  virtual QString GetSampleRateText(bool kiloHertz) const;
  // "Stereo, 16 bit, 44.1 kHz".
  virtual QString GetFullDescription() const;

  // Flags 0 and -1 become 16-bit signed little-endian; -2 stays with 8 bits; otherwise the bits
  // follow the flags.
  void NormalizeBitFormat();
  // The coding of a signed bit count (negative: float). Order 0 keeps the current byte order;
  // otherwise its bit 0x1 chooses little-endian, its absence big-endian.
  void SetBitFormatFromBits(int32_t signedBits, int32_t order);
  // Bits per sample, negated for float: 8, 16, 20, 24, 32, -32, -64.
  int32_t GetSignedBitCount() const;
  int32_t GetBytesPerSample() const;
  QString GetBitFormatText() const;
  // The "at" section.
  void SaveBitFormat(TTaggedOutputStream& stream) const;
  void LoadBitFormat(TTaggedInputStream& stream);

  // Bytes of one frame of the stream: all channels when interleaved, one channel's otherwise.
  int32_t GetBytesPerFrame() const;
  int64_t FramesToBytes(int64_t frames) const { return frames * GetBytesPerFrame(); }
  // True when the rate changed.
  bool SetSampleRate(int32_t rate);

  // Bits per sample is not compared: it follows from the flags.
  bool operator==(TSamplePattern const& other) const
  {
    return m_interleaved == other.m_interleaved && m_sampleRate == other.m_sampleRate &&
           m_formatFlags == other.m_formatFlags && TChannelSet::operator==(other);
  }
  bool operator!=(TSamplePattern const& other) const { return !(*this == other); }

  // Tagged form under the group (section, index): "ch" (channel set), "at" (bit format), "int", "sr".
  void Save(TTaggedOutputStream& stream, char const* section, int index) const;
  // False, with nothing changed, when the group is missing. Outside bytes: a channel count outside
  // 0..64 keeps the channel set held before.
  bool Load(TTaggedInputStream& stream, char const* section, int index);
  // The "ch" section alone (montage tracks store their channel set the same way).
  static void SaveChannelSet(TChannelSet const& channels, TTaggedOutputStream& stream);
  static void LoadChannelSet(TChannelSet& channels, TTaggedInputStream& stream);

  int32_t m_formatFlags = 0;
  int32_t m_bitsPerSample = 0;
  bool m_interleaved = true;
  int32_t m_sampleRate = 0;

  // Member-wise, for constant patterns: stereo-like class 0, interleaved, no rule applied.
  constexpr TSamplePattern(TMemberwise tag, uint64_t mask, int32_t count, int32_t flags, int32_t bits,
                           int32_t rate)
      : TChannelSet(tag, mask, count, 0, 0), m_formatFlags(flags), m_bitsPerSample(bits), m_sampleRate(rate)
  {
  }
};

// The rate, channel count (class and type kept), coding and byte order of headerless-file parameters
// into the pattern; its interleaving stays.
void SamplePatternFromSpecialAudioFileConfig(TSamplePattern& pattern, TSpecialAudioFileConfig const& config);

// Stereo (mask 3), interleaved, 44100 Hz: 16-bit signed little-endian and 32-bit float.
extern TSamplePattern const g_defaultPcmPattern;
extern TSamplePattern const g_defaultFloatPattern;

// Bits per sample of a flag word: its first width bit; 0 when none is set.
int32_t BitsFromFormatFlags(int32_t flags);
// The flags for a signed bit count; bit 0x1 of the order chooses little-endian.
int32_t MakeBitFormatFlags(int32_t signedBits, int32_t order);
// Exact values only (8, 16, 20, 24, 32, -32, -64); anything else gives 16-bit little-endian.
int32_t MakeFormatFlags(int32_t signedBits, bool bigEndian, bool unsigned8);
// "16 bit", "32 bit Float", ...
QString GetBitDepthText(int32_t signedBits);

// File type numbers of the audio file types.
int32_t FormatFlagsForFileType(int32_t fileType, int32_t signedBits);
bool IsPlainSampleFileType(int32_t fileType);
bool IsBigEndianFileType(int32_t fileType);
bool IsUnsigned8BitWave(int32_t fileType, int32_t bits);

// The depth at which samples of the given depth travel towards the audio device.
int32_t GetStreamingBitDepth(int32_t bits);
