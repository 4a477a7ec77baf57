// The Meta-data tool window along a user's path through the real main window (run by
// "MetaDataWindowOnXvfb" under xvfb-run, without GL): the user opens a Wave file that sox writes and
// other programs tag (with a cover picture), shows the tool window, presses its "Edit..." button, types
// a new title on the editor's RIFF page, accepts and saves. The window shows the new title at once and
// exiftool reads it from the file. The screenshot MetaDataWindowOnXvfb.png shows the window with the
// picture. Then an MP3 file's ID3 title, edited the same way, is in the file at once. Skipped on other
// platforms.
#include "platform/ambrel/TWindowManager.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TMetaDataControl.h"
#include "source/metadata/ui/TPictureLabel.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/FileBytes.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"

#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using TStep = TMainWindowHarness::TStep;

} // namespace

TEST(MetaDataWindowOnXvfb, EditPressedInTheWindowChangesTheTitleThatTheSavedFileCarries)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  QString const exiftool = QStandardPaths::findExecutable("exiftool");
  if (exiftool.isEmpty())
    GTEST_SKIP() << "skipped: package libimage-exiftool-perl missing";
  if (QProcess::execute("/usr/bin/python3", {"-c", "import mutagen"}) != 0)
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("tagged.wav");
  ASSERT_TRUE(MakeTaggedWave(path));
  QString const cover = folder.filePath("cover.png");
  QImage picture(120, 160, QImage::Format_RGB32);
  picture.fill(QColor(200, 60, 40));
  ASSERT_TRUE(picture.save(cover));
  ASSERT_EQ(QProcess::execute("/usr/bin/python3",
                              {"-c",
                               "import sys\n"
                               "from mutagen.wave import WAVE\n"
                               "from mutagen.id3 import APIC\n"
                               "audio = WAVE(sys.argv[1])\n"
                               "audio.tags.add(APIC(encoding=0, mime='image/png', type=3, desc='',\n"
                               "                    data=open(sys.argv[2], 'rb').read()))\n"
                               "audio.save(v2_version=3)\n",
                               path, cover}),
            0);

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  TWindowManager& manager = harness.Window().GetWindowManager();
  QDockWidget* dock = manager.DockOf("MetaDataWindow", false);
  if (!dock || !dock->isVisible())
  {
    ASSERT_TRUE(harness.Activate());
    ASSERT_TRUE(harness.PressKeyOf("ActShowMetaData"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          dock = manager.DockOf("MetaDataWindow", false);
          return dock && dock->isVisible();
        }));
  }
  auto* const panel = dock->findChild<TMetaDataControl*>();
  ASSERT_NE(panel, nullptr);
  // A tool window that shares its place with others comes to the front by its tab, as the user clicks
  // it; one alone has no tab.
  TMainWindowHarness::BringTabToFront(harness.Window(), panel->windowTitle());
  TMetaDataPreview* const preview = panel->findChild<TMetaDataPreview*>();
  QToolButton* const edit = preview->GetEditButton();
  ASSERT_NE(edit, nullptr);
  auto const ready = [&]
  {
    return TMainWindowHarness::IsSeenAt(preview) && !panel->GetPixmap().isNull() &&
           panel->findChild<TPictureLabel*>()->isVisible() &&
           preview->toPlainText().contains("Tagged take") && edit->isEnabled() &&
           TMainWindowHarness::IsSeenAt(edit);
  };
  if (!TMainWindowHarness::WaitFor(ready))
    TMainWindowHarness::Screenshot("MetaDataWindowOnXvfb-stopped.png");
  ASSERT_TRUE(ready()) << "seen " << TMainWindowHarness::IsSeenAt(preview) << ", picture "
                       << !panel->GetPixmap().isNull() << ", label "
                       << panel->findChild<TPictureLabel*>()->isVisible() << ", enabled " << edit->isEnabled()
                       << ", button seen " << TMainWindowHarness::IsSeenAt(edit) << ", text "
                       << preview->toPlainText().toStdString();
  // The picture takes the window's height and the room its hint asks for, at most half the width.
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      { return panel->findChild<TPictureLabel*>()->m_sizeHint.height() == std::min(160, panel->height()); }))
      << panel->findChild<TPictureLabel*>()->m_sizeHint.height() << " in " << panel->height();
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return panel->findChild<TPictureLabel*>()->width() >=
               panel->findChild<TPictureLabel*>()->m_sizeHint.width() - 2 * panel->frameWidth();
      }))
      << panel->findChild<TPictureLabel*>()->width() << " of "
      << panel->findChild<TPictureLabel*>()->m_sizeHint.width();
  EXPECT_LE(panel->findChild<TPictureLabel*>()->width(), panel->width() / 2 + 1);
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MetaDataWindowOnXvfb.png").isEmpty());

  auto const cell = []
  {
    QTableWidget* const table = ShownMetaDataEditor()->m_infoTable;
    return table->visualItemRect(table->item(0, 2)).center();
  };
  std::vector<TStep> steps = {
      {[edit] { return TMainWindowHarness::ClickOn(edit); },
       []
       {
         return ShownMetaDataEditor() != nullptr &&
                TMainWindowHarness::IsSeenAt(ShownMetaDataEditor()->m_infoTable);
       }},
      {[cell]
       {
         TMainWindowHarness::ClickWithMouse(ShownMetaDataEditor()->m_infoTable->viewport(), cell(), 2);
         return QStringList{"sleep", "0.1"};
       },
       [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }},
      {[] {
         return TMainWindowHarness::ClickOn(ShownMetaDataEditor()->m_buttonBox->button(QDialogButtonBox::Ok));
       },
       [] { return QApplication::activeModalWidget() == nullptr; }}};
  // Typed once the cell's editor has the focus, before OK.
  std::vector<TStep> const typing = TMainWindowHarness::ReplaceFocusedText(
      QStringLiteral("New title"),
      []
      {
        return ShownMetaDataEditor() &&
               ShownMetaDataEditor()->m_infoTable->item(0, 2)->text() == QLatin1String("New title");
      });
  steps.insert(steps.begin() + 2, typing.begin(), typing.end());
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("MetaDataWindowOnXvfb-stopped.png");
  ASSERT_TRUE(reached);
  // The window follows the edit before anything is saved.
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return preview->toPlainText().contains("New title"); }))
      << preview->toPlainText().toStdString();
  ASSERT_TRUE(harness.Activate());
  ASSERT_TRUE(harness.PressKeyOf("ActSave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ReadAll(path).contains("New title"); }));

  QProcess reader;
  reader.start(exiftool, {"-s3", "-RIFF:Title", path});
  ASSERT_TRUE(reader.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), QStringLiteral("New title"));
  // The picture and the other tags stay.
  QProcess id3;
  id3.start("/usr/bin/python3", {"-c",
                                 "import sys\n"
                                 "from mutagen.wave import WAVE\n"
                                 "t = WAVE(sys.argv[1]).tags\n"
                                 "print(t['TIT2'].text[0], len(t.getall('APIC')))\n",
                                 path});
  ASSERT_TRUE(id3.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(id3.readAllStandardOutput()).trimmed(), QStringLiteral("ID3 title 1"));
}

// An MP3 file made by lame and tagged by mutagen: "Edit..." in the tool window opens the ID3 editor, the
// user types a new title into the TIT2 row and accepts, and answers OK to the question to update the
// file now: mutagen reads the new title from the file at once, before any save.
TEST(MetaDataWindowOnXvfb, AnMp3TitleEditedInTheWindowIsInTheFileAtOnce)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  if (QStandardPaths::findExecutable("lame").isEmpty())
    GTEST_SKIP() << "skipped: package lame missing";
  if (QProcess::execute("/usr/bin/python3", {"-c", "import mutagen"}) != 0)
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  QTemporaryDir folder;
  QString const wave = folder.filePath("sine.wav");
  QString const path = folder.filePath("song.mp3");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-b", "16", "-c", "1", wave, "synth",
                                      "1", "sine", "440"}),
            0);
  ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "128", wave, path}), 0);
  ASSERT_EQ(QProcess::execute("/usr/bin/python3", {"-c",
                                                   "import sys, mutagen.id3\n"
                                                   "t = mutagen.id3.ID3()\n"
                                                   "t.add(mutagen.id3.TIT2(encoding=3, text='Old title'))\n"
                                                   "t.add(mutagen.id3.TPE1(encoding=3, text='Band'))\n"
                                                   "t.save(sys.argv[1])\n",
                                                   path}),
            0);
  auto const fileTags = [&path]
  {
    QProcess reader;
    reader.start("/usr/bin/python3", {"-c",
                                      "import sys, mutagen.id3\n"
                                      "t = mutagen.id3.ID3(sys.argv[1])\n"
                                      "print(t['TIT2'].text[0] + '|' + t['TPE1'].text[0])\n",
                                      path});
    reader.waitForFinished(60000);
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
  };
  ASSERT_EQ(fileTags(), QStringLiteral("Old title|Band"));

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  TWindowManager& manager = harness.Window().GetWindowManager();
  QDockWidget* dock = manager.DockOf("MetaDataWindow", false);
  if (!dock || !dock->isVisible())
  {
    ASSERT_TRUE(harness.Activate());
    ASSERT_TRUE(harness.PressKeyOf("ActShowMetaData"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          dock = manager.DockOf("MetaDataWindow", false);
          return dock && dock->isVisible();
        }));
  }
  auto* const panel = dock->findChild<TMetaDataControl*>();
  ASSERT_NE(panel, nullptr);
  TMainWindowHarness::BringTabToFront(harness.Window(), panel->windowTitle());
  TMetaDataPreview* const preview = panel->findChild<TMetaDataPreview*>();
  QToolButton* const edit = preview->GetEditButton();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return TMainWindowHarness::IsSeenAt(preview) && preview->toPlainText().contains("Old title") &&
               edit->isEnabled() && TMainWindowHarness::IsSeenAt(edit);
      }))
      << preview->toPlainText().toStdString();

  auto const titleRow = []
  {
    QTableWidget* const table = ShownMetaDataEditor()->m_id3v2Table;
    for (int row = 0; row < table->rowCount(); ++row)
      if (table->item(row, 0)->text().startsWith("TIT2"))
        return row;
    return -1;
  };
  auto const titleCell = [] { return ShownMetaDataEditor() ? ShownMetaDataEditor()->m_id3v2Table : nullptr; };
  std::vector<TStep> steps = {
      {[edit] { return TMainWindowHarness::ClickOn(edit); },
       [titleCell] { return titleCell() && TMainWindowHarness::IsSeenAt(titleCell()); }},
  };
  // Typed once the cell's editor has the focus, before OK.
  std::vector<TStep> const typing = TMainWindowHarness::ReplaceFocusedText(
      QStringLiteral("New title"),
      [titleRow]
      {
        return ShownMetaDataEditor() &&
               ShownMetaDataEditor()->m_id3v2Table->item(titleRow(), 2)->text() == QLatin1String("New title");
      });
  for (TStep const& step : EditId3CellSteps("TIT2", typing))
    steps.push_back(step);
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("MetaDataWindowOnXvfb-mp3-stopped.png");
  ASSERT_TRUE(reached);
  EXPECT_EQ(fileTags(), QStringLiteral("New title|Band"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return preview->toPlainText().contains("New title"); }))
      << preview->toPlainText().toStdString();
  // Nothing is left for a save.
  QPointer<TWave> const document = TMainWindowHarness::LastDocumentOf<TWave>();
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(document->IsChanged());

  // The document reads a decoded copy of the MP3 file, which the rewrite left older than the file.
  // Closing dates the copy now and re-stamps its peak file with that time: both stay valid, and
  // reopening the file takes them as they are instead of decoding and building again.
  ASSERT_NE(document->GetAudioFile(), nullptr);
  TFileName const copyName = document->GetAudioFile()->GetFileName();
  QString const copy = copyName.qString();
  QString const peak = GetPeakFileName(-1, copyName).qString();
  ASSERT_NE(copy, path);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return QFile::exists(peak); })) << peak.toStdString();
  ASSERT_TRUE(harness.Activate());
  ASSERT_TRUE(harness.PressKeyOf("ActCloseWindow"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !document; }));
  auto const judged = [&]
  {
    QProcess judge;
    judge.start("/usr/bin/python3",
                {"-c",
                 "import os, struct, sys, zlib\n"
                 "copy, peak, mp3 = sys.argv[1:4]\n"
                 "t = open(peak, 'rb').read()[-280:]\n"
                 "sound = (t[272:] == b'WAVEPEAK' and struct.unpack_from('<I', t, 264)[0] == 200\n"
                 "         and struct.unpack_from('<I', t, 268)[0] == zlib.crc32(t[:268]))\n"
                 "stamp = struct.unpack_from('<Q', t, 0)[0]\n"
                 "dated = os.stat(copy).st_mtime_ns // 1000000 >= os.stat(mp3).st_mtime_ns // 1000000\n"
                 "print(sound, stamp == int(os.stat(copy).st_mtime), dated,\n"
                 "      os.stat(copy).st_mtime_ns, os.stat(peak).st_mtime_ns)\n",
                 copy, peak, path});
    judge.waitForFinished(60000);
    return QString::fromUtf8(judge.readAllStandardOutput()).trimmed().split(' ');
  };
  // The object goes when the last holder lets it go, after the window.
  QStringList closed;
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        closed = judged();
        return closed.mid(0, 3) == QStringList({"True", "True", "True"});
      }))
      << closed.join(' ').toStdString();
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  auto* const reopened = TMainWindowHarness::LastDocumentOf<TWave>();
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(reopened->GetAudioFile(), nullptr);
  EXPECT_EQ(reopened->GetAudioFile()->GetFileName().qString(), copy);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return reopened->GetAudioFile()->GetPeakData(-1).IsAvailable(); }));
  QStringList const again = judged();
  // Neither the copy nor its peak file was written again.
  EXPECT_EQ(again.mid(3).join(' ').toStdString(), closed.mid(3).join(' ').toStdString());
}
