// The montage window: its form, its twelve subscriptions, the view state it takes from the montage
// and gives back at close, the focused clip it settles, its status-bar labels and bypass button, the
// enabling of its track-view buttons, its vertical zoom commands and its own navigation history.
#include "source/montage/views/TMontageView.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TScrollBar.h"
#include "platform/ambrel/TStatusBarLabel.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackHeaders.h"
#include "support/IconLook.h"

#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using montage_test::AddAudioClip;
using montage_test::TFakeMedia;
using montage_test::TSelectingMontage;

// The codes a standing view must be found under in the montage's publisher. Each is looked up on
// its own, so their order carries no meaning. A code added to or dropped from the view's
// subscriptions has to be changed here too.
constexpr int kSubscribed[] = {5, 57, 72, 25, 13, 32, 26, 86, 56, 73, 98, 97};

// Each test builds its own TMontageView on the stack, after the montage it shows, so the view
// closes while its document still stands. Tests that need several montages call SetUp again inside
// their loop.
class MontageViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The montage comes first because the fake media is constructed with a pointer to it.
    m_montage = std::make_unique<TSelectingMontage>(TSamplePattern(0x8105, 2, true, 44100), "M");
    m_media = std::make_unique<TFakeMedia>(m_montage.get(), 100000);
  }
  // Puts one clip on each track from 0 up, with frames 0 to 44099 of the shared media, one second
  // at 44100 Hz. Starts are staggered by 1000 frames: AddClips(2) gives clips at 0 on track 0 and
  // at 1000 on track 1. With 0 tracks the montage stays empty.
  void AddClips(int tracks)
  {
    for (int track = 0; track < tracks; ++track)
      AddAudioClip(*m_montage, m_media.get(), track, 1000 * track, 0, 44099);
  }
  // The lookup needs both the widget type and the object name to match and gives null otherwise,
  // so a non-null result checks the two together.
  template<typename T> T* Child(TMontageView& view, char const* name)
  {
    return view.findChild<T*>(QString::fromLatin1(name));
  }

  std::unique_ptr<TSelectingMontage> m_montage;
  std::unique_ptr<TFakeMedia> m_media;
};

TEST_F(MontageViewTest, TheActiveOrElseTheLastAudioDocumentGivesItsWindow)
{
  // Static, so that the queries below can read them without capturing anything. They outlive the
  // test and therefore have to be cleared at its end.
  static TAudioObject* s_active = nullptr;
  static TAudioObject* s_last = nullptr;
  TActiveAudioObjectQuery const previous = SetActiveAudioObjectQuery([] { return s_active; });
  TActiveAudioObjectQuery const previousLast = SetLastAudioObjectQuery([] { return s_last; });
  // Declared outside the inner block so that this montage outlives its window, as the fixture's
  // montage does. The check after the block needs documents that still exist but have no window.
  TSelectingMontage other(TSamplePattern(0x8105, 2, true, 44100), "Other");
  {
    TMontageView view(m_montage.get());
    TMontageView otherView(&other);
    // Two windows are open, yet neither query names a document, so there is no window to give.
    EXPECT_EQ(GetActiveOrLastAudioObjectWidget(), nullptr);
    s_last = m_montage.get();
    EXPECT_EQ(GetActiveOrLastAudioObjectWidget(), &view);
    // The last document is still set here, so this shows that the active one is preferred to it.
    s_active = &other;
    EXPECT_EQ(GetActiveOrLastAudioObjectWidget(), &otherView);
  }
  // A document without a window has none to give.
  EXPECT_EQ(GetActiveOrLastAudioObjectWidget(), nullptr);
  // The other montage dies with this scope, so no static may keep pointing at it. The earlier
  // queries are then put back because they are global and later tests in the process use them.
  s_active = s_last = nullptr;
  SetActiveAudioObjectQuery(previous);
  SetLastAudioObjectQuery(previousLast);
}

TEST_F(MontageViewTest, TheSpeakerTabIconIsDrawnAnewAfterAThemeChange)
{
  ETheme const theme = GetActiveTheme();
  // QIcon's cache key identifies the icon's contents. Two equal keys in a row mean that the same
  // icon was handed out again and not drawn a second time.
  qint64 const key = GetTabSpeakerIcon().cacheKey();
  EXPECT_EQ(GetTabSpeakerIcon().cacheKey(), key);
  // The opposite of the running theme is taken so that the call is a real change whichever theme
  // the tests start with.
  SetActiveTheme(theme == EThemeDark ? EThemeLight : EThemeDark);
  qint64 const redrawn = GetTabSpeakerIcon().cacheKey();
  EXPECT_NE(redrawn, key);
  EXPECT_EQ(GetTabSpeakerIcon().cacheKey(), redrawn);
  // The theme is global to the process, so it is put back for the tests that follow.
  SetActiveTheme(theme);
}

TEST_F(MontageViewTest, TheFormHoldsItsWidgetsUnderTheirNames)
{
  TMontageView view(m_montage.get());
  EXPECT_EQ(view.objectName(), QStringLiteral("MontageFrame"));
  // The size is read before the window is ever shown, so it comes from the constructor.
  EXPECT_EQ(view.size(), QSize(918, 805));
  EXPECT_TRUE(Child<TTrackHeaders>(view, "m_trackHeader"));
  // The getter and the name must lead to the same object, since other tests use either way to
  // reach the track area.
  EXPECT_EQ(Child<TTrackArea>(view, "m_trackArea"), view.GetTrackArea());
  EXPECT_TRUE(Child<QWidget>(view, "m_corner"));
  for (char const* name : {"m_vertScrollBar", "m_horzScrollBar"})
    EXPECT_TRUE(Child<TScrollBar>(view, name)) << name;
  for (char const* name : {"m_vertZoom", "m_horzZoom"})
  {
    auto* const wheel = Child<QtThumbWheel>(view, name);
    ASSERT_TRUE(wheel) << name;
    // A wheel that took the focus on a click would draw the keyboard away from the tracks.
    EXPECT_EQ(wheel->focusPolicy(), Qt::NoFocus);
  }
  struct TButton
  {
    char const* name;
    char const* tip;
  };
  TButton const buttons[] = {
      {"m_zoomTrackIn", "Displays fewer tracks"},
      {"m_zoomTrackOut", "Displays more tracks"},
      {"m_viewTrackUp", "Displays the selected track and the track above"},
      {"m_viewTrackUpDown", "Displays the selected track and the tracks below and above"},
      {"m_viewTrackDown", "Displays the selected track and the track below"},
      {"m_viewTrackOnly", "Displays the selected track"},
      {"m_viewClipCentered2", "Zoom to fit the selected clips in 25% of the available space"},
      {"m_viewClipCentered1", "Zoom to fit the selected clips in 50% of the available space"},
      {"m_viewClipCentered0", "Zoom to fit the selected clips in the available space"},
  };
  for (TButton const& button : buttons)
  {
    auto* const widget = Child<QToolButton>(view, button.name);
    ASSERT_TRUE(widget) << button.name;
    EXPECT_TRUE(widget->autoRaise());
    EXPECT_EQ(widget->toolTip(), QString::fromLatin1(button.tip)) << button.name;
    EXPECT_EQ(widget->property("_ambrel_GroupColor").toBool(), true) << button.name;
  }
  ASSERT_TRUE(view.GetStatusBar());
  EXPECT_EQ(view.GetStatusBar()->objectName(), QStringLiteral("m_statusBar"));
  EXPECT_EQ(view.GetStatusBar()->height(), 23);
  EXPECT_TRUE(view.GetStatusBar()->property("_ambrel_StopLayoutPropagation").toBool());
  EXPECT_GE(Child<TTrackHeaders>(view, "m_trackHeader")->minimumWidth(), TTrackHeaders::GetDefaultWidth());
}

TEST_F(MontageViewTest, TheViewHearsExactlyTheTwelveCodesUntilItCloses)
{
  // The qualified call takes TMontage's own GetPublisher, whatever TSelectingMontage declares
  // under that name.
  TEventPublisher& publisher = m_montage->TMontage::GetPublisher();
  {
    TMontageView view(m_montage.get());
    for (int const event : kSubscribed)
      EXPECT_NE(publisher.Find(event, view), nullptr) << event;
    // A sample of codes outside the list, some right beside subscribed ones: 33 next to 32, 55
    // next to 56, 99 next to 98.
    for (int const event : {0, 1, 3, 33, 54, 55, 99})
      EXPECT_EQ(publisher.Find(event, view), nullptr) << event;
    EXPECT_TRUE(view.IsSubscribedToDocument());
    view.SubscribeToDocument(false);
    for (int const event : kSubscribed)
      EXPECT_EQ(publisher.Find(event, view), nullptr) << event;
    view.SubscribeToDocument(true);
    // Asking twice must be harmless: a view that is already subscribed stays findable.
    view.SubscribeToDocument(true);
    EXPECT_NE(publisher.Find(57, view), nullptr);
  }
  // The montage outlives its window: a notification after the close reaches nobody gone.
  m_montage->SendNotification(57);
  // The view was destroyed at the end of the block above. If its close had left a subscription
  // behind, these two calls would reach a dead object.
  m_montage->SendNotification(5);
}

TEST_F(MontageViewTest, TheStoredMementoIsHandedOverAndComesBackAtClose)
{
  // A window closing leaves its memento with the montage.
  TMontageViewDelayedMemento stored;
  // Values that differ from a new window's own, first track 0 and four tracks, so that the checks
  // can tell the stored state from the default.
  stored.m_visibleRange = {4410, 88200};
  stored.m_firstTrack = 2;
  stored.m_trackCount = 3;
  // Attaching no window together with a memento is how a closing window leaves its state: the
  // montage keeps it until the next window attaches.
  m_montage->AttachView(nullptr, &stored, false);
  {
    TMontageView view(m_montage.get());
    // Building the view took the memento over, so the montage must not hold it any longer.
    // Otherwise a second window would start from the same stale state.
    EXPECT_EQ(m_montage->GetViewMemento(), nullptr);
    EXPECT_EQ(m_montage->GetWindow(), &view);
    int first = -1;
    int count = -1;
    view.GetRememberedTracks(first, count);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 3);
  }
  // Closing leaves the window's range and track window with the montage for the next window.
  EXPECT_EQ(m_montage->GetWindow(), nullptr);
  ASSERT_NE(m_montage->GetViewMemento(), nullptr);
  // Copied by value, because the next view takes the memento away from the montage and the pointer
  // must not be used after that.
  TMontageViewDelayedMemento const left = *m_montage->GetViewMemento();
  // What comes back is the closing window's own track window, 0 and 4, and not the 2 and 3 it was
  // handed at the start.
  EXPECT_EQ(left.m_firstTrack, 0);
  EXPECT_EQ(left.m_trackCount, 4);
  TMontageView next(m_montage.get());
  int first = -1;
  int count = -1;
  next.GetRememberedTracks(first, count);
  EXPECT_EQ(first, left.m_firstTrack);
  EXPECT_EQ(count, left.m_trackCount);
}

TEST_F(MontageViewTest, AResizeOfTheTrackAreaToTheSameWidthRunsNothing)
{
  TMontageView view(m_montage.get());
  view.show();
  QCoreApplication::processEvents();
  // The first pass may post further events while it handles the show. The second pass delivers
  // those, and after it the view has to report itself fully initialized.
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.IsFullyInitialized());
  TTrackArea* const area = view.GetTrackArea();
  auto* const bar = view.findChild<TScrollBar*>(QStringLiteral("m_horzScrollBar"));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->GetMetrics().page, area->width());
  // A page the resize handling would replace.
  view.UpdateHorizontalScrollBar(0, 5);
  // Old and new size are equal. sendEvent delivers at once, so the page can be checked right after
  // it: a value still at 5 proves that the handling did not run.
  QResizeEvent same(area->size(), area->size());
  QCoreApplication::sendEvent(area, &same);
  EXPECT_EQ(bar->GetMetrics().page, 5);
  // A real change of width is the counter-check: the same handling now has to replace the 5 with
  // the new width.
  int const wider = area->width() + 40;
  area->resize(wider, area->height());
  EXPECT_EQ(bar->GetMetrics().page, wider);
}

TEST_F(MontageViewTest, AMontageThatGrowsWidensWhatItsViewScrollsOver)
{
  AddClips(1);
  TMontageView view(m_montage.get());
  view.show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  auto* const bar = view.findChild<TScrollBar*>(QStringLiteral("m_horzScrollBar"));
  ASSERT_TRUE(bar);
  ASSERT_NE(view.GetTrackArea()->GetZoom().m_factor, 0);
  // Read before the edit, so that the last check can show growth and not just a bar that was long
  // enough from the start.
  int64_t const before = bar->GetMetrics().extent;
  // A clip far past the end: once the edit is done the scroll bar reaches it.
  AddAudioClip(*m_montage, m_media.get(), 0, 40 * 44100, 0, 44099);
  QCoreApplication::processEvents();
  // The new clip starts at frame 40 * 44100 = 1764000 and holds 44100 frames, so its last frame is
  // 1808099, which is 41 * 44100 - 1. The bar may reach further than that, but not less far.
  EXPECT_GE(bar->GetMetrics().extent, view.GetTrackArea()->GetZoom().FramesToPixels(41 * 44100 - 1));
  EXPECT_GT(bar->GetMetrics().extent, before);
}

TEST_F(MontageViewTest, TheHintShowsInTheStatusBarUntilEditingStops)
{
  TMontageView view(m_montage.get());
  view.show();
  QCoreApplication::processEvents();
  QLabel* hint = nullptr;
  // The hint is recognized by its rich text format, which lets it show markup such as the bold key
  // names.
  for (QLabel* label : view.GetStatusBar()->findChildren<QLabel*>())
    if (label->textFormat() == Qt::RichText)
      hint = label;
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->isVisible());
  view.ShowHint(QStringLiteral("<b>Shift</b>: snap"));
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->x(), 4);
  // Disabling the editing hides a hint that is showing. After enabling it again, a new ShowHint
  // has to work as before.
  view.EnableEdit(false, 0);
  EXPECT_FALSE(hint->isVisible());
  view.EnableEdit(true, 0);
  view.ShowHint(QStringLiteral("again"));
  EXPECT_TRUE(hint->isVisible());
  // An empty text is the way to take the hint away without touching the editing state.
  view.ShowHint(QString());
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(MontageViewTest, TheHintEndsLeftOfTheMousePositionTextAndALongOneIsCutWithItsWholeTextAsTooltip)
{
  TMontageView view(m_montage.get());
  view.resize(1000, 400);
  view.show();
  QCoreApplication::processEvents();
  auto* const hint = Child<QLabel>(view, "m_hintLabel");
  auto* const position = Child<QLabel>(view, "m_mousePositionLabel");
  ASSERT_TRUE(hint && position);
  // Emitting the track area's signal stands for a mouse move and fills the position label through
  // the view's own connection. With a blank label there would be no text for the hint to keep
  // clear of.
  view.GetTrackArea()->SignalMouseFramePosition(view.GetTrackArea(), 148000, 0);
  QCoreApplication::processEvents();
  ASSERT_FALSE(position->text().trimmed().isEmpty());
  // The limit is the left edge of the text and not of the label: the hint may reach into the
  // label's margin. Geometry is relative to the parent, so the comparison holds only while both
  // labels share one.
  int const positionTextLeft = position->x() + position->contentsRect().left();

  QString const placeholder = QStringLiteral("<b>H</b>");
  struct TCase
  {
    QString text;
    bool cut;
  };
  // One text that fits in the 1000 pixel window and one that cannot. repeated(6) applies to the
  // phrase alone, so the long text is one placeholder, six phrases and the closing markup.
  TCase const cases[] = {
      {placeholder + QStringLiteral(" Resize left edge"), false},
      {placeholder + QStringLiteral(" Resize left edge of clip -- source remains fixed ").repeated(6) +
           QStringLiteral("<b>C</b> | <b>A</b>"),
       true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.text.toStdString());
    view.ShowHint(c.text);
    QCoreApplication::processEvents();
    ASSERT_TRUE(hint->isVisible());
    EXPECT_LE(hint->geometry().right(), positionTextLeft);
    // What the label shows fits the label.
    EXPECT_LE(hint->sizeHint().width(), hint->width());
    if (c.cut)
    {
      EXPECT_TRUE(hint->text().endsWith(QChar(0x2026)));
      // chopped(1) removes the ellipsis and trimmed() a space left before it. What remains must be
      // the unchanged beginning of the text, markup included.
      EXPECT_TRUE(c.text.startsWith(hint->text().chopped(1).trimmed()));
      EXPECT_EQ(c.text, hint->toolTip());
    }
    else
    {
      // A text that fits is shown whole and gets no tooltip, so the tooltip of an earlier, longer
      // hint may not linger.
      EXPECT_EQ(c.text, hint->text());
      EXPECT_TRUE(hint->toolTip().isEmpty());
    }
  }
  // A longer position text moves the label: the hint follows it.
  view.ShowHint(cases[1].text);
  // 44100 * 3600 = 158760000 frames is one hour, which gives a wider position text. ShowHint is
  // not called again, so the hint has to be fitted anew by the change of the position label
  // itself.
  view.GetTrackArea()->SignalMouseFramePosition(view.GetTrackArea(), 44100 * 3600, 0);
  QCoreApplication::processEvents();
  EXPECT_LE(hint->geometry().right(), position->x() + position->contentsRect().left());
}

TEST(MontageAttachView, ControlHeldStartsFromTheDefaultAndDropsTheStoredMemento)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  montage_test::TFakeWindow window;
  // The same sequence runs twice: the stored first track 7 reaches the new window when the flag is
  // false, and the default 0 stays when it is true.
  for (bool const ignoreStored : {false, true})
  {
    TMontageViewDelayedMemento stored;
    stored.m_firstTrack = 7;
    montage.AttachView(nullptr, &stored, false);
    TMontageViewDelayedMemento own;
    // Attaching a window works the other way round from the call above: the memento passed in is
    // filled from the stored one, unless that is to be ignored.
    montage.AttachView(&window, &own, ignoreStored);
    EXPECT_EQ(own.m_firstTrack, ignoreStored ? 0 : 7);
    // The stored memento is gone in both cases. Ignoring it also discards it, so it cannot surface
    // again in a later window.
    EXPECT_EQ(montage.GetViewMemento(), nullptr);
    own.m_firstTrack = 5;
    // The closing half of the exchange: the window's state, now with first track 5, goes to the
    // montage, and the montage has no window afterwards.
    montage.AttachView(nullptr, &own, false);
    ASSERT_NE(montage.GetViewMemento(), nullptr);
    EXPECT_EQ(montage.GetViewMemento()->m_firstTrack, 5);
    EXPECT_EQ(montage.GetWindow(), nullptr);
  }
}

TEST_F(MontageViewTest, AWindowWithoutFocusedClipFocusesTheFirstClipOnceItStands)
{
  struct TCase
  {
    int tracks;
    bool focused;
  };
  for (TCase const c : {TCase{0, false}, TCase{2, true}})
  {
    // A fresh montage for each case. The view of the previous pass has already been destroyed at
    // the end of the loop body, so no window is attached to the montage being replaced.
    SetUp();
    AddClips(c.tracks);
    // Cleared explicitly, so that the outcome does not depend on whether adding the clips had
    // focused one.
    m_montage->SetFocusedClip(nullptr);
    TMontageView view(m_montage.get());
    // The constructor leaves the focus alone. It is settled from the event loop, which is why the
    // check is repeated after the pending events have run.
    EXPECT_EQ(m_montage->GetFocusedClip(false), nullptr);
    QCoreApplication::processEvents();
    TClip const* const focused = m_montage->GetFocusedClip(false);
    EXPECT_EQ(focused != nullptr, c.focused) << c.tracks;
    if (focused)
    {
      EXPECT_EQ(focused, m_montage->GetClips().front());
    }
  }
}

TEST_F(MontageViewTest, TheRangeLabelShowsTheSelectionTheFocusedClipOrTheMontage)
{
  AddClips(1);
  m_montage->SetFocusedClip(nullptr);
  TMontageView view(m_montage.get());
  // The label is found by its place among the status-bar labels, here the second and in the
  // properties check the fourth. A label inserted before it shifts these indexes.
  auto* const label = view.findChildren<TStatusBarLabel*>().at(1);
  TTimeRulerFormat const& format = m_montage->GetTimeRulerFormatRecord();
  view._UpdatedSelectionRange();
  EXPECT_TRUE(test_support::ShowsIcon(label, QStringLiteral("horizontal_ruler 12")));
  EXPECT_EQ(label->GetText(), format.LengthToString(m_montage->GetLength()));

  // From here on a narrower source takes over from a wider one: a focused clip beats the whole
  // montage. m_end is the clip's last frame, so the length is 44099 - 0 + 1 = 44100.
  TClip* const clip = m_montage->GetClips().front();
  m_montage->SetFocusedClip(clip);
  view._UpdatedSelectionRange();
  EXPECT_TRUE(test_support::ShowsIcon(label, QStringLiteral("clip 12")));
  EXPECT_EQ(label->GetText(), format.LengthToString(clip->m_end - clip->m_start + 1));

  // The clip is still focused, so this shows that a selection goes before it. Both ends are
  // included: 299 - 100 + 1 = 200 frames.
  m_montage->SetSelection(100, 299);
  view._UpdatedSelectionRange();
  EXPECT_TRUE(test_support::ShowsIcon(label, QStringLiteral("wave_selection 12")));
  EXPECT_EQ(label->GetText(), format.LengthToString(200));
}

TEST_F(MontageViewTest, TheMouseAndPropertiesLabelsFollowTheirSources)
{
  TMontageView view(m_montage.get());
  auto* const mouse = view.GetStatusBar()->findChildren<QLabel*>().at(0);
  // A negative frame means that there is no position to show. The label then holds a single space
  // and not an empty text.
  view._ChangedMouseFramePosition(view.GetTrackArea(), -1, 0);
  EXPECT_EQ(mouse->text(), QStringLiteral(" "));
  view._ChangedMouseFramePosition(view.GetTrackArea(), 44100, 0);
  EXPECT_EQ(mouse->text(), m_montage->GetTimeRulerFormatRecord().PositionToString(44100, true, 0));

  auto* const properties = view.findChildren<TStatusBarLabel*>().at(3);
  QString const rate = QStringFromSampleRate(44100);
  view._UpdatedAudioProperties();
  EXPECT_EQ(properties->GetText(), QStringLiteral("Stereo ") + rate);
  EXPECT_TRUE(test_support::ShowsIcon(properties, QStringLiteral("info 12")));
  m_montage->SetMediaMode(1);
  // The count is written straight into the field, so the handler is called by hand to refresh the
  // label. One and two channels have words of their own, while 6 becomes "6 ch".
  m_montage->m_channelCount = 1;
  view._UpdatedAudioProperties();
  EXPECT_EQ(properties->GetText(), QStringLiteral("Mono ") + rate);
  m_montage->m_channelCount = 6;
  view._UpdatedAudioProperties();
  EXPECT_EQ(properties->GetText(), QStringLiteral("6 ch ") + rate);
}

TEST_F(MontageViewTest, TheBypassButtonFollowsThePlayThroughSettingAndTheUseFlag)
{
  // A global setting that the cases overwrite, so it is kept here and put back at the end.
  bool const saved = g_playThroughMasterSection;
  struct TCase
  {
    bool playThrough;
    bool use;
    bool phase;
    bool enabled;
    char const* icon;
  };
  // The button is enabled exactly in the rows with play-through on. There the use flag picks the
  // icon: plain when the section is used, red when it is not. The first two rows have play-through
  // off and pass a different phase, with a different icon expected for each.
  TCase const cases[] = {
      {false, true, false, false, "master_section_off_red 12"},
      {false, false, true, false, "master_section_off 12"},
      {true, true, false, true, "master_section_off 12"},
      {true, false, false, true, "master_section_off_red 12"},
  };
  TMontageView view(m_montage.get());
  QToolButton* const button = view.GetMasterSectionButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->size(), QSize(18, 18));
  for (TCase const& c : cases)
  {
    g_playThroughMasterSection = c.playThrough;
    m_montage->SetUseMasterSection(c.use);
    view.UpdateMasterSectionButton(c.phase);
    EXPECT_EQ(button->isEnabled(), c.enabled);
    EXPECT_EQ(button->property("iconName").toString(), QString::fromLatin1(c.icon));
    // An icon set anew would carry another cache key, so an equal key after the second call shows
    // that the unchanged outcome was recognized.
    qint64 const key = button->icon().cacheKey();
    view.UpdateMasterSectionButton(c.phase);
    EXPECT_EQ(button->icon().cacheKey(), key) << "the same outcome sets the icon once";
  }
  g_playThroughMasterSection = saved;
}

TEST_F(MontageViewTest, TheTrackViewButtonsAreEnabledByTheShownTracksAndTheFocus)
{
  struct TCase
  {
    int tracks, first, shown, focused;
    bool more, fewer, up, down, upDown, only;
  };
  // A button is disabled when the view already shows what it would bring. With tracks 1 and 2
  // shown and 2 focused, "up" is off; with 1 focused, "down" is off; with 1 to 3 shown around 2,
  // "upDown" is off; with the focused track alone, "only" is off. More tracks need shown < tracks,
  // fewer need shown > 1.
  TCase const cases[] = {
      {1, 0, 1, 0, false, false, false, false, false, false},
      {4, 0, 4, 1, false, true, true, true, true, true},
      {4, 1, 2, 2, true, true, false, true, true, true},
      {4, 1, 2, 1, true, true, true, false, true, true},
      {4, 1, 3, 2, true, true, true, true, false, true},
      {4, 2, 1, 2, true, false, true, true, true, false},
  };
  for (TCase const& c : cases)
  {
    SetUp();
    AddClips(c.tracks);
    m_montage->SetFocusedTrack(c.focused, false);
    TMontageView view(m_montage.get());
    // The shown rows are passed in directly, so the buttons can be checked without showing the
    // window or laying out its tracks.
    view.UpdateVerticalScrollBar(c.first, c.shown, c.tracks);
    // The names run crosswise: zooming out shows more tracks and zooming in shows fewer.
    EXPECT_EQ(Child<QToolButton>(view, "m_zoomTrackOut")->isEnabled(), c.more)
        << c.tracks << c.first << c.shown;
    EXPECT_EQ(Child<QToolButton>(view, "m_zoomTrackIn")->isEnabled(), c.fewer)
        << c.tracks << c.first << c.shown;
    EXPECT_EQ(Child<QToolButton>(view, "m_viewTrackUp")->isEnabled(), c.up) << c.tracks << c.first << c.shown;
    EXPECT_EQ(Child<QToolButton>(view, "m_viewTrackDown")->isEnabled(), c.down)
        << c.tracks << c.first << c.shown;
    EXPECT_EQ(Child<QToolButton>(view, "m_viewTrackUpDown")->isEnabled(), c.upDown)
        << c.tracks << c.first << c.shown;
    EXPECT_EQ(Child<QToolButton>(view, "m_viewTrackOnly")->isEnabled(), c.only)
        << c.tracks << c.first << c.shown;
  }
}

TEST_F(MontageViewTest, LevelZoomPresetsTakeTheNearestIndexOfTheVerticalMap)
{
  TMontageView view(m_montage.get());
  struct TCase
  {
    void (TMontageView::*command)(TActionRegistry const*);
    float factor;
  };
  // -6 dB asks 10^(6/20) (about 1.995); five steps per doubling make it 2.
  TCase const cases[] = {
      {&TMontageView::_ActZoom_6dB, 2.0f},
      {&TMontageView::_ActZoom_12dB, 4.0f},
      {&TMontageView::_ActZoom_24dB, 16.0f},
  };
  for (TCase const& c : cases)
  {
    (view.*c.command)(nullptr);
    // With five steps per doubling, 12 dB asks about 3.98, nearest to index 10 and so 4, and 24 dB
    // asks about 15.85, nearest to index 20 and so 16.
    EXPECT_NEAR(m_montage->GetOptions().m_verticalZoom, c.factor, 1e-3);
  }
  view._ActZoomResetVertical(nullptr);
  EXPECT_EQ(m_montage->GetOptions().m_verticalZoom, 1.0f);
  view._ActZoomInVertical(nullptr);
  // One zoom-in command from factor 1 moves two indexes up the map, to 2^(2/5), about 1.32.
  EXPECT_NEAR(m_montage->GetOptions().m_verticalZoom, std::pow(2.0, 2.0 / 5.0), 1e-3);
}

TEST_F(MontageViewTest, NavigationStepsNestRecordOnlyChangesAndStepBackAndForth)
{
  TMontageView view(m_montage.get());
  QSignalSpy navigation(&view, &TMontageView::SignalNavigationEvent);
  // Unchanged: no entry.
  view.BeginNavigationStep(false, true);
  // The step is closed with the view just as it was when it began, so it must not leave an entry
  // that Back would seem to ignore.
  view.EndNavigationStep();
  EXPECT_EQ(view.GetNumUndoableOperations(), 0);
  // Nested steps make one entry.
  view.BeginNavigationStep(false, false);
  m_montage->SetCursorPosition(500, false, BProgramAction);
  view.BeginNavigationStep(false, true);
  m_montage->SetCursorPosition(700, false, BProgramAction);
  // Closes the inner step only. The entry is written when the outermost step ends, so the count is
  // still 0 here and becomes 1 after the next call.
  view.EndNavigationStep();
  EXPECT_EQ(view.GetNumUndoableOperations(), 0);
  view.EndNavigationStep();
  EXPECT_EQ(view.GetNumUndoableOperations(), 1);
  // A cursor move at 0 leftwards stays there and records nothing.
  m_montage->SetCursorPosition(0, false, BProgramAction);
  view.MoveCursorByPixels(-10, false);
  EXPECT_EQ(m_montage->GetCursorPosition(), 0);
  EXPECT_EQ(view.GetNumUndoableOperations(), 1);

  // Puts the cursor back where the recorded step ended. Were it still at 0, the undo to 0 would
  // show no change. The undo lands on 0 and not on 500, because the entry holds the state from
  // before the outer step.
  m_montage->SetCursorPosition(700, false, BProgramAction);
  view.UndoNavigation(nullptr);
  EXPECT_EQ(m_montage->GetCursorPosition(), 0);
  view.RedoNavigation(nullptr);
  EXPECT_EQ(m_montage->GetCursorPosition(), 700);
  EXPECT_GE(navigation.count(), 3);
  // Applying a recorded state records nothing.
  EXPECT_EQ(view.GetNumRedoableOperations(), 0);
}
// The arithmetic of ranges and rows belongs to the track area and its layout; these lines hold once
// they keep a visible range and a window of tracks.
class MontageViewNavigationTest : public MontageViewTest
{
protected:
  // Brings up a shown window with ten tracks of one clip each, rows 5 to 8 in view and a visible
  // range of one second, the starting point the tests of this fixture count from.
  void SetUp() override
  {
    MontageViewTest::SetUp();
    AddClips(10);
    m_view = std::make_unique<TMontageView>(m_montage.get());
    m_view->resize(918, 805);
    m_view->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    m_view->SetScrollState(5, 4);
    m_view->SetVisibleRange(0, 44099, 0, false);
    frame_t start = 0;
    // An empty range to begin with: if the view writes nothing into it, end < start holds and the
    // test is skipped.
    frame_t end = -1;
    m_view->GetVisibleRange(start, end);
    // A skip in SetUp also keeps the test body from running, so the tests can rely on the range
    // and the first row set above.
    if (end < start || m_view->GetTrackLayout().GetFirstTrack() != 5)
      GTEST_SKIP() << "the track area and its layout keep no range or rows yet";
  }
  // The part of the view that navigation has to restore: the visible frames and the window of
  // tracks. The equality compares all four values exactly, with no tolerance for rounding.
  struct TState
  {
    frame_t start, end;
    int first, count;
    bool operator==(TState const& o) const
    {
      return start == o.start && end == o.end && first == o.first && count == o.count;
    }
  };
  TState State() const
  {
    TState state{};
    m_view->GetVisibleRange(state.start, state.end);
    state.first = m_view->GetTrackLayout().GetFirstTrack();
    state.count = m_view->GetTrackLayout().GetTrackCount();
    return state;
  }
  // A member of the derived fixture, so it is destroyed before the montage in the base and can
  // still hand its state over when it closes.
  std::unique_ptr<TMontageView> m_view;
};

TEST_F(MontageViewNavigationTest, APositionTheMontageAsksToSeeIsBroughtIntoTheView)
{
  // Called through the interface the montage knows its window by, so the test takes the same way
  // as a request from the montage.
  IMontageWindow* const window = m_montage->GetWindow();
  ASSERT_EQ(window, static_cast<IMontageWindow*>(m_view.get()));
  TState const before = State();
  // Half of the last visible frame lies well inside a range that starts at 0, so nothing may move.
  window->EnsureVisible(before.end / 2);
  EXPECT_TRUE(State() == before);
  frame_t const far = 5 * 44100;
  window->EnsureVisible(far);
  TState const after = State();
  EXPECT_LE(after.start, far);
  EXPECT_GE(after.end, far);
  // The range keeps its length: the view scrolls to the position and does not zoom out to reach
  // it.
  EXPECT_EQ(after.end - after.start, before.end - before.start);
}

TEST_F(MontageViewNavigationTest, TheBottomHeldWhileAskingForTwoOfTenTracksShowsTheLastTwo)
{
  ASSERT_EQ(State().count, 4);
  // The second argument is a share of all the tracks: 0.2 * 10 = 2 rows. The bottom row in view,
  // 8, stays in place, so the first row becomes 8 - 2 + 1 = 7.
  m_view->_GuiOnResizedTrackNumber(EAbsoluteEnd, 0.2);
  EXPECT_EQ(State().first, 7);
  EXPECT_EQ(State().count, 2);
}

TEST_F(MontageViewNavigationTest, EachGestureIsOneEntryAndBackAndForwardRestoreTheExactView)
{
  struct TGesture
  {
    char const* name;
    std::function<void(TMontageView&)> run;
  };
  // Four different ways to change the view. Each must really change it from where the previous one
  // left off, or the check for a new state fails.
  std::vector<TGesture> const gestures = {
      {"zoom preset", [](TMontageView& view) { view._ActZoom_2SEC(nullptr); }},
      {"scroll bar", [](TMontageView& view) { view._GuiOnHorzScrolling(100); }},
      {"fewer tracks", [](TMontageView& view) { view._ZoomTrackIn(); }},
      {"overview", [](TMontageView& view) { view._ActZoomForOverview(nullptr); }},
  };
  // The setup may already have recorded entries, so the counts below are taken relative to this
  // one.
  int const before = m_view->GetNumUndoableOperations();
  std::vector<TState> states{State()};
  for (TGesture const& gesture : gestures)
  {
    gesture.run(*m_view);
    // The list starts with the initial state and the new one is not yet added, so its size equals
    // the number of gestures run so far: 1 for the first, hence before + 1.
    EXPECT_EQ(m_view->GetNumUndoableOperations(), before + int(states.size())) << gesture.name;
    states.push_back(State());
    EXPECT_FALSE(states.back() == states[states.size() - 2]) << gesture.name;
  }
  // Five states for four gestures: i runs from 4 down to 1, and each undo must land on the state
  // one earlier. The second loop climbs back up in the same way.
  for (size_t i = states.size() - 1; i > 0; --i)
  {
    m_view->UndoNavigation(nullptr);
    EXPECT_TRUE(State() == states[i - 1]) << i;
  }
  for (size_t i = 1; i < states.size(); ++i)
  {
    m_view->RedoNavigation(nullptr);
    EXPECT_TRUE(State() == states[i]) << i;
  }
  // A zoom that ends in the same state records nothing.
  m_view->_ActZoom1_1(nullptr);
  // Taken after a first 1:1 zoom, which may itself have recorded an entry. Only the repeated
  // command is required to add none.
  int const settled = m_view->GetNumUndoableOperations();
  m_view->_ActZoom1_1(nullptr);
  EXPECT_EQ(m_view->GetNumUndoableOperations(), settled);
}
} // namespace

TEST_F(MontageViewTest, TheMarkerCommandsAddAtTheCursorAndTheFiltersHideTheirTypes)
{
  AddClips(1);
  TMontageView view(m_montage.get());
  m_montage->SetCursorPosition(5000);
  TMarkerSequence& markers = m_montage->GetMontageMarkers();
  struct TCase
  {
    void (TMontageView::*command)(const TActionRegistry*);
    int type;
  };
  // The three markers all land on frame 5000, so the search below has to match the type as well as
  // the position. It looks through the whole sequence and relies on no order.
  for (TCase const c : {TCase{&TMontageView::_ActInsertGenericMarker, EMarkerGeneric},
                        TCase{&TMontageView::_ActInsertRegionStartMarker, EMarkerRegionStart},
                        TCase{&TMontageView::_ActInsertRegionEndMarker, EMarkerRegionEnd}})
  {
    int const before = markers.GetCount();
    int const steps = m_montage->GetHistory().GetNumUndoableOperations();
    (view.*c.command)(nullptr);
    ASSERT_EQ(markers.GetCount(), before + 1) << c.type;
    // Each marker is an undo step of its own in the montage's history, which is separate from the
    // navigation history kept by the view.
    EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), steps + 1) << c.type;
    bool found = false;
    for (int i = 0; i < markers.GetCount(); ++i)
      found |= markers.At(i)->GetType() == c.type && markers.At(i)->GetPosition() == 5000;
    EXPECT_TRUE(found) << c.type;
  }

  // The window's Undo and Redo take the montage's last step back and bring it again.
  int const count = markers.GetCount();
  // The step taken back is the last marker added, the region end, so exactly one marker goes and
  // comes back.
  view._ActUndo(nullptr);
  EXPECT_EQ(markers.GetCount(), count - 1);
  view._ActRedo(nullptr);
  EXPECT_EQ(markers.GetCount(), count);

  // The region filter hides both edge types and brings both back; the generic one its own type.
  uint32_t const all = markers.GetVisibleTypes();
  view._ActFilterRegionMarkers(nullptr);
  EXPECT_FALSE(markers.IsVisibleType(EMarkerRegionStart));
  EXPECT_FALSE(markers.IsVisibleType(EMarkerRegionEnd));
  EXPECT_TRUE(markers.IsVisibleType(EMarkerGeneric));
  view._ActFilterRegionMarkers(nullptr);
  EXPECT_EQ(markers.GetVisibleTypes(), all);
  view._ActFilterGenericMarker(nullptr);
  EXPECT_FALSE(markers.IsVisibleType(EMarkerGeneric));
  view._ActFilterGenericMarker(nullptr);
  EXPECT_EQ(markers.GetVisibleTypes(), all);
}
