/*
 * Checks how a sample pattern turns flag words, signed bit counts, file types and headerless-file
 * codes into format flags with a matching bit count, and how it sizes, describes, compares and
 * stores itself. Many tests run a table of literal cases through one loop, and a trace or streamed
 * value names the row that failed. The storage tests write groups to a byte array, load them into
 * a pattern and compare. Two tests change process-wide state, the applied flag of the audio
 * connection and the installed common texts, and must put it back before they end.
 */
#include "source/documents/base/TSamplePattern.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/AudioConnectionState.h"
#include "source/documents/base/SampleFormatTexts.h"
#include "source/documents/base/TCommonTexts.h"
#include "source/documents/base/TSpecialAudioFileConfig.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Builds an interleaved 44100 Hz pattern unless told otherwise, so a case names just flags and
// channels. The constructor normalises the flags: passing 0 gives a pattern that holds 0x8105.
TSamplePattern Pattern(int32_t flags, int32_t channels, bool interleaved = true, int32_t rate = 44100)
{
  return TSamplePattern(flags, channels, interleaved, rate);
}

// Writes with the callback, then reads the pattern back from the stream's bytes.
QByteArray Written(std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  // Groups the callback opens as scoped objects are closed again when it returns, so the bytes
  // taken next hold complete groups.
  write(out);
  return out.GetAsByteArray();
}
} // namespace

TEST(TSamplePatternTest, FlagsAreNormalisedWithTheirBits)
{
  struct TCase
  {
    int32_t flags, expectedFlags, bits;
  };
  // 0 and -1 both become 0x8105, while -2 is kept as it is. As a bit pattern -2 also has the bits
  // that stand for 12 to 64 bit in the other rows, yet it reads as 8 bit. A word without a width
  // bit, such as 0x11, keeps its flags and reports 0 bits.
  TCase const cases[] = {
      {0, 0x8105, 16},        {-1, 0x8105, 16},       {-2, -2, 8},
      {0x2108, 0x2108, 8},    {0x4000, 0x4000, 12},   {0x10206, 0x10206, 20},
      {0x20505, 0x20505, 24}, {0x40112, 0x40112, 32}, {0x80111, 0x80111, 64},
      {0x11, 0x11, 0}, // no width bit
  };
  for (TCase const& c : cases)
  {
    // The trace prints the flags in decimal, so the row 0x2108 shows up as 8456.
    SCOPED_TRACE(c.flags);
    TSamplePattern const p = Pattern(c.flags, 2);
    EXPECT_EQ(p.m_formatFlags, c.expectedFlags);
    EXPECT_EQ(p.m_bitsPerSample, c.bits);
  }
  // The default constructor leaves the flags alone.
  EXPECT_EQ(TSamplePattern().m_formatFlags, 0);
  EXPECT_TRUE(TSamplePattern().m_interleaved);
}

TEST(TSamplePatternTest, SignedBitCountsMapToFlags)
{
  // Negative counts mean floating point: -64 gives the 64 bit word and the other negative rows,
  // -24 and -1, the 32 bit one. Positive counts are rounded up to the next width held: 9 and 12
  // become 16, 17 becomes 20, 21 becomes 24, and 48 is capped at 32.
  struct TCase
  {
    int32_t bits, order, little, big;
  };
  // MakeBitFormatFlags: order 1 little-endian, 2 big-endian.
  TCase const cases[] = {{-64, 0, 0x80111, 0x80112}, {-24, 0, 0x40111, 0x40112}, {-1, 0, 0x40111, 0x40112},
                         {0, 0, 0x2108, 0x2104},     {8, 0, 0x2108, 0x2104},     {9, 0, 0x8105, 0x8106},
                         {12, 0, 0x8105, 0x8106},    {16, 0, 0x8105, 0x8106},    {17, 0, 0x10205, 0x10206},
                         {21, 0, 0x20105, 0x20106},  {24, 0, 0x20105, 0x20106},  {32, 0, 0x40105, 0x40106},
                         {48, 0, 0x40105, 0x40106}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(MakeBitFormatFlags(c.bits, 1), c.little);
    // For 16 bit and wider the order swaps the lowest two bits, 0x8105 against 0x8106. For 8 bit
    // it chooses between 0x2108 and 0x2104 instead.
    EXPECT_EQ(MakeBitFormatFlags(c.bits, 2), c.big);
  }
  TSamplePattern p = Pattern(0x8105, 2);
  // The bit count is taken from the resulting flags, not from the argument: 12 is rounded up to
  // 0x8105, so 16 is held.
  p.SetBitFormatFromBits(12, 1);
  EXPECT_EQ(p.m_formatFlags, 0x8105);
  EXPECT_EQ(p.m_bitsPerSample, 16);
  // The member holds a positive 32 even for float. The sign is put back by GetSignedBitCount,
  // which is what a caller needs to tell 32 bit float from 32 bit integer.
  p.SetBitFormatFromBits(-24, 1);
  EXPECT_EQ(p.m_formatFlags, 0x40111);
  EXPECT_EQ(p.m_bitsPerSample, 32);
  EXPECT_EQ(p.GetSignedBitCount(), -32);
  p.SetBitFormatFromBits(32, 2);
  EXPECT_EQ(p.m_formatFlags, 0x40106);
  // Order 0 keeps the byte order held: big-endian stays big-endian.
  p.SetBitFormatFromBits(24, 0);
  EXPECT_EQ(p.m_formatFlags, 0x20106);
  // The same call on a little-endian pattern gives 0x20105, so the 0x20106 above came from the
  // order held and not from a fixed default.
  p = Pattern(0x8105, 2);
  p.SetBitFormatFromBits(24, 0);
  EXPECT_EQ(p.m_formatFlags, 0x20105);
}

TEST(TSamplePatternTest, ExactValueAndFileTypeMappings)
{
  // The second argument asks for big-endian. The third, set for 8 bit, gives 0x2108 where the next
  // line gives 0x2104.
  EXPECT_EQ(MakeFormatFlags(8, false, true), 0x2108);
  EXPECT_EQ(MakeFormatFlags(8, true, false), 0x2104);
  EXPECT_EQ(MakeFormatFlags(16, true, false), 0x8106);
  EXPECT_EQ(MakeFormatFlags(20, false, false), 0x10205);
  EXPECT_EQ(MakeFormatFlags(24, true, false), 0x20106);
  EXPECT_EQ(MakeFormatFlags(32, false, false), 0x40105);
  EXPECT_EQ(MakeFormatFlags(-32, true, false), 0x40112);
  EXPECT_EQ(MakeFormatFlags(-64, false, false), 0x80111);
  // Unlike MakeBitFormatFlags this one does not round. The unlisted count 12 falls back to 0x8105
  // and loses the big-endian request, where MakeBitFormatFlags(12, 2) gives 0x8106.
  EXPECT_EQ(MakeFormatFlags(12, true, false), 0x8105);

  struct TCase
  {
    int32_t type, bits, flags;
  };
  // Types 3 and 22 give little-endian words, types 2, 4, 5 and 12 big-endian ones. Type 5 at 8 bit
  // and type 15 give 0x2140, and type 17 gives 0x2180. Other pairs fall back to 0x8105: a positive
  // 32 does so for types 3 and 4, while -32 gives a float word for types 3 and 12.
  TCase const cases[] = {
      {3, 8, 0x2108},   {3, 16, 0x8105},   {3, 20, 0x10205},   {3, 24, 0x20105}, {3, -32, 0x40111},
      {3, 32, 0x8105},  {22, 24, 0x20105}, {4, 8, 0x2104},     {5, 8, 0x2140},   {4, 16, 0x8106},
      {5, 20, 0x10206}, {2, 24, 0x20106},  {12, -32, 0x40112}, {4, 32, 0x8105},  {15, 16, 0x2140},
      {17, 8, 0x2180},  {7, 24, 0x8105},   {0, 8, 0x8105},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.bits);
    EXPECT_EQ(FormatFlagsForFileType(c.type, c.bits), c.flags);
  }
  for (int32_t type : {1, 2, 3, 4, 5, 12, 15, 17, 22})
    EXPECT_TRUE(IsPlainSampleFileType(type)) << type;
  for (int32_t type : {0, 6, 8, 13, 16, 27})
    EXPECT_FALSE(IsPlainSampleFileType(type)) << type;
  EXPECT_TRUE(IsBigEndianFileType(12));
  EXPECT_FALSE(IsBigEndianFileType(3));
  // Type and width must both match: type 4 at 8 bit maps to 0x2104 in the table above, and type 3
  // at 16 bit to 0x8105.
  EXPECT_TRUE(IsUnsigned8BitWave(3, 8));
  EXPECT_FALSE(IsUnsigned8BitWave(4, 8));
  EXPECT_FALSE(IsUnsigned8BitWave(3, 16));
}

TEST(TSamplePatternTest, BytesPerSampleAndFrame)
{
  // 0x20505 differs from 0x20105 just in the bit 0x400, which widens a 24 bit sample from three
  // bytes to four.
  TSamplePattern p = Pattern(0x20505, 2);
  EXPECT_EQ(p.GetBytesPerSample(), 4);
  EXPECT_EQ(p.GetBytesPerFrame(), 8);
  // 2^32 frames of 8 bytes are 2^35 bytes, so the product has to be formed in 64 bits.
  EXPECT_EQ(p.FramesToBytes(int64_t(1) << 32), int64_t(8) << 32);
  // Without interleaving a frame counts one channel's sample, so the size drops from 8 bytes to 4
  // although there are still two channels.
  p.m_interleaved = false;
  EXPECT_EQ(p.GetBytesPerFrame(), 4);
  EXPECT_EQ(Pattern(0x20105, 2).GetBytesPerSample(), 3);
  EXPECT_EQ(Pattern(0x10205, 1).GetBytesPerSample(), 3);
  // A 12 bit sample takes two whole bytes, as a 20 bit one above takes three.
  EXPECT_EQ(Pattern(0x4000, 1).GetBytesPerSample(), 2);
}

TEST(TSamplePatternTest, DefaultPatterns)
{
  EXPECT_EQ(g_defaultPcmPattern.m_formatFlags, 0x8105);
  EXPECT_EQ(g_defaultPcmPattern.m_bitsPerSample, 16);
  EXPECT_EQ(g_defaultFloatPattern.m_formatFlags, 0x40111);
  EXPECT_EQ(g_defaultFloatPattern.m_bitsPerSample, 32);
  for (TSamplePattern const* p : {&g_defaultPcmPattern, &g_defaultFloatPattern})
  {
    EXPECT_EQ(p->m_channelCount, 2);
    // One bit for each channel from the lowest up: two channels give binary 11.
    EXPECT_EQ(p->m_channelMask, 3u);
    EXPECT_EQ(p->m_channelClass, 0);
    EXPECT_EQ(p->m_channelType, 0);
    EXPECT_TRUE(p->m_interleaved);
    EXPECT_EQ(p->m_sampleRate, 44100);
  }
  EXPECT_EQ(TSamplePattern::DefaultFloat(), g_defaultFloatPattern);
  EXPECT_EQ(Pattern(0x40111, 2), g_defaultFloatPattern);
}

TEST(TSamplePatternTest, EqualityIgnoresOnlyTheBits)
{
  TSamplePattern a = Pattern(0x8105, 2);
  TSamplePattern b = a;
  // The bit count is derived from the flags, so a differing count alone does not make two patterns
  // unequal.
  b.m_bitsPerSample = 24;
  EXPECT_EQ(a, b);
  b = a;
  b.m_channelClass = 1;
  EXPECT_NE(a, b);
  b = a;
  b.m_interleaved = false;
  EXPECT_NE(a, b);
  // The result tells whether the rate changed: 44100 to 48000 does, setting 48000 again does not.
  EXPECT_TRUE(b.SetSampleRate(48000));
  EXPECT_FALSE(b.SetSampleRate(48000));
}

TEST(TSamplePatternTest, Descriptions)
{
  struct TCase
  {
    int32_t flags, channels;
    char const *longText, *shortText;
  };
  // The names alaw and ulaw appear for one channel; with two channels 0x2180 reads as plain 8 bit.
  // Any count but 1 is called Stereo here, 0 and 6 included. The 12 bit word 0x4000 is shown as 16
  // bit, and the short form differs from the long one just for float.
  TCase const cases[] = {
      {0x2180, 1, "alaw", "alaw"},
      {0x2140, 1, "ulaw", "ulaw"},
      {0x2180, 2, "Stereo 8 bit", "Stereo 8 bit"},
      {0x2108, 1, "Mono 8 bit", "Mono 8 bit"},
      {0x8105, 2, "Stereo 16 bit", "Stereo 16 bit"},
      {0x10205, 1, "Mono 20 bit", "Mono 20 bit"},
      {0x20105, 6, "Stereo 24 bit", "Stereo 24 bit"},
      {0x40105, 1, "Mono 32 bit", "Mono 32 bit"},
      {0x40111, 1, "Mono 32 bit float", "Mono 32 bit F"},
      {0x40112, 0, "Stereo 32 bit float", "Stereo 32 bit F"},
      {0x80111, 1, "Mono 64 bit float", "Mono 64 bit F"},
      {0x4000, 1, "Mono 16 bit", "Mono 16 bit"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.longText);
    TSamplePattern const p = Pattern(c.flags, c.channels);
    EXPECT_EQ(p.GetDescription(false), QString(c.longText));
    EXPECT_EQ(p.GetDescription(true), QString(c.shortText));
  }
  EXPECT_EQ(Pattern(0x8105, 1).GetChannelsText(), "Mono");
  EXPECT_EQ(Pattern(0x8105, 3).GetChannelsText(), "Stereo");
  EXPECT_EQ(Pattern(0x20105, 1).GetBitsText(), "24");

  EXPECT_EQ(Pattern(0x8105, 2).GetFullDescription(), "Stereo, 16 bit, 44.1 kHz");
  // Two channels that are not interleaved read as Dual Mono. A single channel stays Mono whatever
  // the interleaving, as the next line shows.
  EXPECT_EQ(Pattern(0x8105, 2, false, 48000).GetFullDescription(), "Dual Mono, 16 bit, 48 kHz");
  EXPECT_EQ(Pattern(0x40111, 1, false, 96000).GetFullDescription(), "Mono, 32 bit Float, 96 kHz");
  EXPECT_EQ(Pattern(0x40105, 2).GetFullDescription(), "Stereo, 32 bit, 44.1 kHz");
  EXPECT_EQ(Pattern(0x80112, 2).GetFullDescription(), "Stereo, 64 bit Float, 44.1 kHz");
  // The full form gives the width where GetDescription would say alaw for the same pattern.
  EXPECT_EQ(Pattern(0x2180, 1).GetFullDescription(), "Mono, 8 bit, 44.1 kHz");

  struct TDepth
  {
    int32_t bits;
    char const* text;
  };
  // Negative counts are the float depths, and a count without a text of its own, such as 12, reads
  // as 16 bit.
  TDepth const depths[] = {{8, "8 bit"},   {16, "16 bit"},        {20, "20 bit"},        {24, "24 bit"},
                           {32, "32 bit"}, {-32, "32 bit Float"}, {-64, "64 bit Float"}, {12, "16 bit"}};
  for (TDepth const& d : depths)
    EXPECT_EQ(GetBitDepthText(d.bits), QString(d.text)) << d.bits;
  EXPECT_EQ(Pattern(0x40112, 2).GetBitFormatText(), "32 bit Float");
}

TEST(TSamplePatternTest, SampleRateTexts)
{
  struct TCase
  {
    int32_t rate;
    char const *kiloHertz, *hertz;
  };
  // The kHz text keeps up to three decimals and drops trailing zeros: 22050 gives 22.05 and 48000
  // gives 48. Its whole part is not grouped, so 1000001 gives 1000.001, while the Hz text puts a
  // space between thousands.
  TCase const cases[] = {
      {44100, "44.1 kHz", "44 100 Hz"},
      {22050, "22.05 kHz", "22 050 Hz"},
      {11025, "11.025 kHz", "11 025 Hz"},
      {48000, "48 kHz", "48 000 Hz"},
      {96000, "96 kHz", "96 000 Hz"},
      {44056, "44.056 kHz", "44 056 Hz"},
      {100, "0.1 kHz", "100 Hz"},
      {8000, "8 kHz", "8 000 Hz"},
      {800, "0.8 kHz", "800 Hz"},
      {0, "0 kHz", "0 Hz"},
      {1000001, "1000.001 kHz", "1 000 001 Hz"},
  };
  for (TCase const& c : cases)
  {
    TSamplePattern const p = Pattern(0x8105, 2, true, c.rate);
    EXPECT_EQ(p.GetSampleRateText(true), QString(c.kiloHertz));
    EXPECT_EQ(p.GetSampleRateText(false), QString(c.hertz));
  }
}

TEST(TSamplePatternTest, StreamingDepth)
{
  // The depths below depend on this global state, so the test stops here if it starts from another
  // one.
  ASSERT_FALSE(g_audioConnectionApplied.load());
  ASSERT_EQ(GetAudioConnectionTransferWidth(), 1);
  // 8 bit is raised to 16 and 12 passes through unchanged; the wider and the float depths all go
  // out as 32.
  EXPECT_EQ(GetStreamingBitDepth(8), 16);
  EXPECT_EQ(GetStreamingBitDepth(16), 16);
  EXPECT_EQ(GetStreamingBitDepth(12), 12);
  for (int32_t bits : {20, 24, 32, -32, -64})
    EXPECT_EQ(GetStreamingBitDepth(bits), 32) << bits;

  // With the connection applied and a transfer width of 1, the same -32 that gave 32 above gives
  // 24.
  g_audioConnectionApplied = true;
  EXPECT_EQ(GetStreamingBitDepth(-32), 24);
  // The flag is shared by the whole process. The check before uses EXPECT, which goes on after a
  // failure, so this reset is still reached.
  g_audioConnectionApplied = false;
}

TEST(TSamplePatternTest, HeaderlessFileParameters)
{
  struct TCase
  {
    int32_t code;
    bool little;
    int32_t flags, bits;
  };
  // Codes 0 to 3 are 8 bit words in which the byte order plays no part, 4 to 7 integers of 16, 20,
  // 24 and 32 bit, 8 and 9 floats. An unknown code such as 42 is taken as 16 bit but still follows
  // the byte order, hence 0x8106.
  TCase const cases[] = {{0, false, 0x2180, 8},   {1, true, 0x2140, 8},    {2, false, 0x2104, 8},
                         {3, true, 0x2108, 8},    {4, true, 0x8105, 16},   {4, false, 0x8106, 16},
                         {5, true, 0x10205, 20},  {6, false, 0x20106, 24}, {7, true, 0x40105, 32},
                         {8, false, 0x40112, 32}, {9, true, 0x80111, 64},  {42, false, 0x8106, 16}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.code);
    TSpecialAudioFileConfig config;
    config.m_sampleFormat = c.code;
    config.m_littleEndian = c.little;
    config.m_channelCount = 3;
    config.m_sampleRate = 8000;
    TSamplePattern p = Pattern(0x8105, 2);
    // Class and type get values that the conversion must leave alone, while the channel count and
    // its mask are replaced: three channels give mask 7.
    p.m_channelClass = 1;
    p.m_channelType = 5;
    SamplePatternFromSpecialAudioFileConfig(p, config);
    EXPECT_EQ(p.m_formatFlags, c.flags);
    EXPECT_EQ(p.m_bitsPerSample, c.bits);
    EXPECT_EQ(p.m_sampleRate, 8000);
    EXPECT_EQ(p.m_channelCount, 3);
    EXPECT_EQ(p.m_channelMask, 7u);
    EXPECT_EQ(p.m_channelClass, 1);
    EXPECT_EQ(p.m_channelType, 5);
  }
}

TEST(TSamplePatternTest, TaggedFormRoundTrips)
{
  // The mask 0x13 has three bits set, matching the count, but is not the default 7, so it survives
  // just if it is really stored.
  TSamplePattern saved(0x20106, TChannelSet(3, 0x13, 1, 10000), false, 96000);
  QByteArray const bytes = Written([&](TTaggedOutputStream& out) { saved.Save(out, "sp", 2); });
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TSamplePattern loaded;
  // The section was written under index 2. Asking for index 0 fails and must leave the pattern
  // untouched.
  EXPECT_FALSE(loaded.Load(in, "sp", 0));
  EXPECT_EQ(loaded, TSamplePattern());
  ASSERT_TRUE(loaded.Load(in, "sp", 2));
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(loaded.m_bitsPerSample, 24);

  // The structure under the section, as other readers find it.
  TTaggedInputStream::TScopedGroup section(in, "sp", 2);
  {
    // The block closes this group before the next one opens, since both are children of the
    // section.
    TTaggedInputStream::TScopedGroup channels(in, "ch");
    EXPECT_EQ(in.GetValue(0, "ch"), 3);
    EXPECT_EQ(in.GetValue(0LL, "msk"), 0x13);
    EXPECT_EQ(in.GetValue(0, "cla"), 1);
    EXPECT_EQ(in.GetValue(0, "typ"), 10000);
  }
  {
    TTaggedInputStream::TScopedGroup format(in, "at");
    EXPECT_EQ(in.GetValue(0, "for"), 0x20106);
  }
  // The fallback is the opposite of the stored value, so a missing key would fail here.
  EXPECT_FALSE(in.GetValue(true, "int"));
  EXPECT_EQ(in.GetValue(0, "sr"), 96000);
}

TEST(TSamplePatternTest, TaggedFormDefaultsAndDamagedValues)
{
  struct TCase
  {
    char const* name;
    std::function<void(TTaggedOutputStream&)> write;
    std::function<void(TSamplePattern const&)> check;
  };
  // The held values differ from the load defaults, for example 8000 Hz against 44100 and 0x40111
  // against 0x8105, so a check can tell a kept field from a defaulted one.
  TSamplePattern const held(0x40111, TChannelSet(6, 0, 1, 77), false, 8000);
  TCase const cases[] = {
      {"empty section: the sections stay, int and sr take defaults",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         // A key the pattern does not read gives the section some content without supplying a
         // value.
         out.SetValue(1, "x");
       },
       [&](TSamplePattern const& p)
       {
         EXPECT_EQ(static_cast<TChannelSet const&>(p), static_cast<TChannelSet const&>(held));
         EXPECT_EQ(p.m_formatFlags, 0x40111);
         EXPECT_TRUE(p.m_interleaved);
         EXPECT_EQ(p.m_sampleRate, 44100);
       }},
      {"empty channel and format sections",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         {
           TTaggedOutputStream::TScopedGroup ch(out, "ch");
           out.SetValue(1, "none");
         }
         TTaggedOutputStream::TScopedGroup at(out, "at");
         out.SetValue(1, "none");
       },
       [](TSamplePattern const& p)
       {
         EXPECT_EQ(p.m_channelCount, 2);
         EXPECT_EQ(p.m_channelMask, 3u);
         // With the section present but no keys in it, count and mask take defaults while class
         // and type are kept.
         EXPECT_EQ(p.m_channelClass, 1); // held
         EXPECT_EQ(p.m_channelType, 77);
         // A missing format section keeps the held 0x40111, as in the first case, but a present
         // one without its key gives the default word.
         EXPECT_EQ(p.m_formatFlags, 0x8105);
         EXPECT_EQ(p.m_bitsPerSample, 16);
       }},
      {"class 0 derives the type from the count",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         TTaggedOutputStream::TScopedGroup ch(out, "ch");
         out.SetValue(6, "ch");
         out.SetValue(0, "cla");
         out.SetValue(10000, "typ");
       },
       [](TSamplePattern const& p)
       {
         EXPECT_EQ(p.m_channelMask, 0x3Fu);
         // For class 0 the stored 10000 is passed over. The member becomes the stereo type even
         // for six channels, and GetType(true) reports the other type.
         EXPECT_EQ(p.m_channelType, TChannelSet::ETypeStereo);
         EXPECT_EQ(p.GetType(true), TChannelSet::ETypeOther);
       }},
      {"a count outside 0..64 keeps the held channel set",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         TTaggedOutputStream::TScopedGroup ch(out, "ch");
         // One more than a 64 bit mask can hold. The valid mask stored beside it is dropped as
         // well, so the held set is kept as a whole.
         out.SetValue(65, "ch");
         out.SetValue(0x7LL, "msk");
       },
       [&](TSamplePattern const& p)
       { EXPECT_EQ(static_cast<TChannelSet const&>(p), static_cast<TChannelSet const&>(held)); }},
      {"a negative count keeps it too",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         TTaggedOutputStream::TScopedGroup ch(out, "ch");
         out.SetValue(-3, "ch");
       },
       [&](TSamplePattern const& p) { EXPECT_EQ(p.m_channelCount, 6); }},
      {"a mask of another channel count becomes the default mask",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         TTaggedOutputStream::TScopedGroup ch(out, "ch");
         out.SetValue(2, "ch");
         // All 64 bits set does not fit a count of 2, so the mask is rebuilt as 3.
         out.SetValue(-1LL, "msk");
       },
       [](TSamplePattern const& p)
       {
         EXPECT_EQ(p.m_channelCount, 2);
         EXPECT_EQ(p.m_channelMask, 3u);
       }},
      {"64 channels",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         TTaggedOutputStream::TScopedGroup ch(out, "ch");
         // The highest count accepted. Shifting a 64 bit value by 64 is undefined in C++, so the
         // full mask cannot come from a plain shift by the count.
         out.SetValue(64, "ch");
       },
       [](TSamplePattern const& p) { EXPECT_EQ(p.m_channelMask, ~uint64_t(0)); }},
      {"flags -1 are normalised, -2 kept",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         TTaggedOutputStream::TScopedGroup at(out, "at");
         out.SetValue(-1, "for");
       },
       [](TSamplePattern const& p)
       {
         EXPECT_EQ(p.m_formatFlags, 0x8105);
         EXPECT_EQ(p.m_bitsPerSample, 16);
       }},
      {"flags -2",
       [](TTaggedOutputStream& out)
       {
         TTaggedOutputStream::TScopedGroup g(out, "pat");
         TTaggedOutputStream::TScopedGroup at(out, "at");
         out.SetValue(-2, "for");
       },
       [](TSamplePattern const& p)
       {
         EXPECT_EQ(p.m_formatFlags, -2);
         EXPECT_EQ(p.m_bitsPerSample, 8);
       }},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray const bytes = Written(c.write);
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TSamplePattern p = held;
    // Load reports that the section was found, not that its values were good: it returns true for
    // the damaged rows too.
    ASSERT_TRUE(p.Load(in, "pat", 0));
    c.check(p);
  }
}

TEST(TSamplePatternTest, TaggedFormInXml)
{
  // Flags, channel count and rate differ from those of a default pattern, so equality after
  // loading shows that they came through the XML.
  TSamplePattern const saved(0x10205, 1, true, 22050);
  TTaggedOutputStream out(EXmlMode, "T", EAutoDeleteItems);
  saved.Save(out, "spt", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(EXmlMode, bytes, ENoChecksum, ENoAutoDelete, ECanThrow);
  TSamplePattern loaded;
  ASSERT_TRUE(loaded.Load(in, "spt", 0));
  EXPECT_EQ(loaded, saved);
}

TEST(TSamplePatternTest, FormatWordsFollowTheInstalledCommonTexts)
{
  TCommonTexts texts;
  texts.mono = QStringLiteral("Einkanal");
  SetCommonTexts(&texts);
  EXPECT_EQ(GetSampleFormatTexts().mono, QStringLiteral("Einkanal"));
  EXPECT_EQ(GetBitDepthText(16), QStringLiteral("16 bit")); // empty: the English word
  // Puts the built-in English words back, so that tests run later in the same process do not meet
  // the German one.
  SetCommonTexts(nullptr);
  EXPECT_EQ(GetSampleFormatTexts().mono, QStringLiteral("Mono"));
}
