// A montage file opened as a user starts the program with it, on a real X server (run by the test
// "MontageFileOnXvfb" under xvfb-run): the ".mon" opens in a montage window in the edit area, the
// tab named after the file; the screenshot MontageFileOnXvfb.png. A clip of a whole file made longer
// in the program while the montage was closed plays the longer file when the montage opens again
// (sox judges the render); with the montage open, the clip keeps its range. Skipped on other
// platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/render/RenderSettings.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/SoxRead.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

TEST(MontageFileOnXvfb, AMontageFileOpensInAMontageWindow)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const path = folder.filePath("Show.mon");
  ASSERT_TRUE(TMainWindowHarness::SaveTwoTrackMontage(path, QStringLiteral("Show")));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_TRUE(harness.OpenFiles({path}));
  TMontage* opened = nullptr;
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const montage = qobject_cast<TMontage*>(document))
      opened = montage;
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->GetFileName(0).qString(), path);
  EXPECT_EQ(opened->GetTrackCount(), 2);
  EXPECT_TRUE(harness.IsTabInFront("Show.mon") || harness.IsTabInFront("Show"));
  QList<TView*> const views = GetViewsOf(opened);
  ASSERT_EQ(views.size(), 1);
  auto* const view = qobject_cast<TMontageView*>(views.front());
  ASSERT_TRUE(view);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([view] { return TMainWindowHarness::IsSeenAt(view); }));
  TMainWindowHarness::Screenshot("MontageFileOnXvfb.png");
}

namespace
{
constexpr frame_t kSecond = 44100;

TMontage* MontageAt(QString const& path)
{
  for (TMontage* const montage : TMainWindowHarness::DocumentsOf<TMontage>())
    if (path.isEmpty() || montage->GetFileName(0).qString() == path)
      return montage;
  return nullptr;
}

// A montage the program makes of the whole file, saved as show and closed: its length, 0 on failure.
frame_t SaveClosedMontage(QString const& file, QString const& show)
{
  TFileNameList files;
  files.Append(new TFileName(file));
  TMontage* const made = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                TFilePlacement::DefaultValid(), QFileInfo(show).baseName());
  if (!made)
    return 0;
  frame_t const length = made->GetClips().size() == 1u ? made->GetLength() : 0;
  TFileName name(show);
  TSaveMode mode(1);
  bool const saved = made->SaveToFile(nullptr, nullptr, name, mode, QString());
  made->_SetChangedStatus(false);
  made->DeleteSelf();
  return saved && TMainWindowHarness::WaitFor([] { return MontageAt(QString()) == nullptr; }) ? length : 0;
}

// The text of the visible file tab that begins with start (a changed file's tab marks its name), or
// empty.
QString TabBeginningWith(QWidget& window, QString const& start)
{
  for (QTabBar* const bar : window.findChildren<QTabBar*>())
    if (bar->isVisible())
      for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i).startsWith(start))
          return bar->tabText(i);
  return QString();
}

// In the audio file window in front, the user doubles the file with the window's own keys (select
// all, copy, paste at the end) and saves it.
bool DoubleAndSave(TMainWindowHarness& harness, TWave& wave)
{
  frame_t const length = wave.GetLength();
  if (!harness.PressKeyOf("ActSelectAllWave") || !harness.PressKeyOf("ActCopyWave") ||
      !harness.PressKeyOf("ActPasteAppend") ||
      !TMainWindowHarness::WaitFor([&] { return wave.GetLength() == 2 * length; }) ||
      !TMainWindowHarness::WaitUntilFilesRead() || !harness.PressKeyOf("ActSave"))
    return false;
  return TMainWindowHarness::WaitFor([&] { return !wave.IsChanged() && !wave.IsBeingProcessed(); });
}

// The montage of the view rendered whole with the window's render key into a 16-bit Wave file named
// title in the folder, the view focused first: the rendered file, empty when the render did not end
// or asked something.
QString RenderWhole(TMainWindowHarness& harness, TMontageView& view, QString const& output,
                    QString const& title)
{
  TMontage* const montage = view.GetMontage();
  if (!QDir().mkpath(output))
    return QString();
  TRenderSettingsScope const settingsScope;
  TRenderSettings& settings = GetRenderSettings(2);
  settings = TRenderSettings();
  settings.rangeKind = TRenderSettings::ERangeWhole;
  settings.formats = TAudioFileFormatSet(TAudioFileFormatConfig(TSamplePattern(0x8105, 2, true, 44100), 1));
  settings.folder = TFileName(output);
  settings.fileTitle = title;
  settings.namedFile = true;
  settings.bypassMasterSection = true;
  settings.peakFiles = false;
  settings.openResult = false;
  TMessageRecorder const answers(0);
  QString const rendered = QDir(output).filePath(title + ".wav");
  bool const done =
      TMainWindowHarness::WaitFor([&] { return view.isAncestorOf(QApplication::focusWidget()); }) &&
      harness.PressKeyOf("ActStartRender") &&
      TMainWindowHarness::WaitFor(
          [&] { return QFileInfo::exists(rendered) && montage->GetActiveRenderCopy() == nullptr; });
  if (!answers.texts.isEmpty())
    ADD_FAILURE() << answers.texts.join('|').toStdString();
  return done && answers.texts.isEmpty() ? rendered : QString();
}
} // namespace

// The montage saved with a clip of a whole 2 s file and closed; the file opened, doubled and saved
// in the program, and closed; the montage opened again: the clip plays the whole 4 s file and the
// montage is changed.
TEST(MontageFileOnXvfb, AClipOfAWholeFileFollowsTheFileMadeLongerWhileTheMontageWasClosed)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 1);
  QString const show = folder.filePath("Show.mon");
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  frame_t const savedLength = SaveClosedMontage(paths[0], show);
  ASSERT_GT(savedLength, 0);

  TWave* const wave = OpenWaveInFront(harness, paths[0]);
  ASSERT_TRUE(wave);
  ASSERT_TRUE(DoubleAndSave(harness, *wave));
  ASSERT_TRUE(harness.PressKeyOf("ActCloseWindow"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return TMainWindowHarness::DocumentsOf<TWave>().isEmpty(); }));
  ASSERT_EQ(Soxi("-s", paths[0]).toLongLong(), 4 * kSecond);

  ASSERT_TRUE(harness.OpenFiles({show}));
  TMontage* const opened = MontageAt(show);
  ASSERT_TRUE(opened);
  ASSERT_EQ(opened->GetClips().size(), 1u);
  TClip const* const clip = opened->GetClips().front();
  ASSERT_TRUE(clip->m_media);
  EXPECT_EQ(clip->m_media->GetMediaLength(44100), 4 * kSecond);
  EXPECT_EQ(clip->m_sourceStart, 0);
  EXPECT_EQ(clip->m_sourceEnd, 4 * kSecond - 1);
  EXPECT_EQ(clip->m_end - clip->m_start + 1, 4 * kSecond);
  EXPECT_EQ(opened->GetLength(), savedLength + 2 * kSecond);
  EXPECT_TRUE(opened->IsChanged());
  TDiscardedAtEnd const discarded{opened};

  // Rendered whole with the window's render key, the montage is the whole longer file at the clip's
  // place, as sox pads it.
  QList<TView*> const views = GetViewsOf(opened);
  ASSERT_EQ(views.size(), 1);
  auto* const view = qobject_cast<TMontageView*>(views.front());
  ASSERT_TRUE(view);
  QString const rendered = RenderWhole(harness, *view, folder.filePath("rendered"), QStringLiteral("whole"));
  ASSERT_FALSE(rendered.isEmpty());
  QString const reference = folder.filePath("reference.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {paths[0], reference, "pad", QString("%1s").arg(clip->m_start)}));
  EXPECT_EQ(Soxi("-s", rendered).toLongLong(), clip->m_start + 4 * kSecond);
  EXPECT_EQ("-inf", SoxDifferencePeak(reference, rendered).toStdString());
}

// With the montage open, its file doubled and saved in the program: the clip keeps the range it
// plays, while its media answers the new length (the montage only redraws on its media's change).
TEST(MontageFileOnXvfb, AClipKeepsItsRangeWhenItsFileIsMadeLongerWhileTheMontageIsOpen)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 1);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TShownMontage const made(harness, paths, QStringLiteral("Open"));
  ASSERT_TRUE(made.montage && made.view);
  ASSERT_EQ(made.montage->GetClips().size(), 1u);
  TClip const* const clip = made.montage->GetClips().front();
  frame_t const start = clip->m_start;

  TWave* const wave = OpenWaveInFront(harness, paths[0]);
  ASSERT_TRUE(wave);
  ASSERT_EQ(clip->m_media, wave->GetMedia());
  ASSERT_TRUE(DoubleAndSave(harness, *wave));
  ASSERT_EQ(Soxi("-s", paths[0]).toLongLong(), 4 * kSecond);
  EXPECT_EQ(clip->m_media->GetMediaLength(44100), 4 * kSecond);
  EXPECT_EQ(clip->m_sourceStart, 0);
  EXPECT_EQ(clip->m_sourceEnd, 2 * kSecond - 1);
  EXPECT_EQ(clip->m_start, start);
  EXPECT_EQ(clip->m_end, start + 2 * kSecond - 1);
}

// The file open with an unsaved edit (doubled) when its montage opens: the clip plays the edited
// audio of that very document, not the file on disk, and keeps doing so through a further edit, its
// undo and the save (sox judges a render after each step and the saved file).
TEST(MontageFileOnXvfb, AMontageOpenedOverAnEditedOpenFilePlaysTheEdit)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 1);
  QString const show = folder.filePath("Show.mon");
  QString const doubled = folder.filePath("doubled.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {paths[0], paths[0], doubled}));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_GT(SaveClosedMontage(paths[0], show), 0);

  TWave* const wave = OpenWaveInFront(harness, paths[0]);
  ASSERT_TRUE(wave);
  ASSERT_TRUE(harness.PressKeyOf("ActSelectAllWave") && harness.PressKeyOf("ActCopyWave") &&
              harness.PressKeyOf("ActPasteAppend"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetLength() == 4 * kSecond; }));
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  ASSERT_TRUE(wave->IsChanged());

  ASSERT_TRUE(harness.OpenFiles({show}));
  TMontage* const opened = MontageAt(show);
  ASSERT_TRUE(opened);
  TDiscardedAtEnd const discarded{opened};
  ASSERT_EQ(opened->GetClips().size(), 1u);
  TClip const* const clip = opened->GetClips().front();
  EXPECT_EQ(clip->m_media, wave->GetMedia());
  ASSERT_TRUE(clip->m_media);
  EXPECT_EQ(clip->m_media->GetMediaLength(44100), 4 * kSecond);
  EXPECT_EQ(clip->m_end - clip->m_start + 1, 4 * kSecond);
  QList<TView*> const views = GetViewsOf(opened);
  ASSERT_EQ(views.size(), 1);
  auto* const view = qobject_cast<TMontageView*>(views.front());
  ASSERT_TRUE(view);
  QString const reference = folder.filePath("reference.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {doubled, reference, "pad", QString("%1s").arg(clip->m_start)}));
  QString const montageTab =
      harness.IsTabInFront("Show.mon") ? QStringLiteral("Show.mon") : QStringLiteral("Show");

  // Each step is taken in the file's window; the montage then renders the doubled file at the clip.
  struct TStep
  {
    char const* what;
    std::function<bool()> act;
    frame_t fileLength;
  };
  std::vector<TStep> const steps = {
      {"opened", [] { return true; }, 4 * kSecond},
      {"pasted again",
       [&]
       {
         return harness.PressKeyOf("ActPasteAppend") &&
                TMainWindowHarness::WaitFor([&] { return wave->GetLength() == 6 * kSecond; });
       },
       6 * kSecond},
      {"undone",
       [&]
       {
         return harness.PressKeyOf("ActUndo") &&
                TMainWindowHarness::WaitFor([&] { return wave->GetLength() == 4 * kSecond; });
       },
       4 * kSecond},
      {"saved",
       [&]
       {
         return harness.PressKeyOf("ActSave") &&
                TMainWindowHarness::WaitFor([&] { return !wave->IsChanged() && !wave->IsBeingProcessed(); });
       },
       4 * kSecond},
  };
  int index = 0;
  for (TStep const& step : steps)
  {
    SCOPED_TRACE(step.what);
    if (index > 0)
    {
      QString const tab = TabBeginningWith(harness.Window(), QStringLiteral("a.wav"));
      ASSERT_TRUE(TMainWindowHarness::BringTabToFront(harness.Window(), tab)) << tab.toStdString();
      ASSERT_TRUE(step.act());
      ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
      ASSERT_TRUE(TMainWindowHarness::BringTabToFront(harness.Window(), montageTab));
    }
    EXPECT_EQ(clip->m_media->GetMediaLength(44100), step.fileLength);
    QString const rendered =
        RenderWhole(harness, *view, folder.filePath("rendered"), QStringLiteral("step%1").arg(index++));
    ASSERT_FALSE(rendered.isEmpty());
    EXPECT_EQ(Soxi("-s", rendered).toLongLong(), clip->m_start + 4 * kSecond);
    EXPECT_EQ("-inf", SoxDifferencePeak(reference, rendered).toStdString());
  }
  EXPECT_EQ(Soxi("-s", paths[0]).toLongLong(), 4 * kSecond);
  EXPECT_EQ("-inf", SoxDifferencePeak(doubled, paths[0]).toStdString());
}
