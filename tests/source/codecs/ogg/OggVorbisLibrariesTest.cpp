// Binding libogg and libvorbis at run time: the program's "System/" copies come first, a missing or
// incomplete library leaves every entry failing with one log line, and the next use tries again.
#include "OggSupport.h"

#include "source/codecs/ogg/OggVorbisLibraries.h"
#include "source/codecs/ogg/TOggEncoderSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
QStringList s_logged;

void Catch(QtMsgType, QMessageLogContext const& context, QString const& text)
{
  if (context.category && QByteArray(context.category) == "Log.AudioFileFormat")
    s_logged << text;
}

class OggVorbisLibrariesTest : public testing::Test
{
protected:
  static void TearDownTestSuite() { DestroyFioPlugins(); }
  void SetUp() override
  {
    ASSERT_NE(nullptr, OggModule());
    s_logged.clear();
    previous = qInstallMessageHandler(&Catch);
    QFile(folder.filePath("some.ogg")).open(QIODevice::WriteOnly);
  }
  void TearDown() override
  {
    qInstallMessageHandler(previous);
    SetOggVorbisLibraryPlaces(QString(), QStringList());
  }

  // Every entry of the module fails: get-properties -1, open-input and open-output null, no text.
  void ExpectUnbound()
  {
    TFioPlugin const* module = OggModule();
    void* input = OpenFioInputHandle(folder.filePath("some.ogg"));
    TFIO_FileProperties properties;
    EXPECT_EQ(-1, module->GetProperties(input, &properties, nullptr));
    EXPECT_EQ(nullptr, module->OpenInput(input, &properties, 0));
    CloseFioHandle(input);
    void* output = OpenFioOutputHandle(folder.filePath("out.ogg"));
    properties.channels = 2;
    properties.sampleRate = 44100;
    properties.encoderSettings = TOggEncoderSettings().ToBlock();
    QString error;
    EXPECT_EQ(nullptr, module->OpenOutput(output, &properties, &error, nullptr));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(0, GetFioHandleHighestWrite(output));
    CloseFioHandle(output);
  }

  QtMessageHandler previous = nullptr;
  QTemporaryDir folder;
};
} // namespace

TEST_F(OggVorbisLibrariesTest, MissingLibrariesFailEveryEntryWithOneLogLineAndAreTriedAgain)
{
  QDir(folder.path()).mkdir("System");
  SetOggVorbisLibraryPlaces(
      folder.path(), {"libogg-absent-a.so.0", "libvorbis-absent-a.so.0", "libvorbisenc-absent-a.so.2"});
  ExpectUnbound();
  ExpectUnbound();
  ASSERT_EQ(1, s_logged.size()) << s_logged.join('\n').toStdString();
  EXPECT_TRUE(s_logged[0].contains("libogg-absent-a.so.0") && s_logged[0].contains("libogg0"))
      << s_logged[0].toStdString();
  SetOggVorbisLibraryPlaces(QString(), QStringList());
  EXPECT_TRUE(BindOggVorbisLibraries());
}

TEST_F(OggVorbisLibrariesTest, ALibraryLackingAnEntryPointIsNotBound)
{
  // libogg loads in the place of libvorbis but has none of its functions.
  SetOggVorbisLibraryPlaces(folder.path(), {"libogg.so.0", "libogg.so.0", "libogg.so.0"});
  EXPECT_FALSE(BindOggVorbisLibraries());
  ExpectUnbound();
  EXPECT_EQ(nullptr, OggVorbisFunctions().vorbis_info_init);
  ASSERT_EQ(1, s_logged.size()) << s_logged.join('\n').toStdString();
  EXPECT_TRUE(s_logged[0].contains("vorbis_info_init"));
  // A missing encoder library is found missing only where the Vorbis library lacks the encoder.
  SetOggVorbisLibraryPlaces(folder.path(), {"libogg.so.0", "libvorbis.so.0", "libvorbisenc-absent-b.so.2"});
  EXPECT_FALSE(BindOggVorbisLibraries());
  EXPECT_TRUE(s_logged.last().contains("libvorbisenc2"));
}

TEST_F(OggVorbisLibrariesTest, TheProgramsSystemFolderComesFirst)
{
  char const* const kOgg = "/usr/lib/x86_64-linux-gnu/libogg.so.0";
  char const* const kVorbis = "/usr/lib/x86_64-linux-gnu/libvorbis.so.0";
  char const* const kEncoder = "/usr/lib/x86_64-linux-gnu/libvorbisenc.so.2";
  if (!QFile::exists(kOgg) || !QFile::exists(kVorbis) || !QFile::exists(kEncoder))
    GTEST_SKIP() << "skipped: package libvorbis0a missing";
  QDir(folder.path()).mkdir("System");
  QFile::link(kOgg, folder.filePath("System/libogg.so"));
  QFile::link(kVorbis, folder.filePath("System/libvorbis.so"));
  QFile::link(kEncoder, folder.filePath("System/libvorbisenc.so"));
  // The system loader would find nothing.
  SetOggVorbisLibraryPlaces(
      folder.path(), {"libogg-absent-c.so.0", "libvorbis-absent-c.so.0", "libvorbisenc-absent-c.so.2"});
  EXPECT_TRUE(BindOggVorbisLibraries());
  EXPECT_NE(nullptr, OggVorbisFunctions().vorbis_encode_init_vbr);
  EXPECT_TRUE(s_logged.isEmpty()) << s_logged.join('\n').toStdString();
  UnloadOggVorbisLibraries();
  EXPECT_EQ(nullptr, OggVorbisFunctions().ogg_sync_init);
}
