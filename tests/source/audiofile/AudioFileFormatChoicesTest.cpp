/*
 * Checks how TAudioFileFormatConfig offers format choices and fits itself to a source.
 * FillFormatChoices does two jobs in one call: it fills the lists of encodings, channels, rates
 * and resolutions, and it changes the config in place, so successive calls on one config build on
 * each other. MatchSamplePattern and ResolveMatchSource set a config from a source without any
 * lists. Throughout, id 0 is the entry that follows the source, channel mode 3 is mono and 6 is
 * stereo, and resolution -32 is 32-bit float.
 */
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Modules are loaded only by the tests that call LoadTestModules. The others rely on finding none,
// as the check of kind 13 does, so whatever one test loads must be gone before the next begins.
class AudioFileFormatChoicesTest : public testing::Test
{
protected:
  void TearDown() override
  {
    // This runs before the fixture's members are destroyed, so the modules are ended while the
    // copied module file in m_program still exists.
    EndFioPlugins();
    DestroyFioPlugins();
  }
  // The test codec modules: 90 (Adjust lets through at most two channels) and 91 (lossless,
  // resolutions 16, 24 and float).
  void LoadTestModules()
  {
    ASSERT_TRUE(m_program.isValid());
    // The loader is given the program folder, not this one, so the module must lie in System/Fio
    // below it to be found. The one copied file supplies both 90 and 91.
    QString const folder = m_program.filePath(QStringLiteral("System/Fio"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VARNELO_TEST_FIO_MODULE), QDir(folder).filePath("modules.so")));
    LoadFioPluginsFrom(TFileName(m_program.path()));
    ASSERT_NE(FindFioPlugin(90), nullptr);
    ASSERT_NE(FindFioPlugin(91), nullptr);
  }

  QTemporaryDir m_program;
};

// Keeps the order of the list, so comparing the result checks the order of the entries as well as
// their presence.
QList<int64_t> Ids(TFormatChoiceList const& list)
{
  QList<int64_t> ids;
  for (TFormatChoice const& choice : list)
    ids.append(choice.id);
  return ids;
}

// One set can serve several Fill calls, because each call replaces the contents: after a Wave
// fill, the telephony rates are exactly 6000 and 8000.
struct TLists
{
  TFormatChoiceList encodings, channels, rates, resolutions;
};

// A null source means that there is nothing to match. Adapting is passed as a flag of its own,
// apart from the options, and the plug-in descriptor is left null; a test that needs the
// descriptor calls FillFormatChoices directly.
void Fill(TAudioFileFormatConfig& config, int32_t type, int32_t kind, TSamplePattern const* source,
          bool adapt, TLists& lists, int options = 0)
{
  TAudioFileFormatConfig::FillFormatChoices(
      config, type, kind, source, adapt ? TAudioFileFormatConfig::EChoiceAdapt : 0, nullptr, nullptr, options,
      &lists.encodings, &lists.channels, &lists.rates, &lists.resolutions);
}
} // namespace

TEST_F(AudioFileFormatChoicesTest, WaveListsWithAndWithoutASource)
{
  TAudioFileFormatConfig config;
  TLists lists;
  Fill(config, 3, 3, nullptr, false, lists);
  ASSERT_EQ(lists.encodings.size(), 2);
  EXPECT_EQ(lists.encodings[0].text, QStringLiteral("MPEG Layer-3"));
  EXPECT_EQ(lists.encodings[1].text, QStringLiteral("PCM (uncompressed)"));
  EXPECT_EQ(Ids(lists.channels), QList<int64_t>({0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(lists.channels[0].text, QStringLiteral("Match Input Stream"));
  EXPECT_EQ(Ids(lists.resolutions), QList<int64_t>({0, 8, 16, 20, 24, -32}));
  EXPECT_EQ(lists.resolutions.last().text, QStringLiteral("32 bit Float *"));
  EXPECT_EQ(lists.rates.first().id, 0);
  EXPECT_TRUE(Ids(lists.rates).contains(44100));
  EXPECT_FALSE(Ids(lists.rates).contains(-8117));
  // Nothing follows a source that is not there.
  EXPECT_EQ(config.m_channelMode, 0);
  EXPECT_EQ(config.m_sampleRate, 0);
  EXPECT_EQ(config.m_resolution, 0);

  // With a source, the match entries name its current values, and adapting also writes them into
  // the config: mode 6, 48000 Hz and 24 bit. The description below is built from these values.
  TSamplePattern const stereo(EFormatInt24, 2, true, 48000);
  Fill(config, 3, 3, &stereo, true, lists);
  EXPECT_EQ(lists.channels[0].text, QStringLiteral("Match Input Stream (Currently Stereo)"));
  EXPECT_EQ(lists.rates[0].text, QStringLiteral("Match Input Stream (Currently 48 000 Hz)"));
  EXPECT_EQ(lists.resolutions[0].text, QStringLiteral("Match Source File (currently 24 bit)"));
  EXPECT_EQ(config.m_channelMode, 6);
  EXPECT_EQ(config.m_sampleRate, 48000);
  EXPECT_EQ(config.m_resolution, 24);
  EXPECT_EQ(DescribeAudioFileFormat(config, true, true),
            QStringLiteral("Wav (PCM) / Stereo / 48 000 Hz / 24 bit"));

  // Each option drops the match entry of one list, so the first entry is then a real choice with
  // an id other than 0.
  Fill(config, 3, 3, &stereo, true, lists,
       TAudioFileFormatConfig::EChoiceNoChannelMatch | TAudioFileFormatConfig::EChoiceNoRateMatch |
           TAudioFileFormatConfig::EChoiceNoResolutionMatch);
  EXPECT_NE(lists.channels[0].id, 0);
  EXPECT_NE(lists.rates[0].id, 0);
  EXPECT_NE(lists.resolutions[0].id, 0);
}

TEST_F(AudioFileFormatChoicesTest, MonoSourcesAndTelephonyFormats)
{
  TAudioFileFormatConfig config;
  // Mode 1 is offered without a source but not for a mono one, where only 0, 3 and 6 remain.
  // Adapting therefore has to move the config to 3.
  config.m_channelMode = 1;
  TLists lists;
  TSamplePattern const mono(EFormatInt16, 1, true, 22050);
  Fill(config, 3, 3, &mono, true, lists);
  EXPECT_EQ(Ids(lists.channels), QList<int64_t>({0, 3, 6}));
  EXPECT_EQ(lists.channels[0].text, QStringLiteral("Match Input Stream (Currently Mono)"));
  EXPECT_EQ(config.m_channelMode, 3);

  TSamplePattern const stereo(EFormatInt16, 2, true, 44100);
  // This format takes mono only and has fixed rates, so stereo and the rate's match entry both
  // disappear, and a stereo source still ends in mode 3.
  Fill(config, 15, 15, &stereo, true, lists);
  EXPECT_FALSE(Ids(lists.channels).contains(6));
  EXPECT_FALSE(Ids(lists.rates).contains(0));
  EXPECT_EQ(Ids(lists.rates), QList<int64_t>({6000, 8000}));
  EXPECT_EQ(config.m_channelMode, 3);
  // 44100 is not offered: adapting falls back to the default rate.
  EXPECT_EQ(config.m_sampleRate, 44100);

  // Kind 13 without a module.
  Fill(config, 13, 13, nullptr, false, lists);
  // Unlike Wave, this kind offers neither 20 bit nor float.
  EXPECT_EQ(Ids(lists.resolutions), QList<int64_t>({0, 8, 16, 24}));
  EXPECT_EQ(lists.encodings[0].text, QStringLiteral("Compressed (lossless)"));
  // A requested match-source type becomes Wave when asked.
  Fill(config, 10001, 10001, nullptr, false, lists, TAudioFileFormatConfig::EChoiceMatchSourceToWave);
  EXPECT_EQ(config.m_fileType, 3);
}

TEST_F(AudioFileFormatChoicesTest, SwitchingTypesBringsBackTheirBlocks)
{
  TAudioFileFormatConfig config;
  // Set before any Fill, this belongs to the type a new config starts with. Going to type 4 shows
  // an empty block, and coming back to type 3 must restore this one together with the 24-bit
  // resolution.
  config.SetMetaData("wave meta-data");
  config.m_resolution = 24;
  config.m_matchResolution = false;
  TLists lists;
  Fill(config, 4, 4, nullptr, false, lists);
  EXPECT_TRUE(config.GetMetaData().isEmpty());
  Fill(config, 3, 3, nullptr, false, lists);
  EXPECT_EQ(config.GetMetaData(), "wave meta-data");
  EXPECT_EQ(config.m_resolution, 24);

  // Within Wave, MP3 and back: the PCM settings and resolution return, the meta-data block stays.
  config.SetEncoderSettings("pcm");
  // The type stays 3 and only the kind changes. Encoder settings and resolution are kept for each
  // kind, so kind 8 starts with empty settings and resolution 0, while the meta-data belongs to
  // the type and stays.
  Fill(config, 3, 8, nullptr, false, lists);
  EXPECT_EQ(config.m_formatKind, 8);
  EXPECT_TRUE(config.GetEncoderSettings().isEmpty());
  EXPECT_EQ(config.m_resolution, 0);
  Fill(config, 3, 3, nullptr, false, lists);
  EXPECT_EQ(config.GetEncoderSettings(), "pcm");
  EXPECT_EQ(config.m_resolution, 24);
  EXPECT_EQ(config.GetMetaData(), "wave meta-data");
}

TEST_F(AudioFileFormatChoicesTest, ModuleResolutionsAndChannels)
{
  LoadTestModules();
  TAudioFileFormatConfig config;
  TLists lists;
  // Module 91 has no 20-bit entry. Adapting goes up to 24 rather than down to 16, so no bits of
  // the source are lost.
  TSamplePattern const twenty(EFormatInt20, 2, true, 44100);
  TFioPluginDescriptor kind;
  // Called without the Fill helper because the descriptor of the chosen plug-in is wanted too.
  TAudioFileFormatConfig::FillFormatChoices(config, 91, 91, &twenty, TAudioFileFormatConfig::EChoiceAdapt,
                                            nullptr, &kind, 0, &lists.encodings, &lists.channels,
                                            &lists.rates, &lists.resolutions);
  EXPECT_EQ(kind.formatId, 91);
  EXPECT_EQ(Ids(lists.resolutions), QList<int64_t>({0, 16, 24, -32}));
  EXPECT_EQ(lists.encodings[0].text, QStringLiteral("Compressed (lossless)"));
  EXPECT_EQ(config.m_resolution, 24);
  EXPECT_EQ(config.GetExtension(), "hid");

  // Without adapting a 20-bit resolution stays: it is not above 24.
  config.m_resolution = 20;
  config.m_matchResolution = false;
  Fill(config, 91, 91, &twenty, false, lists);
  EXPECT_EQ(config.m_resolution, 20);

  // Module 90 lets through two channels: stereo is offered; it has no resolutions of its own.
  TAudioFileFormatConfig stereo;
  // A fresh config is used so that nothing chosen for module 91 carries over. An empty resolution
  // list is a valid result, so code that reads its first entry must check for it.
  Fill(stereo, 90, 90, &twenty, true, lists);
  EXPECT_TRUE(Ids(lists.channels).contains(6));
  EXPECT_EQ(stereo.m_channelMode, 6);
  EXPECT_TRUE(lists.resolutions.isEmpty());
}

// A six-channel source keeps its six channels through every constructor and matching path.
TEST_F(AudioFileFormatChoicesTest, MultichannelSourcesKeepEveryChannel)
{
  LoadTestModules();
  TSamplePattern const six(EFormatInt24, 6, true, 48000);
  TSamplePattern const ten(EFormatInt24, 10, true, 48000);
  TLists lists;

  TAudioFileFormatConfig wave;
  Fill(wave, 3, 3, &six, true, lists);
  EXPECT_EQ(wave.m_channelMode, EChannelMultiStereoMono);
  // The argument is the source's channel count and the result is the number of channels kept.
  // Getting 6 back shows that the mode splits the channels over files and does not mix them down
  // to 2.
  EXPECT_EQ(wave.GetSamplePattern(6).m_channelCount, 6);
  EXPECT_EQ(lists.channels[0].text, QStringLiteral("Match Input Stream (Currently Multi Stereo/Mono)"));

  TAudioFileFormatConfig multi;
  // A multichannel mode chosen beforehand must survive adapting when the format can hold it; the
  // config above, left at its default, becomes stereo/mono files instead.
  multi.m_channelMode = EChannelMultiChannel;
  Fill(multi, 3, 3, &six, true, lists);
  EXPECT_EQ(multi.m_channelMode, EChannelMultiChannel);

  // A module that writes two channels at most gets the channels as stereo files, not a stereo mix.
  TAudioFileFormatConfig limited;
  limited.m_channelMode = EChannelMultiChannel;
  Fill(limited, 90, 90, &six, true, lists);
  EXPECT_EQ(limited.m_channelMode, EChannelMultiStereoMono);
  EXPECT_EQ(limited.GetSamplePattern(6).m_channelCount, 6);

  // A mono-only format gets one file per channel.
  TAudioFileFormatConfig telephony;
  telephony.m_channelMode = EChannelMultiChannel;
  Fill(telephony, 15, 15, &six, true, lists);
  EXPECT_EQ(telephony.m_channelMode, EChannelMultiMono);

  // Matching a bare stream: ten channels are not turned into stereo.
  for (TSamplePattern const* source : {&six, &ten})
  {
    TAudioFileFormatConfig matched;
    TAudioFileFormatConfig::MatchSamplePattern(matched, *source);
    EXPECT_EQ(matched.m_channelMode, EChannelMultiStereoMono) << source->m_channelCount;
    EXPECT_EQ(matched.GetSamplePattern(source->m_channelCount).m_channelCount, source->m_channelCount);
    EXPECT_EQ(matched.m_sampleRate, 48000);
    EXPECT_EQ(matched.m_resolution, 24);

    // The same matching, but starting from the multichannel mode: that choice is kept for both six
    // and ten channels.
    TAudioFileFormatConfig whole;
    whole.m_channelMode = EChannelMultiChannel;
    TAudioFileFormatConfig::MatchSamplePattern(whole, *source);
    EXPECT_EQ(whole.m_channelMode, EChannelMultiChannel);
  }

  // The constructors that take a pattern must keep the channels as well, with either second
  // argument.
  TAudioFileFormatConfig fromPattern(six, 0);
  EXPECT_EQ(fromPattern.GetSamplePattern(6).m_channelCount, 6);
  TAudioFileFormatConfig working(six, 1);
  EXPECT_EQ(working.GetSamplePattern(6).m_channelCount, 6);
}

TEST_F(AudioFileFormatChoicesTest, ResolvingAgainstABareSource)
{
  TAudioFileFormatConfig config;
  // Type and kind are both set to match the source, yet the source is null. Resolving falls back
  // to Wave for both and clears the meta-data that belonged to the old type.
  config.m_fileType = config.m_formatKind = EFileTypeMatchSource;
  config.SetMetaData("old");
  TAudioFileFormatConfig::ResolveMatchSource(config, nullptr, false);
  EXPECT_EQ(config.m_fileType, 3);
  EXPECT_EQ(config.m_formatKind, 3);
  EXPECT_TRUE(config.GetMetaData().isEmpty());

  // A word given sets the resolution, a 32-bit integer word keeps it.
  TAudioFileFormatConfig fixed;
  // The format word decides the resolution here: a float word gives -32, and one channel gives
  // mode 3.
  TAudioFileFormatConfig::MatchSamplePattern(fixed, nullptr, 1, 96000, EFormatFloat32);
  EXPECT_EQ(fixed.m_resolution, -32);
  EXPECT_EQ(fixed.m_channelMode, 3);
  EXPECT_EQ(fixed.m_sampleRate, 96000);
  TAudioFileFormatConfig none;
  // With neither a word nor a source to ask, the resolution becomes 16.
  TAudioFileFormatConfig::MatchSamplePattern(none, nullptr, 2, 44100, 0);
  EXPECT_EQ(none.m_resolution, 16);
  EXPECT_EQ(none.m_channelMode, 6);
}

TEST_F(AudioFileFormatChoicesTest, ResolvingAgainstADocumentKeepsItsChannels)
{
  for (int32_t channels : {1, 2, 6, 10})
  {
    TWave document(nullptr);
    // Assigning through the base class replaces only the document's sample format, so no audio is
    // needed to give it a channel count and rate.
    static_cast<TSamplePattern&>(document) = TSamplePattern(EFormatInt24, channels, true, 96000);
    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = EFileTypeMatchSource;
    TAudioFileFormatConfig::ResolveMatchSource(config, &document, true);
    EXPECT_EQ(config.m_fileType, 3);
    // One channel gives 3, two give 6, and both 6 and 10 channels give 9, a mode that must still
    // report every channel in the pattern.
    EXPECT_EQ(config.m_channelMode, channels == 1 ? 3 : channels == 2 ? 6 : 9) << channels;
    EXPECT_EQ(config.GetSamplePattern(channels).m_channelCount, channels == 1 ? 1 : channels);
    EXPECT_EQ(config.m_sampleRate, 96000);
    EXPECT_EQ(config.m_resolution, 24);
  }
}

TEST_F(AudioFileFormatChoicesTest, WithoutAWordTheSourceGivesTheResolution)
{
  // An audio file keeps its own; a montage renders 32-bit float.
  TWave wave(nullptr);
  TMontage montage;
  for (TAudioObject* source : {static_cast<TAudioObject*>(&wave), static_cast<TAudioObject*>(&montage)})
  {
    // Both objects get the same 24-bit pattern, so the different results can only come from the
    // kind of source: the wave gives 24 and the montage -32.
    static_cast<TSamplePattern&>(*source) = TSamplePattern(EFormatInt24, 2, true, 48000);
    TAudioFileFormatConfig config;
    TAudioFileFormatConfig::MatchSamplePattern(config, source, 2, 48000, 0);
    EXPECT_EQ(config.m_resolution, source == &wave ? 24 : -32);
  }
}
