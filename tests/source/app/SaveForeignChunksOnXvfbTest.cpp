// Saving an edited Wave file with the program's keys on a real X server (run by the test
// "SaveForeignChunksOnXvfb" under xvfb-run): a sox-made file that another program gave a version 2
// broadcast extension with loudness, a "umid" chunk and a private "XPRV" chunk of odd length is opened,
// its start cut and the file saved with the key of Save. A Python chunk walker finds both foreign chunks
// byte for byte after the known ones and the stored loudness kept, exiftool the same version,
// sndfile-info reads the file and sox the samples that remain after the cut. Then a title edited in
// the meta-data editor of an extensible file changes nothing but its INFO list.
#include "platform/ambrel/MessageBoxes.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/FileBytes.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/RunTool.h"
#include "support/SoxRead.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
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

// A 24-bit stereo file in the extensible format (each of two channel masks) with chunks on both sides
// of its samples: its title typed into the meta-data editor's RIFF page and the file saved with the key
// of Save. A Python chunk walk finds the same chunks in the same order, each byte for byte but the INFO
// list, which holds the new title and the other fields; libsndfile reads the same samples.
TEST(SaveForeignChunksOnXvfb, ATitleEditedInTheEditorChangesOnlyTheInfoListOfAnExtensibleFile)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  if (QStandardPaths::findExecutable("sndfile-convert").isEmpty())
    GTEST_SKIP() << "skipped: package sndfile-programs missing";
  using TStep = TMainWindowHarness::TStep;
  struct TCase
  {
    char const* mask;
    char const* cart;
    QStringList ids;
  };
  // The cart on either side of the samples: before them the header carries it, after them the pass
  // that completes the file, which must leave its level reference alone.
  TCase const cases[] = {
      {"3", "cart-before", {"fmt ", "bext", "XODD", "cart", "LIST", "data", "iXML", "XEND"}},
      {"600", "cart-after", {"fmt ", "bext", "XODD", "LIST", "data", "iXML", "cart", "XEND"}}};
  for (TCase const& row : cases)
  {
    SCOPED_TRACE(row.mask);
    QTemporaryDir folder;
    QString const path = folder.filePath("layout.wav");
    ASSERT_EQ(QProcess::execute(Python(), {Fixture(), "layout", path, row.mask, row.cart}), 0);
    QJsonObject const before = Walk(path);
    ASSERT_EQ(before.value("error").toString(), QString());
    QStringList const ids = Ids(before);
    ASSERT_EQ(ids, row.ids);
    QString const raw = folder.filePath("before.raw");
    ASSERT_EQ(QProcess::execute("sndfile-convert", {"-pcm24", path, raw}), 0);
    QByteArray const samples = ReadAll(raw);
    ASSERT_EQ(samples.size(), 4410 * 6);

    auto harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(harness->IsShown());
    ASSERT_NE(harness->OpenFiles({path}), nullptr);
    auto const inam = []
    {
      QTableWidget* const table = ShownMetaDataEditor()->m_infoTable;
      for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == QLatin1String("INAM"))
          return r;
      return -1;
    };
    auto const cell = [inam]
    {
      QTableWidget* const table = ShownMetaDataEditor()->m_infoTable;
      return table->visualItemRect(table->item(inam(), 2)).center();
    };
    std::vector<TStep> const steps = {
        {[] {
           return QStringList{"key", "--clearmodifiers", "shift+a"};
         },
         [inam]
         {
           return ShownMetaDataEditor() != nullptr &&
                  TMainWindowHarness::IsSeenAt(ShownMetaDataEditor()->m_infoTable) && inam() >= 0 &&
                  ShownMetaDataEditor()->m_infoTable->item(inam(), 2)->text() == QLatin1String("Old title");
         }},
        {[cell]
         {
           TMainWindowHarness::ClickWithMouse(ShownMetaDataEditor()->m_infoTable->viewport(), cell(), 2);
           return QStringList{"sleep", "0.1"};
         },
         [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }},
        {[] {
           return QStringList{"key", "ctrl+a", "BackSpace"};
         },
         []
         {
           auto* const field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
           return field && field->text().isEmpty();
         }},
        {[] {
           return QStringList{"type", "--delay", "20", "New title"};
         },
         []
         {
           auto* const field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
           return field && field->text() == QLatin1String("New title");
         }},
        {[] {
           return QStringList{"key", "Return"};
         },
         [inam]
         {
           return ShownMetaDataEditor() &&
                  ShownMetaDataEditor()->m_infoTable->item(inam(), 2)->text() == QLatin1String("New title");
         }},
        {[] {
           return TMainWindowHarness::ClickOn(
               ShownMetaDataEditor()->m_buttonBox->button(QDialogButtonBox::Ok));
         },
         [] { return QApplication::activeModalWidget() == nullptr; }}};
    bool const reached = TMainWindowHarness::RunSteps(steps);
    if (!reached)
      TMainWindowHarness::Screenshot("SaveForeignChunksOnXvfb-layout-stopped.png");
    ASSERT_TRUE(reached);
    ASSERT_TRUE(harness->Activate());
    TMessageRecorder recorder(EAnswerYes);
    ASSERT_TRUE(harness->PressKeyOf("ActSave"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ReadAll(path).contains("New title"); }))
        << recorder.texts.join(" | ").toStdString();
    harness.reset();

    QJsonObject const after = Walk(path);
    EXPECT_EQ(after.value("error").toString(), QString());
    ASSERT_EQ(Ids(after).join(QLatin1Char(',')).toStdString(), ids.join(QLatin1Char(',')).toStdString());
    QJsonArray const was = before.value("chunks").toArray();
    QJsonArray const is = after.value("chunks").toArray();
    for (int i = 0; i < ids.size(); ++i)
    {
      if (ids[i] != QLatin1String("LIST"))
      {
        EXPECT_EQ(is.at(i), was.at(i)) << ids[i].toStdString();
      }
    }
    QJsonObject info = before.value("info").toObject();
    info.insert("INAM", QStringLiteral("New title"));
    EXPECT_EQ(after.value("info").toObject(), info);
    QString const savedRaw = folder.filePath("after.raw");
    ASSERT_EQ(QProcess::execute("sndfile-convert", {"-pcm24", path, savedRaw}), 0);
    EXPECT_EQ(ReadAll(savedRaw), samples);
  }
}
