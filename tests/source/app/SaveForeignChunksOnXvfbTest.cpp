// Saving an edited Wave file with the program's keys on a real X server (run by the test
// "SaveForeignChunksOnXvfb" under xvfb-run): a sox-made file that another program gave a version 2
// broadcast extension with loudness, a "umid" chunk and a private "XPRV" chunk of odd length is opened,
// its start cut and the file saved with the key of Save. A Python chunk walker finds both foreign chunks
// byte for byte after the known ones and the stored loudness kept, exiftool the same version,
// sndfile-info reads the file and sox the samples that remain after the cut.
#include "platform/ambrel/MessageBoxes.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/RunTool.h"
#include "support/SoxRead.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
QString Fixture()
{
  return QStringLiteral(VARNELO_TESTS_DIR "/source/documents/wave_chunks_fixture.py");
}

QString Python()
{
  return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

QJsonObject Walk(QString const& path)
{
  return QJsonDocument::fromJson(RunTool(Python(), {Fixture(), "walk", path}).out).object();
}

QStringList Ids(QJsonObject const& walk)
{
  QStringList ids;
  for (QJsonValue const& chunk : walk.value("chunks").toArray())
    ids << chunk.toObject().value("id").toString();
  return ids;
}

QJsonValue Chunk(QJsonObject const& walk, QString const& id)
{
  for (QJsonValue const& chunk : walk.value("chunks").toArray())
    if (chunk.toObject().value("id").toString() == id)
      return chunk;
  return {};
}

} // namespace

TEST(SaveForeignChunksOnXvfb, AnEditedFileSavedWithTheKeyKeepsOtherProgramsChunksAndItsLoudness)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  for (char const* tool : {"exiftool", "sndfile-info"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: package " << (tool[0] == 'e' ? "libimage-exiftool-perl" : "sndfile-programs")
                   << " missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("tagged.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                      "1", "sine", "440", "sine", "660"}),
            0);
  ASSERT_EQ(QProcess::execute(Python(), {Fixture(), "tag", path}), 0);
  QJsonObject const before = Walk(path);
  ASSERT_EQ(before.value("error").toString(), QString());
  ASSERT_TRUE(Ids(before).endsWith("XPRV")) << Ids(before).join(',').toStdString();
  std::vector<int16_t> const samples = SoxSamples<int16_t>(path);
  ASSERT_EQ(samples.size(), 44100u * 2);

  auto harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  TWave* const document = OpenWaveInFront(*harness, path);
  ASSERT_NE(document, nullptr);
  // The start selected by Shift+PgDown and cut with the program's key, then saved with its key.
  harness->Press(Qt::Key_Home);
  harness->Press(Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_TRUE(document->HasSelection());
  ASSERT_EQ(document->GetSelectionStart(), 0);
  frame_t const removed = document->GetSelectionEnd() + 1;
  ASSERT_GT(removed, 0);
  ASSERT_LT(removed, 44100);
  ASSERT_TRUE(harness->PressKeyOf("ActCutWave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return document->IsChanged(); }));
  TMessageRecorder recorder(EAnswerYes);
  ASSERT_TRUE(harness->PressKeyOf("ActSave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !document->IsChanged(); }))
      << recorder.texts.join(" | ").toStdString();
  harness.reset();

  QJsonObject const after = Walk(path);
  EXPECT_EQ(after.value("error").toString(), QString());
  QStringList const ids = Ids(after);
  // The foreign chunks last, in their order, byte for byte with the pad of the odd one.
  ASSERT_GE(ids.size(), 4);
  EXPECT_EQ(ids.mid(ids.size() - 2), (QStringList{"umid", "XPRV"})) << ids.join(',').toStdString();
  EXPECT_EQ(ids.count("umid"), 1);
  EXPECT_EQ(ids.count("XPRV"), 1);
  EXPECT_EQ(Chunk(after, "umid"), Chunk(before, "umid"));
  EXPECT_EQ(Chunk(after, "XPRV"), Chunk(before, "XPRV"));
  EXPECT_EQ(after.value("bextVersion").toInt(), 2);
  EXPECT_EQ(after.value("bextLoudness").toArray(), before.value("bextLoudness").toArray());
  QJsonObject const tags =
      QJsonDocument::fromJson(RunTool("exiftool", {"-j", "-G1", "-n", path}).out).array().at(0).toObject();
  EXPECT_EQ(tags.value("RIFF:BWFVersion").toInt(), 2);
  QByteArray const info = RunTool("sndfile-info", {path}).out;
  EXPECT_TRUE(info.contains("umid : 24")) << info.toStdString();
  EXPECT_TRUE(info.contains("XPRV : 5")) << info.toStdString();
  EXPECT_EQ(SoxSamples<int16_t>(path), std::vector<int16_t>(samples.begin() + removed * 2, samples.end()));
}
