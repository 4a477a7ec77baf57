// A saved document keeps the meta-data its file came with: INFO texts, the broadcast extension, cue
// points and the sampler chunk, in place, under a new name and as a copy. libsndfile writes the
// source and judges what we wrote.
#include "source/documents/WaveSaving.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QMap>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Filled by the callback during the save and printed with a failed assertion, so the reason for a
// refused save shows in the test's output.
QStringList s_warnings;

void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

// Long enough for the last cue point and the loop end, both at 3000, to lie inside the sound.
constexpr int kFrames = 5000;

// What libsndfile reads of a file's meta-data.
struct TSndfileMetaData
{
  QString title, artist, comment;
  std::string description, originator, reference, date, time, history;
  uint32_t timeReference = 0;
  std::vector<int64_t> cues;
  // -1 stands for "no instrument read", which a real base note of 0 could not be mistaken for.
  int baseNote = -1;
  int loopCount = -1;
  uint32_t loopStart = 0, loopEnd = 0;
  std::vector<short> samples;
};

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends only this function; the caller notices through its own assertions on what it reads back.
void WriteSource(QString const& path)
{
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* const file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  sf_set_string(file, SF_STR_TITLE, "A Title");
  sf_set_string(file, SF_STR_ARTIST, "An Artist");
  sf_set_string(file, SF_STR_COMMENT, "A comment");
  // Starts zeroed, so what is not set below, such as the high half of the time reference, is 0.
  // libsndfile wants the broadcast info before the first samples are written, which is why the
  // samples come last.
  SF_BROADCAST_INFO bext{};
  std::strcpy(bext.description, "Session take");
  std::strcpy(bext.originator, "Desk 2");
  std::strcpy(bext.originator_reference, "REF123");
  std::strcpy(bext.origination_date, "2020-01-02");
  std::strcpy(bext.origination_time, "10:20:30");
  bext.time_reference_low = 12345;
  bext.version = 1;
  std::strcpy(bext.coding_history, "A=PCM,F=44100,W=16,M=stereo\r\n");
  // The length counts the text without its terminating zero.
  bext.coding_history_size = uint32_t(std::strlen(bext.coding_history));
  ASSERT_EQ(sf_command(file, SFC_SET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
  SF_CUES cues{};
  cues.cue_count = 3;
  for (int i = 0; i < 3; ++i)
  {
    cues.cue_points[i].indx = i + 1;
    cues.cue_points[i].position = uint32_t(1000 * (i + 1));
    cues.cue_points[i].fcc_chunk = 0x61746164; // "data"
    // The three cue points come to lie at frames 1000, 2000 and 3000.
    cues.cue_points[i].sample_offset = uint32_t(1000 * (i + 1));
  }
  ASSERT_EQ(sf_command(file, SFC_SET_CUE, &cues, sizeof cues), SF_TRUE);
  SF_INSTRUMENT instrument{};
  instrument.basenote = 60;
  instrument.velocity_lo = 1;
  instrument.velocity_hi = 127;
  instrument.key_hi = 127;
  instrument.loop_count = 1;
  instrument.loops[0].mode = SF_LOOP_FORWARD;
  instrument.loops[0].start = 2000;
  instrument.loops[0].end = 3000;
  ASSERT_EQ(sf_command(file, SFC_SET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
  std::vector<short> samples(kFrames * 2);
  // Values run from -10000 to 9999. 37 shares no factor with 20000, so a zero would first come at
  // i = 10000, just past the last index 9999. No sample of the source is zero, and the silence put
  // in later differs from it at each place.
  for (int i = 0; i < kFrames * 2; ++i)
    samples[size_t(i)] = short((i * 37) % 20000 - 10000);
  // Counts frames, not samples: 5000 frames take all 10000 values.
  sf_writef_short(file, samples.data(), kFrames);
  sf_close(file);
}

// Source and saved file both go through this reader, so whatever libsndfile itself does to a text
// on writing or reading is the same on both sides. It returns a value, so it cannot use ASSERT and
// leaves by hand when the file does not open.
TSndfileMetaData ReadWithSndfile(QString const& path)
{
  TSndfileMetaData meta;
  SF_INFO info{};
  SNDFILE* const file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (!file)
    return meta;
  // sf_get_string gives null for a text the file lacks; fromUtf8 makes that an empty string, which
  // then differs from the source's text.
  auto text = [&](int which) { return QString::fromUtf8(sf_get_string(file, which)); };
  meta.title = text(SF_STR_TITLE);
  meta.artist = text(SF_STR_ARTIST);
  meta.comment = text(SF_STR_COMMENT);
  SF_BROADCAST_INFO bext{};
  if (sf_command(file, SFC_GET_BROADCAST_INFO, &bext, sizeof bext) == SF_TRUE)
  {
    // A field filled to its full width has no terminating zero, so strnlen stops at the field's
    // size.
    meta.description = std::string(bext.description, strnlen(bext.description, 256));
    meta.originator = std::string(bext.originator, strnlen(bext.originator, 32));
    meta.reference = std::string(bext.originator_reference, strnlen(bext.originator_reference, 32));
    // Date and time fill their fields exactly, 10 and 8 characters, and leave no room for a zero:
    // the length is given outright.
    meta.date = std::string(bext.origination_date, 10);
    meta.time = std::string(bext.origination_time, 8);
    meta.timeReference = bext.time_reference_low;
    meta.history = std::string(bext.coding_history, strnlen(bext.coding_history, bext.coding_history_size));
  }
  SF_CUES cues{};
  // Kept in file order, so comparing the vectors checks number, order and positions together.
  if (sf_command(file, SFC_GET_CUE, &cues, sizeof cues) == SF_TRUE)
    for (uint32_t i = 0; i < cues.cue_count; ++i)
      meta.cues.push_back(cues.cue_points[i].sample_offset);
  SF_INSTRUMENT instrument{};
  if (sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument) == SF_TRUE)
  {
    meta.baseNote = instrument.basenote;
    meta.loopCount = instrument.loop_count;
    meta.loopStart = instrument.loops[0].start;
    meta.loopEnd = instrument.loops[0].end;
  }
  meta.samples.resize(size_t(info.frames * info.channels));
  sf_readf_short(file, meta.samples.data(), info.frames);
  sf_close(file);
  return meta;
}

// EXPECT throughout, so one run names each field that was lost. The samples are left out because
// the edit changes them; the test compares those itself.
void ExpectSameMetaData(TSndfileMetaData const& saved, TSndfileMetaData const& source)
{
  EXPECT_EQ(saved.title, source.title);
  EXPECT_EQ(saved.artist, source.artist);
  EXPECT_EQ(saved.comment, source.comment);
  EXPECT_EQ(saved.description, source.description);
  EXPECT_EQ(saved.originator, source.originator);
  EXPECT_EQ(saved.reference, source.reference);
  EXPECT_EQ(saved.date, source.date);
  EXPECT_EQ(saved.time, source.time);
  EXPECT_EQ(saved.timeReference, source.timeReference);
  EXPECT_EQ(saved.history, source.history);
  EXPECT_EQ(saved.cues, source.cues);
  EXPECT_EQ(saved.baseNote, source.baseNote);
  EXPECT_EQ(saved.loopCount, source.loopCount);
  EXPECT_EQ(saved.loopStart, source.loopStart);
  EXPECT_EQ(saved.loopEnd, source.loopEnd);
}

TAudioFileFormatConfig InheritingWaveFormat()
{
  TAudioFileFormatConfig format;
  format.m_fileType = format.m_formatKind = EFileTypeWave;
  format.m_resolution = 16;
  format.m_channelMode = EChannelMatchInput;
  format.m_metaDataMode = 2;
  return format;
}

struct TSaveCase
{
  char const* what;
  int mode;
  char const* target; // null: the document's own name
};
} // namespace

class WaveSavingMetaDataTest : public ::testing::TestWithParam<TSaveCase>
{
};

TEST_P(WaveSavingMetaDataTest, WhatTheSourceCarriedIsWrittenBackWithTheEdit)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TFileName const name(folder.filePath("take.wav"));
  WriteSource(name.qString());
  // What libsndfile reads back is the yardstick, not the constants written, and it is read before
  // an InPlace save replaces the file.
  TSndfileMetaData const source = ReadWithSndfile(name.qString());
  // One value each from the cue, sampler and broadcast data. Were these missing from the source,
  // comparing nothing with nothing would pass.
  ASSERT_EQ(source.cues.size(), 3u);
  ASSERT_EQ(source.baseNote, 60);
  ASSERT_EQ(source.description, "Session take");

  s_warnings.clear();
  SetWarnUserCallback(&RecordWarning);
  TWaveFactory factory;
  std::unique_ptr<TWave> document(static_cast<TWave*>(
      factory.CreateFromFile(nullptr, name, nullptr, false, 0, false, nullptr, nullptr, false)));
  ASSERT_NE(document, nullptr);
  document->Lock();
  for (TVirtualWave& channel : document->GetChannels())
    channel.ReplaceWithSilence(100, 199);
  document->Unlock();
  document->_SetChangedStatus(true);
  // The user changes one text in the meta-data editor: that one is written as changed.
  TAudioFile* const file = document->GetAudioFile(0);
  // This is a copy: the changes below reach the audio file only through SetMetaDataBlock at the
  // end. The INFO list is parsed, altered and rebuilt whole, so the entries not touched go back
  // with it.
  QByteArray block = file->GetMetaDataBlock();
  QMap<QByteArray, QByteArray> entries;
  ParseInfoList(FindMetaDataChunk(block, "LIST", "INFO"), entries);
  // Shows that the list was found and parsed; otherwise the assignment below would just insert a
  // new entry in an empty map.
  ASSERT_EQ(entries.value("IART"), "An Artist");
  entries["IART"] = "Another Artist";
  SetMetaDataChunk(BuildInfoList(entries), block, "LIST", "INFO");
  file->SetMetaDataBlock(block);

  TSaveCase const& c = GetParam();
  TFileName target = c.target ? TFileName(folder.filePath(c.target)) : name;
  TAudioFileFormatConfig format = InheritingWaveFormat();
  TSaveMode mode(c.mode);
  // Runs after the block is set, so the save has both the silenced frames and the changed text to
  // write.
  ASSERT_TRUE(document->SaveToFile(nullptr, &format, target, mode, QString()))
      << s_warnings.join('\n').toStdString();
  EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
  document.reset();
  DeleteCondemnedAudioFiles();
  SetWarnUserCallback(nullptr);

  TSndfileMetaData saved = ReadWithSndfile(target.qString());
  EXPECT_EQ(saved.artist, "Another Artist");
  // The one text meant to differ has been checked, so it is set equal and the comparison can cover
  // the rest.
  saved.artist = source.artist;
  ExpectSameMetaData(saved, source);
  std::vector<short> edited = source.samples;
  // Interleaved stereo: frames 100 to 199 are the samples 200 to 399.
  std::fill(edited.begin() + 200, edited.begin() + 400, short(0));
  EXPECT_EQ(saved.samples, edited);
}

// Only InPlace has a null target and so writes to take.wav; the other two write to a new name in
// the same folder.
INSTANTIATE_TEST_SUITE_P(EverySave, WaveSavingMetaDataTest,
                         ::testing::Values(TSaveCase{"InPlace", 1, nullptr}, TSaveCase{"SaveAs", 2, "as.wav"},
                                           TSaveCase{"Copy", 4, "copy.wav"}),
                         [](auto const& info) { return std::string(info.param.what); });
