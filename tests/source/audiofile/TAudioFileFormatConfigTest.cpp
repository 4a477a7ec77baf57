/*
 * Exercises the saved description of an audio file format: defaults, storing and restoring as
 * tagged or XML stream, comparison, description texts, channel modes, the recently used formats,
 * the factory formats and the global default. Tests set fields directly and call Refresh where the
 * derived extension matters. Store and Restore agree on the section name "fmt", and StoredForm
 * writes that same section by hand. The recent list, the codec modules and the global default are
 * shared by the whole process, so tests empty them afterwards or bring them to a known state
 * first.
 */
#include "source/audiofile/TAudioFileFormatConfig.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAppSettings.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

namespace
{
// Writes the configuration as section "fmt" and returns the complete stream. Restore needs the
// same mode, because the bytes are in either the tagged or the XML form.
QByteArray Store(TAudioFileFormatConfig const& config, EStreamMode mode)
{
  TTaggedOutputStream out(mode, "Test", EAutoDeleteItems);
  config.WriteState(out, 0, "fmt", 0);
  return out.GetAsByteArray();
}

bool Restore(TAudioFileFormatConfig& config, QByteArray const& bytes, EStreamMode mode)
{
  // The checksum is verified, so the bytes must be a whole stream as GetAsByteArray returns it.
  // With ENoException the tests see a failure in the return value.
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return config.RestoreState(in, 0, "fmt", 0);
}

// A stored configuration written by hand, to restore forms other versions wrote.
template<class F> QByteArray StoredForm(F write)
{
  TTaggedOutputStream out(ETaggedMode, "Test", EAutoDeleteItems);
  {
    // The group has a block of its own so that it is closed before the bytes are taken; otherwise
    // the stream would be fetched with "fmt" still open.
    TTaggedOutputStream::TScopedGroup group(out, "fmt");
    write(out);
  }
  return out.GetAsByteArray();
}

// Fixture for tests that may touch the recent list or the codec modules. Both outlive a single
// test, so TearDown empties them; a module left registered, such as the "ogg" one below, would
// otherwise still be there for the next test.
class TAudioFileFormatConfigTest : public testing::Test
{
protected:
  void TearDown() override
  {
    ClearRecentAudioFileFormats();
    EndFioPlugins();
    DestroyFioPlugins();
  }
  // The test codec modules: 90 (Adjust writes at most two channels) and 91 (lossless, 16/24/float).
  void LoadTestModules()
  {
    ASSERT_TRUE(m_program.isValid());
    QString const folder = m_program.filePath(QStringLiteral("System/Fio"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VARNELO_TEST_FIO_MODULE), QDir(folder).filePath("modules.so")));
    LoadFioPluginsFrom(TFileName(m_program.path()));
    ASSERT_NE(FindFioPlugin(90), nullptr);
    ASSERT_NE(FindFioPlugin(91), nullptr);
  }

  QTemporaryDir m_program;
};

TSamplePattern Pattern(int32_t flags, int32_t channels, int32_t rate = 44100)
{
  return TSamplePattern(flags, channels, true, rate);
}
} // namespace

TEST_F(TAudioFileFormatConfigTest, DefaultsAndStoredFormsInBothModes)
{
  TAudioFileFormatConfig config;
  // 3 is Wave for both fields. The zeros in mode, rate and resolution go together with the three
  // match flags, which start switched on.
  EXPECT_EQ(config.m_fileType, 3);
  EXPECT_EQ(config.m_formatKind, 3);
  EXPECT_EQ(config.m_channelMode, 0);
  EXPECT_EQ(config.m_sampleRate, 0);
  EXPECT_EQ(config.m_resolution, 0);
  EXPECT_EQ(config.m_metaDataMode, 2);
  EXPECT_TRUE(config.m_matchChannels && config.m_matchSampleRate && config.m_matchResolution);
  EXPECT_TRUE(config.m_options.IsDefault());
  EXPECT_EQ(config.GetExtension(), "wav");
  EXPECT_EQ(config.GetKind(), "AudioFileFormat");
  EXPECT_EQ(config.GetFolder(), "Presets/AudioFileFormat/Master");

  QByteArray const plain = Store(config, ETaggedMode);
  {
    TTaggedInputStream in(ETaggedMode, plain, EVerifyChecksum, ENoAutoDelete, ENoException);
    ASSERT_TRUE(in.MoveDown("fmt"));
    // These keys are present even though the values are the defaults, so leaving one out to save
    // space would change the stored form.
    for (char const* key :
         {"bas", "fty", "ffo", "cha", "sr", "bit", "mdp", "chm", "sri", "bai", "ext", "con", "pop"})
      EXPECT_TRUE(in.ExistKey(key, 0, 0)) << key;
    // Without encoder settings and without a metadata block these two keys are left out rather
    // than written empty.
    EXPECT_FALSE(in.ExistKey("enc", 0, 0));
    EXPECT_FALSE(in.ExistKey("att", 0, 0));
  }

  // The match flags are off because Compare ignores a rate or resolution that is being matched,
  // and metadata mode 3 makes the block count. Only with these settings does a result of 0 after
  // the round trip say that the values came through.
  TAudioFileFormatConfig stored;
  stored.m_fileType = stored.m_formatKind = EFileTypeAiff;
  stored.m_channelMode = EChannelMultiChannel;
  stored.m_sampleRate = 96000;
  stored.m_resolution = 24;
  stored.m_matchChannels = stored.m_matchSampleRate = stored.m_matchResolution = false;
  stored.m_metaDataMode = 3;
  stored.SetEncoderSettings("settings");
  stored.SetMetaData(MakeMetaDataChunk("text", "ICMT"));
  stored.m_options.Set(TMetaDataOptions::EMd5, true);
  stored.m_contextName = "CdReader";
  // The type was set directly, so the extension still has to follow it: Refresh turns the default
  // "wav" into "aif".
  stored.Refresh();
  EXPECT_EQ(stored.GetExtension(), "aif");
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    // A fresh object for each mode starts from the defaults, so a value lost in the stream shows
    // up as a difference.
    TAudioFileFormatConfig back;
    ASSERT_TRUE(Restore(back, Store(stored, mode), mode)) << mode;
    EXPECT_EQ(back.Compare(stored), 0) << mode;
    EXPECT_EQ(back.m_channelMode, EChannelMultiChannel);
    EXPECT_FALSE(back.m_matchChannels);
    EXPECT_EQ(back.GetMetaData(), stored.GetMetaData());
    EXPECT_EQ(back.GetEncoderSettings(), "settings");
    EXPECT_EQ(back.m_contextName, "CdReader");
    EXPECT_TRUE(back.m_options.Get(TMetaDataOptions::EMd5));
  }

  // A missing section changes nothing.
  TAudioFileFormatConfig untouched = stored;
  // This stream is complete and readable but has no "fmt" section. Restore reports false and must
  // not reset the object to defaults on the way.
  TTaggedOutputStream other(ETaggedMode, "Test", EAutoDeleteItems);
  EXPECT_FALSE(Restore(untouched, other.GetAsByteArray(), ETaggedMode));
  EXPECT_EQ(untouched.Compare(stored), 0);
}

TEST_F(TAudioFileFormatConfigTest, RestoringOlderForms)
{
  TAudioFileFormatConfig config;
  // Only the mode is stored here, without "chm". Mode 6 asks for a definite layout, so the match
  // flag, on by default, comes back off.
  ASSERT_TRUE(Restore(config, StoredForm([](TTaggedOutputStream& s) { s.SetValue(6, "cha"); }), ETaggedMode));
  EXPECT_EQ(config.m_channelMode, 6);
  EXPECT_FALSE(config.m_matchChannels);
  // Mode 0 outweighs the stored flag: "chm" says false, yet matching is on afterwards. The object
  // is reused and its flag was off before this call, so the true value comes from this restore and
  // not from the defaults.
  ASSERT_TRUE(Restore(config,
                      StoredForm(
                          [](TTaggedOutputStream& s)
                          {
                            s.SetValue(0, "cha");
                            s.SetValue(false, "chm");
                          }),
                      ETaggedMode));
  EXPECT_TRUE(config.m_matchChannels);

  // An MP3 format of older versions kept its ID3v1 tag as the bare block.
  QByteArray tag("TAG");
  // The 3 bytes "TAG" and 125 bytes of filler make the 128 bytes of an ID3v1 tag, stored without
  // any chunk header around them.
  tag.append(QByteArray(125, 'x'));
  ASSERT_TRUE(Restore(config,
                      StoredForm(
                          [&](TTaggedOutputStream& s)
                          {
                            s.SetValue(3, "fty");
                            s.SetValue(8, "ffo");
                            s.SetBinary(tag.constData(), tag.size(), "att");
                          }),
                      ETaggedMode));
  EXPECT_EQ(FindMetaDataChunk(config.GetMetaData(), "id31"), tag);
  // The bare tag has been wrapped as an "id31" chunk, and the block holds nothing besides it.
  EXPECT_EQ(config.GetMetaData(), MakeMetaDataChunk(tag, "id31"));

  // An extension from a shared file never carries a path.
  ASSERT_TRUE(Restore(config,
                      StoredForm(
                          [](TTaggedOutputStream& s)
                          {
                            s.SetValue(77, "fty");
                            s.SetValue(77, "ffo");
                            s.SetValue("../../evil", "ext");
                          }),
                      ETaggedMode));
  // Only the absence of a slash is required; the test leaves open which text remains of the stored
  // extension.
  EXPECT_FALSE(config.GetExtension().contains('/'));
}

TEST_F(TAudioFileFormatConfigTest, CompareTable)
{
  // Each row changes one of two default objects. Compare gives 0 for equal, 1 for a setting that
  // differs and 2 for another file type or kind.
  struct TCase
  {
    char const* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // their argument alone.
    void (*change)(TAudioFileFormatConfig&);
    int expected;
  };
  // A value counts only where it takes effect. Resolution 24 against 0 is equal while both sides
  // match the source, but switching matching off on one side is enough for 1. Likewise the block
  // is ignored in the default metadata mode 2. The extension is compared with its case, so "WAV"
  // differs from "wav".
  TCase const cases[] = {
      {"same", [](TAudioFileFormatConfig&) {}, 0},
      {"type", [](TAudioFileFormatConfig& c) { c.m_fileType = 4; }, 2},
      {"kind", [](TAudioFileFormatConfig& c) { c.m_formatKind = 8; }, 2},
      {"resolution, both matching", [](TAudioFileFormatConfig& c) { c.m_resolution = 24; }, 0},
      {"resolution, fixed",
       [](TAudioFileFormatConfig& c)
       {
         c.m_resolution = 24;
         c.m_matchResolution = false;
       },
       1},
      {"rate while matching", [](TAudioFileFormatConfig& c) { c.m_sampleRate = 48000; }, 0},
      {"rate fixed", [](TAudioFileFormatConfig& c) { c.m_matchSampleRate = false; }, 1},
      {"mode fixed", [](TAudioFileFormatConfig& c) { c.m_matchChannels = false; }, 1},
      {"option", [](TAudioFileFormatConfig& c) { c.m_options.Set(TMetaDataOptions::EIxml, true); }, 1},
      {"meta-data mode", [](TAudioFileFormatConfig& c) { c.m_metaDataMode = 1; }, 1},
      {"block while inheriting", [](TAudioFileFormatConfig& c) { c.SetMetaData("x"); }, 0},
      {"extension", [](TAudioFileFormatConfig& c) { c.m_extension = "WAV"; }, 1},
      {"encoder settings", [](TAudioFileFormatConfig& c) { c.SetEncoderSettings("e"); }, 1},
  };
  for (TCase const& test : cases)
  {
    TAudioFileFormatConfig a;
    TAudioFileFormatConfig b;
    test.change(b);
    EXPECT_EQ(a.Compare(b), test.expected) << test.what;
  }
  // With a specific block the bytes count.
  TAudioFileFormatConfig a;
  // Mode 3 is set before b is copied, so the two start equal and the block changed afterwards
  // alone decides the result.
  a.m_metaDataMode = 3;
  a.SetMetaData("y");
  TAudioFileFormatConfig b = a;
  EXPECT_EQ(a.Compare(b), 0);
  b.SetMetaData("x");
  EXPECT_EQ(a.Compare(b), 1);
}

TEST_F(TAudioFileFormatConfigTest, ResolutionDoesNotCountForLossyModules)
{
  // The function is asked by index. It describes its one module at index 0 and answers 0 for any
  // other index, which says that there are no more.
  RegisterFioPlugin(
      [](int32_t index, FIO_THostInfo const*, TFioPluginDescriptor* d) -> int32_t
      {
        if (index != 0)
          return 0;
        d->formatId = 16;
        d->key = "ogg";
        d->flags = TFioPluginDescriptor::ECanWrite | TFioPluginDescriptor::ELossy;
        d->saveExtensions = "ogg";
        d->defaultExtension = "ogg";
        // As the interface says: what 0 the size ratio, what 1 the channels the encoder writes.
        d->Query = [](int32_t what, TFIO_FileProperties const*) {
          return what == 0 ? 0.1 : what == 1 ? 1.0 : 0.0;
        };
        return 1;
      });
  TAudioFileFormatConfig a;
  // 16 is the format id registered above and ties the configuration to the lossy module. Matching
  // is off, so differing resolutions would give 1 for Wave; the lossy flag brings the result to 0.
  a.m_fileType = a.m_formatKind = 16;
  a.m_matchResolution = false;
  a.m_resolution = 16;
  a.Refresh();
  TAudioFileFormatConfig b = a;
  b.m_resolution = 24;
  EXPECT_EQ(a.Compare(b), 0);

  TAudioFileFormatConfig pcm;
  // Mode 6 is stereo, so a PCM frame takes 2 channels times 2 bytes, 4 bytes in all. The module's
  // size ratio of 0.1 leaves a tenth of that, hence ten times as many frames in the same 1600
  // bytes.
  pcm.m_channelMode = 6;
  pcm.m_resolution = 16;
  EXPECT_EQ(FramesForBytes(a, 1600, 2, true), 10 * FramesForBytes(pcm, 1600, 2, true));
  EXPECT_EQ(BytesForFrames(a, 0, 2), 0);
}

TEST_F(TAudioFileFormatConfigTest, DescriptionTable)
{
  struct TCase
  {
    int32_t type, kind, mode, rate, resolution;
    bool raw;
    char const* expected;
  };
  // Parts are joined by " / ", and a rate or resolution of 0 is left out. A negative resolution
  // means float: -32 reads "32 bit Float". The name depends on type and kind together: 3 with 15
  // is "Wav (Ulaw)", 15 with 15 is "Ulaw". With raw false the format name is dropped. Type 10001
  // shows its own text whatever the other values are, and kind 0 gives an empty text.
  TCase const cases[] = {
      {3, 3, 6, 44100, 24, true, "Wav (PCM) / Stereo / 44 100 Hz / 24 bit"},
      {3, 3, 7, 0, 0, true, "Wav (PCM) / Dual Mono"},
      {3, 3, 1, 48000, -32, true, "Wav (PCM) / L-channel / 48 000 Hz / 32 bit Float"},
      {3, 3, 2, 0, 16, true, "Wav (PCM) / R-channel / 16 bit"},
      {3, 15, 3, 8000, 0, true, "Wav (Ulaw) / Mono / 8 000 Hz"},
      {4, 4, 4, 0, 20, true, "Aiff / Mono-3dB / 20 bit"},
      {1, 1, 5, 0, 8, true, "Raw Audio File format (little endian) / Mono-6dB / 8 bit"},
      {2, 2, 0, 0, 16, false, "16 bit"},
      {17, 17, 10, 0, 0, true, "Alaw / Multi Channel"},
      {10001, 10001, 6, 44100, 16, true, "Match Source File"},
      {3, 0, 6, 44100, 16, true, ""},
      {5, 5, 9, 0, 0, true, "Au / Multi Stereo/Mono"},
      {15, 15, 8, 0, 0, true, "Ulaw / Multi Mono"},
  };
  for (TCase const& test : cases)
  {
    // The match flags are left at their defaults, yet rates and resolutions appear in the text: it
    // follows the values, not the flags.
    TAudioFileFormatConfig config;
    config.m_fileType = test.type;
    config.m_formatKind = test.kind;
    config.m_channelMode = test.mode;
    config.m_sampleRate = test.rate;
    config.m_resolution = test.resolution;
    config.Refresh();
    EXPECT_EQ(DescribeAudioFileFormat(config, test.raw, true), QString::fromUtf8(test.expected))
        << test.expected;
  }
  // Until a title is set, the description stands in for it.
  TAudioFileFormatConfig named;
  EXPECT_EQ(named.GetTitle(true, true), QStringLiteral("Wav (PCM)"));
  named.SetTitle(QStringLiteral("My Format"));
  EXPECT_EQ(named.GetTitle(true, true), QStringLiteral("My Format"));
}

TEST_F(TAudioFileFormatConfigTest, ConstructionFromSampleFormatsKeepsEveryChannel)
{
  // With 0 as the second argument the file type follows the sample format, so big-endian 16 bit
  // becomes AIFF. A pattern is a definite format, which is why none of the three properties is
  // matched to the source.
  TAudioFileFormatConfig aiff(Pattern(EFormatInt16BE, 2), 0);
  EXPECT_EQ(aiff.m_fileType, EFileTypeAiff);
  EXPECT_EQ(aiff.GetExtension(), "aif");
  EXPECT_EQ(aiff.m_channelMode, 6);
  EXPECT_FALSE(aiff.m_matchChannels || aiff.m_matchSampleRate || aiff.m_matchResolution);

  // With 1 the same pattern becomes Wave at 32 bit float, while a 32 bit integer pattern keeps its
  // integer resolution of 32.
  TAudioFileFormatConfig working(Pattern(EFormatInt16BE, 2), 1);
  EXPECT_EQ(working.m_fileType, EFileTypeWave);
  EXPECT_EQ(working.m_resolution, -32);
  EXPECT_EQ(TAudioFileFormatConfig(Pattern(EFormatInt32, 2), 1).m_resolution, 32);
  EXPECT_EQ(TAudioFileFormatConfig(Pattern(EFormatInt16, 1), 0).m_channelMode, 3);

  // Never a mono mix of a multichannel source.
  TAudioFileFormatConfig six(Pattern(EFormatInt24, 6, 48000), 0);
  EXPECT_EQ(six.m_channelMode, EChannelMultiChannel);
  // The way back to a pattern must return the channels, rate and sample format that went in.
  EXPECT_EQ(six.GetSamplePattern(6).m_channelCount, 6);
  EXPECT_EQ(six.GetSamplePattern(6).m_sampleRate, 48000);
  EXPECT_EQ(six.GetSamplePattern(6).m_formatFlags, EFormatInt24);

  // A configuration made from a file record keeps channel matching on, unlike one made from a
  // sample pattern, although its mode is still chosen by the channel count of the record.
  TAudioFileType record(EFileTypeWave, EFileTypeWave);
  record.properties.channels = 6;
  record.properties.sampleRate = 48000;
  record.properties.resolution = 24;
  TAudioFileFormatConfig fromRecord(record);
  EXPECT_EQ(fromRecord.m_channelMode, EChannelMultiChannel);
  EXPECT_TRUE(fromRecord.m_matchChannels);
  EXPECT_EQ(fromRecord.GetSamplePattern(6).m_channelCount, 6);
  record.properties.channels = 1;
  EXPECT_EQ(TAudioFileFormatConfig(record).m_channelMode, 3);
  // Two channels and a record that does not know its channels (0, or -1 "as the source") save stereo.
  for (int32_t channels : {2, 0, -1})
  {
    record.properties.channels = channels;
    EXPECT_EQ(TAudioFileFormatConfig(record).m_channelMode, 6) << channels;
  }

  // Channels of the written format by mode, for a six-channel source.
  int const expected[] = {2, 1, 1, 1, 1, 1, 2, 2, 6, 6, 6, 2};
  for (int mode = 0; mode <= 11; ++mode)
  {
    TAudioFileFormatConfig config;
    config.m_channelMode = mode;
    EXPECT_EQ(config.GetSamplePattern(6).m_channelCount, expected[mode]) << mode;
  }
}

TEST_F(TAudioFileFormatConfigTest, ChannelModeHelpers)
{
  // Mode 7 writes two mono files, so its count depends on the last argument: 2 when that is 1, and
  // 1 when it is 0. Mode 9, "Multi Stereo/Mono", has no single count and answers -1.
  EXPECT_EQ(ChannelCountOfChannelMode(7, 6, 1), 2);
  EXPECT_EQ(ChannelCountOfChannelMode(7, 6, 0), 1);
  EXPECT_EQ(ChannelCountOfChannelMode(8, 6, 2), 1);
  EXPECT_EQ(ChannelCountOfChannelMode(9, 6, 0), -1);
  EXPECT_EQ(ChannelCountOfChannelMode(10, 6, 0), 6);

  QStringList names;
  // Mode 7 gives one name per channel, with the suffix placed before the extension. The list is
  // cleared before the next call so that the second check sees that result alone.
  GetChannelModeFileNames(QStringLiteral("/out/take.wav"), names, 7);
  EXPECT_EQ(names, QStringList({"/out/take-L.wav", "/out/take-R.wav"}));
  names.clear();
  GetChannelModeFileNames(QStringLiteral("/out/take.wav"), names, 10);
  EXPECT_EQ(names, QStringList({"/out/take.wav"}));
  // The same mode has two texts: with true as the second argument the left channel is listed
  // simply as mono.
  EXPECT_EQ(ChannelModeListText(1, true), QStringLiteral("Mono"));
  EXPECT_EQ(ChannelModeListText(1), QStringLiteral("Left Channel"));
  EXPECT_TRUE(ChannelModeShortText(11).isEmpty());
}

TEST_F(TAudioFileFormatConfigTest, RecentlyUsedFormats)
{
  TAudioFileFormatConfig cd;
  cd.m_channelMode = 6;
  AddRecentAudioFileFormat("CdReader", cd);
  TAudioFileFormatConfig other;
  other.m_fileType = other.m_formatKind = EFileTypeAiff;
  AddRecentAudioFileFormat("Render", other);
  // Same name and same kind as the first entry, with only the rate changed. The entry is therefore
  // renewed and moved to the front instead of becoming a third one.
  cd.m_sampleRate = 48000;
  AddRecentAudioFileFormat("CdReader", cd);
  QList<TAudioFileFormatConfig*> const& list = GetRecentAudioFileFormats();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0]->m_contextName, "CdReader");
  EXPECT_EQ(list[0]->m_sampleRate, 48000);

  EXPECT_EQ(FindRecentAudioFileFormat("Render", 4, 4, nullptr, false), list[1]);
  // Another name of the kind serves as the fallback.
  EXPECT_EQ(FindRecentAudioFileFormat("Unknown", 3, 3, nullptr, false), list[0]);
  // No entry has kind 17, and with false as the last argument nothing is created, so the answer is
  // null.
  EXPECT_EQ(FindRecentAudioFileFormat("", 0, 17, nullptr, false), nullptr);
  TSamplePattern const six = Pattern(EFormatInt24, 6);
  // With true a missing entry is created from the given pattern and put at the front of the list,
  // under the requested name and kind.
  TAudioFileFormatConfig* made = FindRecentAudioFileFormat("Record", 17, 17, &six, true);
  ASSERT_NE(made, nullptr);
  // The new Wave entry took the place of the one of another name.
  EXPECT_EQ(GetRecentAudioFileFormats().size(), 2);
  EXPECT_EQ(GetRecentAudioFileFormats()[0], made);
  EXPECT_EQ(made->m_formatKind, 17);

  QTemporaryDir folder;
  TFileName const file(folder.filePath("Presets/AudioFileFormat/Recents.dat"));
  // The folders below the new temporary folder do not exist yet, so saving has to create them.
  // Loading into a list that still held two entries must leave two and not four.
  ASSERT_TRUE(SaveRecentAudioFileFormats(file));
  ASSERT_TRUE(LoadRecentAudioFileFormats(file));
  ASSERT_EQ(GetRecentAudioFileFormats().size(), 2);
  EXPECT_EQ(GetRecentAudioFileFormats()[0]->m_contextName, "Record");
  EXPECT_EQ(GetRecentAudioFileFormats()[0]->m_formatKind, 17);
  EXPECT_EQ(GetRecentAudioFileFormats()[1]->m_contextName, "Render");
  {
    TTaggedInputStream in(ETaggedMode, file, EAutoDeleteItems, ENoException);
    EXPECT_STREQ(in.m_rootName.c_str(), "AudioFileFormatConfig");
  }
  // A foreign file leaves the list empty.
  QFile foreign(folder.filePath("foreign.dat"));
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  foreign.write("not a tagged stream");
  foreign.close();
  EXPECT_FALSE(LoadRecentAudioFileFormats(TFileName(foreign.fileName())));
  // The list had two entries before this failed load, so a failure also discards what was there.
  EXPECT_TRUE(GetRecentAudioFileFormats().isEmpty());
}

TEST_F(TAudioFileFormatConfigTest, WaveChunksComeFromTheConfiguration)
{
  // In mode 3 the configuration supplies its own block. Its "abcd" chunk belongs among the other
  // chunks and not in the header list.
  TAudioFileFormatConfig config;
  config.m_metaDataMode = 3;
  config.SetMetaData(MakeMetaDataChunk("abc", "abcd"));
  std::function<bool(QByteArray&)> const expansion = [](QByteArray&) { return false; };
  TMetaDataChunkList header, other;
  PrepareWaveMetaDataChunks(config, header, other, &expansion, false, QByteArray());
  EXPECT_TRUE(header.IsEmpty());
  EXPECT_EQ(other.GetCount(), 1);
  // The block is still set, but mode 1 keeps it out of the file. New lists are used so that the
  // chunk from the first call cannot be counted again.
  config.m_metaDataMode = 1;
  TMetaDataChunkList none, nothing;
  PrepareWaveMetaDataChunks(config, none, nothing, &expansion, false, QByteArray());
  EXPECT_TRUE(nothing.IsEmpty());
}

// Rewrites the delivered formats: VARNELO_WRITE_FACTORY_TEMPLATES=1 and this test alone.
TEST(TAudioFileFormatFactoryTest, FactoryFormatsReadBack)
{
  // The presence of the variable decides, not its value: setting it to 0 also rewrites the files.
  bool const rewrite = qEnvironmentVariableIsSet("VARNELO_WRITE_FACTORY_TEMPLATES");
  struct TCase
  {
    char const* name;
    int32_t type;
    char const* extension;
    int32_t resolution;
    int32_t channelMode;
    bool matchChannels;
  };
  TCase const cases[] = {
      {"Wave 16 bit", EFileTypeWave, "wav", 16, EChannelMatchInput, true},
      {"Wave 24 bit", EFileTypeWave, "wav", 24, EChannelMatchInput, true},
      {"Wave 32 bit float", EFileTypeWave, "wav", -32, EChannelMatchInput, true},
      {"AIFF 16 bit", EFileTypeAiff, "aif", 16, EChannelMatchInput, true},
      {"AIFF 24 bit", EFileTypeAiff, "aif", 24, EChannelMatchInput, true},
      {"Wave 16 bit mono mix", EFileTypeWave, "wav", 16, EChannelMonoMix, false},
  };
  InstallFactoryFolder();
  // The equal count, together with the lookup by name below, ties the table to the factory list: a
  // format added there fails here until it has a row.
  ASSERT_EQ(FactoryAudioFileFormatNames().size(), int(std::size(cases)));
  TAudioFileFormatConfig unknown;
  EXPECT_FALSE(MakeFactoryAudioFileFormat(QStringLiteral("Wave 8 bit"), unknown));
  for (TCase const& test : cases)
  {
    TFileName const file(TFileName::GetFactoryPath(),
                         QStringLiteral("Presets/AudioFileFormat/Master/") + test.name + ".dat");
    TAudioFileFormatConfig made;
    ASSERT_TRUE(MakeFactoryAudioFileFormat(QString::fromUtf8(test.name), made));
    if (rewrite)
    {
      // Rewriting comes before loading, so the checks below then read the file just written.
      ASSERT_TRUE(made.Save(file));
    }
    TAudioFileFormatConfig config;
    ASSERT_TRUE(config.Load(file, true, 0, false)) << test.name;
    // This ties the delivered file to what the code builds, and the checks after it tie both to
    // the table. A changed factory format therefore needs its row and its file renewed together.
    EXPECT_EQ(config.Compare(made), 0) << test.name;
    EXPECT_EQ(config.m_fileType, test.type) << test.name;
    EXPECT_EQ(config.GetExtension(), QByteArray(test.extension)) << test.name;
    EXPECT_EQ(config.m_resolution, test.resolution) << test.name;
    EXPECT_EQ(config.m_channelMode, test.channelMode) << test.name;
    EXPECT_EQ(config.m_matchChannels, test.matchChannels) << test.name;
    EXPECT_TRUE(config.m_matchSampleRate) << test.name;
    EXPECT_FALSE(config.m_matchResolution) << test.name;
  }
}

// The default save format lives from the loading of the settings to their saving; users must test it.
TEST(DefaultAudioFileFormatTest, ExistsOnlyBetweenLoadingAndSavingTheSettings)
{
  // Earlier tests may have left the object in existence. Saving with true deletes it and gives
  // this test a known start.
  TAutoSetting::Save("AudioFileFormatConfig", true);
  EXPECT_EQ(g_DefaultAudioFileFormat, nullptr);

  TAutoSetting::Load("AudioFileFormatConfig");
  ASSERT_NE(g_DefaultAudioFileFormat, nullptr);
  EXPECT_EQ(g_DefaultAudioFileFormat->m_fileType, EFileTypeWave);
  EXPECT_EQ(g_DefaultAudioFileFormat->Compare(TAudioFileFormatConfig()), 0);
  // A second load replaces the object instead of leaking the first.
  TAutoSetting::Load("AudioFileFormatConfig");
  ASSERT_NE(g_DefaultAudioFileFormat, nullptr);

  TAutoSetting::Save("AudioFileFormatConfig", true);
  EXPECT_EQ(g_DefaultAudioFileFormat, nullptr);
  // Saving again finds nothing to delete.
  TAutoSetting::Save("AudioFileFormatConfig", true);
  EXPECT_EQ(g_DefaultAudioFileFormat, nullptr);
}
