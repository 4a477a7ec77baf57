/*
 * Pins down the rules that tie numeric audio file types to names, extensions, byte order and
 * sample formats, mostly as tables of inputs and expected results. The fixture registers two
 * made-up modules before each test and destroys them afterwards, so module lookup and
 * module-specific extensions can be tested without real plug-ins. Type records are filled from
 * format values or from a sample pattern, and file properties are turned back into sample
 * patterns.
 */
#include "source/audiofile/AudioFileTypes.h"

#include "source/audiofile/FioPlugins.h"
#include "source/documents/base/TSamplePattern.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Registers an MPEG-4 module (27, key "m4a") and a module whose default extension is empty.
class AudioFileTypesTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The callback describes one module per index and returns 0 from index 2 on, which tells the
    // caller that there are no more.
    RegisterFioPlugin(
        [](int32_t index, FIO_THostInfo const*, TFioPluginDescriptor* d) -> int32_t
        {
          if (index == 0)
          {
            d->formatId = 27;
            d->key = "m4a";
            d->flags = TFioPluginDescriptor::ECanRead;
            d->openExtensions = "m4a|mp4|aac";
            // The save list mixes semicolon, comma and bar as separators, so the extension tests
            // also rely on all three being split. It has five extensions and the open list has
            // three.
            d->saveExtensions = "m4a; mp4,aac|3gp,adts";
            d->defaultExtension = "m4a";
            d->description = "MPEG-4 Audio";
            return 1;
          }
          if (index == 1)
          {
            // This module leaves its default extension unset, which is the case in which a module
            // has to be treated as if none were given.
            d->formatId = 40;
            d->key = "nox";
            d->saveExtensions = "nox";
            return 1;
          }
          return 0;
        });
  }
  // Registered modules are global, so they are removed before the next test registers its own.
  void TearDown() override { DestroyFioPlugins(); }

  static QByteArray Settings(int32_t flavour, int size = 24)
  {
    // Builds an encoder settings block with the flavour in its first bytes, in the machine's byte
    // order, and zeros after it. The size must be at least that of an int32_t, or the copy would
    // run past the block.
    QByteArray block(size, '\0');
    std::memcpy(block.data(), &flavour, sizeof flavour);
    return block;
  }
};
} // namespace

TEST_F(AudioFileTypesTest, IdsNamesAndDefaultExtensions)
{
  struct TCase
  {
    int32_t id;
    char const* name;
    char const* extension;
    bool bigEndian, direct;
  };
  // "Unknown" is the name of a type that has none of its own when no module is passed. An empty
  // extension means there is no default, and a type can still have one without a name, as 11 has
  // "avi".
  TCase const cases[] = {
      {0, "Unknown", "", false, false},
      {1, "Unknown", "raw", false, true},
      {2, "Unknown", "raw", true, true},
      {3, "Microsoft Wave", "wav", false, true},
      {4, "Apple AIFF", "aiff", true, true},
      {5, "Sun/NeXT", "au", true, true},
      {6, "Ensoniq Paris", "", false, false},
      {7, "MPEG Layer-2", "", false, false},
      {8, "MPEG Layer-3", "", false, false},
      {9, "Unknown", "", false, false},
      {10, "Unknown", "", false, false},
      {11, "Unknown", "avi", false, false},
      {12, "Unknown", "", true, true},
      {13, "Unknown", "", false, false},
      {15, "ulaw (US telephony format)", "ulaw", false, true},
      {16, "Unknown", "", false, false},
      {17, "alaw (EU telephony format)", "alaw", false, true},
      {21, "Unknown", "", false, false},
      {22, "Unknown", "", false, true},
      {10001, "Unknown", "", false, false},
      {10002, "Audio Montage", "", false, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(AudioFileTypeName(c.id, nullptr), QString(c.name));
    EXPECT_EQ(DefaultExtensionOf(c.id), QByteArray(c.extension));
    EXPECT_EQ(IsBigEndianKind(c.id), c.bigEndian);
    EXPECT_EQ(IsDirectKind(c.id), c.direct);
    // A record must take over the byte order of its kind when it is built, not only once
    // properties are assigned.
    TAudioFileType const record(c.id, c.id);
    EXPECT_EQ((record.properties.flags & TFIO_FileProperties::EBigEndian) != 0, c.bigEndian);
  }
  // A module names its own type and gives its key as the default extension.
  EXPECT_EQ(AudioFileTypeName(27, FindFioPlugin(27)), "MPEG-4 Audio");
  EXPECT_EQ(DefaultExtensionOf(27), "m4a");
}

TEST_F(AudioFileTypesTest, KindPredicates)
{
  // The range includes module type 27 and stops just before 40, the module without a default
  // extension.
  for (int32_t kind = 0; kind < 40; ++kind)
  {
    SCOPED_TRACE(kind);
    EXPECT_EQ(IsMetaDataCapableKind(kind), kind == 3 || kind == 8 || kind == 27);
    EXPECT_EQ(IsUnsigned8BitKind(kind, 8), kind == 3);
    EXPECT_FALSE(IsUnsigned8BitKind(kind, 16));
  }
  // Spaces and tabs around an item are trimmed, and the empty item between the two semicolons is
  // dropped, which leaves four.
  EXPECT_EQ(SplitExtensionList(" a |b;;\tc ,d"), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(AudioFileTypesTest, ExtensionOfAType)
{
  TFioPlugin const* mpeg4 = FindFioPlugin(27);
  TFioPlugin const* noExtension = FindFioPlugin(40);
  struct TCase
  {
    char const* current;
    int32_t type;
    TFioPlugin const* module;
    // The flavour in a settings block narrows the choice of extensions. A block of fewer than 24
    // bytes is ignored: Settings(2) turns "m4a" into "3gp", while Settings(2, 23) leaves "m4a"
    // alone.
    QByteArray settings;
    char const* expected;
  };
  // An extension that suits the type is kept with its case, as "BIN" and "MP4" show; otherwise the
  // type's own replaces it. This fallback isn't always the default extension tested above: type 4
  // falls back to "aif" here but has "aiff" there, and type 10 gives "wma" here but nothing there.
  // Type 12 accepts whatever it is given.
  TCase const cases[] = {
      {"", 3, nullptr, {}, "wav"},
      {"aiff", 3, nullptr, {}, "wav"},
      {"snd", 4, nullptr, {}, "snd"},
      {"aiff", 4, nullptr, {}, "aiff"},
      {"wav", 4, nullptr, {}, "aif"},
      {"snd", 5, nullptr, {}, "snd"},
      {"aif", 5, nullptr, {}, "au"},
      {"pcm", 1, nullptr, {}, "pcm"},
      {"BIN", 2, nullptr, {}, "BIN"},
      {"wav", 1, nullptr, {}, "raw"},
      {"xyz", 12, nullptr, {}, "xyz"},
      {"", 12, nullptr, {}, "wav"},
      {"", 10, nullptr, {}, "wma"},
      {"vox", 15, nullptr, {}, "vox"},
      {"", 15, nullptr, {}, "ulaw"},
      {"vox", 17, nullptr, {}, "vox"},
      {"wav", 17, nullptr, {}, "alaw"},
      {"", 16, nullptr, {}, "ogg"},
      // A module: its save list decides, else its default extension.
      {"MP4", 27, mpeg4, {}, "MP4"},
      {"wav", 27, mpeg4, {}, "m4a"},
      {"m4a", 27, mpeg4, Settings(2), "3gp"},
      {"mp4", 27, mpeg4, Settings(1), "mp4"},
      {"aac", 27, mpeg4, Settings(1), "m4a"},
      {"latm", 27, mpeg4, Settings(6), "m4a"}, // "latm" is not in the save list
      {"adts", 27, mpeg4, Settings(4), "adts"},
      {"mp4", 27, mpeg4, Settings(5), "aac"},
      {"wav", 27, mpeg4, Settings(3), "aac"},
      {"m4a", 27, mpeg4, Settings(2, 23), "m4a"},
      // A module without a default extension counts as none.
      {"xyz", 4, noExtension, {}, "aif"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.current << " " << c.type);
    EXPECT_EQ(AdjustAudioFileExtension(c.current, c.type, c.module, c.settings), QByteArray(c.expected));
  }
}

TEST_F(AudioFileTypesTest, ExtensionsATypeAccepts)
{
  struct TCase
  {
    char const* moduleList;
    int32_t type;
    QByteArray settings;
    QByteArrayList expected;
  };
  // The module's list counts for types 16 and 27 but not for Wave, which gives only "wav". A
  // flavour replaces the module's list, and flavour 9, which has no extensions, gives none. The
  // 8-byte block is too short to be used, so the module's list applies again.
  TCase const cases[] = {
      {"mp3|wav", 3, {}, {"wav"}},
      {"", 1, {}, {"raw", "bin", "pcm"}},
      {"", 4, {}, {"aif", "aiff", "snd"}},
      {"", 5, {}, {"au", "snd"}},
      {"", 10, {}, {"wma"}},
      {"", 15, {}, {"ulaw", "vox"}},
      {"", 17, {}, {"alaw", "vox"}},
      {"", 12, {}, {}},
      {"ogg; oga", 16, {}, {"ogg", "oga"}},
      {"m4a|mp4", 27, Settings(2), {"3gp"}},
      {"m4a|mp4", 27, Settings(6), {"aac", "latm"}},
      {"m4a|mp4", 27, Settings(5), {"aac", "adts"}},
      {"m4a|mp4", 27, Settings(9), {}},
      {"m4a|mp4", 27, Settings(2, 8), {"m4a", "mp4"}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.moduleList << " " << c.type);
    QByteArrayList list;
    // The return value must agree with the list: false for type 12 and flavour 9, where nothing is
    // found.
    EXPECT_EQ(GetTypeExtensions(c.moduleList, c.type, list, c.settings), !c.expected.isEmpty());
    EXPECT_EQ(list, c.expected);
  }

  QByteArrayList list;
  TAudioFileType const mpeg4(27, 27);
  // Here 1 asks for the extensions for opening, 2 for saving and 3 for both. For the module, 3
  // gives 3 + 5 = 8 entries, so extensions found in both lists are not merged.
  EXPECT_TRUE(mpeg4.GetPossibleExtensions(list, 1));
  EXPECT_EQ(list, (QByteArrayList{"m4a", "mp4", "aac"}));
  list.clear();
  mpeg4.GetPossibleExtensions(list, 3);
  EXPECT_EQ(list.size(), 8);
  // A Wave record with any module gives only "wav".
  TAudioFileType const waveWithModule(3, FindFioPlugin(27));
  list.clear();
  waveWithModule.GetPossibleExtensions(list, 1);
  EXPECT_EQ(list, QByteArrayList{"wav"});
  list.clear();
  EXPECT_TRUE(TAudioFileType(4, 4).GetPossibleExtensions(list, 2));
  EXPECT_EQ(list, (QByteArrayList{"aif", "aiff", "snd"}));
}

TEST_F(AudioFileTypesTest, TypeRecords)
{
  // Type and module may differ. The number 27 is looked up among the registered modules, and the
  // default extension then comes from the module and not from Wave.
  TAudioFileType const mpeg4(3, 27);
  EXPECT_EQ(mpeg4.module, FindFioPlugin(27));
  EXPECT_EQ(mpeg4.properties.module, mpeg4.module);
  EXPECT_EQ(mpeg4.defaultExtension, "m4a");
  EXPECT_TRUE(mpeg4.options.Get(TMetaDataOptions::ECmk));
  TAudioFileType const byModule(27, FindFioPlugin(27));
  EXPECT_EQ(byModule.kind, 27);

  TAudioFileFormatValues format;
  format.fileType = 4;
  format.formatKind = 4;
  format.channelMode = 3;
  format.sampleRate = 96000;
  format.resolution = 24;
  format.encoderSettings = "enc";
  format.metaData = "meta";
  format.extraData = "extra";
  TAudioFileType record(format);
  EXPECT_EQ(record.type, 4);
  EXPECT_EQ(record.properties.channels, 1);
  EXPECT_EQ(record.properties.sampleRate, 96000);
  EXPECT_EQ(record.properties.resolution, 24);
  EXPECT_EQ(record.defaultExtension, "aiff");
  EXPECT_EQ(record.properties.metaData, "meta");
  // Set before the loop to show that assigning a format leaves the record's options alone.
  record.options.Set(TMetaDataOptions::EMd5, true);
  struct TMode
  {
    int32_t mode, channels;
  };
  // Modes 1 and 5 mean one channel, like mode 3 above, and 8 and 9 give -1, so no fixed count. The
  // remaining modes, including 0 and 10, give two.
  for (TMode m : {TMode{1, 1}, {5, 1}, {6, 2}, {7, 2}, {8, -1}, {9, -1}, {0, 2}, {10, 2}})
  {
    format.channelMode = m.mode;
    // Passing true drops the metadata and extra data that the constructor had copied, but keeps
    // the encoder settings.
    record.AssignFromConfig(format, true);
    EXPECT_EQ(record.properties.channels, m.channels) << m.mode;
    EXPECT_TRUE(record.properties.metaData.isEmpty());
    EXPECT_TRUE(record.properties.extraData.isEmpty());
    EXPECT_EQ(record.properties.encoderSettings, "enc");
    EXPECT_TRUE(record.options.Get(TMetaDataOptions::EMd5)); // kept
  }

  TAudioFileType wave(3, 3);
  // An 8-bit Wave file stores unsigned samples, so the record gets that flag and no other.
  wave.SetPropertiesFromFile(TSamplePattern(0x2108, 2, true, 22050), false);
  EXPECT_EQ(wave.properties.channels, 2);
  EXPECT_EQ(wave.properties.sampleRate, 22050);
  EXPECT_EQ(wave.properties.resolution, 8);
  EXPECT_EQ(wave.properties.flags, uint32_t(TFIO_FileProperties::EUnsigned8Bit));
  TAudioFileType aiff(4, 4);
  aiff.SetPropertiesFromFile(TSamplePattern(0x2104, 1, true, 8000), true);
  EXPECT_EQ(aiff.properties.flags, uint32_t(TFIO_FileProperties::EBigEndian));
  TAudioFileType alaw(17, 17);
  alaw.SetPropertiesFromFile(TSamplePattern(0x8105, 1, true, 8000), false);
  // A-law packs each sample into eight bits, so the resolution is 8 whatever width the samples
  // have once decoded.
  EXPECT_EQ(alaw.properties.resolution, 8);
  TAudioFileType floats(3, 3);
  floats.SetPropertiesFromFile(TSamplePattern(0x40111, 2, true, 48000), false);
  // A negative resolution marks floating point samples; the next test uses -32 and -64 in the
  // other direction.
  EXPECT_EQ(floats.properties.resolution, -32);
}

TEST_F(AudioFileTypesTest, SampleFormatFromProperties)
{
  struct TCase
  {
    int32_t type, resolution;
    uint32_t flags;
    int32_t expected;
  };
  // The type can outweigh the resolution: type 17 gives 0x2180 even with 16 bits, and 8-bit type 5
  // gives the same format as type 15. Flags separate formats of equal width, as 0x20105 and
  // 0x20106 for 24 bits. A resolution of 0 describes no format and gives -2.
  TCase const cases[] = {
      {17, 16, 0, 0x2180},     {15, 0, 0, 0x2140},    {5, 8, 0x40, 0x2140}, {4, 24, 0x40, 0x20106},
      {3, 24, 0, 0x20105},     {3, 8, 0x100, 0x2108}, {4, 8, 0x40, 0x2104}, {3, -32, 0, 0x40111},
      {3, -64, 0x40, 0x80112}, {3, 0, 0, -2},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.resolution);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 32000;
    properties.resolution = c.resolution;
    properties.flags = c.flags;
    TSamplePattern pattern;
    PropertiesToSamplePattern(properties, pattern, c.type);
    EXPECT_EQ(pattern.m_formatFlags, c.expected);
    // Two channels set the two lowest bits of the mask, 1 + 2 = 3.
    EXPECT_EQ(pattern.m_channelMask, 3u);
    EXPECT_EQ(pattern.m_sampleRate, 32000);
  }
}

TEST_F(AudioFileTypesTest, MetaDataOptions)
{
  TMetaDataOptions options;
  // The keys stand in the order of the option numbers and must cover them up to ECount, because
  // the loop uses the same index for both. Only ECmk is on by default.
  char const* const keys[] = {"128", "RPG", "md5", "ixm", "cmk", "usi", "umi"};
  for (int i = 0; i < TMetaDataOptions::ECount; ++i)
  {
    EXPECT_STREQ(TMetaDataOptions::Key(i), keys[i]);
    EXPECT_EQ(options.Get(i), i == TMetaDataOptions::ECmk);
  }
  // An index just past the last option gives an empty string, not a null pointer.
  EXPECT_STREQ(TMetaDataOptions::Key(7), "");
  TMetaDataOptions other;
  other.Set(TMetaDataOptions::EUmid, true);
  EXPECT_FALSE(other == options);
}
