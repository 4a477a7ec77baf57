// The meta-data editor along a user's path through the real main window (run by
// "MetaDataEditorOnXvfb" under xvfb-run, without GL): the user opens a Wave file that sox writes and
// other programs tag (INFO, bext, iXML, cart, ID3v2.3), runs "Meta-data..." by its key, walks the
// editor's pages with the keyboard and closes it with Cancel. The pages show the file's values and
// the file's bytes stay as they were. The screenshot MetaDataEditorOnXvfb.png shows the BWF page.
// Then a title typed into the RIFF page, accepted and saved is what exiftool reads from the file, and a
// title typed into an MP3 file's ID3v2.4 tag gives a valid ID3v2.3 tag in mutagen.
// Skipped on other platforms.
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "support/FileBytes.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace
{
using TStep = TMainWindowHarness::TStep;

} // namespace

TEST(MetaDataEditorOnXvfb, ATaggedWaveFileShowsOnEveryPageAndCancelLeavesItAlone)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  QProcess check;
  check.start("/usr/bin/python3", {"-c", "import mutagen"});
  if (!check.waitForFinished(30000) || check.exitCode() != 0)
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("tagged.wav");
  ASSERT_TRUE(MakeTaggedWave(path));
  QString const original = folder.filePath("original.wav");
  ASSERT_TRUE(QFile::copy(path, original));

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);

  QAction* const command = harness.Window().GetActionRegistry().GetAction("ActEditMetaData");
  ASSERT_NE(command, nullptr);
  ASSERT_EQ(command->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_A));
  int const pages = 7;
  std::vector<int> seen;
  bool shot = false;
  auto const tabBar = []() -> QTabBar*
  { return ShownMetaDataEditor() ? ShownMetaDataEditor()->m_tabs->tabBar() : nullptr; };
  std::vector<TStep> steps = {
      {[] {
         return QStringList{"key", "--clearmodifiers", "shift+a"};
       },
       []
       {
         return ShownMetaDataEditor() != nullptr &&
                TMainWindowHarness::IsSeenAt(ShownMetaDataEditor()->m_infoTable);
       }},
      // The INFO table keeps Tab for its cells, so the page tabs take the keyboard focus directly
      // (as Tab from the last control of the dialog gives it them); the arrow keys then walk the pages.
      {[tabBar]
       {
         tabBar()->setFocus(Qt::TabFocusReason);
         return QStringList{"sleep", "0.1"};
       },
       [tabBar] { return tabBar() && tabBar()->hasFocus(); }},
  };
  for (int page = 1; page < pages; ++page)
    steps.push_back({[] {
                       return QStringList{"key", "Right"};
                     },
                     [page, &seen, &shot]
                     {
                       TRiffMetaDataDialog* const editor = ShownMetaDataEditor();
                       if (!editor || editor->m_tabs->currentIndex() != page ||
                           !TMainWindowHarness::IsSeenAt(editor->m_tabs->currentWidget()))
                         return false;
                       seen.push_back(page);
                       if (editor->m_tabs->currentWidget() == editor->m_bwfTab)
                         shot = !TMainWindowHarness::Screenshot("MetaDataEditorOnXvfb.png").isEmpty();
                       return true;
                     }});
  steps.push_back({[] {
                     return TMainWindowHarness::ClickOn(
                         ShownMetaDataEditor()->m_buttonBox->button(QDialogButtonBox::Cancel));
                   },
                   [] { return QApplication::activeModalWidget() == nullptr; }});

  // What the pages show is read while the editor is open, once the walk has shown (and so made) every page.
  QString infoName, description, originator, cartTitle, userText, id3Page, id3Title;
  steps.insert(steps.end() - 1, {[] {
                                   return QStringList{"sleep", "0.1"};
                                 },
                                 [&]
                                 {
                                   TRiffMetaDataDialog* const editor = ShownMetaDataEditor();
                                   infoName = editor->m_infoTable->item(0, 2)->text();
                                   description = editor->m_ebuDesc->toPlainText();
                                   originator = editor->m_ebuOriginator->text();
                                   cartTitle = editor->m_cartTitle->text();
                                   userText = editor->m_iXmlUserTextControl->toPlainText();
                                   id3Page = editor->m_tabs->tabText(6);
                                   for (int row = 0; row < editor->m_id3v2Table->rowCount(); ++row)
                                     if (editor->m_id3v2Table->item(row, 0)->text().startsWith("TIT2"))
                                       id3Title = editor->m_id3v2Table->item(row, 2)->text();
                                   return true;
                                 }});
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("MetaDataEditorOnXvfb-stopped.png");
  ASSERT_TRUE(reached);
  EXPECT_EQ(seen, std::vector<int>({1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(shot);
  EXPECT_EQ(infoName, QStringLiteral("Tagged take"));
  EXPECT_EQ(description, QStringLiteral("Take one"));
  EXPECT_EQ(originator, QStringLiteral("Recorder"));
  EXPECT_EQ(cartTitle, QStringLiteral("Cart title"));
  EXPECT_EQ(userText, QStringLiteral("user line"));
  EXPECT_EQ(id3Page, QStringLiteral("ID3 / iTunes"));
  EXPECT_EQ(id3Title, QStringLiteral("ID3 title"));
  // Cancel leaves the file as it was, byte for byte; cmp says so.
  EXPECT_EQ(QProcess::execute("cmp", {original, path}), 0);
  EXPECT_EQ(ReadAll(original), ReadAll(path));
}

// The user types a new title into the RIFF page's INAM cell, presses OK and saves: exiftool reads the
// new title from the file.
TEST(MetaDataEditorOnXvfb, ATitleTypedOnTheRiffPageIsSavedIntoTheFile)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  QString const exiftool = QStandardPaths::findExecutable("exiftool");
  if (exiftool.isEmpty())
    GTEST_SKIP() << "skipped: package libimage-exiftool-perl missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("titled.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "48000", "-b", "16", "-c", "1", path, "synth",
                                      "1", "sine", "440"}),
            0);

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  auto const cell = []
  {
    QTableWidget* const table = ShownMetaDataEditor()->m_infoTable;
    return table->visualItemRect(table->item(0, 2)).center();
  };
  auto const typed = []
  {
    auto* const field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return field && field->text() == QLatin1String("New title");
  };
  std::vector<TStep> const steps = {
      {[] {
         return QStringList{"key", "--clearmodifiers", "shift+a"};
       },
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
         return QStringList{"type", "--delay", "20", "New title"};
       },
       typed},
      {[] {
         return QStringList{"key", "Return"};
       },
       []
       {
         return ShownMetaDataEditor() &&
                ShownMetaDataEditor()->m_infoTable->item(0, 2)->text() == QLatin1String("New title");
       }},
      {[] {
         return TMainWindowHarness::ClickOn(ShownMetaDataEditor()->m_buttonBox->button(QDialogButtonBox::Ok));
       },
       [] { return QApplication::activeModalWidget() == nullptr; }}};
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("MetaDataEditorOnXvfb-title-stopped.png");
  ASSERT_TRUE(reached);
  ASSERT_TRUE(harness.Activate());
  ASSERT_TRUE(harness.PressKeyOf("ActSave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ReadAll(path).contains("New title"); }));

  QProcess reader;
  reader.start(exiftool, {"-s3", "-RIFF:Title", path});
  ASSERT_TRUE(reader.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), QStringLiteral("New title"));
}

// The fixture's tag of that kind ("tag" or "tag-undated") on a lame MP3, its title edited in the
// editor and saved; the judge of that kind answers; year is the Year row's text before the edit.
namespace
{
void EditTheTitleOfAVersionFourTag(QString const& kind, QString* year)
{
  QString const shotName =
      kind == QLatin1String("tag") ? QStringLiteral("id3v24") : QStringLiteral("id3v24-undated");
  QString const fixture = QStringLiteral(VARNELO_TESTS_DIR "/source/metadata/id3v24_fixture.py");
  QTemporaryDir folder;
  QString const wave = folder.filePath("sine.wav");
  QString const path = folder.filePath("tagged.mp3");
  QString const original = folder.filePath("original.mp3");
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "44100", "-b", "16", "-c", "2", wave, "synth",
                                      "1", "sine", "440"}),
            0);
  ASSERT_EQ(QProcess::execute("lame", {"--quiet", "-b", "128", wave, path}), 0);
  ASSERT_EQ(QProcess::execute("/usr/bin/python3", {fixture, kind, path}), 0);
  ASSERT_TRUE(QFile::copy(path, original));
  ASSERT_EQ(ReadAll(path).left(4), QByteArray("ID3\x04", 4));

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  auto const rowOf = [](char const* id)
  {
    QTableWidget* const table = ShownMetaDataEditor()->m_id3v2Table;
    for (int row = 0; row < table->rowCount(); ++row)
      if (table->item(row, 0)->text().startsWith(QLatin1String(id)))
        return row;
    return -1;
  };
  bool shot = false;
  std::vector<TStep> steps = {
      {[] {
         return QStringList{"key", "--clearmodifiers", "shift+a"};
       },
       // An MP3 file's editor shows its ID3 page alone.
       [year, rowOf]
       {
         if (!ShownMetaDataEditor() || !TMainWindowHarness::IsSeenAt(ShownMetaDataEditor()->m_id3v2Table))
           return false;
         int const row = rowOf("TYER");
         *year =
             row >= 0 ? ShownMetaDataEditor()->m_id3v2Table->item(row, 2)->text() : QStringLiteral("none");
         return true;
       }},
  };
  std::vector<TStep> const typing = TMainWindowHarness::ReplaceFocusedText(
      QStringLiteral("New title"),
      [rowOf, &shot, shotName]
      {
        if (!ShownMetaDataEditor() ||
            ShownMetaDataEditor()->m_id3v2Table->item(rowOf("TIT2"), 2)->text() != QLatin1String("New title"))
          return false;
        shot = !TMainWindowHarness::Screenshot("MetaDataEditorOnXvfb-" + shotName + ".png").isEmpty();
        return true;
      });
  // Typed once the cell's editor has the focus, before OK.
  for (TStep const& step : EditId3CellSteps("TIT2", typing))
    steps.push_back(step);
  bool const reached = TMainWindowHarness::RunSteps(steps);
  if (!reached)
    TMainWindowHarness::Screenshot("MetaDataEditorOnXvfb-" + shotName + "-stopped.png");
  ASSERT_TRUE(reached);
  EXPECT_TRUE(shot);
  QProcess judge;
  judge.start("/usr/bin/python3",
              {fixture,
               kind == QLatin1String("tag") ? QStringLiteral("judge") : QStringLiteral("judge-undated"), path,
               original});
  ASSERT_TRUE(judge.waitForFinished(60000));
  std::string const said = judge.readAllStandardOutput().toStdString();
  EXPECT_EQ(said, "as expected\n") << said << judge.readAllStandardError().toStdString();
}
} // namespace

// The user opens an MP3 file whose ID3v2.4 tag mutagen wrote, runs "Meta-data..." by its key, sees the
// time stamp's year in the Year row, types a new title, presses OK and updates the file now: mutagen
// reads a clean ID3v2.3 tag with every other value as it was, and the audio stays byte for byte (the
// screenshot MetaDataEditorOnXvfb-id3v24.png shows the edited table).
TEST(MetaDataEditorOnXvfb, AnEditedVersionFourTagIsWrittenAsAValidVersionThreeTag)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  for (char const* tool : {"sox", "lame"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: package " << tool << " missing";
  QString year;
  EditTheTitleOfAVersionFourTag(QStringLiteral("tag"), &year);
  EXPECT_EQ(year, QStringLiteral("2024"));
}

// A time stamp that starts with no year survives as a described text, and an empty one goes (the
// screenshot MetaDataEditorOnXvfb-id3v24-undated.png shows the edited table).
TEST(MetaDataEditorOnXvfb, AVersionFourTimeStampWithoutAYearIsKeptAsADescribedText)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "skipped: package xdotool missing";
  for (char const* tool : {"sox", "lame"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << "skipped: package " << tool << " missing";
  QString year;
  EditTheTitleOfAVersionFourTag(QStringLiteral("tag-undated"), &year);
  EXPECT_TRUE(year.isEmpty()) << year.toStdString();
}
