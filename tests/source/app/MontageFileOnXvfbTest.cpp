// A montage file opened as a user starts the program with it, on a real X server (run by the test
// "MontageFileOnXvfb" under xvfb-run): the ".mon" opens in a montage window in the edit area, the
// tab named after the file; the screenshot MontageFileOnXvfb.png. A clip of a whole file made longer
// in the program while the montage was closed plays the longer file when the montage opens again
// (sox judges the render); with the montage open, the clip keeps its range. A clip of part of a file
// cut short while the montage was closed plays silence past the file's end. A clip keeps its file
// when the file's own window closes while the montage plays it, and a montage opened over a file
// open with unsaved edits plays the edits. Skipped on other platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/render/RenderSettings.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/SoxRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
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

// A montage of one whole-file clip of the audio file, made with the program's own command, saved as
// the montage file and closed; its length, 0 when it could not be made or saved.
frame_t SaveMontageOf(QString const& audio, QString const& show)
{
  TFileNameList files;
  files.Append(new TFileName(audio));
  TMontage* const made = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                TFilePlacement::DefaultValid(), QFileInfo(show).baseName());
  if (!made)
    return 0;
  TFileName name(show);
  TSaveMode mode(1);
  TClip const* const clip = made->GetClips().size() == 1 ? made->GetClips().front() : nullptr;
  bool const saved = clip && clip->m_media && clip->m_sourceStart == 0 &&
                     clip->m_sourceEnd + 1 == clip->m_media->GetMediaLength(44100) &&
                     made->SaveToFile(nullptr, nullptr, name, mode, QString());
  frame_t const length = made->GetLength();
  made->_SetChangedStatus(false);
  made->DeleteSelf();
  return saved ? length : 0;
}

// The montage in its window rendered whole with the window's render key, as 16-bit stereo at
// 44.1 kHz, into the folder; the rendered file's path, empty when none came or a box was shown.
QString RenderWhole(TMainWindowHarness& harness, TMontage& montage, QString const& output)
{
  QList<TView*> const views = GetViewsOf(&montage);
  auto* const view = views.size() == 1 ? qobject_cast<TMontageView*>(views.front()) : nullptr;
  if (!view || !QDir().mkpath(output))
    return QString();
  TRenderSettingsScope const settingsScope;
  WholeWaveRenderSettings(output, QStringLiteral("whole"));
  TMessageRecorder const answers(0);
  if (!TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(QApplication::focusWidget()); }) ||
      !harness.PressKeyOf("ActStartRender"))
    return QString();
  QString const rendered = QDir(output).filePath("whole.wav");
  if (!TMainWindowHarness::WaitFor(
          [&] { return QFileInfo::exists(rendered) && montage.GetActiveRenderCopy() == nullptr; }) ||
      !answers.texts.isEmpty())
    return QString();
  return rendered;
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
  frame_t const savedLength = SaveMontageOf(paths[0], show);
  ASSERT_GT(savedLength, 0);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return MontageAt(QString()) == nullptr; }));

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
  QString const rendered = RenderWhole(harness, *opened, folder.filePath("rendered"));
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

// A clip playing 0.5 s to 1.8 s of a 2 s file, saved and closed; the file cut short by another
// program; the montage opened again, drawn, played and rendered: the clip keeps its place and range,
// what is left of the range sounds and the rest is silence.
TEST(MontageFileOnXvfb, AClipPlaysSilencePastTheEndOfItsFileCutShortWhileTheMontageWasClosed)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  constexpr frame_t kFrom = kSecond / 2;
  constexpr frame_t kTo = 9 * kSecond / 5 - 1;
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  // The file cut inside the clip's range, and before the range starts.
  for (frame_t const left : {kSecond, kSecond / 4})
  {
    SCOPED_TRACE(left);
    QTemporaryDir folder;
    QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 2);
    ASSERT_EQ(paths.size(), 1);
    QString const show = folder.filePath("Show.mon");
    frame_t start = 0;
    {
      TFileNameList files;
      files.Append(new TFileName(paths[0]));
      TMontage* const made = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                    TFilePlacement::DefaultValid(), QStringLiteral("Show"));
      ASSERT_TRUE(made);
      ASSERT_EQ(made->GetClips().size(), 1u);
      TClip* const clip = made->GetClips().front();
      start = clip->m_start;
      clip->m_sourceStart = clip->m_manualRangeStart = kFrom;
      clip->m_sourceEnd = clip->m_manualRangeEnd = kTo;
      clip->m_end = start + kTo - kFrom;
      clip->m_wholeMedia = false;
      clip->FitEnvelopesToLength(false, true);
      made->RefreshClipSpans();
      TFileName name(show);
      TSaveMode mode(1);
      ASSERT_TRUE(made->SaveToFile(nullptr, nullptr, name, mode, QString()));
      made->_SetChangedStatus(false);
      made->DeleteSelf();
    }
    // Closed, the montage lets go of the file, as another program may rewrite it meanwhile.
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        { return MontageAt(QString()) == nullptr && FindOpenAudioFile(TFileName(paths[0])) == nullptr; }));
    QString const cut = folder.filePath("cut.wav");
    ASSERT_EQ(0, QProcess::execute("sox", {paths[0], cut, "trim", "0", QString("%1s").arg(left)}));
    ASSERT_TRUE(QFile::remove(paths[0]) && QFile::rename(cut, paths[0]));
    ASSERT_EQ(Soxi("-s", paths[0]).toLongLong(), left);

    ASSERT_TRUE(harness.OpenFiles({show}));
    TMontage* const opened = MontageAt(show);
    ASSERT_TRUE(opened);
    TDiscardedAtEnd const discarded{opened};
    ASSERT_EQ(opened->GetClips().size(), 1u);
    TClip const* const clip = opened->GetClips().front();
    ASSERT_TRUE(clip->m_media);
    EXPECT_EQ(clip->m_media->GetMediaLength(44100), left);
    EXPECT_EQ(clip->m_sourceStart, kFrom);
    EXPECT_EQ(clip->m_sourceEnd, kTo);
    EXPECT_EQ(clip->m_start, start);
    EXPECT_EQ(clip->m_end, start + kTo - kFrom);
    QList<TView*> const views = GetViewsOf(opened);
    ASSERT_EQ(views.size(), 1);
    auto* const view = qobject_cast<TMontageView*>(views.front());
    ASSERT_TRUE(view);
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [view] { return TMainWindowHarness::IsSeenAt(view->GetTrackArea()) && view->IsFullyInitialized(); }));

    // Played to its end with the play key.
    ASSERT_TRUE(harness.Window().GetActionRegistry().TriggerAction("ActTogglePlayback"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return opened->IsBeingPlayed(); }));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !opened->IsBeingPlayed(); }));

    QString const rendered = RenderWhole(harness, *opened, folder.filePath("rendered"));
    ASSERT_FALSE(rendered.isEmpty());
    // What is left of the range at the clip's place, then silence to the clip's end.
    frame_t const length = kTo - kFrom + 1;
    frame_t const heard = std::max<frame_t>(0, left - kFrom);
    QString const reference = folder.filePath("reference.wav");
    QStringList const make =
        heard > 0 ? QStringList{paths[0],
                                reference,
                                "trim",
                                QString("%1s").arg(kFrom),
                                QString("%1s").arg(heard),
                                "pad",
                                QString("%1s").arg(start),
                                QString("%1s").arg(length - heard)}
                  : QStringList{"-D", "-n", "-r",      "44100", "-c", "2",
                                "-b", "16", reference, "trim",  "0",  QString("%1s").arg(start + length)};
    ASSERT_EQ(0, QProcess::execute("sox", make));
    EXPECT_EQ(Soxi("-s", rendered).toLongLong(), start + length);
    EXPECT_EQ("-inf", SoxDifferencePeak(reference, rendered).toStdString());
  }
}

// The montage made of the file with the program's own command and saved; the file opened in its own
// window (the document the clip plays), doubled there and saved, and its window closed while the
// montage still plays it. The montage renders the clip's 2 s of the file (sox judges); saved with
// Save, closed and opened again, the clip plays the same range of the same file.
TEST(MontageFileOnXvfb, AClipKeepsItsFileWhenTheFileWindowClosesWhileTheMontageIsOpen)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 1);
  QString const show = folder.filePath("Show.mon");
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QPointer<TMontage> montage;
  TDiscardedAtEnd left{nullptr};
  {
    TFileNameList files;
    files.Append(new TFileName(paths[0]));
    montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(),
                                     QStringLiteral("Show"));
    left.document = montage;
  }
  ASSERT_TRUE(montage);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return harness.Window().GetActiveMontageView() != nullptr; }));
  {
    TFileName name(show);
    TSaveMode mode(1);
    ASSERT_TRUE(montage->SaveToFile(nullptr, nullptr, name, mode, QString()));
    montage->_SetChangedStatus(false);
  }
  ASSERT_EQ(montage->GetClips().size(), 1u);
  TClip const* clip = montage->GetClips().front();
  frame_t const start = clip->m_start;

  TWave* const wave = OpenWaveInFront(harness, paths[0]);
  ASSERT_TRUE(wave);
  ASSERT_EQ(clip->m_media, wave->GetMedia());
  ASSERT_TRUE(DoubleAndSave(harness, *wave));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->IsChanged(); }));
  ASSERT_TRUE(harness.PressKeyOf("ActCloseWindow"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() == nullptr; }));
  ASSERT_TRUE(clip->m_media);
  EXPECT_EQ(clip->m_media->GetMediaLength(44100), 4 * kSecond);
  EXPECT_EQ(clip->m_sourceStart, 0);
  EXPECT_EQ(clip->m_sourceEnd, 2 * kSecond - 1);

  // Back in the montage's window, the user clicks into its track area, away from the clip, and
  // renders it.
  QList<TView*> const views = GetViewsOf(montage.data());
  ASSERT_EQ(views.size(), 1);
  auto* const view = qobject_cast<TMontageView*>(views.front());
  ASSERT_TRUE(view);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, QPoint(area->width() - 20, area->height() - 10)));
  QString const rendered = RenderWhole(harness, *montage, folder.filePath("rendered"));
  ASSERT_FALSE(rendered.isEmpty());
  QString const reference = folder.filePath("reference.wav");
  ASSERT_EQ(0, QProcess::execute("sox", {paths[0], reference, "trim", "0", QString("%1s").arg(2 * kSecond),
                                         "pad", QString("%1s").arg(start)}));
  EXPECT_EQ(Soxi("-s", rendered).toLongLong(), start + 2 * kSecond);
  EXPECT_EQ("-inf", SoxDifferencePeak(reference, rendered).toStdString());

  // Saved with the window's Save key and closed; the file's document, which no window shows and no
  // montage uses any more, goes with the test.
  ASSERT_TRUE(harness.PressKeyOf("ActSave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !montage->IsChanged(); }));
  ASSERT_TRUE(harness.PressKeyOf("ActCloseWindow"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage.isNull(); }));
  for (TWave* const unused : TMainWindowHarness::DocumentsOf<TWave>())
    if (GetViewsOf(unused).isEmpty() && !unused->IsReferenced(nullptr))
      unused->DeleteSelf();

  ASSERT_TRUE(harness.OpenFiles({show}));
  montage = MontageAt(show);
  left.document = montage;
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 1u);
  clip = montage->GetClips().front();
  ASSERT_TRUE(clip->m_media && clip->m_media->GetMediaDocument());
  EXPECT_EQ(clip->m_media->GetMediaLength(44100), 4 * kSecond);
  EXPECT_EQ(clip->m_start, start);
  EXPECT_EQ(clip->m_sourceStart, 0);
  EXPECT_EQ(clip->m_sourceEnd, 2 * kSecond - 1);
  QString const again = RenderWhole(harness, *montage, folder.filePath("again"));
  ASSERT_FALSE(again.isEmpty());
  EXPECT_EQ("-inf", SoxDifferencePeak(reference, again).toStdString());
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
  ASSERT_GT(SaveMontageOf(paths[0], show), 0);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return MontageAt(QString()) == nullptr; }));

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
        RenderWhole(harness, *opened, folder.filePath(QStringLiteral("step%1").arg(index++)));
    ASSERT_FALSE(rendered.isEmpty());
    EXPECT_EQ(Soxi("-s", rendered).toLongLong(), clip->m_start + 4 * kSecond);
    EXPECT_EQ("-inf", SoxDifferencePeak(reference, rendered).toStdString());
  }
  EXPECT_EQ(Soxi("-s", paths[0]).toLongLong(), 4 * kSecond);
  EXPECT_EQ("-inf", SoxDifferencePeak(doubled, paths[0]).toStdString());
}
