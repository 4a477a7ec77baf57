// The FLAC module's descriptor and callbacks over the real "Flac" wrapper of the build tree: probing,
// capabilities, settings blocks, the comments handed to the encoder, reading flac-made files exactly,
// refusing damaged ones and a missing wrapper library.
#include "FlacTestSupport.h"

#include "source/codecs/CodecDialogs.h"
#include "support/SoxRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
// At file scope because a Qt message handler is a plain function and can't carry state of its own.
// The test that installs the handler clears the list first.
QStringList s_logged;

void CatchLog(QtMsgType, QMessageLogContext const& context, QString const& message)
{
  // The category may be null, so it is tested before the comparison. Messages of other categories
  // are dropped while the handler is installed.
  if (context.category && std::strcmp(context.category, "Log.AudioFileFormat") == 0)
    s_logged << message;
}

// Each test gets a fresh object and so its own temporary folder, while the plug-in and the wrapper
// library stay loaded across the suite. A test that changes global state, such as the library file
// or a dialog hook, has to put it back.
class FlacModuleTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    module = FlacModule();
    ASSERT_NE(nullptr, module);
  }
  // Runs once after the last test, not after each one.
  static void TearDownTestSuite()
  {
    DestroyFioPlugins();
    EndFlacLibrary();
  }

  QString Path(char const* name) const { return folder.filePath(QString::fromLatin1(name)); }

  // A stereo 16-bit sine made by sox and encoded by flac with the tags.
  QString FlacMadeFile(char const* name, QStringList const& tags, int bits = 16)
  {
    // The source stays in the folder so that a test can compare the decoded samples with it; the
    // next call overwrites it. The -R switch makes sox repeatable, the two sines give the channels
    // different content, and 0.5 seconds at 44100 Hz make 22050 frames.
    QString const wave = Path("source.wav");
    RunTool("sox", {"-R", "-n", "-r", "44100", "-c", "2", "-b", QString::number(bits), wave, "synth", "0.5",
                    "sine", "440", "sine", "660", "gain", "-3"});
    QStringList arguments = {"-s", "-f", "-o", Path(name)};
    for (QString const& tag : tags)
      arguments << "-T" << tag;
    arguments << wave;
    RunTool("flac", arguments);
    return Path(name);
  }

  // Writes a short 16-bit stereo file through the module's output callbacks.
  bool WriteThroughModule(QString const& path, TFIO_FileProperties& properties)
  {
    // Held in a variable because the module gets a bare pointer into these bytes, which must
    // outlive the call.
    QByteArray const utf8 = path.toUtf8();
    QString error;
    void* output = module->OpenOutput(const_cast<char*>(utf8.constData()), &properties, &error, nullptr);
    if (!output)
      return false;
    std::vector<int32_t> samples(2 * 4096);
    // The values run through the 16-bit range and are then scaled by 256, so the low byte is zero.
    // Index 0 gives -32768 * 256 = -8388608 and index 1 gives (977 - 32768) * 256 = -8138496. The
    // subtraction wraps in size_t, and the cast brings back the negative number.
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = int32_t((i * 977) % 65536 - 32768) * 256;
    uint32_t taken = 0;
    // The first write checks the reported count, the second that the count pointer may be null.
    // The second also leaves a short last piece of 100 frames.
    bool const ok = module->Write(output, samples.data(), 4096, &taken, nullptr, &error) == 0 &&
                    taken == 4096 &&
                    module->Write(output, samples.data(), 100, nullptr, nullptr, &error) == 0;
    // Reached whether or not the writes succeeded, so the output is closed either way. The total
    // is 4096 + 100 = 4196 frames.
    EXPECT_EQ(0, module->CloseOutput(output, 4196, nullptr, &error));
    EXPECT_TRUE(error.isEmpty());
    return ok;
  }

  TFIO_FileProperties OutputProperties(QByteArray const& settings, QByteArray const& tags) const
  {
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = 44100;
    properties.resolution = 16;
    properties.encoderSettings = settings;
    properties.metaData = tags;
    properties.text2 = QStringLiteral("Song.flac");
    return properties;
  }

  QTemporaryDir folder;
  // Fetched again in SetUp for each test and not deleted here.
  TFioPlugin const* module = nullptr;
};
} // namespace

TEST_F(FlacModuleTest, TheDescriptorDeclaresTheFormat)
{
  EXPECT_EQ(0x2C9Fu, module->flags);
  EXPECT_EQ(0xBu, module->resolutionMask);
  EXPECT_EQ(8, module->inputCode);
  EXPECT_EQ("flac", module->key);
  EXPECT_EQ("FLAC", module->name);
  EXPECT_EQ("Flac", module->shortName);
  EXPECT_EQ("flac", module->openExtensions);
  EXPECT_EQ("flac", module->defaultExtension);
  EXPECT_EQ("FLAC Lossless Audio Codec", module->description);
  EXPECT_TRUE(module->openSubtitle.isEmpty() && module->notice.isEmpty());
  EXPECT_EQ(nullptr, module->MakeWaveFormat);
  TFioPluginDescriptor other;
  FIO_THostInfo const host = MakeFioHostInfo();
  // Index 0 gives the descriptor checked above; index 1 answers 0 and leaves the name empty.
  EXPECT_EQ(0, InitFlacPlugin(1, &host, &other));
  EXPECT_TRUE(other.name.isEmpty());
}

TEST_F(FlacModuleTest, ProbeCapabilitiesAdjustAndRatio)
{
  struct TProbe
  {
    char const* head;
    uint32_t bytes;
    char const* extension;
    // Either the four magic bytes or the extension "flac" in any case is enough. Three bytes of
    // the magic don't count, so "fLa" passes only with the extension, and "RIFF" passes with
    // "flac" but not with "fla". A null extension is allowed.
    int32_t result;
  } const probes[] = {{"fLaC\0\0", 6, "wav", 1}, {"fLaC", 4, nullptr, 1}, {"fLa", 3, "wav", 0},
                      {"fLa", 3, "FLAC", 1},     {"", 0, "flac", 1},      {"RIFF", 4, "flac", 1},
                      {"RIFF", 4, "fla", 0}};
  for (TProbe const& p : probes)
  {
    SCOPED_TRACE(p.extension ? p.extension : "none");
    EXPECT_EQ(p.result, module->Probe(nullptr, p.head, p.bytes, p.extension));
  }
  for (int32_t resolution : {32, -32, 8, 16, 20, 24})
  {
    SCOPED_TRACE(resolution);
    TFIO_FileProperties properties;
    properties.resolution = resolution;
    // The two values differ in bit 7 (0x80) alone, which is off for the resolutions 32 and -32.
    EXPECT_EQ(resolution == 32 || resolution == -32 ? 0x2C1Fu : 0x2C9Fu,
              module->GetCapabilities(&properties));
  }
  int32_t rate = 192000, channels = 6;
  // A return of 0 tells that something was changed: six channels become two and the rate stays.
  // The second call gets the corrected values, has nothing to change and returns 1.
  EXPECT_EQ(0, module->Adjust(&rate, &channels));
  EXPECT_EQ(2, channels);
  EXPECT_EQ(192000, rate);
  EXPECT_EQ(1, module->Adjust(&rate, &channels));

  TFIO_FileProperties properties;
  // Without a settings block the ratio is 0; a level 5 block gives 0.55. Query 1 stays 0 even with
  // the block.
  EXPECT_EQ(0.0, module->Query(0, &properties));
  properties.encoderSettings = LevelBlock(5);
  EXPECT_EQ(0.55, module->Query(0, &properties));
  EXPECT_EQ(0.0, module->Query(1, &properties));
}

TEST_F(FlacModuleTest, SettingsBlocksAndTheirDescription)
{
  TFIO_FileProperties properties;
  // One byte short of a valid block. Operation 2 then leaves the text alone but still returns 0,
  // and operation 1 replaces the block with the level 5 default.
  properties.encoderSettings = QByteArray(43, '\x07');
  QString text = QStringLiteral("kept");
  EXPECT_EQ(0, module->Settings(0, &properties, 2, &text));
  EXPECT_EQ("kept", text);
  EXPECT_EQ(0, module->Settings(0, &properties, 1, nullptr));
  EXPECT_EQ(LevelBlock(5), properties.encoderSettings);

  TFlacEncoderSettings stored;
  stored.level = 8;
  // A mark in the last reserved byte shows that operation 1 keeps a valid block byte for byte, not
  // just its level.
  stored.reserved[39] = 0x5A;
  properties.encoderSettings = stored.ToBlock();
  EXPECT_EQ(0, module->Settings(0, &properties, 1, nullptr));
  EXPECT_EQ(stored.ToBlock(), properties.encoderSettings);
  EXPECT_EQ(0, module->Settings(0, &properties, 2, &text));
  EXPECT_EQ("Level: 8", text);

  // Without a dialog the edit answers -1 and keeps the block.
  auto const saved = CodecDialogs().runFlacEncodingDialog;
  CodecDialogs().runFlacEncodingDialog = nullptr;
  EXPECT_EQ(-1, module->Settings(0, &properties, 0, nullptr));
  EXPECT_EQ(stored.ToBlock(), properties.encoderSettings);
  // An accepted edit replaces the block; the hook sees the reserved bytes.
  CodecDialogs().runFlacEncodingDialog = [](quintptr, QByteArray* block)
  {
    TFlacEncoderSettings settings = TFlacEncoderSettings::FromBlock(*block);
    // The resulting level reports what the hook saw: 2 if the mark in the reserved byte arrived, 7
    // if it was lost on the way.
    settings.level = settings.reserved[39] == 0x5A ? 2 : 7;
    *block = settings.ToBlock();
    return true;
  };
  EXPECT_EQ(0, module->Settings(0, &properties, 0, nullptr));
  EXPECT_EQ(2, TFlacEncoderSettings::FromBlock(properties.encoderSettings).level);
  CodecDialogs().runFlacEncodingDialog = saved;
}

// The level of a block of another length is 5: its file is the one a level-5 block gives, not the
// level-0 one; no block at all fails the open and leaves no file.
TEST_F(FlacModuleTest, AnOutputOfABlockOfAnotherLengthUsesLevel5AndNoBlockFails)
{
  std::vector<QByteArray> files;
  // The first block is all zeros, so reading it without a length check would give level 0. That is
  // why the level 0 file is made too: the first result has to match the second and differ from the
  // third.
  for (QByteArray const& block : {QByteArray(43, '\0'), LevelBlock(5), LevelBlock(0)})
  {
    TFIO_FileProperties properties = OutputProperties(block, QByteArray());
    QString const path = Path("level.flac");
    ASSERT_TRUE(WriteThroughModule(path, properties));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The three outputs share one path, so each is read into memory before the next pass
    // overwrites it.
    files.push_back(file.readAll());
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_NE(files[0], files[2]);

  TFIO_FileProperties properties = OutputProperties(QByteArray(), QByteArray());
  QByteArray const path = Path("none.flac").toUtf8();
  QString error;
  EXPECT_EQ(nullptr, module->OpenOutput(const_cast<char*>(path.constData()), &properties, &error, nullptr));
  // The failure shows in the null result alone; no error text comes with it.
  EXPECT_TRUE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(QString::fromUtf8(path)));
}

TEST_F(FlacModuleTest, TheCommentsHandedToTheEncoder)
{
  SKIP_WITHOUT_FLAC_JUDGES();
  // The placeholder is replaced only when it is the whole value and spelled exactly so. Inside a
  // longer text, or in lower case, it reaches the file as written.
  struct TCase
  {
    char const* name;
    std::vector<std::pair<QString, QString>> tags;
    QString exported; // metaflac --export-tags-to=-
  } const cases[] = {
      {"none", {}, ""},
      {"title", {{"TITLE", "%FileName1%"}}, "TITLE=Song\n"},
      {"inside", {{"TITLE", "Take %FileName1%"}, {"Artist", "Zoë"}}, "TITLE=Take %FileName1%\nArtist=Zoë\n"},
      {"case", {{"title", "%filename1%"}}, "title=%filename1%\n"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TFIO_FileProperties properties =
        OutputProperties(LevelBlock(5), c.tags.empty() ? QByteArray() : TagBlock(c.tags));
    QString const path = Path("Song.flac");
    ASSERT_TRUE(WriteThroughModule(path, properties));
    // The flac tool decodes the whole file as a test, so the stream is judged by something other
    // than the module that wrote it.
    EXPECT_EQ(0, RunTool("flac", {"-t", "-s", path}).exitCode);
    TToolRun const tags = RunTool("metaflac", {"--export-tags-to=-", path});
    EXPECT_EQ(c.exported, QString::fromUtf8(tags.out));
  }
}

// A file made by flac reads here with its comments (UTF-8 accents kept) and its exact samples.
TEST_F(FlacModuleTest, AFlacMadeFileReadsWithItsCommentsAndSamples)
{
  SKIP_WITHOUT_FLAC_JUDGES();
  for (int bits : {16, 24})
  {
    SCOPED_TRACE(bits);
    QString const path = FlacMadeFile(
        "made.flac", {"TITLE=Über Straße", "ARTIST=Zoë Ægir", "COMMENT=a=b", "artist=Éva"}, bits);
    // Must follow FlacMadeFile, which writes source.wav anew in each pass at the current bit
    // depth.
    std::vector<int32_t> const expected = SoxWords(Path("source.wav"));
    ASSERT_FALSE(expected.empty());

    TFIO_FileProperties properties;
    QByteArray const name = path.toUtf8();
    ASSERT_EQ(0, module->GetProperties(const_cast<char*>(name.constData()), &properties, nullptr));
    EXPECT_EQ(2, properties.channels);
    EXPECT_EQ(44100, properties.sampleRate);
    EXPECT_EQ(bits, properties.resolution);
    // Half a second at 44100 Hz.
    EXPECT_EQ(22050, properties.frameCount);
    // Every comment in file order, a repeated name too; flac adds the channel mask of an extensible
    // Wave source as a comment of its own.
    QStringList const entries = TagEntries(properties.metaData);
    EXPECT_EQ((QStringList{"TITLE=Über Straße", "ARTIST=Zoë Ægir", "COMMENT=a=b", "artist=Éva"}),
              entries.mid(0, 4));
    // Four given comments plus at most the one for the channel mask.
    EXPECT_LE(entries.size(), 5);

    void* input = module->OpenInput(const_cast<char*>(name.constData()), &properties, 0);
    ASSERT_NE(nullptr, input);
    int const bytes = bits / 8;
    // Room for 1000 stereo frames: 4000 bytes at 16 bits, 6000 at 24.
    std::vector<uint8_t> buffer(size_t(1000 * 2 * bytes));
    std::vector<int32_t> got;
    double progress = -1;
    for (;;)
    {
      // A result of 0 ends the loop; a negative one is an error and stops the test.
      int32_t const frames = module->Read(input, buffer.data(), 1000, &progress, int32_t(buffer.size()));
      ASSERT_GE(frames, 0);
      if (frames == 0)
        break;
      for (int i = 0; i < frames * 2; ++i)
      {
        uint32_t word = 0;
        // Builds a 32-bit word from little-endian bytes with the sample at the top, to match the
        // words read from the source. At 16 bits the shifts are 16 and 24, so the bytes 34 12
        // become 0x12340000; at 24 bits they are 8, 16 and 24. The work is done unsigned so that
        // the top byte can reach the sign bit.
        for (int b = 0; b < bytes; ++b)
          word |= uint32_t(buffer[size_t(i * bytes + b)]) << (8 * (4 - bytes + b));
        got.push_back(int32_t(word));
      }
    }
    EXPECT_EQ(1.0, progress);
    EXPECT_EQ(0, module->CloseInput(input));
    EXPECT_EQ(expected, got);
  }
}

// Without a length the progress stays as the wrapper left it (it writes none); the maximum byte count
// bounds a read.
TEST_F(FlacModuleTest, ReadingWithoutALengthAndWithinTheMaximum)
{
  SKIP_WITHOUT_FLAC_JUDGES();
  QString const path = FlacMadeFile("short.flac", {});
  TFIO_FileProperties properties;
  QByteArray const name = path.toUtf8();
  ASSERT_EQ(0, module->GetProperties(const_cast<char*>(name.constData()), &properties, nullptr));
  EXPECT_TRUE(properties.metaData.isEmpty());
  // Cleared after GetProperties has filled them, so that OpenInput sees a stream of unknown
  // length.
  properties.frameCount = properties.dataLength = 0;
  void* input = module->OpenInput(const_cast<char*>(name.constData()), &properties, 0);
  ASSERT_NE(nullptr, input);
  std::vector<char> buffer(4000);
  // A value no real progress has, so an untouched variable can be told from one set to 0.
  double progress = -7;
  // 1000 frames are asked for, but 400 bytes hold only 400 / (2 channels * 2 bytes) = 100. The
  // buffer itself would take all 1000.
  EXPECT_EQ(100, module->Read(input, buffer.data(), 1000, &progress, 400));
  EXPECT_EQ(-7, progress);
  EXPECT_EQ(0, module->CloseInput(input));
  // Closing a null input is allowed and returns 0.
  EXPECT_EQ(0, module->CloseInput(nullptr));
  // A resolution other than the file's is refused.
  properties.resolution = 24;
  EXPECT_EQ(nullptr, module->OpenInput(const_cast<char*>(name.constData()), &properties, 0));
}

// Damaged or foreign files are refused (-1, nothing left allocated: the leak checker watches).
TEST_F(FlacModuleTest, DamagedFilesAreRefused)
{
  SKIP_WITHOUT_FLAC_JUDGES();
  QFile made(FlacMadeFile("good.flac", {"TITLE=x"}));
  ASSERT_TRUE(made.open(QIODevice::ReadOnly));
  QByteArray const good = made.readAll();
  // The magic (4 bytes), the block header (4) and the STREAMINFO body (34) make 42, so the patches
  // below stay inside the file.
  ASSERT_GT(good.size(), 42);
  ASSERT_EQ("fLaC", good.left(4));
  struct TCase
  {
    char const* name;
    QByteArray bytes;
  };
  // Replaces as many bytes as it inserts, so later offsets don't move.
  auto patched = [&](int at, QByteArray const& with)
  {
    QByteArray bytes = good;
    bytes.replace(at, with.size(), with);
    return bytes;
  };
  // Offset 18 holds the 20-bit sample rate followed by the channel count; 00 00 02 clears the rate
  // and keeps two channels. Offset 8 gets a minimum block size of 4096 over a maximum of 8. Offset
  // 5 is the block length, set to 10 where STREAMINFO has 34. Twenty bytes end 12 bytes into the
  // STREAMINFO body.
  TCase const cases[] = {
      {"rate 0", patched(18, QByteArray("\x00\x00\x02", 3))},
      {"block sizes", patched(8, QByteArray("\x10\x00\x00\x08", 4))},
      {"short info", patched(5, QByteArray("\x00\x00\x0a", 3))},
      {"cut in info", good.left(20)},
      {"magic only", QByteArray("fLaC")},
      {"not flac", QByteArray(200, 'x')},
      {"empty", QByteArray()},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const path = Path("bad.flac");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    TFIO_FileProperties properties;
    QByteArray const name = path.toUtf8();
    EXPECT_EQ(-1, module->GetProperties(const_cast<char*>(name.constData()), &properties, nullptr));
    EXPECT_TRUE(properties.metaData.isEmpty());
    // Filled in by hand with the values of the good file, since GetProperties has just failed. The
    // refusal then comes from the file's content and not from empty properties.
    properties.channels = 2;
    properties.resolution = 16;
    EXPECT_EQ(nullptr, module->OpenInput(const_cast<char*>(name.constData()), &properties, 0));
  }
  TFIO_FileProperties properties;
  EXPECT_EQ(-1, module->GetProperties(const_cast<char*>("/no/such/file.flac"), &properties, nullptr));
}

// A missing wrapper: get-properties -1, opens null, one line with the package name, and the next
// use tries again (and succeeds once the library is there).
TEST_F(FlacModuleTest, AMissingWrapperLibraryIsSaidOnceAndTriedAgain)
{
  SKIP_WITHOUT_FLAC_JUDGES();
  QString const path = FlacMadeFile("there.flac", {});
  QByteArray const name = path.toUtf8();
  // Drops the library that earlier tests may have loaded, so that the next use has to load from
  // the path set below. Nothing exists at that path yet.
  EndFlacLibrary();
  SetFlacLibraryFileForTests(Path("System/libFlac.so"));
  s_logged.clear();
  QtMessageHandler const previous = qInstallMessageHandler(&CatchLog);
  TFIO_FileProperties properties = OutputProperties(LevelBlock(5), QByteArray());
  // Three callbacks and a direct bind all fail, yet the log must hold a single line.
  EXPECT_EQ(-1, module->GetProperties(const_cast<char*>(name.constData()), &properties, nullptr));
  EXPECT_EQ(nullptr, module->OpenInput(const_cast<char*>(name.constData()), &properties, 0));
  QByteArray const out = Path("out.flac").toUtf8();
  QString error;
  EXPECT_EQ(nullptr, module->OpenOutput(const_cast<char*>(out.constData()), &properties, &error, nullptr));
  EXPECT_FALSE(BindFlacLibrary());
  // Put back before the first ASSERT, which could leave the test early with the handler still
  // installed.
  qInstallMessageHandler(previous);
  ASSERT_EQ(1, s_logged.size());
  EXPECT_TRUE(s_logged[0].contains("libflac12")) << s_logged[0].toStdString();
  EXPECT_TRUE(error.isEmpty());

  // The same name again, now present.
  QDir().mkpath(Path("System"));
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/../System/libFlac.so",
                          Path("System/libFlac.so")));
  // Nothing resets the library between the failures and this call, so it shows that a failed load
  // is not remembered as final.
  EXPECT_EQ(0, module->GetProperties(const_cast<char*>(name.constData()), &properties, nullptr));
  // Unloads the copy in the temporary folder and undoes the path override; the last check confirms
  // that later tests can bind again.
  EndFlacLibrary();
  SetFlacLibraryFileForTests(QString());
  EXPECT_TRUE(BindFlacLibrary());
}
