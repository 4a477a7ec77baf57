// The audio document factories: their settings create, restore, write and delete them; the open path
// shares open files, refuses what a document cannot hold and decodes files that a codec module can
// only decode into a cached copy named after the file.
#include "source/documents/WaveFactories.h"

#include "../audiofile/WaveTestSupport.h"
#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TFileCacheInfo.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TOpenArguments.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TWaveTemplate.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TSpecialAudioFileConfig.h"
#include "support/AudioFactorySettings.h"
#include "support/FileBytes.h"
#include "support/TScopedConfigHome.h"
#include "support/TScopedTempFolder.h"
#include "support/TestChild.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// RecordWarning appends here and SetUp empties it, so a test can compare the whole list and
// thereby also prove that no further warning was raised.
QStringList s_warnings;

void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

// ---- a codec module that can only decode: "TDEC", channels, rate, frames, then 16-bit frames ----

constexpr int32_t kDecoderFormatId = 60;
// Four tag bytes and three 32-bit values fill the first 16 bytes; the rest up to 32 is zero
// padding. WriteEncoded pads to this size, and OpenInput skips exactly this many bytes to reach
// the samples.
constexpr int kHeader = 32;

// The state of one opened input. OpenInput allocates it and hands it to the host as an opaque
// pointer, Read advances it, and CloseInput must be called to free it.
struct TDecoder
{
  // The bytes after the header only, so that a position of 0 is the first sample.
  QByteArray samples;
  int channels = 0;
  // Counts bytes, not frames; Read converts with the frame size before it compares or advances.
  int position = 0;
};

// The host's services, as a module keeps them: it reads through the host's handles only.
FIO_THostInfo s_host;

// Fetches the whole file in one read. Every failure gives an empty array, so the callers need just
// one test, size below kHeader, to catch an unreadable file and a truncated one alike.
QByteArray ReadHandle(void* handle)
{
  // A host without this service counts as a failure (-1) and not as an empty file.
  int64_t const size = s_host.GetFileSize ? s_host.GetFileSize(handle) : -1;
  if (size < 0)
    return {};
  QByteArray bytes(int(size), '\0');
  // The host's read reports success as 0, so any other value drops the buffer, which may be partly
  // filled.
  if (s_host.ReadFile(handle, 0, bytes.data(), uint32_t(size)) != 0)
    return {};
  return bytes;
}

// Copies the four bytes instead of casting the pointer, so the offset needs no alignment. It does
// not check the range: callers make sure first that the array holds at least kHeader bytes.
int32_t HeaderValue(QByteArray const& bytes, int at)
{
  int32_t value = 0;
  std::memcpy(&value, bytes.constData() + at, 4);
  return value;
}

// Describes a single format: index 0 fills the descriptor and returns 1, any other index returns 0
// and leaves the descriptor untouched.
int32_t InitDecoder(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor)
{
  if (index != 0)
    return 0;
  // ReadHandle works through this copy, so it has to be in place before GetProperties or OpenInput
  // is called.
  s_host = *host;
  // Reading is the only ability announced. This is what makes the open path decode such a file
  // into a Wave copy instead of working on it directly.
  descriptor->flags = TFioPluginDescriptor::ECanRead;
  descriptor->formatId = kDecoderFormatId;
  descriptor->key = "tdec";
  descriptor->name = QStringLiteral("Test Decoder");
  descriptor->openExtensions = QStringLiteral("tdec");
  // The size is tested before the compare, so a file shorter than the tag is rejected without
  // reading past the buffer.
  descriptor->Probe = [](void*, void const* header, uint32_t size, char const*) -> int32_t
  { return size >= 4 && std::memcmp(header, "TDEC", 4) == 0; };
  // Answers from the header alone and touches no sample data, which lets the open path learn the
  // channel count, and refuse the file, without calling OpenInput.
  descriptor->GetProperties = [](void* handle, TFIO_FileProperties* properties,
                                 TFIO_SourceRange const*) -> int32_t
  {
    QByteArray const bytes = ReadHandle(handle);
    if (bytes.size() < kHeader)
      return -1;
    properties->channels = HeaderValue(bytes, 4);
    properties->sampleRate = HeaderValue(bytes, 8);
    properties->frameCount = HeaderValue(bytes, 12);
    properties->resolution = 16;
    return 0;
  };
  // Returns null for a file shorter than its header. Otherwise the samples are copied into the
  // decoder, so Read no longer needs the host's file handle.
  descriptor->OpenInput = [](void* handle, TFIO_FileProperties*, int32_t) -> void*
  {
    QByteArray const bytes = ReadHandle(handle);
    if (bytes.size() < kHeader)
      return nullptr;
    auto* decoder = new TDecoder;
    decoder->channels = HeaderValue(bytes, 4);
    decoder->samples = bytes.mid(kHeader);
    return decoder;
  };
  descriptor->Read = [](void* handle, void* buffer, uint32_t frames, double*, int32_t) -> int32_t
  {
    auto* decoder = static_cast<TDecoder*>(handle);
    int const frameBytes = decoder->channels * 2;
    // Whole frames only: the integer division leaves out a trailing partial frame.
    int const left = (decoder->samples.size() - decoder->position) / frameBytes;
    // Never more than what is left, and 0 at the end. With 5000 stereo frames (20000 bytes),
    // requests of 4096 frames return 4096, then 904, then 0; in the last case the copy below moves
    // no bytes.
    int const count = std::min<int>(int(frames), left);
    std::memcpy(buffer, decoder->samples.constData() + decoder->position, size_t(count * frameBytes));
    decoder->position += count * frameBytes;
    return count;
  };
  descriptor->CloseInput = [](void* handle) -> int32_t
  {
    delete static_cast<TDecoder*>(handle);
    return 0;
  };
  return 1;
}

// Writes the layout that InitDecoder's callbacks read: tag at 0, channels at 4, rate at 8, frames
// at 12, samples from 32. The field order here and the offsets there must change together.
void WriteEncoded(QString const& path, int channels, int frames)
{
  QByteArray bytes("TDEC");
  auto put32 = [&](int32_t v) { bytes.append(reinterpret_cast<char const*>(&v), 4); };
  put32(channels);
  put32(44100);
  put32(frames);
  // 16 bytes are written by now, so this adds 16 zeros.
  bytes.append(QByteArray(kHeader - bytes.size(), '\0'));
  for (int i = 0; i < frames * channels; ++i)
  {
    // A rising pattern from -15000 to 14999 that always fits 16 bits: sample 0 is -15000, sample 1
    // is -14987, and it wraps at sample 2308. Neighbouring samples differ, so a shifted or swapped
    // channel shows up in a byte compare.
    int16_t const value = int16_t((i * 13) % 30000 - 15000);
    bytes.append(reinterpret_cast<char const*>(&value), 2);
  }
  WriteAll(path, bytes);
}

// Each test gets its own folder, freshly loaded factories and an empty warning list. The codec
// module is registered once for the whole suite.
class WaveFactoriesTest : public ::testing::Test
{
protected:
  // The lookup keeps the module from being registered a second time when the suite is set up again
  // in the same process, as with repeated runs.
  static void SetUpTestSuite()
  {
    if (!FindFioPlugin(kDecoderFormatId))
      RegisterFioPlugin(&InitDecoder);
  }
  static void TearDownTestSuite() { DestroyFioPlugins(); }
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    LoadAudioFactorySettings();
    s_warnings.clear();
    SetWarnUserCallback(&RecordWarning);
  }
  // The callback goes first, so nothing raised during the teardown is recorded. Saving also
  // deletes the global factories, which is why SetUp loads them before every test; audio files
  // that closed documents gave up are deleted last.
  void TearDown() override
  {
    SetWarnUserCallback(nullptr);
    SaveAudioFactorySettings();
    DeleteCondemnedAudioFiles();
  }
  // Opens through the factory as the program does and hands the new document to the caller. A
  // refused file comes back as an empty pointer; the reason, if one was given, is in s_warnings.
  // The cast holds because the wave factory makes TWave documents.
  std::unique_ptr<TWave> Open(TFileName const& name, bool duplicate = false)
  {
    TDocument* const document =
        g_waveFactory->CreateFromFile(nullptr, name, {}, true, 0, duplicate, nullptr, nullptr, false);
    return std::unique_ptr<TWave>(static_cast<TWave*>(document));
  }
  // Must stay declared before temp, whose initializer uses its path. Members are destroyed in
  // reverse order, so temp is finished with before the folder is removed from disk.
  QTemporaryDir folder;
  TScopedTempFolder const temp{folder.filePath("temp")};
};
} // namespace

TEST_F(WaveFactoriesTest, TheSettingsCreateRestoreWriteAndDeleteTheFactories)
{
  ASSERT_NE(g_waveFactory, nullptr);
  ASSERT_NE(g_unknownWaveDocFactory, nullptr);
  ASSERT_NE(g_waveTemplateFactory, nullptr);
  EXPECT_EQ(g_waveFactory->GetKindName(), "Wave");
  EXPECT_EQ(g_waveFactory->GetIdOrExtension(), "100");
  EXPECT_EQ(g_unknownWaveDocFactory->GetKindName(), "UnknownWave");
  // The kinds' titles, as menus and file dialogs show them.
  EXPECT_EQ(g_waveFactory->GetDocumentType(), "Audio File");
  EXPECT_EQ(g_waveFactory->GetPluralTitle(), "Audio Files");
  EXPECT_EQ(g_unknownWaveDocFactory->GetDocumentType(), "Unknown Wave File");
  EXPECT_EQ(g_unknownWaveDocFactory->GetPluralTitle(), "Unknown Wave Files");
  EXPECT_EQ(g_unknownWaveDocFactory->GetDocType(), 0x4000);
  EXPECT_EQ(g_unknownWaveDocFactory->GetIdOrExtension(), "926");

  // The start and quit of the program, once per process.
  if (RanInOwnProcess())
    return;
  // A shared settings file whose audio-file group names a folder, as a quit wrote it.
  TScopedConfigHome const home;
  TFileName const settings(folder.filePath("settings"));
  TString<char16_t> const name(u"General.dat");
  ASSERT_TRUE(QDir().mkpath(settings.qString()));
  g_waveFactory->SetOpenFolder("/music/in");
  g_waveFactory->AddFolder("/music/in");
  {
    TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    g_waveFactory->WriteState(out, "FactoryWave");
    ASSERT_TRUE(out.SaveAs(TFileName(settings, "General.dat"), false, false, false));
  }
  // Saving deletes the factories and clears the global pointers, so the start below has to build
  // them anew and cannot pass by finding the old ones.
  SaveAudioFactorySettings();
  ASSERT_EQ(g_waveFactory, nullptr);

  // The program's start reads every setting from it, its quit writes them back and deletes the
  // factories.
  CreateGlobalObjects(settings, name);
  ASSERT_NE(g_waveFactory, nullptr);
  ASSERT_NE(g_unknownWaveDocFactory, nullptr);
  ASSERT_NE(g_waveTemplateFactory, nullptr);
  EXPECT_EQ(g_waveFactory->GetOpenFolder(), "/music/in");
  EXPECT_TRUE(g_waveFactory->GetFolders().contains("/music/in"));
  // A value different from the one in the file, so that the check at the end can tell a fresh
  // write by the quit from the contents that were there before.
  g_waveFactory->SetOpenFolder("/music/out");
  DeleteGlobalObjects(settings, name);
  EXPECT_EQ(g_waveFactory, nullptr);
  EXPECT_EQ(g_unknownWaveDocFactory, nullptr);
  EXPECT_EQ(g_waveTemplateFactory, nullptr);
  TTaggedInputStream in(ETaggedMode, TFileName(settings, "General.dat"), EAutoDeleteItems, ECanThrow);
  // Entering the group proves that the quit wrote one for the unknown-wave factory. MoveUp then
  // returns to the level where the next groups are looked up.
  ASSERT_TRUE(in.MoveDown("UnknownWaveDoc"));
  in.MoveUp();
  // The template factory leaves no group under this name in the settings file.
  EXPECT_FALSE(in.MoveDown("TWaveTemplateFactory"));
  // The global factory is gone by now, so a local one reads the group back.
  TWaveFactory written;
  written.RestoreState(in, "FactoryWave");
  EXPECT_EQ(written.GetOpenFolder(), "/music/out");
}

TEST_F(WaveFactoriesTest, OpeningSharesAnOpenFileUnlessDuplicatesMayBeOpened)
{
  TFileName const name(folder.filePath("take.wav"));
  WriteTestWave(name.qString(), MakePattern(EFormatInt16, 2), TestSamples(EFormatInt16, 2, 1000));
  auto first = Open(name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetLength(), 1000);
  auto shared = Open(name);
  ASSERT_NE(shared, nullptr);
  // Two documents, one audio file: the pointers are compared, not the names.
  EXPECT_EQ(shared->GetAudioFile(0), first->GetAudioFile(0));
  auto duplicate = Open(name, true);
  ASSERT_NE(duplicate, nullptr);
  // With duplicates allowed the same path gets a second, separate audio file object.
  EXPECT_NE(duplicate->GetAudioFile(0), first->GetAudioFile(0));

  // The name being recorded to is refused even when duplicates are allowed.
  SetRecordingFileName(name);
  EXPECT_EQ(Open(name, true), nullptr);
  // The recording name is set outside the fixture and would outlast this test, so it is emptied
  // again here.
  SetRecordingFileName(TFileName());
}

TEST_F(WaveFactoriesTest, MoreThanTwoChannelsAreRefusedWithTheChannelCount)
{
  TFileName const wave(folder.filePath("six.wav"));
  WriteTestWave(wave.qString(), MakePattern(EFormatInt16, 6), TestSamples(EFormatInt16, 6, 100));
  EXPECT_EQ(Open(wave), nullptr);
  // Comparing the whole list requires exactly one warning, with the path and the count of 6 in its
  // text.
  EXPECT_EQ(s_warnings, QStringList() << TooManyChannelsText(wave.qString(), 6));

  // A file that needs decoding is refused the same way, before anything is decoded.
  s_warnings.clear();
  TFileName const encoded(folder.filePath("four.tdec"));
  // The count of 4 reaches the open path through the module's GetProperties.
  WriteEncoded(encoded.qString(), 4, 100);
  EXPECT_EQ(Open(encoded), nullptr);
  EXPECT_EQ(s_warnings, QStringList() << TooManyChannelsText(encoded.qString(), 4));
  // Passes when the cache folder was never made and also when it exists but holds no file.
  EXPECT_FALSE(QDir(temp.Cache()).exists() && !QDir(temp.Cache()).entryList(QDir::Files).isEmpty());
}

TEST_F(WaveFactoriesTest, AFileThatCanOnlyBeDecodedOpensFromACachedCopyNamedAfterIt)
{
  TFileName const name(folder.filePath("song.tdec"));
  WriteEncoded(name.qString(), 2, 5000);
  auto document = Open(name);
  ASSERT_NE(document, nullptr) << s_warnings.join('\n').toStdString();
  TAudioFile* const file = document->GetAudioFile(0);
  EXPECT_TRUE(file->IsDecodedCopy());
  // The copy's name is the full title of the source including its extension, then its key, then
  // the Wave extension.
  TFileName const cached(temp.Cache() + "/song.tdec-" + name.GetUniqueHexKey() + ".wav");
  EXPECT_EQ(file->GetFileName().qString(), cached.qString());
  EXPECT_EQ(document->GetLength(), 5000);
  // The copy holds the decoded samples, as sox reads them.
  TToolRun const sox = RunTool("sox", QStringList() << cached.qString() << "-t"
                                                    << "s16"
                                                    << "-");
  ASSERT_EQ(sox.exitCode, 0);
  // The tool writes raw 16-bit samples to its output, so they must equal the encoded file without
  // its 32 header bytes: 5000 frames x 2 channels x 2 bytes = 20000 bytes.
  EXPECT_EQ(sox.out, ReadAll(name.qString()).mid(kHeader));
  // Just the copy is there; decoding leaves no working file behind in the cache folder.
  EXPECT_EQ(QDir(temp.Cache()).entryList(QDir::Files), QStringList() << cached.GetTitleQ());

  // Opened again, the copy is used as it is.
  QDateTime const written = QFileInfo(cached.qString()).lastModified();
  // The document has to go before the condemned files are deleted, since closing it is what gives
  // the audio file up. After both steps the next open cannot share an object in memory and must go
  // to the copy on disk.
  document.reset();
  DeleteCondemnedAudioFiles();
  auto again = Open(name, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(QFileInfo(cached.qString()).lastModified(), written);
  EXPECT_EQ(again->GetLength(), 5000);

  // Refusing decoding refuses the file.
  TOpenArguments arguments;
  // The refusal holds even though a finished copy of this file already lies in the cache.
  arguments.refuseDecoding = true;
  EXPECT_EQ(g_waveFactory->CreateFromFile(nullptr, name, {}, true, 0, true, &arguments, nullptr, false),
            nullptr);
}

TEST_F(WaveFactoriesTest, NewDocuments)
{
  // The third argument is the interleaving: false with two channels means one mono file for each
  // channel, hence the file count of 2 below.
  TSamplePattern pair(EFormatInt16, 2, false, 44100);
  std::unique_ptr<TWave> dualMono(NewWave(pair, "pair"));
  EXPECT_EQ(dualMono->GetFileCount(), 2);
  std::unique_ptr<TWave> like(NewWaveLike(*dualMono));
  EXPECT_EQ(like->GetFileCount(), 2);
  // An empty document without a name, of the source's pattern; an interleaved file stays one file.
  std::unique_ptr<TWave> const full(NewWave(TSamplePattern(EFormatInt24, 2, true, 48000), "full"));
  std::unique_ptr<TWave> const empty(NewWaveLike(*full));
  EXPECT_EQ(empty->GetFileCount(), 1);
  EXPECT_EQ(empty->GetLength(), 0);
  EXPECT_FALSE(empty->HasUserFileName());
  EXPECT_EQ(empty->m_sampleRate, 48000);
  // Bits 0 and 1, one for each of the two channels.
  EXPECT_EQ(empty->GetChannelMask(), 3u);
  // 24 bits take three bytes, so the resolution came over from the source as well.
  EXPECT_EQ(empty->GetBytesPerSample(), 3);

  // A template of a stereo pattern that is not interleaved makes a document of two mono files.
  TWaveTemplate templ;
  // The pattern reused here is the non-interleaved stereo one from the top of the test.
  templ.m_pattern = pair;
  TFileName const templateName(folder.filePath("pair.aft"));
  ASSERT_TRUE(WriteWaveTemplateFile(templ, templateName, "WaveTemplate", ETaggedMode));
  std::unique_ptr<TWave> fromTemplate(
      g_waveFactory->CreateFromIndirectTemplateFile(nullptr, templateName, 2, true));
  ASSERT_NE(fromTemplate, nullptr);
  EXPECT_EQ(fromTemplate->GetFileCount(), 2);
  // The title is the template file's name without its extension.
  EXPECT_EQ(fromTemplate->GetTitle(), "pair");

  // A template's attached format becomes the new document's save-as format and its type record.
  TWaveTemplate aiff;
  aiff.m_pattern = TSamplePattern(EFormatInt16, 2, true, 48000);
  // Marks the format below as part of the template; the document takes its save-as format from
  // there.
  aiff.m_attachFormat = true;
  aiff.m_format.m_fileType = aiff.m_format.m_formatKind = EFileTypeAiff;
  // Differs on purpose from the pattern's 16 bits: the attached format describes the saved file,
  // the pattern the document's own samples.
  aiff.m_format.m_resolution = 24;
  TFileName const aiffName(folder.filePath("aiff.aft"));
  ASSERT_TRUE(WriteWaveTemplateFile(aiff, aiffName, "WaveTemplate", ETaggedMode));
  std::unique_ptr<TWave> fromAiff(g_waveFactory->CreateFromIndirectTemplateFile(nullptr, aiffName, 2, true));
  ASSERT_NE(fromAiff, nullptr);
  ASSERT_NE(fromAiff->GetSaveAsFormat(), nullptr);
  EXPECT_EQ(fromAiff->GetSaveAsFormat()->m_fileType, EFileTypeAiff);
  EXPECT_EQ(fromAiff->GetFileType().type, EFileTypeAiff);
  EXPECT_EQ(fromAiff->GetFileType().kind, EFileTypeAiff);
  // A template file that does not exist gives no document.
  EXPECT_EQ(
      g_waveFactory->CreateFromIndirectTemplateFile(nullptr, TFileName(folder.filePath("none.aft")), 2, true),
      nullptr);
}

// A headerless file opens with the layout given: the samples start after the header and end before
// the tail, and sizes larger than the file give an empty document.
TEST_F(WaveFactoriesTest, AHeaderlessFileSkipsItsHeaderAndTail)
{
  // 88344 bytes are a 44-byte header, 88200 bytes of samples and a 100-byte tail. As 16-bit mono,
  // the middle part is 44100 frames.
  QByteArray bytes;
  for (int i = 0; i < 88344 / 2; ++i)
  {
    // The values lie between -30000 and 29999 and jump widely from one to the next, so a start
    // that is off by one sample cannot match. The largest product, 44171 x 7919, still fits a
    // 32-bit int.
    int16_t const value = int16_t((i * 7919) % 60000 - 30000);
    bytes.append(reinterpret_cast<char const*>(&value), 2);
  }
  TFileName const name(folder.filePath("take.raw"));
  WriteAll(name.qString(), bytes);
  TFileName const plain(folder.filePath("plain.raw"));
  WriteAll(plain.qString(), bytes.left(88200));

  struct TCase
  {
    TFileName const* file;
    int32_t header;
    int32_t tail;
    frame_t frames;
    int64_t dataOffset;
  };
  // Frames are (size - header - tail) / 2: (88344 - 44 - 100) / 2 = 44100. Header and tail of
  // 50000 each exceed the file together, so the length is 0 while the offset stays 50000. A header
  // of 1000000 is cut to the file size, 88344, and negative sizes count as 0, which gives 88344 /
  // 2 = 44172 frames.
  TCase const cases[] = {{&plain, 0, 0, 44100, 0},        {&name, 44, 100, 44100, 44},
                         {&name, 0, 0, 44172, 0},         {&name, 88344, 0, 0, 88344},
                         {&name, 50000, 50000, 0, 50000}, {&name, 1000000, 0, 0, 88344},
                         {&name, -5, -7, 44172, 0}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.header << " " << c.tail);
    TSpecialAudioFileConfig config;
    config.m_headerSize = c.header;
    config.m_tailSize = c.tail;
    TOpenArguments arguments;
    // The arguments keep a pointer to the configuration, so it has to live until the open call
    // returns.
    arguments.headerless = &config;
    arguments.noHeaderlessPattern = false;
    // Duplicates are allowed here, so a case cannot be handed the audio file that an earlier case
    // opened with another layout.
    std::unique_ptr<TWave> const document(static_cast<TWave*>(
        g_waveFactory->CreateFromFile(nullptr, *c.file, {}, true, 0, true, &arguments, nullptr, false)));
    ASSERT_NE(document, nullptr) << s_warnings.join('\n').toStdString();
    EXPECT_EQ(document->GetLength(), c.frames);
    EXPECT_EQ(document->GetAudioFile(0)->GetDataOffset(), c.dataOffset);
  }

  // The first sample is the file's bytes 44 and 45, as od reads them.
  TSpecialAudioFileConfig config;
  config.m_headerSize = 44;
  config.m_tailSize = 100;
  TOpenArguments arguments;
  arguments.headerless = &config;
  arguments.noHeaderlessPattern = false;
  std::unique_ptr<TWave> const document(static_cast<TWave*>(
      g_waveFactory->CreateFromFile(nullptr, name, {}, true, 0, true, &arguments, nullptr, false)));
  ASSERT_NE(document, nullptr);
  // Prints two signed 16-bit numbers from byte 44 on, without addresses. Byte 44 is value 22 of
  // the pattern: 22 x 7919 = 174218, modulo 60000 is 54218, minus 30000 gives 24218; the next one
  // is -27863.
  TToolRun const od = RunTool("od", QStringList() << "-A"
                                                  << "n"
                                                  << "-t"
                                                  << "d2"
                                                  << "-j"
                                                  << "44"
                                                  << "-N"
                                                  << "4" << name.qString());
  ASSERT_EQ(od.exitCode, 0);
  QStringList const values = QString::fromLatin1(od.out).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_EQ(values.size(), 2);
  TSampleReadOptions options;
  options.Set(5, 0, int(0xC0000000u), 2);
  std::unique_ptr<TWaveSampleReadAgent> agent(CreateReadAgent(*document, TChannelSet(1, 1, 0, 0), options));
  // Filled with a value that no 16-bit sample can produce, so a read that leaves the buffer alone
  // fails the compare.
  std::vector<float> samples(2, 7.0f);
  float* rows[1] = {samples.data()};
  ASSERT_EQ(ReadFloatBlock(*document, *agent, rows, 0, 0, 2, false, options, 0, false), 2);
  // The reader scales full range to 1.0, so 24218 arrives as about 0.739 and is multiplied back by
  // 32768 for the compare.
  EXPECT_FLOAT_EQ(samples[0] * 32768.0f, values[0].trimmed().toFloat());
  EXPECT_FLOAT_EQ(samples[1] * 32768.0f, values[1].trimmed().toFloat());
}
