/*
 * Joins a wave scene with its level ruler, scroll bars and zoom wheels, and turns input on them
 * into a new visible frame range or zoom. The scene holds that state: a horizontal change goes to
 * it first, then the wheel and bar are refreshed from it, the scene is repainted and the range is
 * handed to the linked pane. Depth counters keep these refreshes from re-entering the horizontal
 * handlers. A navigation step compares a snapshot from before with the state after and submits an
 * operation if they differ. Init must run before any navigation.
 */
#include "source/waveeditor/views/TWaveControl.h"

#include "core/runtime/NumericUtilities.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TGuiApplication.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWave.h"
#include "source/documents/ZeroCrossing.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/preferences/GeneralPref.h"
#include "source/preferences/TWavePref.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/TWaveSceneMemento.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TLevelRuler.h"
#include "source/waveeditor/views/TOp_ApplyWaveControlSnapshot.h"
#include "source/waveeditor/views/TSceneTabBarStyle.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Non-zero while one pane hands its range to its linked pane, so that nothing travels back.
int s_pushing = 0;

// Raises a counter for the length of a scope, early returns included. A counter rather than a flag
// lets scopes nest: when SetVisibleRange leaves its own scope inside a handler's, the count falls
// back to 1 and the handler's guard still holds.
struct TDepth
{
  explicit TDepth(int32_t& depth) : m_depth(depth) { ++m_depth; }
  ~TDepth() { --m_depth; }
  int32_t& m_depth;
};

// Pairs BeginNavigationStep with EndNavigationStep over a scope, so that a handler's early return
// still closes the step. An unpaired begin would leave m_pendingStep set, and _NewCursorPosition
// would stop recording cursor moves.
struct TStep
{
  TStep(TWaveControl& pane, bool separate = false, bool immediate = true) : m_pane(pane)
  {
    m_pane.BeginNavigationStep(separate, immediate);
  }
  ~TStep() { m_pane.EndNavigationStep(); }
  TWaveControl& m_pane;
};

bool IsQuitting()
{
  return QCoreApplication::closingDown();
}

// One mode and state of the new icon: the source icon's 12 x 12 picture of it in the colour.
void AddTintedIconState(QIcon& icon, QIcon const& source, QIcon::Mode mode, QIcon::State state,
                        QColor const& colour)
{
  QPixmap picture = source.pixmap(QSize(12, 12), mode, state);
  // An icon read from a file may have its picture only for the plain state.
  if (picture.isNull())
    picture = source.pixmap(QSize(12, 12));
  icon.addPixmap(BuildColoredPixmap(picture, colour), mode, state);
}
} // namespace

// The overview's length is the audio plus a twentieth in whole frames: 48000 gives 50400, and
// fewer than 20 frames gain nothing. An empty document still gets a length, the preferred number
// of seconds at its sample rate, with both factors held at 1 or more, so that a scale can be
// worked out. No document gives 0.
frame_t GetOverviewLength(TWave const* document, bool overview)
{
  if (!document)
    return 0;
  if (!overview)
    return document->GetLengthWithMargin();
  frame_t const length = document->GetLength();
  frame_t const withMargin = length + length / 20;
  if (withMargin != 0)
    return withMargin;
  return frame_t(std::max(1, int(document->m_sampleRate))) * std::max(1, g_wavePref.OpenWaveSec);
}

TWaveControl::TWaveControl(QWidget* parent)
    : QWidget(parent), TChiefOperator("WaveControl", nullptr, 1000, 300)
{
  BuildForm();
}

TWaveControl::~TWaveControl()
{
  // Its gesture reads the pane and the view: it goes first.
  if (m_scene)
    m_scene->EndGesture();
}

// Builds the widgets and connects what needs no document. The zoom wheels' value changes and the
// scroll bars' moves are connected in Init, after the vertical controls have their first values,
// so that filling those in does not count as navigation.
void TWaveControl::BuildForm()
{
  setObjectName(QStringLiteral("WaveControl"));
  resize(1031, 527);
  auto* const grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(0);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* const top = new QHBoxLayout;
  top->setObjectName(QStringLiteral("hboxLayout"));
  top->setSpacing(0);
  m_levelRuler = new TLevelRuler(this);
  m_levelRuler->setObjectName(QStringLiteral("m_levelRuler"));
  m_levelRuler->setMinimumSize(32, 16);
  m_scene = new TWaveScene(this);
  m_scene->setObjectName(QStringLiteral("m_scene"));
  m_scene->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* const right = new QVBoxLayout;
  right->setObjectName(QStringLiteral("vboxLayout"));
  right->setSpacing(1);
  right->setContentsMargins(0, 0, 0, 1);
  // Each direction has a scroll bar and a zoom wheel (no focus) beside it.
  auto barAndWheel = [this](Qt::Orientation orientation, char const* barName, char const* wheelName,
                            QSize const& wheelSize, QString const& tip, TScrollBar** bar,
                            QtThumbWheel** wheel)
  {
    *bar = new TScrollBar(orientation, this);
    (*bar)->setObjectName(QLatin1String(barName));
    *wheel = new QtThumbWheel(orientation, this);
    (*wheel)->setObjectName(QLatin1String(wheelName));
    (*wheel)->setMaximumSize(wheelSize);
    (*wheel)->setToolTip(tip);
  };
  barAndWheel(Qt::Vertical, "m_vertScrollBar", "m_vertZoom", QSize(30, 72), tr("Vertical Zoom"),
              &m_vertScrollBar, &m_vertZoom);
  right->addWidget(m_vertScrollBar);
  right->addWidget(m_vertZoom);
  top->addWidget(m_levelRuler);
  top->addWidget(m_scene);
  top->addLayout(right);
  auto* const bottom = new QHBoxLayout;
  bottom->setObjectName(QStringLiteral("hboxLayout1"));
  bottom->setSpacing(1);
  bottom->setContentsMargins(0, 0, 2, 0);
  m_sceneSwitches = new QTabBar(this);
  m_sceneSwitches->setObjectName(QStringLiteral("m_sceneSwitches"));
  m_sceneSwitches->setMinimumWidth(50);
  m_viewSettings = new QToolButton(this);
  m_viewSettings->setObjectName(QStringLiteral("m_viewSettings"));
  m_viewSettings->setIcon(LazyFileIcon(QStringLiteral(":/icons/settings 12.png")));
  m_viewSettings->setAutoRaise(true);
  m_viewSettings->setToolTip(tr("View settings"));
  m_viewSettings->setWhatsThis(tr("This opens a different dialog according to the selected display type."));
  m_sync = new QToolButton(this);
  m_sync->setObjectName(QStringLiteral("m_sync"));
  m_sync->setIcon(LazyFileIcon(QStringLiteral(":/icons/switch_vertical 12.png")));
  m_sync->setCheckable(true);
  m_sync->setAutoRaise(true);
  m_sync->setToolTip(tr("Synchronize top and bottom views"));
  m_sync->setWhatsThis(
      tr("When activated, the top and bottom views automatically display the same audio range."));
  barAndWheel(Qt::Horizontal, "m_horzScrollBar", "m_horzZoom", QSize(72, 30), tr("Horizontal Zoom"),
              &m_horzScrollBar, &m_horzZoom);
  bottom->addWidget(m_sceneSwitches);
  bottom->addWidget(m_viewSettings);
  bottom->addWidget(m_sync);
  bottom->addWidget(m_horzScrollBar);
  bottom->addWidget(m_horzZoom);
  grid->addLayout(top, 0, 0);
  grid->addLayout(bottom, 1, 0);

  // Tinting starts from the icon the button already has, so it comes after the setIcon calls
  // above.
  SetupCheckStateIcon(m_viewSettings);
  SetupCheckStateIcon(m_sync);
  m_sceneSwitches->setShape(QTabBar::TriangularSouth);
  m_sceneSwitches->setProperty("_ambrel_TabTextAltColors", true);
  m_sceneSwitches->setFocusPolicy(Qt::NoFocus);
  int const tab = m_sceneSwitches->addTab(QCoreApplication::translate("Audio", "Waveform"));
  m_sceneSwitches->setTabWhatsThis(tab, tr("This selects the standard waveform display mode."));
  m_sceneSwitches->setStyle(GetSceneTabBarStyle());
  m_sceneSwitches->setFont(TCommonFontSet::Font(4, 0));
  // One display type only: nothing shows these again, and linking goes through the window.
  m_sync->hide();
  m_viewSettings->hide();
  m_sceneSwitches->hide();

  // Connected only now because the first addTab makes its tab current and emits currentChanged,
  // which would run _NewDisplayType before Init has given the scene a document.
  connect(m_sceneSwitches, &QTabBar::currentChanged, this, &TWaveControl::_NewDisplayType);
  connect(m_viewSettings, &QToolButton::clicked, this, &TWaveControl::_ViewSettings);
  connect(m_sync, &QToolButton::clicked, this, &TWaveControl::_SyncViews);
  connect(m_vertScrollBar, &TScrollBar::SignalDoubleClick, this, &TWaveControl::_ResetVerticalOffset);
  connect(m_vertZoom, &QtThumbWheel::SignalDoubleClick, this, &TWaveControl::_ResetVerticalZoom);
  connect(m_horzZoom, &QtThumbWheel::SignalDoubleClick, this, &TWaveControl::_ResetHorizontalZoom);
  m_vertScrollBar->setWhatsThis(QCoreApplication::translate(
      "TWaveControl", "Move the waveform up and down.\n\nDouble-click to set the centered position."));
  m_horzScrollBar->setWhatsThis(
      QCoreApplication::translate("TWaveControl", "Move to display the waveform on the left or right."));
  // The scene's width, not the pane's, decides how many frames fit, so the pane watches the
  // scene's resize events in eventFilter.
  m_scene->installEventFilter(this);
}

// Meant for one call per pane: a second would connect the handlers again, and each signal would
// run them twice. The scene gets the document and the memento first, because the tab, the vertical
// zoom and the first snapshot are read back from it.
void TWaveControl::Init(TWaveView* view, TWave* document, int isOverview, TWaveSceneMemento const* memento)
{
  m_isOverview = isOverview;
  m_document = document;
  m_view = view;
  m_levelRuler->SetUnitAndStyle(isOverview ? g_levelRulerFormat.altUnit : g_levelRulerFormat.mainUnit);
  if (document)
    connect(document, &TAudioObject::SignalUpdatedChannels, m_levelRuler, qOverload<>(&QWidget::update));
  m_scene->SetDocument(document, isOverview != 0, memento);
  m_scene->setWhatsThis(
      isOverview
          ? QCoreApplication::translate("TWaveControl", "This is a secondary place to visualize various "
                                                        "representations of the audio. It is usually "
                                                        "for overviews.")
          : QCoreApplication::translate("TWaveControl", "This is the main place to visualize and "
                                                        "interact with various representations of the "
                                                        "audio."));
  {
    // The tab signal is already connected; unblocked, a changed index would run _NewDisplayType.
    QSignalBlocker const blocker(m_sceneSwitches);
    m_sceneSwitches->setCurrentIndex(m_scene->GetDisplayIndex());
  }
  // ZoomVerticallyBySteps clamps to the same limits, 1 and 1048576; change both together.
  m_vertZoomMap.Reset(1, 1048576, 5);
  {
    QSignalBlocker const blocker(m_vertZoom);
    m_vertZoom->setPageStep(10);
    m_vertZoom->setRange(0, m_vertZoomMap.count - 1);
    m_vertZoom->setValue(m_vertZoomMap.ValueToIndex(m_scene->GetVerticalZoom(), false));
  }
  UpdateVertScrollBar(nullptr, m_scene->GetVerticalZoom());
  connect(m_vertZoom, &QAbstractSlider::valueChanged, this, &TWaveControl::_GuiOnVertZooming);
  connect(m_horzZoom, &QAbstractSlider::valueChanged, this, &TWaveControl::_GuiOnHorzZooming);
  m_horzScrollBar->EnableRangeResizing(true);
  connect(m_horzScrollBar, &TScrollBar::SignalNewScrollPosition, this, &TWaveControl::_GuiOnHorzScrolling);
  connect(m_horzScrollBar, &TScrollBar::SignalResizedRange, this, &TWaveControl::_GuiOnResizedRange);
  connect(m_vertScrollBar, &TScrollBar::SignalNewScrollPosition, this, &TWaveControl::_GuiOnVertScrolling);
  if (document)
  {
    connect(document, &TAudioObject::SignalNewSize, this, &TWaveControl::_OnNewAudioObjectSize);
    connect(document, &TAudioObject::SignalNewCursorPosition, this, &TWaveControl::_NewCursorPosition);
  }
  // Kept for _NewCursorPosition, which uses it as long as there is nothing to undo.
  m_initialSnapshot = CaptureSnapshot(0);
  // A resize that came before the document was set did nothing in OnSceneWidthChanged, so a pane
  // already on screen catches up here. A hidden one waits for its next resize.
  if (m_scene->width() > 0 && isVisible())
    OnSceneWidthChanged(m_scene->width());
}

frame_t TWaveControl::LengthWithMargin() const
{
  return m_document ? m_document->GetLengthWithMargin() : 0;
}

int TWaveControl::SceneWidth() const
{
  return m_scene->width();
}

void TWaveControl::RepaintScene()
{
  m_scene->update();
}

// The range is the largest position, the extent less one page. At vertical zoom 1
// UpdateVertScrollBar asks for an extent of 200 and a page of 100, so the position is 50 in a
// range of 100.
void TWaveControl::GetVerticalScroll(int64_t* position, int64_t* range) const
{
  TScrollBar::TMetrics const& metrics = m_vertScrollBar->GetMetrics();
  *position = metrics.position;
  *range = metrics.extent - metrics.page;
}

// Steps nest: the first begin takes the snapshot, inner ones only raise the count, and the whole
// act becomes one operation. The overview, a pane without a document and a pane applying a
// snapshot open no step, and the matching end then finds nothing to close.
void TWaveControl::BeginNavigationStep(bool forceNew, bool immediate)
{
  if (m_isOverview || m_applyingSnapshot || !m_document)
    return;
  if (forceNew && m_pendingStep)
  {
    // Whatever the nesting, a count of 1 makes the call below close the pending step. Outer scopes
    // that end after the new step has closed find no pending step and return.
    if (m_stepDepth != 0)
      m_stepDepth = 1;
    EndNavigationStep();
  }
  if (!m_pendingStep)
  {
    m_pendingStep = new TOp_ApplyWaveControlSnapshot(*this, immediate, CaptureSnapshot(0));
    m_stepDepth = 0;
  }
  ++m_stepDepth;
}

// Closes one level; only the outermost end compares and submits. An end without a pending step is
// harmless, which lets TStep call it even where BeginNavigationStep declined.
void TWaveControl::EndNavigationStep()
{
  if (m_applyingSnapshot || !m_pendingStep)
    return;
  if (--m_stepDepth > 0)
    return;
  // Cleared before the submission, so that a step begun by something the submission sets off
  // starts afresh instead of joining this one.
  TOp_ApplyWaveControlSnapshot* const step = m_pendingStep;
  m_pendingStep = nullptr;
  m_stepDepth = 0;
  TWaveControlSnapshot const now = CaptureSnapshot(0);
  // This refers into the step, so the comparison has to come before the step is submitted or
  // deletes itself. The vertical offset is not compared: a step that only moved it is dropped.
  TWaveControlSnapshot const& before = step->m_snapshot;
  bool const changed =
      before.m_cursor != now.m_cursor || before.m_channels != now.m_channels ||
      before.m_verticalZoom != now.m_verticalZoom || before.m_selection[0] != now.m_selection[0] ||
      before.m_selection[1] != now.m_selection[1] || before.m_visibleRange[0] != now.m_visibleRange[0] ||
      before.m_visibleRange[1] != now.m_visibleRange[1];
  if (changed || before.m_kind != 0)
  {
    // Submitted as already executed, since the pane shows the new state by now.
    if (SubmitOperation(step, EAcceptAsExecuted, 0, true, nullptr))
      emit SignalNavigationEvent();
  }
  else
    step->DeleteSelf();
}

// Both ranges include their last frame, so 0 to -1 stands for an empty one. Without a document the
// selection stays empty, while the visible range and the vertical zoom still come from the scene.
TWaveControlSnapshot TWaveControl::CaptureSnapshot(int kind) const
{
  TWaveControlSnapshot snapshot;
  snapshot.m_selection[0] = 0;
  snapshot.m_selection[1] = -1;
  snapshot.m_visibleRange[0] = 0;
  snapshot.m_visibleRange[1] = -1;
  if (m_document)
  {
    snapshot.m_cursor = m_document->GetCursorPosition();
    snapshot.m_selection[0] = m_document->GetSelectionStart();
    snapshot.m_selection[1] = m_document->GetSelectionEnd();
    snapshot.m_channels = int64_t(m_document->GetRawEditChannels());
  }
  snapshot.m_visibleRange[0] = m_scene->GetFirstVisibleFrame();
  snapshot.m_visibleRange[1] = m_scene->GetLastVisibleFrame();
  snapshot.m_verticalZoom = m_scene->GetVerticalZoom();
  snapshot.m_restoreVisibleRange = true;
  snapshot.m_restoreCursor = true;
  snapshot.m_restoreSelection = true;
  snapshot.m_kind = kind;
  return snapshot;
}

// Replaces the button's icon with tinted pictures for four cases. Unchecked and at rest it is
// black, or the ink colour if the button carries the CheckStateWithIcon property, whatever its
// value; checked and at rest it is ink; in the active mode it is black either way.
void TWaveControl::SetupCheckStateIcon(QToolButton* button)
{
  QIcon const source = button->icon();
  QColor const ink = GetModernStyleData().Color(EStyleIconInk);
  QColor const black(Qt::black);
  QIcon icon;
  AddTintedIconState(icon, source, QIcon::Normal, QIcon::Off,
                     button->property("CheckStateWithIcon").isValid() ? ink : black);
  AddTintedIconState(icon, source, QIcon::Normal, QIcon::On, ink);
  AddTintedIconState(icon, source, QIcon::Active, QIcon::Off, black);
  AddTintedIconState(icon, source, QIcon::Active, QIcon::On, black);
  button->setIcon(icon);
  button->setProperty("_zod_GroupColor", 1);
}

// Restores only the aspects whose bits are set. An empty visible range, such as 0 to -1, changes
// nothing because ShowRange returns at once when the end lies before the start.
void TWaveControlSnapshot::ApplyTo(TWaveControl& pane, int aspects) const
{
  TWave* const document = pane.m_document;
  if (!document)
    return;
  // While the flag is set, BeginNavigationStep and _NewCursorPosition do nothing, so restoring a
  // state does not record a new one. The old value is put back rather than false, so a nested call
  // does not lift the outer one's guard.
  bool const wasApplying = pane.m_applyingSnapshot;
  pane.m_applyingSnapshot = true;
  if (aspects & ENavigationSelection)
    document->SelectRange(m_selection[0], m_selection[1], uint64_t(m_channels), true, true);
  if (aspects & ENavigationVisibleRange)
    pane.ShowRange({m_visibleRange[0], m_visibleRange[1]}, 0, false, false);
  if (aspects & ENavigationCursor)
    document->SetCursorPosition(uint64_t(m_channels), m_cursor, true, false, true);
  pane.RepaintScene();
  pane.m_applyingSnapshot = wasApplying;
}

// The wheel runs from 1/32 frame per pixel up to the factor that fits the whole length, but at
// least 1: 480000 frames in 1000 pixels give an upper limit of 480. The limit depends on length
// and width, so a change of either needs this call again.
void TWaveControl::UpdateHorzZoomWheel(int width, frame_t length, double factor)
{
  // setRange and setValue can emit valueChanged; without the raised count _GuiOnHorzZooming would
  // take the wheel's nearest index for a new zoom wish.
  TDepth const depth(m_zoomUpdateDepth);
  double const fit = width > 0 ? double(length) / double(width) : 1.0;
  m_horzZoomMap.Reset(1.0 / 32, std::max(1.0, fit), 30);
  m_horzZoom->setPageStep(std::max(3, HorizontalZoomPageStep()));
  m_horzZoom->setRange(0, std::max(0, m_horzZoomMap.count - 1));
  m_horzZoom->setValue(m_horzZoomMap.ValueToIndex(factor, true));
}

// The bar counts in pixels at the current zoom, not in frames, so it has to be refreshed after
// every zoom change too. One page is the visible width and one step a sixtieth of it: 1200 pixels
// give 20, and anything below 120 gives 1.
void TWaveControl::UpdateHorzScrollBar(int width)
{
  TDepth const depth(m_scrollUpdateDepth);
  TZoomFactor const& zoom = m_scene->GetZoom();
  m_horzScrollBar->SetMetrics(m_scene->FirstVisiblePixel(), zoom.FramesToPixels(LengthWithMargin()), width,
                              width >= 60 ? width / 60 : 1);
}

// The extent is 200 per unit of zoom and the page stays 100, so the middle position is 50 at zoom
// 1 and 150 at zoom 2. Metrics passed in replace the bar's own first, and the old position is then
// scaled from them to the new extent.
void TWaveControl::UpdateVertScrollBar(TScrollBar::TMetrics const* metrics, double zoom)
{
  TDepth const depth(m_scrollUpdateDepth);
  if (metrics && !metrics->IsNull())
    m_vertScrollBar->SetMetrics(*metrics);
  m_vertScrollBar->setEnabled(true);
  int64_t const t = RoundToClosestInteger32(2 * zoom * 100);
  int64_t const c = (t - 100) / 2;
  TScrollBar::TMetrics const& current = m_vertScrollBar->GetMetrics();
  int64_t position = c;
  // At zoom 1 the bar is always centred. The test on the old extent also keeps the division below
  // from having a zero divisor.
  if (t != 200 && current.extent > 100)
  {
    // Keeps the old share of the travel: position 25 of 100 at zoom 1 becomes 300 * 25 / 100 = 75
    // at zoom 2.
    int64_t const k = (t - 100) * current.position / (current.extent - 100);
    // Rounding must not push a centred view off its middle, so a result within 2 of it counts as
    // centred. Farther up the scale a difference below one percent does too: 9900 against a middle
    // of 9950 gives 50 * 100 / 9925 = 0. The test of the sum in between keeps that divisor from
    // being zero.
    if (std::llabs(k - c) < 3)
      position = c;
    else if (k + c >= -1 && k + c <= 1)
      position = k;
    else
      position = std::llabs(k - c) * 100 / ((k + c) / 2) == 0 ? c : k;
  }
  m_vertScrollBar->SetMetrics(position, t, 100, 1);
}

// The common path of scrolling and range changes. The scene takes the range first, because the
// wheel and the bar are computed from the zoom and first pixel it then has. It opens no navigation
// step; callers that want one must hold it around the call.
void TWaveControl::SetVisibleRange(std::pair<frame_t, frame_t> range, int width, bool refit)
{
  m_scene->SetVisibleRange(range, refit);
  {
    TDepth const zoomDepth(m_zoomUpdateDepth);
    TDepth const scrollDepth(m_scrollUpdateDepth);
    UpdateHorzZoomWheel(width, LengthWithMargin(), m_scene->GetZoom().m_factor);
    UpdateHorzScrollBar(width);
  }
  RepaintScene();
  PushRangeToLinked();
}

// The receiving end of PushRangeToLinked: takes over range and zoom as they are and records no
// step, since the change belongs to the pane that was moved.
void TWaveControl::FollowRange(std::pair<frame_t, frame_t> range, TZoomFactor const& zoom)
{
  m_scene->SetVisibleRangeAndZoom(range, zoom);
  int const width = SceneWidth();
  {
    TDepth const zoomDepth(m_zoomUpdateDepth);
    TDepth const scrollDepth(m_scrollUpdateDepth);
    UpdateHorzZoomWheel(width, LengthWithMargin(), m_scene->GetZoom().m_factor);
    UpdateHorzScrollBar(width);
  }
  RepaintScene();
  PushRangeToLinked();
}

// The caller clamps the factor. A frame of -1 goes with centre set, when no particular frame is to
// be held at a pixel. refreshWheel is false when the wheel itself asked for the zoom, so that its
// range and value are not rewritten in the middle of its own signal.
bool TWaveControl::SetZoom(frame_t frame, int pixel, bool centre, bool refreshWheel, double factor)
{
  m_scene->SetZoom(frame, pixel, centre, factor);
  {
    TDepth const zoomDepth(m_zoomUpdateDepth);
    TDepth const scrollDepth(m_scrollUpdateDepth);
    if (refreshWheel)
      UpdateHorzZoomWheel(SceneWidth(), LengthWithMargin(), m_scene->GetZoom().m_factor);
    UpdateHorzScrollBar(SceneWidth());
  }
  RepaintScene();
  PushRangeToLinked();
  return true;
}

// For zooming that does not come from the wheel: the wheel is refreshed to match, and the raised
// count keeps that refresh from coming back as a second zoom.
void TWaveControl::SetZoomCentred(double factor)
{
  TDepth const depth(m_zoomUpdateDepth);
  TStep const step(*this);
  double const f = ClampZoomFactor(LengthWithMargin(), SceneWidth(), factor);
  SetZoom(-1, 0, true, true, f);
  if (m_view)
    m_view->ScheduleRedraw(true);
  RepaintScene();
}

// FollowRange on the linked pane ends in this method again. With two panes linked to each other,
// the flag shared by all panes is what stops the exchange after one hop; a member of each pane
// would not be seen by the other.
void TWaveControl::PushRangeToLinked()
{
  if (!m_linkedControl || s_pushing != 0)
    return;
  s_pushing = 1;
  m_linkedControl->FollowRange({m_scene->GetFirstVisibleFrame(), m_scene->GetLastVisibleFrame()},
                               m_scene->GetZoom());
  s_pushing = 0;
}

void TWaveControl::SetLinkedControl(TWaveControl* pane)
{
  m_linkedControl = pane;
  // setChecked emits toggled but not clicked, so showing the link's state does not run _SyncViews.
  // Only this pane's side of the link is set here.
  m_sync->setChecked(pane != nullptr);
}

bool TWaveControl::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_scene && event->type() == QEvent::Resize)
  {
    int const width = static_cast<QResizeEvent*>(event)->size().width();
    // A change of height alone stops here. The event is still passed on, so the scene handles its
    // own resize.
    if (width != m_lastSceneWidth)
      OnSceneWidthChanged(width);
  }
  return QWidget::eventFilter(watched, event);
}

// Until the pane is initialised, each new width fits the zoom anew: the initial zoom if the scene
// has no range yet, otherwise the range it was given. Afterwards a resize keeps the zoom and the
// first frame and shows more or fewer frames, except while the window layout is being restored,
// when the range is fitted again first. An early return leaves m_lastSceneWidth as it was, so the
// same width is tried again at the next resize.
void TWaveControl::OnSceneWidthChanged(int width)
{
  if (this->width() == 0 || IsQuitting() || !m_document)
    return;
  bool const restoring = g_guiApp && g_guiApp->StartupOrRestoringGeneralWindowLayout();
  frame_t const first = m_scene->GetFirstVisibleFrame();
  frame_t const last = m_scene->GetLastVisibleFrame();
  if (last < first && !m_initialised)
    m_scene->ApplyInitialZoom(width);
  else if (!m_initialised)
    m_scene->FitZoomToVisibleRange(width);
  else if (restoring)
    m_scene->FitZoomToVisibleRange(width);
  {
    TDepth const depth(m_zoomUpdateDepth);
    UpdateHorzScrollBar(width);
    UpdateHorzZoomWheel(width, LengthWithMargin(), m_scene->GetZoom().m_factor);
    if (m_initialised)
    {
      frame_t const start = m_scene->GetFirstVisibleFrame();
      SetVisibleRange({start, start + FramesInPixels(width)}, width, false);
    }
  }
  if (width > 0)
  {
    m_lastSceneWidth = width;
    // Queued so that resizes already under way are handled first and still count as initial ones.
    // Several calls may be queued; the first to succeed sets m_initialised and the others return.
    // The slot is found by its name at run time, so a rename must change the string too.
    if (!m_initialised)
      QMetaObject::invokeMethod(this, "_InitializationFullyDone", Qt::QueuedConnection);
  }
}

void TWaveControl::_InitializationFullyDone()
{
  if (m_lastSceneWidth < 1 || m_initialised)
    return;
  // Set before the call below, which would otherwise fit the range and queue this slot again
  // instead of filling the width at the present zoom.
  m_initialised = true;
  frame_t const visible = m_scene->GetLastVisibleFrame() - m_scene->GetFirstVisibleFrame() + 1;
  if (visible < FramesInPixels(SceneWidth()))
    OnSceneWidthChanged(SceneWidth());
}

// Runs when the audio grows or shrinks. If the view ends beyond the new length, it first goes back
// to frame 0: with the view ending at frame 60000 and a length cut to 40000, it asks for 0 to
// 39999. The range is then worked out again from the first visible pixel, so that it spans the
// scene's width at the current zoom.
void TWaveControl::_OnNewAudioObjectSize()
{
  frame_t const length = LengthWithMargin();
  int const width = SceneWidth();
  if (m_scene->GetLastVisibleFrame() > length - 1)
    SetVisibleRange({0, std::max<frame_t>(0, length - 1)}, width, false);
  TDepth const depth(m_zoomUpdateDepth);
  UpdateHorzZoomWheel(width, length, m_scene->GetZoom().m_factor);
  UpdateHorzScrollBar(width);
  int64_t const p = m_scene->FirstVisiblePixel();
  TZoomFactor const& zoom = m_scene->GetZoom();
  SetVisibleRange({zoom.PixelsToFrames(p), zoom.PixelToFrameRange(p + width)}, width, false);
  RepaintScene();
}

// Records cursor moves made outside a step. With a step pending, the move belongs to it and
// EndNavigationStep compares the cursor itself; submitting here as well would make two operations
// of one act.
void TWaveControl::_NewCursorPosition()
{
  if (m_isOverview || m_applyingSnapshot || m_pendingStep || !m_document)
    return;
  TWaveControlSnapshot const state = GetNumUndoableOperations() > 0 ? CaptureSnapshot(0) : m_initialSnapshot;
  auto* const step = new TOp_ApplyWaveControlSnapshot(*this, true, state);
  step->m_presetMask = ENavigationCursor;
  if (SubmitOperation(step, EAcceptAsExecuted, 0, true, nullptr))
    emit SignalNavigationEvent();
}

void TWaveControl::_NewDisplayType(int index)
{
  m_scene->SetDisplayIndex(index);
  m_scene->UpdateLayout();
  UpdateVertScrollBar(nullptr, m_scene->GetVerticalZoom());
  m_scene->InvalidateImage();
  m_levelRuler->update();
}

void TWaveControl::_ViewSettings() {}

void TWaveControl::_SyncViews(bool on)
{
  if (m_view)
    m_view->SetSyncViews(on, this);
}

void TWaveControl::_WaveZoomMenu() {}

void TWaveControl::_ResetVerticalOffset()
{
  m_vertScrollBar->ScrollToMiddle();
}

void TWaveControl::_ResetVerticalZoom()
{
  TStep const step(*this);
  m_scene->SetVerticalZoom(1.0);
  {
    // The scene and the bar are set directly here; unblocked, the wheel's signal would run
    // _GuiOnVertZooming for the same change. Index 0 is the low end of the map, zoom 1.
    QSignalBlocker const blocker(m_vertZoom);
    m_vertZoom->setValue(0);
  }
  UpdateVertScrollBar(nullptr, 1.0);
  m_levelRuler->update();
}

void TWaveControl::_ResetHorizontalZoom()
{
  // Works through the wheel: its valueChanged runs _GuiOnHorzZooming, which opens the step and
  // sets the zoom. Nothing happens if the wheel already stands at its minimum.
  m_horzZoom->setValue(m_horzZoom->minimum());
}

// Turns a wheel index into a factor and picks what stays in place. Outside wheelEvent the view's
// centre does. During wheelEvent it is the frame under the pointer or, with Shift, the cursor: a
// cursor in view keeps its pixel, one out of view is brought to the centre.
void TWaveControl::_GuiOnHorzZooming(int index)
{
  if (m_zoomUpdateDepth != 0)
    return;
  TDepth const depth(m_zoomUpdateDepth);
  TStep const step(*this);
  bool atEnd = false;
  double f = m_horzZoomMap.IndexToValue(index, true, &atEnd);
  // At the end of the wheel the map's own value is kept, so snapping cannot hold the zoom short of
  // the limit.
  if (!atEnd)
  {
    // wheelEvent sets the mark to 1 for forward and 2 for backward. Only then is the factor
    // snapped, in that direction from the current zoom.
    int const mark = m_horzZoom->GetDirectionMark();
    if (mark == 1 || mark == 2)
      f = SnapZoomFactor(mark == 1, f, m_scene->GetZoom().m_factor);
    f = ClampZoomFactor(LengthWithMargin(), SceneWidth(), f);
  }
  frame_t frame = -1;
  int pixel = 0;
  bool centre = true;
  if (m_wheelDepth != 0)
  {
    if (m_wheelModifiers & Qt::ShiftModifier)
    {
      frame_t const cursor = m_document ? m_document->GetCursorPosition() : 0;
      frame = cursor;
      if (cursor >= m_scene->GetFirstVisibleFrame() && cursor <= m_scene->GetLastVisibleFrame())
      {
        pixel = m_scene->FrameToPixel(cursor, 1);
        centre = false;
      }
    }
    else
    {
      // The pointer may be over the ruler or a scroll bar, outside the scene: an x of -20 holds
      // the frame at the left edge.
      int const x = std::clamp(m_wheelPoint.x(), 0, SceneWidth());
      frame = m_scene->PixelToFrame(x);
      pixel = x;
      centre = false;
    }
  }
  SetZoom(frame, pixel, centre, false, f);
  if (m_view)
    m_view->ScheduleRedraw(true);
  RepaintScene();
}

void TWaveControl::_GuiOnVertZooming(int index)
{
  TStep const step(*this);
  double const v = m_vertZoomMap.IndexToValue(index, false);
  m_scene->SetVerticalZoom(v);
  UpdateVertScrollBar(nullptr, v);
  m_levelRuler->update();
}

// The distance from the bar's middle counts in hundredths of the layout's height. At zoom 2 the
// middle is (400 - 100) / 2 = 150, so position 180 in a layout 400 pixels high gives 0.3 * 400 =
// 120. The offset is -120 for one channel and -60 for two, which share the height.
void TWaveControl::_GuiOnVertScrolling(int64_t pos)
{
  TStep const step(*this);
  TScrollBar::TMetrics const& metrics = m_vertScrollBar->GetMetrics();
  TWaveSceneLayout const& layout = m_scene->GetLayout();
  int const s = RoundToClosestInteger32(double(layout.m_bottom - layout.m_top) *
                                        (double(pos - (metrics.extent - metrics.page) / 2) / 100.0));
  int const channels = m_document && m_document->m_channelCount == 2 ? 2 : 1;
  m_scene->SetVerticalOffset(-(s / channels));
  m_levelRuler->update();
}

// The position is a pixel at the current zoom, the unit UpdateHorzScrollBar gives the bar. Both
// ends are converted from pixels, so the range keeps the scene's width.
void TWaveControl::_GuiOnHorzScrolling(int64_t pos)
{
  if (m_scrollUpdateDepth != 0)
    return;
  TDepth const depth(m_scrollUpdateDepth);
  TStep const step(*this);
  int const width = SceneWidth();
  TZoomFactor const& zoom = m_scene->GetZoom();
  SetVisibleRange({zoom.PixelsToFrames(pos), zoom.PixelToFrameRange(pos + width)}, width, false);
  RepaintScene();
}

// The proportion is the wanted share of the whole length, margin included. With 100000 frames,
// 0.25 means 25000: from a fixed start of 1000 that is 1000 to 25999, and with a fixed end of
// 59999 it is 35000 to 59999. At least one frame remains.
void TWaveControl::_GuiOnResizedRange(EAbsolutePosition fixedEdge, double proportion)
{
  if (m_scrollUpdateDepth != 0)
    return;
  TDepth const depth(m_scrollUpdateDepth);
  frame_t const n = std::max<frame_t>(1, RoundToClosestInteger64(double(LengthWithMargin()) * proportion));
  frame_t const first = m_scene->GetFirstVisibleFrame();
  frame_t const last = m_scene->GetLastVisibleFrame();
  if (fixedEdge == EAbsoluteStart)
    ShowRange({first, first + n - 1}, 0, false, false);
  else
    ShowRange({std::max<frame_t>(0, last - n + 1), last}, 0, false, false);
}

// Fits the zoom to the range, unlike the scrolling methods. An empty range or a scene without
// width returns before a step is opened. With onlyIfOutside, a range already wholly in view leaves
// scroll and zoom alone.
void TWaveControl::ShowRange(std::pair<frame_t, frame_t> range, int margin, bool onlyIfOutside,
                             bool separateStep)
{
  frame_t start = range.first;
  frame_t end = range.second;
  int const width = SceneWidth();
  if (end < start || width <= 0)
    return;
  TStep const step(*this, separateStep, !separateStep);
  if (margin != 0)
  {
    // The margin is a percentage of the range, added on each side: 10 turns 0 to 999 into -100 to
    // 1099.
    frame_t const e = (end - start + 1) * margin / 100;
    start -= e;
    end += e;
  }
  // The zoom goes no closer than 1/32 frame per pixel, so a shorter range is widened around its
  // middle. A width of 1000 needs 32 frames: 500 to 509 becomes 489 to 520.
  frame_t const m = (width + 31) / 32;
  if (end - start + 1 < m)
  {
    frame_t const h = (m - (end - start)) / 2;
    start -= h;
    end += h;
  }
  // Shifts rather than cuts, so the length survives: -100 to 1099 becomes 0 to 1199.
  if (start < 0)
  {
    end -= start;
    start = 0;
  }
  frame_t const first = m_scene->GetFirstVisibleFrame();
  frame_t const last = m_scene->GetLastVisibleFrame();
  if (!onlyIfOutside ? (start != first || end != last) : (start < first || end > last))
    SetVisibleRange({start, end}, width, true);
}

// Scrolls only if the frame is out of view or within 20 pixels of an edge, and returns whether it
// did. A negative mode centres the frame, 0 puts it 20 pixels from the left, and a positive one 20
// pixels from the right: an end at pixel 5000 in a width of 1000 makes 4020 the first pixel. At
// frame 0 the left border is waived, as there is nothing further left to show.
bool TWaveControl::EnsureFrameVisible(frame_t frame, int mode)
{
  int const width = SceneWidth();
  frame_t const first = m_scene->GetFirstVisibleFrame();
  frame_t const last = m_scene->GetLastVisibleFrame();
  frame_t const a = m_scene->PixelToFrame(20);
  frame_t const b = m_scene->PixelToFrameRange(width - 20);
  if ((first == 0 || frame >= std::max(first, a)) && frame <= std::min(last, b))
    return false;
  TZoomFactor const& zoom = m_scene->GetZoom();
  frame_t newFirst = 0;
  if (mode < 0)
    newFirst = std::max<frame_t>(0, frame - (last - first + 1) / 2);
  else if (mode == 0)
    newFirst = zoom.PixelsToFrames(zoom.FramesToPixels(frame) - 20);
  else
    newFirst = zoom.PixelsToFrames(zoom.FramesToPixelsEnd(frame) - width + 20);
  SetFirstVisibleFrame(newFirst, true);
  return true;
}

bool TWaveControl::EnsureCurrentPositionVisible()
{
  return m_document && EnsureFrameVisible(m_document->GetCurrentPosition(), -1);
}

// Keeps the number of visible frames and returns the first frame really asked for. With a length
// of 100000 and 10000 frames in view the start stops at 90000; if everything fits, it is 0. Inside
// a caller's step, withStep only adds a level to that step.
frame_t TWaveControl::SetFirstVisibleFrame(frame_t frame, bool withStep)
{
  if (withStep)
    BeginNavigationStep(false, true);
  frame_t const first = m_scene->GetFirstVisibleFrame();
  frame_t const last = m_scene->GetLastVisibleFrame();
  frame_t const count = last - first + 1;
  frame_t const target =
      std::min(std::max<frame_t>(frame, 0), std::max<frame_t>(0, LengthWithMargin() - count));
  SetVisibleRange({target, last + target - first}, SceneWidth(), false);
  if (withStep)
    EndNavigationStep();
  return target;
}

frame_t TWaveControl::SetFirstVisiblePixel(int64_t pixel, bool withStep)
{
  return SetFirstVisibleFrame(m_scene->GetZoom().PixelsToFrames(pixel), withStep);
}

// Clamps to the audio itself, without the margin, before the general clamp, and records no step.
// repaint draws before this returns, where the update used elsewhere only schedules a paint.
frame_t TWaveControl::SetFirstVisibleFrameClamped(frame_t frame, bool repaintNow)
{
  frame_t const length = m_document ? m_document->GetLength() : 0;
  frame_t const result =
      SetFirstVisibleFrame(std::clamp<frame_t>(frame, 0, std::max<frame_t>(0, length - 1)), false);
  if (repaintNow)
    m_scene->repaint();
  return result;
}

// Centres the frame: with 1000 to 1999 in view, frame 5000 makes 4500 the first. A frame already
// visible moves nothing unless forced, and the present first frame is returned.
frame_t TWaveControl::ScrollToFrame(frame_t frame, bool force)
{
  frame_t const first = m_scene->GetFirstVisibleFrame();
  frame_t const last = m_scene->GetLastVisibleFrame();
  if (frame < first || frame > last || force)
    return SetFirstVisibleFrame(std::max<frame_t>(0, frame - (last - first + 1) / 2), true);
  return first;
}

void TWaveControl::MoveCursorByPixels(int pixels, bool centre)
{
  if (!m_document)
    return;
  // Held over the cursor move and the scrolling, so both become one operation; without it
  // _NewCursorPosition would submit the cursor move by itself.
  TStep const step(*this);
  frame_t const frames = FramesInPixels(std::abs(pixels));
  frame_t const target = m_document->GetCursorPosition() + (pixels < 0 ? -frames : frames);
  m_document->SetCursor(std::max<frame_t>(0, target), BUserIntent);
  // Read back rather than reusing the target, so that the view follows the position the document
  // really has.
  frame_t const cursor = m_document->GetCursorPosition();
  if (centre)
  {
    frame_t const visible = m_scene->GetLastVisibleFrame() - m_scene->GetFirstVisibleFrame() + 1;
    SetFirstVisibleFrame(std::max<frame_t>(0, cursor - visible / 2), true);
  }
  else
    EnsureFrameVisible(cursor, pixels < 0 ? 0 : 1);
}

frame_t TWaveControl::FramesInPixels(int pixels) const
{
  return m_scene->FramesInPixels(pixels);
}

TWaveControl* TWaveControl::GetOtherPane() const
{
  if (!m_view)
    return nullptr;
  return m_isOverview ? m_view->GetMainControl() : m_view->GetOverviewControl();
}

TWaveStyle const& TWaveControl::GetStyle() const
{
  TDualWaveStyle const& entry = WaveStyleEntry(m_styleIndex);
  return m_isOverview == 1 ? entry.overview : entry.main;
}

bool TWaveControl::GetTimeFormat(TTimeRulerFormat& format) const
{
  format = m_scene->GetRulerFormat();
  return true;
}

int TWaveControl::GetEffectiveTool() const
{
  return m_view ? m_view->GetPaneTool(!m_isOverview) : 0;
}

bool TWaveControl::IsRedrawPending() const
{
  return m_view && m_view->IsCursorVisible();
}

void TWaveControl::RequestRepaint(bool deferred)
{
  if (!deferred)
    RepaintScene();
}

void TWaveControl::RedrawUnlessCovered()
{
  // The panes paint when the backstage view's hiding exposes them.
  if (!IsMainWindowCoveredByBackstage())
    RepaintScene();
}

QString TWaveControl::PositionText(frame_t frame) const
{
  return m_scene->GetRulerFormat().PositionToString(frame, true, 0);
}

// Control zooms horizontally, Shift alone zooms vertically, and any other combination scrolls.
// Control is tested first, so Control with Shift still zooms horizontally, but around the cursor.
// The actions emit their signals while this method runs, so _GuiOnHorzZooming can read the stored
// point and modifiers; the raised m_wheelDepth tells it that they apply.
void TWaveControl::wheelEvent(QWheelEvent* event)
{
  TDepth const depth(m_wheelDepth);
  QPoint const delta = event->angleDelta();
  bool forward = false;
  // A sideways wheel has no vertical part, so its horizontal one is used instead. A small turn may
  // give no step yet, and the loop then does nothing.
  int const steps = m_wheelFilter.ProcessDelta(delta.y() != 0 ? delta.y() : delta.x(), 30, &forward);
  m_wheelPoint = m_scene->mapFrom(this, event->position().toPoint());
  m_wheelModifiers = event->modifiers() | QApplication::keyboardModifiers();
  bool const control = m_wheelModifiers & Qt::ControlModifier;
  bool const shiftAlone =
      (m_wheelModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
      Qt::ShiftModifier;
  for (int i = 0; i < steps; ++i)
  {
    if (control)
    {
      m_horzZoom->SetDirectionMark(forward ? 1 : 2);
      m_horzZoom->triggerAction(forward ? QAbstractSlider::SliderPageStepAdd
                                        : QAbstractSlider::SliderPageStepSub);
    }
    else if (shiftAlone)
      m_vertZoom->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd
                                        : QAbstractSlider::SliderSingleStepSub);
    else
      m_horzScrollBar->triggerAction(forward ? QAbstractSlider::SliderSingleStepSub
                                             : QAbstractSlider::SliderSingleStepAdd);
  }
  m_wheelModifiers = Qt::NoModifier;
  event->accept();
}

void TWaveControl::paintEvent(QPaintEvent* event)
{
  QWidget::paintEvent(event);
  QPainter painter(this);
  // Shows in the narrow gaps that the layouts leave between the child widgets.
  painter.fillRect(rect(), palette().brush(QPalette::Dark));
}

void TWaveControl::ZoomBySteps(int speed, double steps)
{
  SetZoomCentred(ZoomFactorAfterSteps(speed, m_scene->GetZoom().m_factor, steps));
}

// Speed 2 counts pages, 1 counts double steps and any other value pixels: in a width of 1200 with
// a step of 20, three steps move 3600, 120 or 3 pixels. The number of steps is rounded before it
// is multiplied, so 0.4 moves nothing at any speed.
void TWaveControl::ScrollBySteps(int speed, double steps)
{
  if (m_scrollUpdateDepth != 0)
    return;
  TDepth const depth(m_scrollUpdateDepth);
  TStep const step(*this);
  TScrollBar::TMetrics const metrics = m_horzScrollBar->GetMetrics();
  int64_t d = RoundToClosestInteger64(steps);
  if (speed == 2)
    d *= metrics.page;
  else if (speed == 1)
    d *= 2 * metrics.step;
  int64_t const p = metrics.position;
  int64_t const target = p + d < 0 ? 0 : std::min(metrics.extent - metrics.page, p + d);
  // At either end nothing moves, and the open step finds no change and is dropped.
  if (target == p)
    return;
  int const width = SceneWidth();
  TZoomFactor const& zoom = m_scene->GetZoom();
  SetVisibleRange({zoom.PixelsToFrames(target), zoom.PixelToFrameRange(target + width)}, width, false);
  RepaintScene();
}

// Moves the bar rather than the scene. Here the product is rounded, not the number of steps, so a
// quarter of a page still moves. A speed other than 0, 1 or 2 does nothing.
void TWaveControl::ScrollVerticallyBySteps(int speed, double steps)
{
  double amount = 0;
  if (speed == 2)
    amount = double(m_vertScrollBar->pageStep()) * steps;
  else if (speed == 1)
    amount = double(m_vertScrollBar->singleStep()) * steps * 4;
  else if (speed == 0)
    amount = double(m_vertScrollBar->singleStep()) * steps;
  else
    return;
  int64_t const d = RoundToClosestInteger32(amount);
  // The bar's own value scale: the position in its 64-bit metrics.
  int64_t const value = m_vertScrollBar->GetPosition();
  m_vertScrollBar->SetPosition(std::clamp<int64_t>(value + d, 0, m_vertScrollBar->GetMaximumPosition()));
}

void TWaveControl::ZoomVerticallyBySteps(int speed, double steps)
{
  TStep const step(*this);
  double const v =
      std::clamp(VerticalZoomAfterSteps(speed, m_scene->GetVerticalZoom(), steps), 1.0, 1048576.0);
  m_scene->SetVerticalZoom(v);
  m_vertZoom->setValue(m_vertZoomMap.ValueToIndex(m_scene->GetVerticalZoom(), false));
  UpdateVertScrollBar(nullptr, v);
  m_levelRuler->update();
}

// Sets the vertical zoom so that the highest peak now in view, times the zoom, comes to 0.98. With
// both channels present the louder one decides, and they keep a common scale. Without a document
// or columns the zoom stays as it is.
void TWaveControl::OptimizeVerticalZoom()
{
  if (!m_document)
    return;
  int const mode = m_document->m_channelMask == 3 ? 1 : 0;
  TWaveColumn* a = nullptr;
  TWaveColumn* b = nullptr;
  TWaveColumnCache& cache = m_scene->GetColumnCache();
  if (FillWaveColumns(cache, m_document, mode, m_scene->GetZoom(), m_scene->GetFirstVisibleFrame(),
                      m_scene->GetLastVisibleFrame(), &a, &b) != 0 ||
      !a)
    return;
  // The cache may hold more columns than the scene is wide; only those that can be on screen are
  // measured.
  int const count = std::min(cache.m_count, SceneWidth());
  float largest = 0;
  float smallest = 0;
  for (int i = 0; i < count; ++i)
  {
    largest = std::max(largest, float(a[i].maximum));
    smallest = std::min(smallest, float(a[i].minimum));
    if (mode != 0 && b)
    {
      largest = std::max(largest, float(b[i].maximum));
      smallest = std::min(smallest, float(b[i].minimum));
    }
  }
  // A largest column value of 1024 gives a peak of 0.5, and so a zoom of 0.98 / 0.5 = 1.96.
  double const peak = std::max(std::fabs(double(largest)), std::fabs(double(smallest))) * 0.00048828125;
  // Silence has no peak to divide by and leaves the zoom alone. Written as a negation, the test
  // also turns away a value that is not a number.
  if (!(peak > 0))
    return;
  double const v = 0.98 / peak;
  m_scene->SetVerticalZoom(v);
  m_vertZoom->setValue(m_vertZoomMap.ValueToIndex(m_scene->GetVerticalZoom(), false));
  UpdateVertScrollBar(nullptr, v);
  RepaintScene();
  m_levelRuler->update();
}

// The position is first brought into 0 to the length, or only raised to 0 without a document. With
// snapping on, the two groups of marker types differ in the frame passed after the position: 0 for
// the first and the last frame for the second, held at 0 for an empty document. Other types are
// only clamped.
frame_t TWaveControl::SnapMarkerPosition(int markerType, frame_t frame) const
{
  if (!m_document)
    return std::max<frame_t>(frame, 0);
  frame_t const length = m_document->GetLength();
  frame = std::min(std::max<frame_t>(frame, 0), length);
  if (!g_waveDocumentOptions.snapToZeroCrossing)
    return frame;
  uint64_t const channels = m_document->m_channelMask;
  if (markerType == 6 || markerType == 8 || markerType == 11)
    return FindZeroCrossing(*m_document, 1, channels, frame, 0, 0);
  if (markerType == 7 || markerType == 9 || markerType == 12)
    return FindZeroCrossing(*m_document, 1, channels, frame, std::max<frame_t>(0, length - 1), 0);
  return frame;
}

// The zone is in scene coordinates and reaches 80 pixels past both sides: a scene of 1000 by 300
// gives -80 to 1080 across and 0 to 300 down, or -200 to 500 when tall. It is taken from the size
// at the time of the call, so a later resize needs a new call.
void TWaveControl::EnableAutoScroll(bool tall)
{
  QRect zone(QPoint(-80, tall ? -200 : 0),
             QPoint(m_scene->width() + 80, tall ? m_scene->height() + 200 : m_scene->height()));
  m_horzScrollBar->EnableAutoScroll(m_scene, zone, false);
}

void TWaveControl::DisableAutoScroll()
{
  m_horzScrollBar->EnableAutoScrollSys(nullptr, nullptr, nullptr, false);
}
