// Automatic crossfades made by the mouse on a real X server (run by the test
// "MontageAutoCrossfadeOnXvfb" under xvfb-run, without GL): in a montage window of two clips made
// from sox files on one track, crossfade mode on, the user drags the second clip into the first and
// then drags its left edge to the right, each time reading the gesture's hint before the release.
// Each state is rendered to a WAV that numpy judges over sox's float output: in the overlap the
// first source times the fade-out plus the second times the fade-in of the montage's (straight)
// crossfade shapes, outside it each source sample for sample. One Ctrl+Z gives both clips back as
// the drag left them, and the render equals the first one. A clip with a cue point dropped right
// after the first one snaps left by its cue offset. The screenshots MontageAutoCrossfadeOnXvfb*.png
// keep the window with each hint. With "fixedFadePointsOnResize" on and off, either edge of the later
// of two crossfading clips is dragged: an edge inside the other clip keeps the crossfade on the
// overlap, an edge in no other clip leaves the crossfade alone, and the clip's own fade-out keeps its
// place only with the option on; each drag is undone. The screenshots MontageFixedFades*.png keep
// the window with each drag. Skipped on other platforms.
#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/render/RenderSettings.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/SoxRead.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;

// numpy's verdict on a render against the two sources: argv holds the render, the two sources and
// each clip's start, source start and length; the overlap must be first x (1 - i/m) + second x i/m
// (the straight crossfade shapes, i from the overlap's first frame, m its length) within 1e-4, and
// every other frame the source under it exactly (both are 16-bit files of the same rate).
char const kJudge[] = R"(
import json, subprocess, sys
import numpy as np
def f32(path):
  raw = subprocess.run(['sox', path, '-t', 'f32', '-'], check=True, capture_output=True).stdout
  return np.frombuffer(raw, dtype='<f4').reshape(-1, 2).astype(np.float64)
c = json.loads(sys.argv[1])
out = f32(c['render'])
a = f32(c['first'])[c['aSource']:c['aSource'] + c['aLength']]
b = f32(c['second'])[c['bSource']:c['bSource'] + c['bLength']]
end = c['bStart'] + c['bLength']
want = np.zeros((max(end, c['aStart'] + c['aLength']), 2))
m = c['aStart'] + c['aLength'] - c['bStart']
i = np.arange(m, dtype=np.float64)[:, None]
want[c['aStart']:c['aStart'] + c['aLength']] = a
want[c['bStart']:end] = b
want[c['bStart']:c['bStart'] + m] = a[-m:] * (1 - i / m) + b[:m] * (i / m)
bad = []
if len(out) < len(want):
  bad.append('%d frames rendered of %d' % (len(out), len(want)))
else:
  d = np.abs(out[:len(want)] - want)
  inside = d[c['bStart']:c['bStart'] + m].max()
  outside = max(d[:c['bStart']].max(), d[c['bStart'] + m:].max())
  print('overlap of %d frames |d| %.2e, outside |d| %.2e' % (m, inside, outside))
  if inside >= 1e-4:
    bad.append('the overlap differs by %.2e' % inside)
  if outside > 0:
    bad.append('outside the overlap the render differs by %.2e' % outside)
print('\n'.join(bad) if bad else 'judged')
sys.exit(1 if bad else 0)
)";

// The settings the test changes, put back however it ends.
struct TSettingsScope
{
  TRenderSettings render = GetRenderSettings(2);
  TGlobalMontageOptions options = GlobalMontageOptions();
  bool infoLine = MontagePreferences().infoLine;
  ~TSettingsScope()
  {
    GetRenderSettings(2) = render;
    GlobalMontageOptions() = options;
    MontagePreferences().infoLine = infoLine;
  }
};

// A label of the window that shows the text (the gesture's hint).
bool ShowsHint(QWidget const* window, QString const& text)
{
  for (QLabel const* label : window->findChildren<QLabel*>())
    if (label->isVisible() && label->text().contains(text))
      return true;
  return false;
}

// Presses at from and moves through the middle to to without releasing.
bool PressAndDrag(QWidget const* widget, QPoint from, QPoint to)
{
  if (!TMainWindowHarness::AwaitSinglePress() || !TMainWindowHarness::IsSeenAt(widget, from))
    return false;
  QStringList steps = TMainWindowHarness::MouseMoveTo(widget, from);
  steps << "mousedown"
        << "1" << TMainWindowHarness::MouseMoveTo(widget, from + QPoint(to.x() < from.x() ? -12 : 12, 0))
        << TMainWindowHarness::MouseMoveTo(widget, (from + to) / 2)
        << TMainWindowHarness::MouseMoveTo(widget, to);
  return TMainWindowHarness::Xdo(steps);
}

// A point of the clip's view where the area offers the tool (7 the left edge, 9 the right one).
QPoint EdgeOf(TTrackArea* area, TClip const* clip, int tool)
{
  area->UpdateClipViews();
  TClipView const* view = area->FindClipView(clip);
  if (!view)
    return {-1, -1};
  int const from = tool == 7 ? view->m_left : view->m_right - 4;
  for (int y : {view->m_levelReference + 6, view->m_bottom - 6, view->m_top + 6})
    for (int x = from; x <= from + 4; ++x)
    {
      TTrackArea::THitResult const hit = area->HitTest(QPoint(x, y), false, Qt::NoModifier);
      if (hit.tool == tool && hit.clipView && hit.clipView->GetClip() == clip)
        return {x, y};
    }
  return {-1, -1};
}
// The hint line names each gesture, and no snapping moves an edge the test puts in place.
void ShowHintsWithoutCrossfadeSnapping()
{
  MontagePreferences().infoLine = true;
  GlobalMontageOptions().snapXFadeToWaveform = false;
  GlobalMontageOptions().snapXFadeToWaveformEx = false;
  GlobalMontageOptions().snapXFade = false;
  GlobalMontageOptions().multiCrossfading = false;
}
} // namespace

TEST(MontageAutoCrossfadeOnXvfb, MovedAndResizedClipsCrossfadeAndOneUndoGivesTheFirstRenderBack)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TSettingsScope const scope;
  ShowHintsWithoutCrossfadeSnapping();
  QTemporaryDir folder;
  QString const firstPath = folder.filePath("first.wav");
  QString const secondPath = folder.filePath("second.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", firstPath, "synth", "3",
                                      "sine", "440", "vol", "0.5"}),
            0);
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", secondPath, "synth", "3",
                                      "sine", "300", "sine", "700", "vol", "0.4"}),
            0);
  QString const output = QDir(folder.path()).filePath("rendered");
  ASSERT_TRUE(QDir().mkpath(output));
  TFileNameList files;
  files.Append(new TFileName(firstPath));
  files.Append(new TFileName(secondPath));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(
      &files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(), QStringLiteral("AutoCrossfade"));
  ASSERT_TRUE(montage);
  TDiscardedAtEnd const deleteMontage{montage};
  ASSERT_EQ(montage->GetClips().size(), 2u);
  TClip* first = montage->GetClips()[0];
  TClip* second = montage->GetClips()[1];
  if (first->m_media && first->m_start > second->m_start)
    std::swap(first, second);
  montage->GetOptions().m_autoCrossfadeMode = 3;
  // Both clips on the first clip's track, a second apart, with level envelopes and no fades of their
  // own: every fade the render shows is a crossfade.
  {
    TScopedCriticalSection const lock(montage->GetCriticalSection());
    second->m_track = first->m_track;
    second->m_start = first->m_end + 1 + 44100;
    second->m_end = second->m_start + second->m_sourceEnd - second->m_sourceStart;
    for (TClip* clip : {first, second})
    {
      clip->m_flags |= 0x003;
      clip->EnsureLevelEnvelope(true, false);
      clip->SetFadeInLength(0, true, nullptr, 4);
      clip->SetFadeOutLength(0, true, nullptr, 4);
    }
  }
  ASSERT_EQ(first->GetFadeOutLength() + second->GetFadeInLength(), 0);
  montage->UpdateEndPosition();
  montage->GetHistory().CleanupHistory(false);

  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  area->SetRange({0, 9 * 44100}, true, false);
  area->SetDirty(true);
  area->UpdateClipViews();

  TRenderSettings& settings = WholeWaveRenderSettings(output, QString());
  // Ctrl+Return in the montage window renders the whole montage to the named file.
  auto const render = [&](QString const& title) -> QString
  {
    settings.fileTitle = title;
    QString const path = QDir(output).filePath(title + ".wav");
    if (!TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(qApp->focusWidget()); }))
      return {};
    harness.Press(Qt::Key_Return, Qt::ControlModifier);
    if (!TMainWindowHarness::WaitFor(
            [&] { return QFileInfo::exists(path) && montage->GetActiveRenderCopy() == nullptr; }))
      return {};
    return path;
  };
  auto const judge = [&](QString const& rendered) -> std::string
  {
    QJsonObject layout{{"render", rendered},
                       {"first", firstPath},
                       {"second", secondPath},
                       {"aStart", double(first->m_start)},
                       {"aSource", double(first->m_sourceStart)},
                       {"aLength", double(first->m_end - first->m_start + 1)},
                       {"bStart", double(second->m_start)},
                       {"bSource", double(second->m_sourceStart)},
                       {"bLength", double(second->m_end - second->m_start + 1)}};
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", kJudge, QString::fromUtf8(QJsonDocument(layout).toJson(QJsonDocument::Compact))});
    python.waitForFinished(120000);
    return (QString::fromUtf8(python.readAllStandardOutput()) +
            QString::fromUtf8(python.readAllStandardError()))
        .trimmed()
        .toStdString();
  };
  auto const hasCrossfade = [&](frame_t overlap)
  {
    return first->m_end - second->m_start + 1 == overlap && first->GetFadeOutLength() == overlap &&
           second->GetFadeInLength() == overlap;
  };

  // 1. The second clip dragged into the first: about a second and a half earlier, half a second of
  // overlap.
  TClipView const* secondView = area->FindClipView(second);
  ASSERT_TRUE(secondView);
  QPoint const grab = TMainWindowHarness::OffTheLevelLine(secondView->GetRect());
  ASSERT_EQ(area->HitTest(grab, false, Qt::NoModifier).tool, 1);
  QPoint const drop = grab - QPoint(area->LengthToPixels(44100 + 22050), 0);
  TMontageState const apart = Snapshot(*montage);
  ASSERT_TRUE(PressAndDrag(area, grab, drop));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ShowsHint(view, "Clip Start"); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return second->m_start <= first->m_end; }));
  TMainWindowHarness::Screenshot("MontageAutoCrossfadeOnXvfbMove.png");
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1"}));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));
  frame_t const moved = first->m_end - second->m_start + 1;
  EXPECT_NEAR(double(moved), 22050.0, double(area->PixelsToLength(3)));
  ASSERT_TRUE(hasCrossfade(moved)) << first->GetFadeOutLength() << " " << second->GetFadeInLength();
  TMontageState const crossfaded = Snapshot(*montage);
  QString const firstRender = render("moved");
  ASSERT_FALSE(firstRender.isEmpty());
  std::string const firstVerdict = judge(firstRender);
  EXPECT_NE(firstVerdict.find("judged"), std::string::npos) << firstVerdict;

  // 2. Its left edge dragged a quarter of a second to the right: the clip is trimmed at its start and
  // the crossfade follows the shorter overlap.
  area->UpdateClipViews();
  secondView = area->FindClipView(second);
  ASSERT_TRUE(secondView);
  QPoint edge(-1, -1);
  for (int y : {secondView->m_levelReference + 6, secondView->m_bottom - 6, secondView->m_top + 6})
    for (int x = secondView->m_left; x <= secondView->m_left + 4 && edge.x() < 0; ++x)
    {
      TTrackArea::THitResult const hit = area->HitTest(QPoint(x, y), false, Qt::NoModifier);
      if (hit.tool == 7 && hit.clipView && hit.clipView->GetClip() == second)
        edge = QPoint(x, y);
    }
  ASSERT_GE(edge.x(), 0) << "no left edge of the second clip to press";
  frame_t const startBefore = second->m_start;
  ASSERT_TRUE(PressAndDrag(area, edge, edge + QPoint(area->LengthToPixels(11025), 0)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ShowsHint(view, "Clip from "); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return second->m_start > startBefore; }));
  TMainWindowHarness::Screenshot("MontageAutoCrossfadeOnXvfbResize.png");
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1"}));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 2; }));
  frame_t const trimmed = first->m_end - second->m_start + 1;
  EXPECT_NEAR(double(moved - trimmed), 11025.0, double(area->PixelsToLength(3)));
  ASSERT_TRUE(hasCrossfade(trimmed)) << first->GetFadeOutLength() << " " << second->GetFadeInLength();
  EXPECT_EQ(second->m_end - second->m_start, second->m_sourceEnd - second->m_sourceStart);
  QString const secondRender = render("resized");
  ASSERT_FALSE(secondRender.isEmpty());
  std::string const secondVerdict = judge(secondRender);
  EXPECT_NE(secondVerdict.find("judged"), std::string::npos) << secondVerdict;

  // 3. One Ctrl+Z: both clips as the drag left them, and the same render.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(qApp->focusWidget()); }));
  harness.Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));
  EXPECT_TRUE(Snapshot(*montage) == crossfaded);
  EXPECT_TRUE(hasCrossfade(moved));
  QString const undoneRender = render("undone");
  ASSERT_FALSE(undoneRender.isEmpty());
  EXPECT_EQ("-inf", SoxDifferencePeak(firstRender, undoneRender).toStdString());

  // 4. Back apart; the second clip has a cue point a tenth of a second in: dropped with its start
  // just after the first clip's end (the first clip's end magnet takes it), it snaps left by the cue
  // offset and crossfades that much.
  harness.Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 0; }));
  ASSERT_TRUE(Snapshot(*montage) == apart);
  GlobalMontageOptions().snapXFade = true;
  frame_t const cue = 4410;
  second->m_cuePoint = cue;
  area->SetDirty(true);
  area->UpdateClipViews();
  secondView = area->FindClipView(second);
  ASSERT_TRUE(secondView);
  QPoint const cueGrab = TMainWindowHarness::OffTheLevelLine(secondView->GetRect());
  // The start lands two pixels right of the first clip's end, inside the magnets' reach.
  int const shift = area->PositionToPixel(first->m_end + 1) + 2 - area->PositionToPixel(second->m_start);
  ASSERT_TRUE(PressAndDrag(area, cueGrab, cueGrab + QPoint(shift, 0)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ShowsHint(view, "Clip Start"); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return second->m_start == first->m_end + 1; }));
  TMainWindowHarness::Screenshot("MontageAutoCrossfadeOnXvfbCue.png");
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1"}));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));
  EXPECT_EQ(second->m_start, first->m_end + 1 - cue);
  EXPECT_TRUE(hasCrossfade(cue)) << first->GetFadeOutLength() << " " << second->GetFadeInLength();
  montage->_SetChangedStatus(false);
}

TEST(MontageAutoCrossfadeOnXvfb, FixedFadePointsKeepTheFadesOfAnEdgeOutsideTheOtherClip)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TSettingsScope const scope;
  ShowHintsWithoutCrossfadeSnapping();
  QTemporaryDir folder;
  TFileNameList files;
  for (char const* name : {"first.wav", "second.wav"})
  {
    QString const path = folder.filePath(name);
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "3",
                                        "sine", "440", "vol", "0.5"}),
              0);
    files.Append(new TFileName(path));
  }
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(
      &files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(), QStringLiteral("FixedFades"));
  ASSERT_TRUE(montage);
  TDiscardedAtEnd const deleteMontage{montage};
  ASSERT_EQ(montage->GetClips().size(), 2u);
  TClip* first = montage->GetClips()[0];
  TClip* second = montage->GetClips()[1];
  if (first->m_start > second->m_start)
    std::swap(first, second);
  montage->GetOptions().m_autoCrossfadeMode = 3;
  // Half a second of overlap crossfaded, and a fade-out of a second of the later clip's own.
  frame_t const overlap = 22050;
  frame_t const fadeOut = 44100;
  {
    TScopedCriticalSection const lock(montage->GetCriticalSection());
    second->m_track = first->m_track;
    second->m_start = first->m_end + 1 - overlap;
    second->m_end = second->m_start + second->m_sourceEnd - second->m_sourceStart;
    for (TClip* clip : {first, second})
    {
      clip->m_flags |= 0x003;
      clip->EnsureLevelEnvelope(true, false);
      clip->SetFadeInLength(0, true, nullptr, 4);
      clip->SetFadeOutLength(0, true, nullptr, 4);
    }
    first->SetFadeOutLength(overlap, false, second, 4);
    second->SetFadeInLength(overlap, false, first, 4);
    second->SetFadeOutLength(fadeOut, true, nullptr, 4);
  }
  montage->UpdateEndPosition();
  montage->GetHistory().CleanupHistory(false);
  ASSERT_EQ(second->GetFadeOutLength(), fadeOut);

  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  area->SetRange({0, 7 * 44100}, true, false);
  area->SetDirty(true);
  TMontageState const before = Snapshot(*montage);
  frame_t const startBefore = second->m_start;
  frame_t const endBefore = second->m_end;

  struct TRow
  {
    bool fixed;
    int tool;     // 7 the left edge (into the first clip), 9 the right edge (in no other clip)
    int pixels;   // the drag
    bool ownFade; // the fade-out keeps its place: shorter by what the clip lost at its end
  };
  int const quarter = area->LengthToPixels(11025);
  for (TRow const& row : {TRow{false, 7, quarter, false}, TRow{true, 7, quarter, false},
                          TRow{false, 9, -quarter, false}, TRow{true, 9, -quarter, true}})
  {
    SCOPED_TRACE(std::string(row.fixed ? "fixed " : "moving ") +
                 (row.tool == 7 ? "left edge" : "right edge"));
    GlobalMontageOptions().fixedFadePointsOnResize = row.fixed;
    QPoint const edge = EdgeOf(area, second, row.tool);
    ASSERT_GE(edge.x(), 0) << "no edge of the second clip to press";
    ASSERT_TRUE(PressAndDrag(area, edge, edge + QPoint(row.pixels, 0)));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ShowsHint(view, "Clip from "); }));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return second->m_start != startBefore || second->m_end != endBefore; }));
    TMainWindowHarness::Screenshot(QString("MontageFixedFades%1%2.png")
                                       .arg(row.fixed ? "On" : "Off")
                                       .arg(row.tool == 7 ? "Left" : "Right"));
    ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1"}));
    ASSERT_TRUE(
        TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));
    frame_t const trimmedStart = second->m_start - startBefore;
    frame_t const trimmedEnd = endBefore - second->m_end;
    EXPECT_NEAR(double(trimmedStart + trimmedEnd), 11025.0, double(area->PixelsToLength(3)));
    frame_t const shared = first->m_end - second->m_start + 1;
    EXPECT_EQ(shared, overlap - trimmedStart);
    EXPECT_EQ(first->GetFadeOutLength(), shared);
    EXPECT_EQ(second->GetFadeInLength(), shared);
    EXPECT_EQ(second->GetFadeOutLength(), row.ownFade ? fadeOut - trimmedEnd : fadeOut);

    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(qApp->focusWidget()); }));
    harness.Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(
        TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 0; }));
    ASSERT_TRUE(Snapshot(*montage) == before);
  }
  montage->_SetChangedStatus(false);
}
