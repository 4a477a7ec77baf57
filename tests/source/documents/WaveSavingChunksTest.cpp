// A saved Wave document keeps what other programs stored in its file beside the samples: chunks of no
// meaning to us ("umid", a private one of odd length) byte for byte after the known chunks, and the
// loudness of a version 2 broadcast extension nothing new was measured for. sox makes the source, a
// Python chunk walker, exiftool, sndfile-info and sox judge the saved file.
#include "source/documents/WaveSaving.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "support/RunTool.h"
#include "support/SoxRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// The callback is a plain function pointer with no context argument, so what it hears has to land
// in a static. The test clears the list before it registers the callback.
QStringList s_warnings;

void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

// The script lies beside this source file, so its path comes from __FILE__. A relative __FILE__ is
// resolved against the parent of the folder holding the test program, not the working directory:
// for a program in /b/tests, the path p becomes /b/p.
QString FixtureScript()
{
  QFileInfo file(QString::fromUtf8(__FILE__));
  if (file.isRelative())
    file =
        QFileInfo(QDir(QCoreApplication::applicationDirPath() + "/..").filePath(QString::fromUtf8(__FILE__)));
  return file.absoluteDir().filePath("wave_chunks_fixture.py");
}

QString Python()
{
  // Without the system interpreter the bare name is left to a search of PATH.
  return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// A failed run is recorded but does not stop the caller. Output that is no JSON gives an empty
// object, whose "error" also reads as an empty string; the chunk counts asserted on the source are
// what show that the walk really found something.
QJsonObject Walk(QString const& path)
{
  TToolRun const walked = RunTool(Python(), {FixtureScript(), "walk", path});
  EXPECT_EQ(walked.exitCode, 0) << walked.err.toStdString();
  return QJsonDocument::fromJson(walked.out).object();
}

// The chunks of a walk with the given id, in file order.
QJsonArray ChunksOf(QJsonObject const& walk, QString const& id)
{
  QJsonArray found;
  for (QJsonValue const& chunk : walk.value("chunks").toArray())
    if (chunk.toObject().value("id").toString() == id)
      found.append(chunk);
  return found;
}

// "fmt ,data,..." for the messages.
std::string ChunkIds(QJsonObject const& walk)
{
  QStringList ids;
  for (QJsonValue const& chunk : walk.value("chunks").toArray())
    ids << chunk.toObject().value("id").toString();
  return ids.join(',').toStdString();
}

// Position of the first chunk with the id, counted from 0, or -1 when there is none.
int IndexOf(QJsonObject const& walk, QString const& id)
{
  QJsonArray const chunks = walk.value("chunks").toArray();
  for (int i = 0; i < chunks.size(); ++i)
    if (chunks[i].toObject().value("id").toString() == id)
      return i;
  return -1;
}

TAudioFileFormatConfig InheritingWaveFormat()
{
  TAudioFileFormatConfig format;
  format.m_fileType = format.m_formatKind = EFileTypeWave;
  // Equal to the bit depth sox is told to write, so the samples can be compared for equality
  // without a conversion in between.
  format.m_resolution = 16;
  format.m_channelMode = EChannelMatchInput;
  format.m_metaDataMode = 2;
  return format;
}

struct TSaveCase
{
  // Becomes the last part of the test's name, so it must be unique in the list and made of
  // letters, digits or underscores.
  char const* what;
  int mode;
  char const* target; // null: the document's own name
};
} // namespace

class WaveSavingChunksTest : public ::testing::TestWithParam<TSaveCase>
{
};

TEST_P(WaveSavingChunksTest, ForeignChunksAndStoredLoudnessSurviveAnEditedSave)
{
  // GTEST_SKIP returns from the test at the first tool not found. Two of the names begin with "s",
  // so the second letter tells them apart: "so" is sox, "sn" falls through to the last package.
  for (char const* tool : {"sox", "exiftool", "sndfile-info"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: package "
                   << (tool[0] == 's' && tool[1] == 'o' ? "sox"
                       : tool[0] == 'e'                 ? "libimage-exiftool-perl"
                                                        : "sndfile-programs")
                   << " missing";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const source = folder.filePath("take.wav");
  // 0.1 s at 44100 Hz gives 4410 frames, or 8820 interleaved samples, with a different sine in
  // each channel so that swapped channels would show. -D turns dithering off.
  TToolRun const made = RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", source,
                                        "synth", "0.1", "sine", "440", "sine", "660"});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  TToolRun const tagged = RunTool(Python(), {FixtureScript(), "tag", source});
  ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
  // The chunks, the loudness and the samples are taken before the save, because the InPlace case
  // writes over this very file.
  QJsonObject const before = Walk(source);
  ASSERT_EQ(before.value("error").toString(), QString());
  QJsonArray const umid = ChunksOf(before, "umid");
  QJsonArray const xprv = ChunksOf(before, "XPRV");
  ASSERT_EQ(umid.size(), 1);
  ASSERT_EQ(xprv.size(), 1);
  // An odd size calls for a pad byte in a RIFF file, which the size itself does not count; this
  // chunk makes the save deal with that.
  ASSERT_EQ(xprv[0].toObject().value("size").toInt(), 5);
  QJsonArray const loudness = before.value("bextLoudness").toArray();
  ASSERT_EQ(loudness.size(), 5);
  std::vector<int16_t> edited = SoxSamples<int16_t>(source);
  ASSERT_EQ(edited.size(), 4410u * 2);
  // The same edit as on the document below: frames 100 to 199 in two channels are the interleaved
  // samples 200 to 399. ReplaceWithSilence takes its last frame inclusively, std::fill its end
  // exclusively.
  std::fill(edited.begin() + 100 * 2, edited.begin() + 200 * 2, int16_t(0));

  s_warnings.clear();
  SetWarnUserCallback(&RecordWarning);
  TWaveFactory factory;
  std::unique_ptr<TWave> document(static_cast<TWave*>(
      factory.CreateFromFile(nullptr, TFileName(source), nullptr, false, 0, false, nullptr, nullptr, false)));
  ASSERT_NE(document, nullptr);
  document->Lock();
  for (TVirtualWave& channel : document->GetChannels())
    channel.ReplaceWithSilence(100, 199);
  document->Unlock();
  document->_SetChangedStatus(true);
  TSaveCase const& c = GetParam();
  // A named variable, as the path examined later is read back from it after SaveToFile has
  // returned.
  TFileName target = c.target ? TFileName(folder.filePath(c.target)) : TFileName(source);
  TAudioFileFormatConfig format = InheritingWaveFormat();
  TSaveMode mode(c.mode);
  ASSERT_TRUE(document->SaveToFile(nullptr, &format, target, mode, QString()))
      << s_warnings.join('\n').toStdString();
  EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
  // The document is let go before the condemned audio files are deleted, and both are done before
  // the outside tools open the saved file.
  document.reset();
  DeleteCondemnedAudioFiles();
  SetWarnUserCallback(nullptr);

  QString const saved = target.qString();
  QJsonObject const after = Walk(saved);
  EXPECT_EQ(after.value("error").toString(), QString());
  // Each foreign chunk once, byte for byte with its pad, in the order of the source, after every
  // chunk we know.
  ASSERT_EQ(ChunksOf(after, "umid"), umid);
  // Comparing the whole arrays checks the number of chunks as well: the source was asserted to
  // hold one of each.
  ASSERT_EQ(ChunksOf(after, "XPRV"), xprv);
  int const umidAt = IndexOf(after, "umid");
  EXPECT_EQ(IndexOf(after, "XPRV"), umidAt + 1) << ChunkIds(after);
  // With six chunks, "umid" must be at 4 and "XPRV" at 5, so nothing can follow the two.
  EXPECT_EQ(umidAt, after.value("chunks").toArray().size() - 2) << ChunkIds(after);
  EXPECT_LT(IndexOf(after, "bext"), umidAt) << ChunkIds(after);
  // Nothing was measured: the stored version and loudness stay.
  EXPECT_EQ(after.value("bextVersion").toInt(), 2);
  EXPECT_EQ(after.value("bextLoudness").toArray(), loudness);
  TToolRun const exif = RunTool("exiftool", {"-j", "-G1", "-n", saved});
  ASSERT_EQ(exif.exitCode, 0) << exif.err.toStdString();
  // exiftool -j prints an array with one object per file, hence the first element; -G1 puts the
  // group before each tag name, as in "RIFF:Description".
  QJsonObject const tags = QJsonDocument::fromJson(exif.out).array().at(0).toObject();
  EXPECT_EQ(tags.value("RIFF:BWFVersion").toInt(), 2);
  EXPECT_EQ(tags.value("RIFF:Description").toString(), QStringLiteral("Take one"));

  TToolRun const info = RunTool("sndfile-info", {saved});
  EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
  EXPECT_TRUE(info.out.contains("umid : 24")) << info.out.toStdString();
  EXPECT_TRUE(info.out.contains("XPRV : 5")) << info.out.toStdString();
  // Silence replaces frames and removes none, so the length is still that of the source.
  EXPECT_TRUE(info.out.contains("Frames      : 4410")) << info.out.toStdString();
  EXPECT_EQ(SoxSamples<int16_t>(saved), edited);
}

INSTANTIATE_TEST_SUITE_P(EverySave, WaveSavingChunksTest,
                         ::testing::Values(TSaveCase{"InPlace", 1, nullptr},
                                           TSaveCase{"SaveAs", 2, "as.wav"}),
                         [](auto const& info) { return std::string(info.param.what); });
