// A FLAC file made by flac opens as the program opens it: the registry classifies it through the
// module, reads its properties and comments by path and decodes it once into a cached file that
// holds the source's samples exactly.
#include "FlacTestSupport.h"

#include "core/files/TFileName.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/TAudioFile.h"
#include "support/SoxRead.h"
#include "support/TScopedTempFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace
{
class FlacOpeningTest : public testing::Test
{
protected:
  static void TearDownTestSuite()
  {
    DestroyFioPlugins();
    EndFlacLibrary();
  }
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    ASSERT_NE(nullptr, FlacModule());
  }
  void TearDown() override { DeleteCondemnedAudioFiles(); }
  QTemporaryDir folder;
  TScopedTempFolder const temp{folder.filePath("temp")};
};
} // namespace

TEST_F(FlacOpeningTest, AFlacMadeFileOpensWithItsCommentsAndDecodesExactly)
{
  SKIP_WITHOUT_FLAC_JUDGES();
  for (int bits : {8, 16, 24})
  {
    SCOPED_TRACE(bits);
    QString const wave = folder.filePath("source.wav");
    // Named without the extension: the module claims it by its "fLaC" bytes.
    QString const path = folder.filePath(QStringLiteral("made%1.audio").arg(bits));
    ASSERT_EQ(0, RunTool("sox", {"-R", "-n", "-r", "48000", "-c", "2", "-b", QString::number(bits), wave,
                                 "synth", "0.7", "sine", "300", "sine", "500", "gain", "-1"})
                     .exitCode);
    ASSERT_EQ(0,
              RunTool("flac", {"-s", "-f", "-T", "TITLE=Première", "-T", "ALBUM=Ünïcode", "-o", path, wave})
                  .exitCode);
    std::unique_ptr<TAudioFile> opened(OpenAudioFileDecoding(nullptr, TFileName(path), nullptr, true, nullptr,
                                                             0, EOpenNormal, false, false, false, true));
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ(33, opened->GetTypeRecord().type);
    EXPECT_EQ(2, opened->m_channelCount);
    EXPECT_EQ(48000, opened->m_sampleRate);
    EXPECT_EQ(33600, opened->GetLength());
    QStringList const tags = TagEntries(opened->GetMetaDataBlock());
    EXPECT_EQ((QStringList{"TITLE=Première", "ALBUM=Ünïcode"}), tags.mid(0, 2));
    EXPECT_EQ(SoxWords(wave), SoxWords(opened->GetFileName().qString()));
  }
}
