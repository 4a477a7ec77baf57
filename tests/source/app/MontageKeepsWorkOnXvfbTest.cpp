// A montage keeps what the user did, on a real X server (run by the test "MontageKeepsWorkOnXvfb"
// under xvfb-run, without GL), with sox files: a clip added to a new montage paints from its peaks
// once they are written, with no input in between (MontageKeepsWorkPeaksOnXvfb.png). The road: a
// montage made on the New page is filled by a drop of a tone, a noise and a sine on track 1; the user
// drags the noise right, splits the sine at the cursor with Edit > Split Clip, gives the tone a 500 ms
// sinus fade-in from the Fade tab and drags the noise's volume line down to -6 dB by its hint
// (MontageKeepsWorkVolumeOnXvfb.png, MontageKeepsWorkBeforeSaveOnXvfb.png); saved as "road" it is
// "road.mon" (MontageKeepsWorkSaveAsOnXvfb.png), one more edit enables Save and marks the tab
// (MontageKeepsWorkChangedOnXvfb.png), closing asks to save (MontageKeepsWorkCloseQuestionOnXvfb.png,
// answered No with the mouse) and the file stays as saved. In the program started
// again, File > Open > Audio Montage > Browse lists it (MontageKeepsWorkOpenOnXvfb.png) and a double
// click opens it; the Export page renders the whole montage to a WAV (MontageKeepsWorkExportOnXvfb.png)
// that numpy judges against the sources at the reopened clips' places. Skipped on other platforms.
#include "core/files/TFileNameList.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TRibbonGallery.h"
#include "source/documents/AudioClipboard.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/FadeEditorSettings.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/montage/ui/MontageFadeSection.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/render/RenderSettings.h"
#include "source/render/ui/TBackstageExportPage.h"
#include "source/renderjobs/RenderQueue.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "support/GalleryLook.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/PresetBoxLook.h"
#include "support/RecentFiles.h"
#include "support/RibbonLook.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// An empty montage is shown first and the file is added to it directly, so whatever the area
// paints afterwards comes from the program's own updates. The test then only polls the status the
// area last painted for the clip: a value of 0 or more means it has been painted, and 0 is the
// state to be reached.
TEST(MontageKeepsWorkOnXvfb, ANewClipLosesThePeakNoticeOnceItsPeaksAreWritten)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Long enough to be drawn from a peak file at the window's zoom.
  QString const path = folder.filePath(QStringLiteral("long.wav"));
  // 60 s at 44100 Hz are 2,646,000 frames. The exit code is asserted, so a sox that is absent or
  // fails ends the test here and not later with a puzzling clip count.
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "60", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  // An empty list gives a montage without clips, whose window can settle before the file arrives.
  TFileNameList const none;
  TMontage* const montage = CreateMontageFromFiles(&none, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Peaks"));
  ASSERT_TRUE(montage);
  TMontageView* const view = harness.Window().GetActiveMontageView();
  ASSERT_TRUE(view);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  // Both waits come before the file is added. Otherwise the first painting of the window itself
  // could be what shows the finished peaks, and the test would prove nothing about the later
  // update.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));

  TFileNameList files;
  files.Append(new TFileName(path));
  ASSERT_TRUE(montage->AddFilesAt(files, 0, 0, 0));
  ASSERT_EQ(montage->GetClips().size(), 1u);
  TClip const* const clip = montage->GetClips().front();
  // The status is negative as long as the clip has not been painted, so this wait separates "not
  // painted yet" from "painted with a notice".
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetPaintedPeakStatus(clip) >= 0; }));
  // Kept for the failure message and the log. It may already be 0 when the peaks were written
  // before the first painting; the next wait then ends at once.
  int const first = area->GetPaintedPeakStatus(clip);
  // An expectation and not an assertion: when the notice stays, the status is still printed and
  // the screenshot still taken, which shows what the user would see.
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetPaintedPeakStatus(clip) == 0; }))
      << "first " << first << ", still " << area->GetPaintedPeakStatus(clip);
  std::printf("first painted status %d\n", first);
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("MontageKeepsWorkPeaksOnXvfb.png")).isEmpty());
}

namespace
{
// A file that cannot be opened gives an empty array, and two of those compare equal. The caller
// therefore takes its first sum only after it has seen that the file exists.
QByteArray Md5(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5)
                                        : QByteArray();
}

// Asked afresh on each call, so the waits below can poll its size while documents open.
QList<TMontage*> Montages()
{
  return TMainWindowHarness::DocumentsOf<TMontage>();
}

// The clips of the montage from left to right.
std::vector<TClip*> ClipsInOrder(TMontage const& montage)
{
  // Sorting works on a local copy and leaves the montage's own order alone. The sort is stable:
  // clips with the same start stay in the order in which GetClips() gave them.
  std::vector<TClip*> clips = montage.GetClips();
  std::stable_sort(clips.begin(), clips.end(),
                   [](TClip const* a, TClip const* b) { return a->m_start < b->m_start; });
  return clips;
}

// The self-closing notices shown while one lives.
QStringList& Notices()
{
  // A static inside a function, because the lambda that fills it is stored in a plain function
  // pointer and so cannot capture a list of its own.
  static QStringList notices;
  return notices;
}

// Swaps the global notice function for one that records, and puts the former one back at the end
// of the scope, also when an assertion leaves the test early. While it lives the notice is
// recorded instead of being passed to the former function.
struct TNoticeScope
{
  // Initialised before the constructor's body runs, so it holds the former function and not the
  // recording one. Moving this into the body after the assignment would make the destructor
  // restore the recorder.
  void (*kept)(QString const&, int) = g_showAutoCloseInfo;
  TNoticeScope()
  {
    // The list outlives each scope, so texts of an earlier one must go before new ones are
    // compared.
    Notices().clear();
    g_showAutoCloseInfo = [](QString const& text, int) { Notices() << text; };
  }
  ~TNoticeScope() { g_showAutoCloseInfo = kept; }
};

// Where the mouse last moved over a widget, as the program received it.
class TMoveWatcher : public QObject
{
public:
  // The filter sees events sent to this widget itself, not those of its children. Qt drops the
  // filter when either object is destroyed, so the watcher may outlive the widget, as it does once
  // the first program run ends.
  explicit TMoveWatcher(QWidget* widget) { widget->installEventFilter(this); }
  // A start value outside the widget, so a wait for a real position cannot succeed before a move
  // has arrived.
  QPoint last{-1, -1};

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // The position is in the widget's own coordinates, the same ones the test aims with, and is
    // noted just before the widget handles the move. The base class's answer lets the event go on
    // to the widget; returning true here would swallow the drag.
    if (event->type() == QEvent::MouseMove)
      last = static_cast<QMouseEvent*>(event)->pos();
    return QObject::eventFilter(watched, event);
  }
};

// The dB value a level hint names ("-6.0 dB (Volume envelope)"), or NaN.
double HintDecibels(QString const& hint)
{
  // Takes the first number followed directly, or after one ordinary space, by "dB": "-6.0 dB
  // (Volume envelope)" gives -6.0. A non-breaking space would not match, so the caller replaces
  // those first.
  QRegularExpressionMatch const match =
      QRegularExpression(QStringLiteral("(-?[0-9]+(?:\\.[0-9]+)?) ?dB")).match(hint);
  // NaN fails every comparison, so the drag loop, which runs while the value is not <= -6.0, goes
  // on after a hint without a number, and a final NaN fails the check for nearness.
  return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

// numpy's verdict on the render (sox's float output) against the sources at the clips' places: one
// clip per row of the layout: source, start, source start, length, fade-in, fade-out, kind ("plain":
// equal outside the fades; "sinus": its fade-in is the sinus curve's 101 entries joined by straight
// lines; "gain": outside the fades the source times one gain, equal on both channels, of the dB).
char const kJudge[] = R"(
import json, subprocess, sys
import numpy as np
def f32(path):
  raw = subprocess.run(['sox', path, '-t', 'f32', '-'], check=True, capture_output=True).stdout
  return np.frombuffer(raw, dtype='<f4').reshape(-1, 2).astype(np.float64)
layout = json.loads(sys.argv[1])
out = f32(layout['render'])
bad = []
for n, c in enumerate(layout['clips']):
  src = f32(c['source'])[c['sourceStart']:c['sourceStart'] + c['length']]
  run = out[c['start']:c['start'] + c['length']]
  if len(run) != c['length'] or len(src) != c['length']:
    bad.append('clip %d: %d rendered and %d source frames of %d' % (n, len(run), len(src), c['length']))
    continue
  body = slice(c['fadeIn'], c['length'] - c['fadeOut'])
  if c['kind'] == 'gain':
    s, r = src[body], run[body]
    g = (r * s).sum(axis=0) / (s * s).sum(axis=0)
    db = 20 * np.log10(g)
    d = np.abs(r - s * g).max()
    print('clip %d: gains %.6f %.6f (%.3f dB %.3f dB), residue %.2e' % (n, g[0], g[1], db[0], db[1], d))
    if abs(g[0] - g[1]) >= 1e-4 or np.abs(db - c['db']).max() > 0.051 or d >= 1e-4:
      bad.append('clip %d: gain %s (%s dB) against %.1f dB, residue %.2e' % (n, g, db, c['db'], d))
  else:
    d = np.abs(run[body] - src[body]).max() if len(run[body]) else 0.0
    print('clip %d: %d frames from %d, outside the fades |d| %.2e' % (n, c['length'], c['start'], d))
    if d >= 1e-6:
      bad.append('clip %d: differs by %.2e outside its fades' % (n, d))
  if c['kind'] == 'sinus':
    f = c['fadeIn']
    k = np.arange(101)
    curve = np.interp(np.arange(f), k * f / 100.0, np.sin(k * np.pi / 200).astype(np.float32))
    d = np.abs(run[:f] - src[:f] * curve[:, None]).max()
    print('clip %d: sinus fade-in of %d frames, |d| %.2e' % (n, f, d))
    if f != 22050 or d >= 1e-4:
      bad.append('clip %d: fade-in of %d frames differs by %.2e from the sinus' % (n, f, d))
print('\n'.join(bad) if bad else 'judged')
sys.exit(1 if bad else 0)
)";
} // namespace

// One long road whose parts depend on each other. Each edit is confirmed by the undo count rising
// by exactly one from the value in "done". The level read from the hint during the volume drag is
// kept to the end, where the judge measures the render against it. The harness is replaced
// halfway, so what is checked after that comes from the saved file and not from memory.
TEST(MontageKeepsWorkOnXvfb, TheRoadFromNewMontageToRenderKeepsEveryEdit)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  // The fade times and render choices the road changes, put back however it ends.
  struct TSettingsScope
  {
    // Copies taken before anything is changed. The object is declared ahead of the harness, so it
    // is destroyed after it: the settings go back once the window that could still write them is
    // gone.
    TFadeEditorSettings fades = FadeEditorSettings();
    TRenderSettings render = GetRenderSettings(2);
    ~TSettingsScope()
    {
      FadeEditorSettings() = fades;
      GetRenderSettings(2) = render;
    }
  } const settingsScope;
  // Also declared before the harness, so the files are removed only after the program that reads
  // them has been torn down.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A 440 Hz tone, white noise from sox's repeatable seed, a 1000 Hz sine, and one more for the
  // edit after the save.
  QStringList const paths = {folder.filePath("tone440.wav"), folder.filePath("noise.wav"),
                             folder.filePath("sine1000.wav")};
  // Two channels matter to the judge, which reads sox's output as rows of two samples; a mono
  // source would be misread.
  QStringList const common = {"-n", "-r", "44100", "-c", "2", "-b", "16"};
  // Three seconds, 132300 frames. The three sources differ in length, so the checks after the drop
  // can tell which clip came from which file.
  ASSERT_EQ(QProcess::execute("sox", QStringList(common) << paths[0] << "synth"
                                                         << "3"
                                                         << "sine"
                                                         << "440"
                                                         << "vol"
                                                         << "0.5"),
            0);
  ASSERT_EQ(QProcess::execute("sox", QStringList{"-R"} << common << paths[1] << "synth"
                                                       << "2"
                                                       << "whitenoise"
                                                       << "vol"
                                                       << "0.3"),
            0);
  ASSERT_EQ(QProcess::execute("sox", QStringList(common) << paths[2] << "synth"
                                                         << "4"
                                                         << "sine"
                                                         << "1000"),
            0);
  QStringList const later = TMainWindowHarness::SoxSines(folder.path(), {"later.wav"}, 2, 1);
  ASSERT_EQ(later.size(), 1);
  // Held by a pointer so that the program can be ended and started again in the middle of the
  // test.
  auto harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  TMainWorkspace* window = &harness->Window();

  // Ctrl+N, Audio Montage, Create.
  auto* const page = static_cast<TBackstageNewPage*>(window->GetBackstageView()->PageOfKind(EBackstageNew));
  // The cast is unchecked: it relies on the page of this kind being a TBackstageNewPage, and the
  // test for null would not notice another type.
  ASSERT_NE(page, nullptr);
  TNavigatorMenu* const navigator = page->GetNavigator();
  using TStep = TMainWindowHarness::TStep;
  // A step pairs an input with the condition it has to bring about, so a click is not sent before
  // the previous one has taken effect.
  std::vector<TStep> create = TMainWindowHarness::ShowNewPageFolder(page, navigator, "AudioMontage");
  create.push_back({[navigator] {
                      // The entry is named by number, so the proof that it is the right one is the
                      // condition: the montage page must come to the front of the stack.
                      return TMainWindowHarness::ClickOn(navigator->ButtonOf(navigator->FindChildAction(5)));
                    },
                    [page] { return page->m_stack->currentWidget() == page->m_montageCreateBlank; }});
  create.push_back({[page] { return TMainWindowHarness::ClickOn(page->m_customMontage); },
                    [] { return Montages().size() == 1; }});
  ASSERT_TRUE(TMainWindowHarness::RunSteps(create));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([page] { return !page->isVisible(); }));
  // A QPointer turns null when the document is deleted. The closing step further down waits for
  // exactly that, which a raw pointer could not show.
  QPointer<TMontage> const montage = Montages().first();
  TMontageView* const view = window->GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));

  // The three files onto track 1 as the File Browser's drag delivers them (see above).
  auto const drop = [&](QStringList const& names, int x)
  {
    // Looked up on each call, as the later drop happens after the layout may have changed; the
    // reference is not kept beyond it.
    TTrackRow const& first = view->GetTrackLayout().RowAt(0);
    QPoint const at(x, (first.top + first.bottom) / 2);
    QMimeData data;
    QList<QUrl> urls;
    for (QString const& name : names)
      urls << QUrl::fromLocalFile(name);
    data.setUrls(urls);
    // Both events are sent synchronously, so the mime data on the stack outlives their handling.
    // As in a real drag, no drop follows when the area refuses the entering files.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &enter);
    if (!enter.isAccepted())
      return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &dropped);
    // True means that the drop was delivered, not that clips were made; callers wait for the clip
    // count as well.
    return true;
  };
  ASSERT_TRUE(drop(paths, 2));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetClips().size() == 3; }));
  for (TClip const* const clip : montage->GetClips())
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetPaintedPeakStatus(clip) == 0; }));
  // From here on the clips are known by position: tone, noise, sine, in the order in which the
  // files were dropped. The lengths below confirm it.
  std::vector<TClip*> const dropped = ClipsInOrder(*montage);
  TClip* const first = dropped[0];
  TClip* const second = dropped[1];
  TClip* const third = dropped[2];
  // The end is the clip's last frame, not the one after it: a three-second clip starting at 0 ends
  // at 132299, hence the + 1. The same holds for each length computed from a clip here.
  ASSERT_EQ(first->m_end - first->m_start + 1, 3 * 44100);
  ASSERT_EQ(second->m_end - second->m_start + 1, 2 * 44100);
  ASSERT_EQ(third->m_end - third->m_start + 1, 4 * 44100);
  std::printf("dropped at %lld, %lld, %lld; fades %lld/%lld; the area shows %lld frames\n",
              (long long)first->m_start, (long long)second->m_start, (long long)third->m_start,
              (long long)first->GetFadeInLength(), (long long)first->GetFadeOutLength(),
              (long long)area->PixelsToLength(area->width()));
  // The point of a clip's picture the user aims at, clear of its volume line, once it is in sight.
  auto const aimAt = [&](TClip const* clip, QPoint* at)
  {
    return TMainWindowHarness::WaitFor(
        [&]
        {
          // The view is asked for on each poll, since the area may rebuild its clip views after an
          // edit. The point is written even when it turns out to be covered, so it is to be used
          // only after a true result.
          TClipView const* const shown = area->FindClipView(clip);
          if (!shown)
            return false;
          *at = TMainWindowHarness::OffTheLevelLine(shown->GetRect());
          return TMainWindowHarness::IsSeenAt(area, *at);
        });
  };
  // Differences of this count are compared and not the count itself, so a step recorded earlier
  // does not matter.
  auto const steps = [&] { return montage->GetHistory().GetNumUndoableOperations(); };

  // The second clip clicked (it alone selected) and dragged a second to the right, short of the third.
  QPoint grab;
  ASSERT_TRUE(aimAt(second, &grab));
  // The dropped clips come selected: a click into the gap before the third clears that first.
  QPoint const gap(area->PositionToPixel((second->m_end + third->m_start) / 2), grab.y());
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, gap));
  // Makes sure the point hits no clip; a click on one would select it instead of clearing the
  // selection.
  ASSERT_EQ(area->HitTest(gap, false, Qt::NoModifier).clipView, nullptr);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, gap));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return !first->IsSelected() && !second->IsSelected() && !third->IsSelected(); }))
      << first->IsSelected() << second->IsSelected() << third->IsSelected();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, grab));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return second->IsSelected() && !first->IsSelected() && !third->IsSelected(); }))
      << first->IsSelected() << second->IsSelected() << third->IsSelected();
  frame_t const firstStart = first->m_start;
  frame_t const secondStart = second->m_start;
  frame_t const thirdStart = third->m_start;
  // The drag needs more than a second of free room. A second clip ending at frame 88199, for
  // instance, needs the third to start after 132299, or the two would meet and the check for a gap
  // below would fail.
  ASSERT_LT(second->m_end + 44100, third->m_start);
  int done = steps();
  // The distance is rounded to whole pixels, so the new start is only compared as later than
  // before, not as exactly 44100 frames later.
  ASSERT_TRUE(TMainWindowHarness::DragWithMouse(area, grab, grab + QPoint(area->LengthToPixels(44100), 0)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return steps() == done + 1; }));
  EXPECT_GT(second->m_start, secondStart);
  EXPECT_LT(second->m_end, third->m_start);
  EXPECT_EQ(first->m_start, firstStart);
  // The clips behind follow the move where the montage's ripple mode says so.
  std::printf("ripple mode %d\n", montage->GetRippleMode());
  // With a ripple mode other than 0 the third clip must shift by exactly what the second did: if
  // the second went from 200000 to 244000, the third is expected 44000 frames later. With mode 0
  // it must not move at all.
  EXPECT_EQ(third->m_start, thirdStart + (montage->GetRippleMode() != 0 ? second->m_start - secondStart : 0));

  // A click in the third clip, the cursor inside it, and Edit > Split Clip.
  QPoint inThird;
  ASSERT_TRUE(aimAt(third, &inThird));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, inThird));
  // The focus shows that the click has been handled; the cursor is read only after that.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetFocusedClip(false) == third; }));
  for (int i = 0; i < 200 && montage->GetCursorPosition() < third->m_start + 44100 / 10; ++i)
  {
    // Steps the cursor right until it is at least 4410 frames, a tenth of a second, inside the
    // clip, so the left piece is not a sliver. Nothing is pressed when the click already put it
    // there. A press that does not move the cursor fails the test, and 200 presses bound the loop.
    frame_t const before = montage->GetCursorPosition();
    harness->Press(Qt::Key_Right);
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetCursorPosition() != before; }));
  }
  // Taken before the ribbon is used, so the pieces are compared with the place the user chose. The
  // two assertions demand a cut strictly inside the clip, where splitting can give two pieces.
  frame_t const cut = montage->GetCursorPosition();
  ASSERT_GT(cut, third->m_start);
  ASSERT_LT(cut, third->m_end);
  TRibbonControl* const ribbon = window->GetRibbon();
  QTabBar* const tabs = ribbon->GetTabBar();
  auto const showTab = [&](QString const& text)
  {
    // The tab is found by its visible title, and success means that it has become the current one.
    // An unknown title gives false, and the callers then list the titles there are.
    for (int index = 0; index < tabs->count(); ++index)
      if (tabs->tabText(index) == text)
        return TMainWindowHarness::ClickWithMouse(tabs, tabs->tabRect(index).center()) &&
               TMainWindowHarness::WaitFor([&] { return tabs->currentIndex() == index; });
    return false;
  };
  ASSERT_TRUE(showTab("Edit")) << test_support::RibbonTabTitles(ribbon).join(", ").toStdString();
  QAction* const split = window->GetActionRegistry().Find("ActSplitAtCursor");
  ASSERT_NE(split, nullptr);
  QToolButton* splitButton = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        // The button is recognised by the action it carries and not by its text, and it must be in
        // sight. The wait also covers the time until the command becomes enabled, as a click on a
        // disabled button would do nothing.
        for (QToolButton* const button : window->findChildren<QToolButton*>())
          if (button->defaultAction() == split && TMainWindowHarness::IsSeenAt(button))
            splitButton = button;
        return splitButton && splitButton->isEnabled();
      }))
      << "the Edit tab shows no enabled Split Clip";
  EXPECT_EQ(split->text(), "Split Clip");
  done = steps();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(splitButton));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return steps() == done + 1 && montage->GetClips().size() == 4; }));
  for (TClip const* const clip : ClipsInOrder(*montage))
    std::printf("clip %s %lld..%lld from %lld\n", qPrintable(clip->m_name), (long long)clip->m_start,
                (long long)clip->m_end, (long long)clip->m_sourceStart);
  std::vector<TClip*> const pieces = ClipsInOrder(*montage);
  // The cut frame belongs to the right piece. If the clip starts at 400000 and is cut at 405000,
  // the left piece ends at 404999, the right one starts at 405000 and plays its source from frame
  // 5000. The last figure holds because the dropped clip starts at the beginning of its file.
  EXPECT_EQ(pieces[2]->m_end + 1, cut);
  EXPECT_EQ(pieces[3]->m_start, cut);
  EXPECT_EQ(pieces[3]->m_sourceStart, cut - pieces[2]->m_start);

  // The first clip selected; on the Fade tab 500 ms typed into the fade-in time, then the sinus shape
  // (no time selection: the fade takes the typed time), with its notice.
  QPoint inFirst;
  ASSERT_TRUE(aimAt(first, &inFirst));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, inFirst));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return montage->GetFocusedClip(false) == first && first->IsSelected(); }));
  ASSERT_TRUE(showTab("Fade")) << test_support::RibbonTabTitles(ribbon).join(", ").toStdString();
  TMontageFadeSection* const fade = FindMontageFadeSection(*ribbon);
  ASSERT_TRUE(fade);
  auto* const fadeInTime = ribbon->findChild<TTimeEditControl*>("FadeInTime");
  ASSERT_TRUE(fadeInTime);
  // A band narrower than the section scrolls with its arrows to what the user clicks.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return fadeInTime->isVisible(); }));
  ASSERT_TRUE(TMainWindowHarness::IsStill(fadeInTime));
  ASSERT_TRUE(TMainWindowHarness::ScrollIntoRibbonBand(fadeInTime));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(fadeInTime); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fadeInTime));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return fadeInTime->hasFocus(); }));
  // Selecting the whole text first makes the typing replace the old time instead of adding to it.
  ASSERT_TRUE(TMainWindowHarness::Xdo({"key", "--clearmodifiers", "ctrl+a"}));
  ASSERT_TRUE(TMainWindowHarness::Xdo({"type", "--delay", "20", "0 s 500 ms"}));
  ASSERT_TRUE(TMainWindowHarness::Xdo({"key", "Return"}));
  // Return commits the field; the setting is kept in milliseconds. Waiting for it matters because
  // the shape clicked next takes its length from there.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return FadeEditorSettings().fadeInTime == 500; }))
      << fadeInTime->text().toStdString();
  EXPECT_EQ(first->GetFadeInLength(), 0) << "the time alone makes no fade";
  QWidget* const sinus = test_support::GalleryItemButton(fade->FadeInPart().gallery, 1);
  ASSERT_TRUE(sinus);
  ASSERT_TRUE(TMainWindowHarness::IsStill(sinus));
  ASSERT_TRUE(TMainWindowHarness::ScrollIntoRibbonBand(sinus));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([sinus] { return TMainWindowHarness::IsSeenAt(sinus); }));
  done = steps();
  {
    // Opened before the click, since the notice may come while the click is being handled, and
    // closed right after the comparison.
    TNoticeScope const notices;
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(sinus));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return steps() == done + 1; }));
    // 500 ms at 44100 Hz are 22050 frames, the length the judge's script also insists on for this
    // clip.
    EXPECT_EQ(first->GetFadeInLength(), 22050);
    EXPECT_EQ(Notices(), QStringList{"Fade created with a time of: 500 ms"});
  }
  TClipEnvelope const* const firstLevel = first->m_envelopes.FindLevelEnvelope(true);
  ASSERT_TRUE(firstLevel);
  // The shape number sits in five bits from bit 20 upwards: 0x00100000 shifted by 20 and masked
  // gives 1. The mask keeps higher bits of the value out of the comparison.
  EXPECT_EQ((firstLevel->GetFadeInShape() >> 20) & 0x1f, 1u);

  // The second clip's volume line dragged down to about -6 dB, the hint read as it goes.
  TClipView const* secondView = nullptr;
  // The views found earlier are not reused after the edits in between; the pointer is compared
  // with hit results below, so it has to be the current one.
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return (secondView = area->FindClipView(second)) != nullptr; }));
  QRect const secondRect = secondView->GetRect();
  QPoint line(-1, -1);
  for (int y = secondRect.top(); y <= secondRect.bottom() && line.y() < 0; ++y)
  {
    // Walks down the middle column of the clip, pixel by pixel, and stops at the first place where
    // the area itself reports the envelope cursor. The line is thus found by the program's own hit
    // test, without computing its height from the level.
    QPoint const at(secondRect.center().x(), y);
    TTrackArea::THitResult const hit = area->HitTest(at, false, Qt::NoModifier);
    if (hit.clipView == secondView && hit.cursor == TTrackArea::ECursorEnvelope)
      line = at;
  }
  ASSERT_GE(line.y(), 0) << "no volume line in the second clip";
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, line))
      << line.x() << "," << line.y() << " in " << secondRect.top() << ".." << secondRect.bottom() << ": "
      << (QApplication::widgetAt(area->mapToGlobal(line))
              ? QApplication::widgetAt(area->mapToGlobal(line))->metaObject()->className()
              : "nothing");
  TMoveWatcher moves(area);
  ASSERT_TRUE(TMainWindowHarness::Xdo(TMainWindowHarness::MouseMoveTo(area, line)));
  // The button goes down only after the area has received the move to exactly this pixel, so the
  // press is sure to grab the line.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return moves.last == line; }));
  done = steps();
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mousedown", "1"}));
  double decibels = 0;
  QString hint;
  // The hint line of the montage window the area sits in, as the user reads it.
  QWidget* montageWindow = area;
  // Climbs from the area to the nearest montage view around it, so the hint is read from the
  // window the mouse is in.
  while (montageWindow && !qobject_cast<TMontageView*>(montageWindow))
    montageWindow = montageWindow->parentWidget();
  ASSERT_TRUE(montageWindow);
  auto* const hintLine = montageWindow->findChild<QLabel*>("m_hintLabel");
  ASSERT_TRUE(hintLine);
  // Coarse steps, then pixel by pixel near the aim.
  for (int dy = 2; dy < secondRect.height() && !(decibels <= -6.0); dy += decibels > -5.5 ? 4 : 1)
  {
    // The button stays down through the loop. The offset grows by 4 pixels while the hint is above
    // -5.5 dB, then by 1: after -5.2 dB comes a step of 4, after -5.7 dB a step of 1. The first
    // hint at or below -6.0 ends it, and the clip's height bounds it.
    QPoint const to = line + QPoint(0, dy);
    ASSERT_TRUE(TMainWindowHarness::Xdo(TMainWindowHarness::MouseMoveTo(area, to)));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return moves.last == to; }));
    // The label holds rich text, so it is reduced to plain text first; non-breaking spaces become
    // ordinary ones for the pattern that reads the number. Reading before the move has arrived
    // would give the hint of the previous position.
    hint = QTextDocumentFragment::fromHtml(hintLine->text()).toPlainText().replace(QChar(0x00A0), ' ');
    decibels = HintDecibels(hint);
  }
  // Taken before the release, while the hint of the drag is still the current one.
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageKeepsWorkVolumeOnXvfb.png").isEmpty());
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1"}));
  // However many moves the drag took, it has to be one undo step.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return steps() == done + 1; }));
  std::printf("volume hint \"%s\"\n", qPrintable(hint));
  EXPECT_TRUE(hint.endsWith("(Volume envelope)")) << hint.toStdString();
  // The loop stops at the first value not above -6.0, so the result lies a little below it; the
  // tolerance leaves room for what one pixel is worth.
  EXPECT_NEAR(decibels, -6.0, 0.35) << hint.toStdString();

  // The montage as it is saved, then File, Save As, "road", Save.
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageKeepsWorkBeforeSaveOnXvfb.png").isEmpty());
  TVarneloBackstageView& backstage = *window->GetBackstageView();
  QToolButton* const fileButton = ribbon->GetMainButton();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(fileButton); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(fileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  QLineEdit* const title = OpenSaveAsPage(backstage, folder.path());
  ASSERT_TRUE(title);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(title); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(title));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return title->hasFocus(); }));
  // The field comes with a title of its own, which the typed name has to replace.
  harness->Press(Qt::Key_A, Qt::ControlModifier);
  harness->Type("road");
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageKeepsWorkSaveAsOnXvfb.png").isEmpty());
  QToolButton* const save = GetSharedFileBrowser()->GetExtraSaveButton();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(save); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(save));
  // The typed name has no extension; the program has to add it, and the check below makes sure no
  // bare "road" is written beside it.
  QString const road = folder.filePath("road.mon");
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return !backstage.isVisible() && QFileInfo(road).isFile(); }));
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("road")));
  EXPECT_FALSE(montage->IsChanged());
  // The reference for the later comparison, taken once the page has closed and the montage counts
  // as unchanged.
  QByteArray const saved = Md5(road);
  QAction* const saveCommand = window->GetActionRegistry().GetAction("ActSave");
  ASSERT_TRUE(saveCommand);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !saveCommand->isEnabled(); }));

  // One more clip dropped: Save enabled, the changed mark; closing asks (the harness's recorder
  // answers No, as boxes are not shown in test runs) and the file keeps what was saved.
  ASSERT_TRUE(drop(later, area->width() - 40));
  // Four clips after the split and one more from this drop; the reopened file must have four
  // again.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetClips().size() == 5; }));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return saveCommand->isEnabled(); }));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return harness->IsTabInFront("road.mon*"); }));
  // The box the File Browser pane shows for a missing folder closes itself first.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      []
      {
        // Waits until no message box is visible, because the next part takes the active modal box
        // for the closing question.
        for (QWidget* const shown : QApplication::topLevelWidgets())
          if (qobject_cast<QMessageBox*>(shown) && shown->isVisible())
            return false;
        return true;
      }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageKeepsWorkChangedOnXvfb.png").isEmpty());
  QAction* const closeCommand = window->GetActionRegistry().GetAction("ActCloseWindow");
  ASSERT_TRUE(closeCommand && !closeCommand->shortcut().isEmpty());
  // xdotool wants the keys in its own spelling: a shortcut shown as "Ctrl+W" becomes "ctrl+w".
  // Reading it from the action keeps the test working when the shortcut is changed.
  QString const closeKey = closeCommand->shortcut().toString().toLower();
  // Filled by the condition of the first step and used by the input of the second, which is why
  // those lambdas capture by reference.
  QMessageBox* question = nullptr;
  QString asked;
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[closeKey] {
          return QStringList{"key", "--clearmodifiers", closeKey};
        },
        [&]
        {
          // A real box is awaited here, and its No button must be in sight before it is clicked.
          // The text is copied while the box exists, since it may be gone once answered.
          question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (!question || !TMainWindowHarness::IsSeenAt(question->button(QMessageBox::No)))
            return false;
          asked = question->text();
          TMainWindowHarness::Screenshot("MontageKeepsWorkCloseQuestionOnXvfb.png");
          return true;
        }},
       {[&] { return TMainWindowHarness::ClickOn(question->button(QMessageBox::No)); },
        [&] { return !montage; }}}))
      << closeKey.toStdString();
  EXPECT_EQ(asked, "\"road.mon\"\nDo you want to save the changes before closing it?");
  EXPECT_EQ(Md5(road), saved);
  // With an empty list, value(0) gives an empty string, so the comparison fails cleanly instead of
  // reading past the end.
  QStringList const recent = test_support::RecentFileNames(g_montageFactory->GetDocType());
  EXPECT_EQ(recent.value(0), road);

  // The program again: File > Open > Audio Montage > Browse lists "road.mon"; a double click opens it.
  harness.reset();
  // The first harness is destroyed before this one is built; a plain assignment would build the
  // second while the first still lived. Window, view, area, ribbon and clips of the first run are
  // gone from here on, so each is fetched again from the new window.
  harness = std::make_unique<TMainWindowHarness>();
  ASSERT_TRUE(harness->IsShown());
  window = &harness->Window();
  TVarneloBackstageView& again = *window->GetBackstageView();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(window->GetRibbon()->GetMainButton()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return again.isVisible(); }));
  for (QString const text : {"Open", "Audio Montage", "Browse"})
  {
    QToolButton* button = nullptr;
    // Two presses close together can count as a double click, so each click of this chain first
    // waits for the last one to be over.
    ASSERT_TRUE(TMainWindowHarness::AwaitSinglePress());
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          // Looked up again after the check for stillness: the page may have replaced the button
          // in the meantime, and a click must not go to a stale one.
          button = TMainWindowHarness::ShownButton<QToolButton>(&again, text);
          return button && TMainWindowHarness::IsStill(button) &&
                 TMainWindowHarness::ShownButton<QToolButton>(&again, text) == button &&
                 TMainWindowHarness::IsSeenAt(button, QPoint(12, button->height() / 2));
        }))
        << qPrintable(text);
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
  }
  TFileBrowser* const browser = GetSharedFileBrowser();
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(browser->GetFileList()); }));
  browser->ShowFolder(folder.path());
  QAbstractItemView* const list = browser->GetFileList();
  QRect row;
  QElapsedTimer still;
  QStringList listed;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        // The folder's rows move while it is still being read, and a double click on a moving row
        // would open something else. The row's rectangle must therefore stay the same for 300 ms;
        // a change or a missing row restarts the clock. The names seen last are kept for the
        // failure message.
        QAbstractItemModel* const model = list->model();
        QRect now;
        listed.clear();
        for (int i = 0; i < model->rowCount(list->rootIndex()); ++i)
        {
          QModelIndex const index = model->index(i, 0, list->rootIndex());
          listed << index.data().toString();
          if (listed.last() == "road.mon")
            now = list->visualRect(index);
        }
        if (!now.isValid() || now != row)
        {
          row = now;
          still.start();
          return false;
        }
        return still.elapsed() >= 300;
      }))
      << listed.join(", ").toStdString();
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageKeepsWorkOpenOnXvfb.png").isEmpty());
  // The rectangle is in the coordinates of the list's viewport, so the click goes there and not to
  // the list itself.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(list->viewport(), row.center(), 2));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return Montages().size() == 1 && !again.isVisible(); }));
  QPointer<TMontage> const reopened = Montages().first();
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  EXPECT_EQ(reopened->GetFileName(0).qString(), road);
  EXPECT_FALSE(reopened->IsChanged());
  std::vector<TClip*> const clips = ClipsInOrder(*reopened);
  // Three dropped clips, one of them split, make four; a fifth would mean that the edit answered
  // with No had reached the file.
  ASSERT_EQ(clips.size(), 4u);
  QStringList names;
  for (TClip const* const clip : clips)
    names << clip->m_name;
  // Both pieces of the split keep the name of their source. The judge's layout relies on this, as
  // it finds each source file by the clip's name.
  EXPECT_EQ(names, (QStringList{"tone440.wav", "noise.wav", "sine1000.wav", "sine1000.wav"}));

  // File > Export: Whole Montage, Named File in a folder of its own, Wav, Start.
  QString const output = folder.filePath("rendered");
  // The sources are WAV files too, so rendering beside them would defeat the wait that expects
  // exactly one WAV in the folder.
  ASSERT_TRUE(QDir().mkpath(output));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(window->GetRibbon()->GetMainButton()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return again.isVisible(); }));
  QToolButton* exportEntry = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        exportEntry = TMainWindowHarness::ShownButton<QToolButton>(&again, "Export");
        return exportEntry && TMainWindowHarness::IsStill(exportEntry);
      }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(exportEntry, QPoint(12, exportEntry->height() / 2)));
  auto* const exportPage = static_cast<TBackstageExportPage*>(again.PageOfKind(EBackstageRender));
  ASSERT_TRUE(exportPage);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(exportPage->m_start); }));
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      TMainWindowHarness::ChooseInCombo(exportPage->m_what, int(TRenderSettings::ERangeWhole))));
  EXPECT_EQ(exportPage->m_what->currentText(), "Whole Montage");
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(exportPage->m_namedFileButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return exportPage->m_namedFileButton->isChecked(); }));
  auto const typeInto = [&](QLineEdit* field, QString const& text)
  {
    // The conditions run in order and stop at the first failure. Typing starts only once the whole
    // old text is selected, which also holds for an empty field, and the call succeeds only when
    // the field shows exactly the wanted text.
    return TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(field); }) &&
           TMainWindowHarness::ClickWithMouse(field) &&
           TMainWindowHarness::WaitFor([&] { return field->hasFocus(); }) &&
           TMainWindowHarness::RunSteps({{[] {
                                            return QStringList{"key", "ctrl+a"};
                                          },
                                          [field] { return field->selectedText() == field->text(); }},
                                         {[text] {
                                            return QStringList{"type", "--delay", "20", text};
                                          },
                                          [field, text] { return field->text() == text; }}});
  };
  ASSERT_TRUE(typeInto(exportPage->m_folderControl, output));
  std::printf("render title \"%s\", format \"%s\"\n", qPrintable(exportPage->m_fileTitle->text()),
              qPrintable(test_support::PresetTitle(exportPage->m_audioFormatSelector)));
  // No step of the road picks a format; the page has to come up with a Wav preset by itself, or
  // the search for the rendered file would find nothing.
  EXPECT_TRUE(
      test_support::PresetTitle(exportPage->m_audioFormatSelector).contains("Wav", Qt::CaseInsensitive))
      << test_support::PresetTitle(exportPage->m_audioFormatSelector).toStdString();
  EXPECT_EQ(exportPage->m_what->currentText(), "Whole Montage");
  // A file already present could be taken for the result before the render has begun.
  ASSERT_TRUE(QDir(output).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageKeepsWorkExportOnXvfb.png").isEmpty());
  QString rendered;
  {
    // Records message boxes during the render, so that a warning fails the test below with its
    // text.
    TMessageRecorder answers(0);
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(exportPage->m_start));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          // The file exists long before it is complete, so its presence is not enough: the queue's
          // controller must be gone, the montage no longer processed and the render copy released.
          // The path is emptied again whenever the folder does not hold exactly one WAV.
          QStringList const files = QDir(output).entryList({"*.wav"}, QDir::Files);
          rendered = files.size() == 1 ? QDir(output).filePath(files.first()) : QString();
          return !rendered.isEmpty() && !ExistAudioQueuerControllerFor(reopened->GetId()) &&
                 !reopened->IsBeingProcessed() && reopened->GetActiveRenderCopy() == nullptr;
        }));
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(" | ").toStdString();
  }
  std::printf("rendered %s\n", qPrintable(rendered));

  // numpy judges the render against the sources at the reopened clips' places.
  QJsonArray rows;
  for (size_t k = 0; k < clips.size(); ++k)
  {
    // The judge cuts the render at the clip's montage position, so it assumes that frame 0 of the
    // file is frame 0 of the montage; that is why the whole montage was chosen above. The places
    // come from the reopened clips, which ties the sound to what was saved.
    TClip const* const clip = clips[k];
    QJsonObject row;
    row["source"] = folder.filePath(clip->m_name);
    // JSON knows doubles only; frame counts of this size are exact in them and are written as
    // whole numbers, which Python needs as slice bounds.
    row["start"] = double(clip->m_start);
    row["sourceStart"] = double(clip->m_sourceStart);
    row["length"] = double(clip->m_end - clip->m_start + 1);
    row["fadeIn"] = double(clip->GetFadeInLength());
    row["fadeOut"] = double(clip->GetFadeOutLength());
    // The tone carries the typed fade, the noise the lowered level, and both pieces of the sine
    // were only cut, so they must equal their source. In the sinus curve, entry 50 of a
    // 22050-frame fade lies at frame 11025 and is about 0.7071.
    row["kind"] = clip->m_name == "tone440.wav" ? "sinus" : clip->m_name == "noise.wav" ? "gain" : "plain";
    // Written to each row, but the script reads it for the "gain" kind alone. It allows 0.051 dB
    // because a hint with one decimal may itself be off by 0.05.
    row["db"] = decibels;
    rows.append(row);
  }
  QJsonObject layout;
  layout["render"] = rendered;
  layout["clips"] = rows;
  QProcess judge;
  // A Python traceback goes to the error channel; merged, it shows up in the verdict.
  judge.setProcessChannelMode(QProcess::MergedChannels);
  // With "-c" the first argument after the script becomes sys.argv[1], where the script looks for
  // the layout.
  judge.start("/usr/bin/python3",
              {"-c", kJudge, QString::fromUtf8(QJsonDocument(layout).toJson(QJsonDocument::Compact))});
  // Up to five minutes. The wait also returns false when the interpreter cannot be started.
  ASSERT_TRUE(judge.waitForFinished(300000));
  QString const verdict = QString::fromUtf8(judge.readAll());
  std::printf("%s", qPrintable(verdict));
  // The script exits with 0 only if its list of complaints stayed empty. For the noise it fits one
  // gain per channel by least squares, about 0.501 for -6 dB, and what the gain does not explain
  // must stay under 1e-4.
  EXPECT_EQ(judge.exitCode(), 0) << verdict.toStdString();

  // The montage is deleted here, while the second harness still runs; that one goes at the end of
  // the test, before the folder and the saved settings.
  reopened->_SetChangedStatus(false);
  reopened->DeleteSelf();
}
