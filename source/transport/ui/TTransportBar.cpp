/*
 * Runs the transport controls of a main window, turning clicks, held buttons and menu choices into
 * cursor moves and playback. Settings are read and written through m_current, which
 * SetDocumentType points at the configuration for the document type, so a choice lands directly
 * there. The constructor makes a bar without controls and BuildUi adds them once; m_built tells
 * whether they can be touched. Range playback turns the document's state and the range setting
 * into a region and hands it to the document. The engine's change signal comes back queued and
 * updates the play button, the icon and the time label.
 */
#include "source/transport/ui/TTransportBar.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TMenu.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/PlayActions.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/transport/ui/TTransportLayout.h"
#include "source/transport/ui/TTransportToolButton.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

#include <algorithm>
#include <vector>

namespace
{
// Every bar alive (main thread): a window's own is found by its ancestry, not by searching the
// window's whole tree, which the gestures and the start ask many times. Never destroyed: a bar may
// outlive the statics.
std::vector<TTransportBar*>& LiveBars()
{
  static auto* const bars = new std::vector<TTransportBar*>;
  return *bars;
}

// One row of a menu table. The value becomes the action's data, which is later compared with the
// configuration to set the check mark. The slot is a SLOT string resolved at run time, so a
// renamed slot still compiles and fails only when connected.
struct TMenuEntry
{
  int value;
  char const* text;
  char const* whatsThis;
  char const* slot;
};

// Marks the literal for the translation tools and leaves it unchanged; Tr does the lookup at run
// time in the same context.
#define TB_TEXT(text) QT_TRANSLATE_NOOP("TTransportBar", text)

// The values are bit masks tested by the anchor search: 12 is 4 | 8, the two selection borders, 96
// is 32 | 64 and 384 is 128 | 256. PrepareAnchorMenu matches these rows to kAnchorKinds by index,
// so both lists must keep the same order and the same nine entries.
TMenuEntry const kAnchorEntries[] = {
    {0, TB_TEXT("No Anchor (Free Move)"),
     TB_TEXT("The button operates as a traditional fast forward/rewind button."), SLOT(_NavFree())},
    {12, TB_TEXT("Time Selection Borders"),
     TB_TEXT("Jump between the two borders of the selected time range."), SLOT(_NavTimeSel())},
    {16, TB_TEXT("All Markers"), TB_TEXT("Navigate among markers regardless of their type."),
     SLOT(_NavMarkers())},
    {32, TB_TEXT("Region Start"), TB_TEXT("Navigate among start markers only."), SLOT(_NavRegionStart())},
    {64, TB_TEXT("Region End"), TB_TEXT("Navigate among end markers only."), SLOT(_NavRegionEnd())},
    {96, TB_TEXT("Region Start/End"), TB_TEXT("Navigate among start and end markers."),
     SLOT(_NavRegionStartEnd())},
    {128, TB_TEXT("Clip Start"), TB_TEXT("Navigate among clip start positions."), SLOT(_NavClipStart())},
    {256, TB_TEXT("Clip End"), TB_TEXT("Navigate among clip end positions."), SLOT(_NavClipEnd())},
    {384, TB_TEXT("Clip Start/End"), TB_TEXT("Navigate among clip start and end positions."),
     SLOT(_NavClipStartEnd())},
};

// The value is the total number of passes, with 0 for no limit; ComputePlayRegion converts it to
// the number of repeats.
TMenuEntry const kLoopEntries[] = {
    {0, TB_TEXT("Play Continuously"), TB_TEXT("The loop is repeated continuously."),
     SLOT(_PlayLoopForever())},
    {2, TB_TEXT("Play Twice"), TB_TEXT("The loop is played twice."), SLOT(_PlayTwice())},
    {3, TB_TEXT("Play 3 Times"), TB_TEXT("The loop is played three times."), SLOT(_Play3Times())},
    {4, TB_TEXT("Play 4 Times"), TB_TEXT("The loop is played four times."), SLOT(_Play4Times())},
    {5, TB_TEXT("Play 5 Times"), TB_TEXT("The loop is played five times."), SLOT(_Play5Times())},
};

char const* const kCycleWhatsThis = TB_TEXT(
    "If this option is activated and you click \"Move to next anchor\", when the last anchor is reached, the "
    "cursor jumps to the first anchor. When the first anchor is selected and you click \"Move to previous "
    "anchor\", the cursor jumps to the last anchor.");

QString Tr(char const* text)
{
  return QCoreApplication::translate("TTransportBar", text);
}

// Paints the number into the lower right corner of a 16 by 16 rendering of the icon. An icon that
// yields no pixmap gets a transparent one first, since a painter cannot draw on a null pixmap.
QIcon NumberedIcon(QIcon const& icon, int number)
{
  QPixmap pixmap = icon.pixmap(16, 16);
  if (pixmap.isNull())
  {
    pixmap = QPixmap(16, 16);
    pixmap.fill(Qt::transparent);
  }
  QPainter painter(&pixmap);
  QFont font = painter.font();
  font.setPixelSize(9);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignRight | Qt::AlignBottom, QString::number(number));
  return QIcon(pixmap);
}

// Anchor masks: region start types, region end types, playback start markers.
constexpr uint32_t kNavStartMarkerTypes = 43348;
constexpr uint32_t kNavEndMarkerTypes = 86680;
constexpr uint32_t kNavPlaybackMarkerTypes = 1024;

// Half a second in frames, the step of the free mode: at 44100 Hz this is 44100 * 500 * 0.001 =
// 22050.
frame_t HalfSecond(TAudioObject const& document)
{
  return RoundToClosestInteger64(double(document.m_sampleRate) * 500 * 0.001);
}
} // namespace

// Holds 49 names and a closing null pointer, so a further name needs a larger bound. Several of
// these names are also used as plain strings below to trigger or update the action, and must be
// changed together with them.
char const* const kTransportActionNames[50] = {"ActTranspRangeClip",
                                               "ActTranspRangeSel",
                                               "ActTranspRangeMarkers",
                                               "ActMoveCursorLeftBigStep",
                                               "ActMoveCursorRightBigStep",
                                               "ActToggleTransportExtension",
                                               "ActPlayRange2",
                                               "ActNextAnchor",
                                               "ActPrevAnchor",
                                               "ActLoop",
                                               "ActRecord",
                                               "ActToggleCursorChannel",
                                               "ActZoomInAudio2",
                                               "ActZoomOutAudio2",
                                               "ActMoveCursorLeftOnePoint",
                                               "ActMoveCursorRightOnePoint",
                                               "ActMoveCursorLeftOnePointSel",
                                               "ActMoveCursorRightOnePointSel",
                                               "ActMoveCursorLeftBigStepSel",
                                               "ActMoveCursorRightBigStepSel",
                                               "ActMoveCursorToStartSel",
                                               "ActMoveCursorToEndSel",
                                               "ActPlayToggle",
                                               "ActNavigateBackwards2",
                                               "ActNavigateForwards2",
                                               "ActNavigateBackwards3",
                                               "ActNavigateForwards3",
                                               "ActMarkerNaming",
                                               "ActInsertGenericMarker",
                                               "ActInsertRegionStartMarker",
                                               "ActInsertRegionEndMarker",
                                               "ActCreateGenericRegionFromSelection",
                                               "ActMoveCursorToStart",
                                               "ActMoveCursorToEnd",
                                               "ActMoveCursorToPrevMarker",
                                               "ActMoveCursorToNextMarker",
                                               "ActMoveCursorToPrevRegionEdge",
                                               "ActMoveCursorToNextRegionEdge",
                                               "ActMoveCursorCustom",
                                               "ActImmobileView",
                                               "ActViewFollowsCursor",
                                               "ActScrollAudioAlways",
                                               "ActScrollToStart",
                                               "ActScrollToEnd",
                                               "ActScrollToSelectionStart",
                                               "ActScrollToSelectionEnd",
                                               "ActScrollToCursor",
                                               "ActPlayThoughMasterSection",
                                               "ActStartRender",
                                               nullptr};

void CreateTransportActions(TActionRegistry& registry)
{
  registry.CreateActionsFromArray(kTransportActionNames);
}

// Before C++17 a static constexpr array needs this definition outside the class as soon as it is
// indexed at run time.
constexpr int TTransportBar::kAnchorKinds[];
constexpr int TTransportBar::kLoopModes[];

TTransportBar::TTransportBar(QWidget* parent) : QFrame(parent), TEventSubscriber("TTransportBar")
{
  // m_current is dereferenced without a null check throughout, so it gets a valid target before
  // anything else; SetDocumentType replaces it later.
  m_current = &m_ownConfig;
  setObjectName("TTransportBar");
  setProperty("_ambrel_StopLayoutPropagation", true);
  setWhatsThis(Tr("Transport bar") + QStringLiteral(" <a href=\"Transport\">?</a>"));
  // The notifier knows no rate 0: the fastest is 1.
  m_notifier = TDisplayNotifier::GetApplicationNotifier();
  if (m_notifier)
    m_notifier->Subscribe(this, 1);
  // From here on FindTransportBar can find the bar; the destructor removes it again, so the list
  // holds no pointer to a destroyed bar.
  LiveBars().push_back(this);
}

TTransportBar::~TTransportBar()
{
  std::vector<TTransportBar*>& bars = LiveBars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  // The notifier was given this object and the configuration override the address of m_current, so
  // both are withdrawn while the bar still exists.
  if (m_notifier)
    m_notifier->UnsubscribeAll(this);
  ClearTransportBarConfig(&m_current);
  m_clickedDocument.clear();
}

// Works once per bar; a later call returns at once. The order matters: m_mainWindow is set before
// BuildRangeMenu looks for the workspace's actions, and the menus exist before Refresh sets their
// check marks.
void TTransportBar::BuildUi(QWidget* mainWindow)
{
  if (m_built)
    return;
  // Set before the controls are built, because the calls to _ShowTransportExtension and Refresh
  // further down skip the controls while it is false.
  m_built = true;
  m_mainWindow = mainWindow;
  // The built bar is the one whose configuration overrides the documents' play regions.
  SetTransportBarConfig(&m_current);
  // With a main window of another class the controls are set up without an action registry, and
  // BuildRangeMenu adds no menu.
  auto* workspace = qobject_cast<TMainWorkspace*>(mainWindow);
  m_ui.SetupUi(this, workspace ? &workspace->GetActionRegistry() : nullptr);
  connect(m_ui.m_gotoStart, SIGNAL(clicked()), this, SLOT(_GotoStart()));
  connect(m_ui.m_gotoEnd, SIGNAL(clicked()), this, SLOT(_GotoEnd()));
  // These two buttons use pressed and released instead of clicked, because the move repeats for as
  // long as the button is held.
  connect(m_ui.m_rewind, SIGNAL(pressed()), this, SLOT(_StartRewind()));
  connect(m_ui.m_rewind, SIGNAL(released()), this, SLOT(_AfterRewindOrForward()));
  connect(m_ui.m_forward, SIGNAL(pressed()), this, SLOT(_StartForward()));
  connect(m_ui.m_forward, SIGNAL(released()), this, SLOT(_AfterRewindOrForward()));
  connect(m_ui.m_record, SIGNAL(clicked()), this, SLOT(_Record()));
  connect(m_ui.m_play, SIGNAL(clicked()), this, SLOT(_Play()));
  connect(m_ui.m_stop, SIGNAL(clicked()), this, SLOT(_Stop()));
  connect(m_ui.m_loop, SIGNAL(clicked(bool)), this, SLOT(_LoopModeSelected(bool)));
  BuildRangeMenu();
  BuildAnchorMenu();
  BuildLoopMenu();
  // The frame keeps its size and sits centred in the bar.
  auto* layout = new TTransportLayout(this, 1, 2, 0);
  layout->addWidget(m_ui.m_buttons);
  _ShowTransportExtension(GetTransportSettings().showTransportExtension);
  Refresh();
  // The window is known here only as a QWidget, so the signal is connected by its text. Looking it
  // up first avoids a failed connection, with its run-time warning, for a window that has no such
  // signal.
  if (mainWindow &&
      mainWindow->metaObject()->indexOfSignal("SignalNewFocusedDocument(TDocument*,TDocument*)") >= 0)
    connect(mainWindow, SIGNAL(SignalNewFocusedDocument(TDocument*, TDocument*)), this,
            SLOT(_OnNewFocusedDocument(TDocument*, TDocument*)), Qt::UniqueConnection);
  m_ui.m_time->installEventFilter(this);
  // Queued, so _PlayStopEvent runs from the event loop after the code that emitted the signal has
  // gone on.
  if (g_playbackEngine)
    connect(g_playbackEngine, &TPlaybackEngine::SignalPlayStopChange, this, &TTransportBar::_PlayStopEvent,
            Qt::QueuedConnection);
}

void TTransportBar::BuildAnchorMenu()
{
  m_anchorMenu = new TMenu(Tr("Navigation Anchors"), this);
  m_anchorMenu->setObjectName("NavigationAnchors");
  m_anchorMenu->addSection(Tr("Navigation Anchors"));
  m_anchorGroup = new QActionGroup(this);
  m_anchorGroup->setExclusive(true);
  int index = 0;
  for (TMenuEntry const& entry : kAnchorEntries)
  {
    QAction* action = m_anchorMenu->addAction(Tr(entry.text));
    action->setCheckable(true);
    action->setWhatsThis(Tr(entry.whatsThis));
    action->setStatusTip(Tr(entry.whatsThis));
    action->setData(entry.value);
    m_anchorGroup->addAction(action);
    connect(action, SIGNAL(triggered()), this, entry.slot);
    m_anchorActions[index++] = action;
  }
  m_anchorMenu->addSeparator();
  m_cycleAction = m_anchorMenu->addAction(Tr("Cycle"));
  m_cycleAction->setCheckable(true);
  m_cycleAction->setWhatsThis(Tr(kCycleWhatsThis));
  connect(m_cycleAction, SIGNAL(triggered()), this, SLOT(_WrapAnchorsSelected()));
  // Which entries are shown depends on whether a montage view is active at the moment of opening,
  // so the menu is adapted each time.
  connect(m_anchorMenu, &QMenu::aboutToShow, this, &TTransportBar::PrepareAnchorMenu);
  // Held down, the navigation buttons move; the anchor choice is their context menu.
  for (QToolButton* button : {m_ui.m_rewind, m_ui.m_forward})
  {
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button](QPoint const& at) { m_anchorMenu->popup(button->mapToGlobal(at)); });
  }
}

void TTransportBar::BuildLoopMenu()
{
  m_loopMenu = new TMenu(Tr("Loop Mode"), this);
  m_loopMenu->setObjectName("LoopMode");
  m_loopGroup = new QActionGroup(this);
  m_loopGroup->setExclusive(true);
  int index = 0;
  for (TMenuEntry const& entry : kLoopEntries)
  {
    QAction* action = m_loopMenu->addAction(Tr(entry.text));
    action->setCheckable(true);
    action->setWhatsThis(Tr(entry.whatsThis));
    action->setData(entry.value);
    m_loopGroup->addAction(action);
    connect(action, SIGNAL(triggered()), this, entry.slot);
    m_loopActions[index++] = action;
  }
  m_loopActions[0]->setChecked(true);
  m_ui.m_loop->setMenu(m_loopMenu);
}

// Kinds from 128 up are clip anchors and are shown only with an active montage view, while kind
// 12, the selection borders, is shown only without one. Cycle is disabled for kind 0, which has no
// anchors to wrap around.
void TTransportBar::PrepareAnchorMenu()
{
  m_cycleAction->setEnabled(m_current->anchorKind != 0);
  bool const montage = g_montageSignaler.GetActiveView() != nullptr;
  for (int i = 0; i < 9; ++i)
  {
    int const kind = kAnchorKinds[i];
    if (kind >= 128)
      m_anchorActions[i]->setVisible(montage);
    else if (kind == 12)
      m_anchorActions[i]->setVisible(!montage);
  }
}

// Brings the controls in line with m_current. setChecked emits neither clicked nor triggered, so
// the slots that write the configuration are not called back from here. The flag m_refreshing
// turns a nested call into a no-op.
void TTransportBar::Refresh()
{
  if (m_refreshing || !m_built)
    return;
  m_refreshing = true;
  RefreshRangeActions();
  SetLoopMode(m_current->loopCount);
  m_ui.m_loop->setChecked(m_current->loop);
  m_cycleAction->setChecked(m_current->wrapAnchors);
  // The looped icon promises wrapping, so it needs both the option and a real anchor kind.
  bool const looped = m_current->wrapAnchors && m_current->anchorKind != 0;
  m_ui.m_forward->setIcon(
      looped ? TransportIcon("next_looped 16", style(), QStyle::SP_MediaSkipForward)
             : TransportIcon(Ui_TransportBar::kForwardIcon, style(), QStyle::SP_MediaSeekForward));
  for (QAction* action : m_anchorActions)
    action->setChecked(action->data().toInt() == m_current->anchorKind);
  m_refreshing = false;
}

void TTransportBar::BuildRangeMenu()
{
  auto* workspace = qobject_cast<TMainWorkspace*>(m_mainWindow.data());
  // An existing menu is kept, so a repeated call does not add a second one.
  if (!workspace || m_ui.m_playRange->menu())
    return;
  auto* rangeMenu = new TMenu(Tr("Playback Range"), this);
  for (char const* name : {"ActTranspRangeSel", "ActTranspRangeMarkers", "ActTranspRangeClip"})
    if (QAction* action = workspace->GetActionRegistry().GetAction(name))
      rangeMenu->addAction(action);
  // Without any registered range action the button keeps its popup mode; otherwise a click would
  // open an empty menu.
  if (rangeMenu->isEmpty())
  {
    delete rangeMenu;
    return;
  }
  m_ui.m_playRange->setMenu(rangeMenu);
  m_ui.m_playRange->setPopupMode(QToolButton::InstantPopup);
}

void TTransportBar::RefreshRangeActions()
{
  ForgetRange();
  if (auto* workspace = qobject_cast<TMainWorkspace*>(m_mainWindow.data()))
    for (char const* name : {"ActTranspRangeSel", "ActTranspRangeMarkers", "ActTranspRangeClip"})
      workspace->GetActionRegistry().UpdateAction(name);
}

// Type 1 uses the shared wave configuration, type 2 the shared montage configuration and any other
// type the bar's own m_otherConfig, so a choice made for one does not leak into another. The
// pointer also changes on a bar not yet built, and the Refresh in BuildUi then shows the right
// configuration.
void TTransportBar::SetDocumentType(int type)
{
  m_documentType = type;
  if (type == 2)
    m_current = &GetTransportSettings().montageConfig;
  else if (type == 1)
    m_current = &GetTransportSettings().waveConfig;
  else
    m_current = &m_otherConfig;
  if (m_built)
  {
    // Clip anchors, 128 and up, can be chosen for montages only; this changes the menu, not a kind
    // that is already stored.
    for (QAction* action : m_anchorActions)
      if (action->data().toInt() >= 128)
        action->setEnabled(type == 2);
    bool const audio = type == 1 || type == 2;
    if (audio || type == 4 || type == 16 || type == 32)
      m_ui.m_buttons->setEnabled(true);
    for (QToolButton* button :
         {m_ui.m_gotoStart, m_ui.m_gotoEnd, m_ui.m_rewind, m_ui.m_forward, m_ui.m_record, m_ui.m_loop})
      button->setEnabled(audio);
    m_ui.m_time->setVisible(audio);
  }
  Refresh();
}

void TTransportBar::SetPlayRangeKind(int kind, bool checked)
{
  // Unchecking a range action goes back to 0 rather than to the kind chosen before it.
  m_current->rangeKind = checked ? kind : 0;
  RefreshRangeActions();
}

// The count is stored even before the bar is built. A count of 3 is painted as a small 3 on the
// loop icon, while 0 shows the plain icon. Whether looping is on at all is a separate flag that is
// not touched here.
void TTransportBar::SetLoopMode(int count)
{
  m_current->loopCount = count;
  if (!m_built)
    return;
  for (QAction* action : m_loopActions)
    action->setChecked(action->data().toInt() == count);
  QIcon const plain = TransportIcon(Ui_TransportBar::kLoopIcon, style(), QStyle::SP_BrowserReload);
  m_ui.m_loop->setIcon(count == 0 ? plain : NumberedIcon(plain, count));
  m_ui.m_loop->setProperty("_loopCount", count);
}

void TTransportBar::SetBackgroundMode(int mode)
{
  if (mode == m_backgroundMode)
    return;
  m_backgroundMode = mode;
  ApplyBackgroundMode();
}

// Any mode but 0 fills the background, and mode 1 also replaces the window colour with the
// palette's dark one. All three colour groups are set, so the colour stays the same when the
// window loses focus or the bar is disabled.
void TTransportBar::ApplyBackgroundMode()
{
  setAutoFillBackground(m_backgroundMode != 0);
  if (m_backgroundMode == 1)
  {
    QPalette palette = this->palette();
    QColor const dark = palette.color(QPalette::Dark);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setColor(group, QPalette::Window, dark);
    setPalette(palette);
  }
}

bool TTransportBar::event(QEvent* e)
{
  // The style can adjust the widget when it is polished, so the mode is applied again at that
  // point; mode 0 has nothing to reapply.
  if (e->type() == QEvent::Polish && m_backgroundMode != 0)
    ApplyBackgroundMode();
  return QFrame::event(e);
}

bool TTransportBar::eventFilter(QObject* watched, QEvent* e)
{
  if (m_built && watched == m_ui.m_time && e->type() == QEvent::MouseButtonPress)
  {
    // The menu must outlive ChooseTimeFormat, which reads the data of the chosen action, and is
    // deleted at the end of this block. Dismissing it makes exec return null, and the format then
    // stays. Returning true keeps the press from reaching the time label.
    std::unique_ptr<TMenu> menu(CreateTimeFormatMenu());
    ChooseTimeFormat(menu->exec(static_cast<QMouseEvent*>(e)->globalPos()));
    return true;
  }
  return QFrame::eventFilter(watched, e);
}

// Makes a new menu on each call and leaves it to the caller to delete; otherwise menus would pile
// up under the bar, their parent, until it is destroyed. The row without text becomes a separator.
TMenu* TTransportBar::CreateTimeFormatMenu()
{
  auto* menu = new TMenu(QString(), this);
  menu->setObjectName("TimeFormat");
  struct TEntry
  {
    char const* text;
    int unit;
  };
  TEntry const entries[] = {{TB_TEXT("Use Time Ruler Format"), -1},
                            {nullptr, 0},
                            {TB_TEXT("Timecode"), 2},
                            {TB_TEXT("Clock"), 1},
                            {TB_TEXT("Samples"), 3},
                            {TB_TEXT("Bars and Beats"), 4}};
  for (TEntry const& entry : entries)
  {
    if (!entry.text)
    {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(Tr(entry.text));
    action->setCheckable(true);
    action->setData(entry.unit);
    action->setChecked(m_current->timeUnit == entry.unit);
  }
  return menu;
}

void TTransportBar::ChooseTimeFormat(QAction* chosen)
{
  if (!chosen)
    return;
  m_current->timeUnit = chosen->data().toInt();
  _UpdateTime();
}

void TTransportBar::DisplayNotification(int)
{
  // Between plays the label follows the edit cursor: it is formatted again only when the cursor, the
  // document, its rate, its view's ruler format or the unit changed (a new time format calls
  // _UpdateTime itself).
  if (m_shownTime.valid && !IsPlaybackActive() && ShownTimeNow() == m_shownTime)
    return;
  _UpdateTime();
}

// Takes a snapshot of what the label shows while nothing plays, for DisplayNotification to
// compare. Without an active document only the unit and the valid flag are filled in and the rest
// stays at its defaults.
TTransportBar::TShownTime TTransportBar::ShownTimeNow() const
{
  TShownTime shown;
  shown.valid = true;
  shown.unit = m_current->timeUnit;
  if (TAudioObject* const document = GetActiveAudioObject())
  {
    shown.document = document;
    shown.position = document->GetCurrentPosition();
    shown.sampleRate = document->m_sampleRate;
    shown.hasFormat = document->GetViewTimeRulerFormat(shown.format);
  }
  return shown;
}

// The stop icon is recognised by a dynamic property on the button. Setting that property to an
// invalid QVariant removes it, so later calls return early until it is set again. While playback
// is active the icon is left alone.
void TTransportBar::ResetPlayRangeIcon()
{
  if (!m_built || IsPlaybackActive() || !m_ui.m_playRange->property("_ambrel_StopIcon").toBool())
    return;
  m_ui.m_playRange->setIcon(TransportIcon("play_range 16", style(), QStyle::SP_MediaPlay));
  m_ui.m_playRange->setProperty("_ambrel_StopIcon", QVariant());
}

void TTransportBar::SetClickedDocument(TDocument* document)
{
  m_clickedDocument = document;
  ForgetRange();
}

// Keeps the marker's id instead of a pointer, so MarkedRegion looks it up anew and can cope with a
// marker that is gone. Clearing m_ignoreClickedItem lets the click take precedence over the edit
// cursor until _OnNewFocusedDocument sets the flag again.
void TTransportBar::SetClickedMarker(TDocument* document, int32_t markerId, frame_t)
{
  m_clickedDocument = document;
  m_clickedMarkerId = markerId;
  m_ignoreClickedItem = false;
  ForgetRange();
}

// Forgets the clicked marker by setting its id to -1 but leaves m_ignoreClickedItem as it was.
void TTransportBar::SetCurrentDocument(TDocument* document)
{
  m_clickedDocument = document;
  m_clickedMarkerId = -1;
  ForgetRange();
}

void TTransportBar::SetMovedClip(TDocument* document)
{
  m_clickedDocument = document;
  m_ignoreClickedItem = false;
  ForgetRange();
}

void TTransportBar::SetEditedClipDocument(TDocument* document)
{
  SetMovedClip(document);
}

// Only the clip's montage is remembered, not the clip; the range calculation later asks the
// montage for its focused clip.
void TTransportBar::SetClickedClip(TClip* clip, int)
{
  if (!clip)
    return;
  m_clickedDocument = clip->m_montage;
  m_ignoreClickedItem = false;
  ForgetRange();
}

// Answers for kind 1 only. When it returns false, region has not been written.
bool TTransportBar::GetPlaybackRegion(int kind, TAudioObject* document, TPlayRegion& region)
{
  return kind == 1 && ComputePlayRegion(document, region);
}

// Looks for a region first from the clicked marker, then around the edit cursor. The result
// includes both ends, and (0, -1), with the end before the start, stands for no region.
std::pair<frame_t, frame_t> TTransportBar::MarkedRegion(TAudioObject* document) const
{
  std::pair<frame_t, frame_t> const none(0, -1);
  TMarkerSequence* markers = document->GetMarkers();
  if (!markers)
    return none;
  if (!m_ignoreClickedItem)
  {
    // While clicks count, one in another document gives no region here, not even from the cursor.
    if (m_clickedDocument.data() != document)
      return none;
    if (TMarker* marker = markers->FindById(m_clickedMarkerId))
    {
      // Either marker of a pair gives the same range, because the end marker stands on the frame
      // after the region: with the start at 1000 and the end at 5000, clicking one or the other
      // yields (1000, 4999).
      uint32_t const bit = MarkerTypeBit(marker->GetType());
      bool const start = (bit & kNavStartMarkerTypes) != 0;
      if (start || (bit & kNavEndMarkerTypes))
        if (TMarker* partner = markers->FindPartner(*marker, true, true))
        {
          std::pair<frame_t, frame_t> const range =
              start ? std::make_pair(marker->GetPosition(), partner->GetPosition() - 1)
                    : std::make_pair(partner->GetPosition(), marker->GetPosition() - 1);
          // A pair with no frame between its markers is passed over, and the search goes on from
          // the cursor.
          if (range.second >= range.first)
            return range;
        }
    }
  }
  // From the edit cursor: the region whose start lies at or before it.
  frame_t const cursor = document->GetCursorPosition();
  TMarker* start = markers->FindAtOrBefore(cursor, nullptr, true, kNavStartMarkerTypes);
  TMarker* end = start ? markers->FindPartner(*start, true, true) : nullptr;
  // A cursor on the end marker is already outside: for a region from 1000 to 5000, cursor 4999
  // gives (1000, 4999) and cursor 5000 gives none.
  if (end && cursor < end->GetPosition())
    return {start->GetPosition(), end->GetPosition() - 1};
  return none;
}

namespace
{
// The focused clip of a montage, both ends inclusive; (0, -1) without one.
std::pair<frame_t, frame_t> FocusedClipRange(TAudioObject* document)
{
  auto* montage = qobject_cast<TMontage*>(document);
  TClip const* clip = montage ? montage->GetFocusedClip(false) : nullptr;
  if (!clip)
    return {0, -1};
  return {clip->m_start, clip->m_end};
}

// Bit 128: clip starts; bit 256: the frames after clip ends; any track, any media type (montages only).
template<typename Offer> void OfferClipAnchors(TAudioObject* document, int mode, Offer const& offer)
{
  auto* montage = qobject_cast<TMontage*>(document);
  if (!montage || !(mode & (128 | 256)))
    return;
  // Candidates are offered in no particular order and unfiltered; the caller's offer keeps the
  // nearest one on the right side.
  for (TClip const* clip : montage->GetClips())
  {
    if (mode & 128)
      offer(clip->m_start);
    if (mode & 256)
      offer(clip->m_end + 1);
  }
}

// With the clip anchors, a clip's selected envelope points are stops too: the nearest after (before)
// the position.
template<typename Offer>
void OfferSelectedEnvelopePoints(TAudioObject* document, int mode, frame_t position, bool forward,
                                 Offer const& offer)
{
  auto* montage = qobject_cast<TMontage*>(document);
  if (!montage || !(mode & (128 | 256)))
    return;
  for (TClip const* clip : montage->GetClips())
    offer(forward ? clip->FindNextSelectedEnvelopePoint(position)
                  : clip->FindPreviousSelectedEnvelopePoint(position));
}
} // namespace

// The document's state outranks the chosen range kind: a montage uses its focused clip, and any
// other document with a selection uses that selection. Both ends of the result are inclusive, and
// an end below the start means that there is no range.
std::pair<frame_t, frame_t> TTransportBar::GetPlaybackRange(TAudioObject* document) const
{
  if (!document)
    return {0, -1};
  int kind = m_current->rangeKind;
  bool const montage = document->IsMontageDocument() != 0;
  if (montage)
    kind = ERangeClip;
  else if (document->HasSelection())
    kind = ERangeTimeSelection;
  std::pair<frame_t, frame_t> range(0, -1);
  switch (kind)
  {
  case ERangeTimeSelection:
    range = {document->GetSelectionStart(), document->GetSelectionEnd()};
    break;
  case ERangeMarkedRegion:
    range = MarkedRegion(document);
    if (range.second < range.first)
      range = FocusedClipRange(document);
    break;
  case ERangeClip:
    range = FocusedClipRange(document);
    break;
  default:
    range = {0, document->GetEnd()};
    break;
  }
  // A kind that yields nothing falls back to the range remembered by ComputePlayRegion and, if
  // that is empty too, to the whole document. The result is therefore empty only without a
  // document or when the document's end lies below 0.
  if (range.second < range.first)
    range = {m_lastRangeStart, m_lastRangeEnd};
  if (range.second < range.first)
    range = {0, document->GetEnd()};
  return range;
}

// Turns the inclusive range into a region whose end is the frame after the last one: 1000 to 4999
// becomes start 1000 and end 5000. Both out and the remembered range are written only on success,
// so a failed call leaves the caller's region as it was.
bool TTransportBar::ComputePlayRegion(TAudioObject* document, TPlayRegion& out)
{
  std::pair<frame_t, frame_t> const range = GetPlaybackRange(document);
  if (range.second < range.first)
    return false;
  // The engine's explicit range: sub-mode 0 plays it once, 8 loops it.
  TPlayRegion region;
  region.mode = 0;
  region.subMode = 0;
  region.skipMode = 0;
  region.loopCount = TPlayRegion::kEndlessLoops;
  region.start = range.first;
  region.end = range.second + 1;
  region.fromTransportRange = 1;
  if (m_current->loop)
  {
    region.subMode = 8;
    // The region counts the repeats after the first pass, so a choice of 3 passes is stored as 2,
    // and 0 becomes the endless value.
    region.loopCount = m_current->loopCount == 0 ? TPlayRegion::kEndlessLoops : m_current->loopCount - 1;
  }
  out = region;
  m_lastRangeStart = range.first;
  m_lastRangeEnd = range.second;
  return true;
}

// Each anchor kind offers its candidates, and the smallest one strictly after a wins: with a at
// 1000, offers of 5000, 800 and 3000 leave 3000. While nothing has fitted, best stays at -1.
// Returning false means that the cursor has not moved, which is the caller's cue to wrap around.
bool TTransportBar::MoveToNextAnchor(frame_t a)
{
  TAudioObject* document = GetActiveAudioObject();
  if (!document)
    return false;
  int const mode = m_current->anchorKind;
  frame_t best = -1;
  auto offer = [&](frame_t c)
  {
    if (c > a && c >= 0 && (best < 0 || c < best))
      best = c;
  };
  // The free step is measured from the current position, not from a. A step beyond the document's
  // length is not offered, so near the end the result is false.
  if (mode == 0)
  {
    frame_t const next = document->GetCurrentPosition() + HalfSecond(*document);
    if (document->GetLength() >= next)
      offer(next);
  }
  // Bit 4 stands for the first selected frame and bit 8 for the frame after the last: a selection
  // from 100 to 199 gives stops at 100 and 200.
  if (document->HasSelection())
  {
    if (mode & 4)
      offer(document->GetSelectionStart());
    if (mode & 8)
      offer(document->GetSelectionEnd() + 1);
  }
  // Both helpers test the clip bits themselves and offer nothing for a document that is not a
  // montage.
  OfferClipAnchors(document, mode, offer);
  OfferSelectedEnvelopePoints(document, mode, a, true, offer);
  TMarkerSequence* markers = document->GetMarkers();
  auto firstAfter = [&](uint32_t mask) -> TMarker*
  { return markers ? markers->FindNext(std::max<frame_t>(a, -1), nullptr, true, mask) : nullptr; };
  // With all markers as anchors the document's borders are stops too. For a below 0, the wrapped
  // search, frame 0 is taken, as no valid candidate is smaller. Past the last marker the
  // document's end is offered, and it is refused once a has reached it.
  if (mode & 16)
  {
    if (a < 0)
      best = 0;
    TMarker* marker = firstAfter(kAllMarkerTypes);
    offer(marker ? marker->GetPosition() : document->GetEnd());
  }
  // The bits can be combined: kind 96 looks up the next region start and the next region end
  // separately, and offer keeps the nearer of the two. Bit 512 is handled here although the anchor
  // menu has no entry for it.
  for (auto const& bitAndMask :
       {std::make_pair(512, kNavPlaybackMarkerTypes), std::make_pair(32, kNavStartMarkerTypes),
        std::make_pair(64, kNavEndMarkerTypes)})
    if (mode & bitAndMask.first)
      if (TMarker* marker = firstAfter(bitAndMask.second))
        offer(marker->GetPosition());
  if (best < 0 || best == a)
    return false;
  Move(document, best);
  return true;
}

// The mirror image of MoveToNextAnchor: the largest candidate strictly before a wins, so with a at
// 4000 the offers 1000, 3000 and 5000 leave 3000. Wrapping passes the frame after the document's
// end as a.
bool TTransportBar::MoveToPreviousAnchor(frame_t a)
{
  TAudioObject* document = GetActiveAudioObject();
  if (!document)
    return false;
  int const mode = m_current->anchorKind;
  frame_t best = -1;
  auto offer = [&](frame_t c)
  {
    if (c < a && c >= 0 && (best < 0 || c > best))
      best = c;
  };
  // The step is cut off at the start: from frame 10000 at 44100 Hz it offers 0 instead of -12050.
  if (mode == 0)
    offer(std::max<frame_t>(0, document->GetCurrentPosition() - HalfSecond(*document)));
  if (document->HasSelection())
  {
    if (mode & 4)
      offer(document->GetSelectionStart());
    if (mode & 8)
      offer(document->GetSelectionEnd() + 1);
  }
  OfferClipAnchors(document, mode, offer);
  OfferSelectedEnvelopePoints(document, mode, a, false, offer);
  TMarkerSequence* markers = document->GetMarkers();
  auto lastBefore = [&](uint32_t mask) -> TMarker*
  { return markers ? markers->FindPrevious(a, nullptr, true, mask) : nullptr; };
  // The document's end is a stop when a lies beyond it, as in the wrapped search. Frame 0 is a
  // stop when no marker lies before a: with the first marker at 5000 and a at 3000 the cursor goes
  // to 0.
  if (mode & 16)
  {
    frame_t const end = document->GetEnd();
    if (end < a)
      offer(end);
    if (TMarker* marker = lastBefore(kAllMarkerTypes))
      offer(marker->GetPosition());
    else if (best < 0 && a > 0)
      best = 0;
  }
  for (auto const& bitAndMask :
       {std::make_pair(512, kNavPlaybackMarkerTypes), std::make_pair(32, kNavStartMarkerTypes),
        std::make_pair(64, kNavEndMarkerTypes)})
    if (mode & bitAndMask.first)
      if (TMarker* marker = lastBefore(bitAndMask.second))
        offer(marker->GetPosition());
  if (best < 0 || best == a)
    return false;
  Move(document, best);
  return true;
}

// Setting the cursor does not by itself carry running playback along, so a playing document is
// started again from the cursor, whose position is read back from the document.
void TTransportBar::Move(TAudioObject* document, frame_t position)
{
  document->SetCursor(position, BUserIntent);
  document->RepaintViews(false);
  document->RevealPosition(position, 0);
  if (document->IsBeingPlayed())
    GetPlayActionServices().play(document, 4, document->GetCursorPosition());
}

void TTransportBar::ToggleLoop()
{
  if (m_built)
  {
    // On a built bar the button is switched first and its state is then stored, so button and
    // configuration agree.
    m_ui.m_loop->setChecked(!m_current->loop);
    m_current->loop = m_ui.m_loop->isChecked();
  }
  else
    m_current->loop = !m_current->loop;
  AfterLoopChange();
}

// Shared by ToggleLoop and the loop button; both store the flag first, because the remote control
// and a playing document are told here to take up the new state.
void TTransportBar::AfterLoopChange()
{
  g_remoteControlManager.SendLoopPlaybackValue();
  TAudioObject* document = GetActiveAudioObject();
  if (document && document->IsBeingPlayed())
    document->UpdatePlayingRegion();
}

void TTransportBar::SetAnchorKind(int kind)
{
  m_current->anchorKind = kind;
  Refresh();
}

// Does nothing when the main window is not the workspace or has no action of that name.
void TTransportBar::TriggerWorkspaceAction(char const* name)
{
  if (auto* workspace = qobject_cast<TMainWorkspace*>(m_mainWindow.data()))
    if (QAction* action = workspace->GetActionRegistry().GetAction(name))
      action->trigger();
}

void TTransportBar::_GotoStart()
{
  if (GetActiveAudioObject())
    TriggerWorkspaceAction("ActMoveCursorToStart");
}

void TTransportBar::_GotoEnd()
{
  if (GetActiveAudioObject())
    TriggerWorkspaceAction("ActMoveCursorToEnd");
}

void TTransportBar::_PrevAnchor()
{
  TAudioObject* document = GetActiveAudioObject();
  if (!document)
    return;
  // The search for the previous anchor starts one second earlier during playback, except for the
  // selection borders. At 44100 Hz, playing at frame 100000, it starts from 55900 and passes over
  // a marker at 90000; without this, repeated clicks could keep returning to that marker as
  // playback runs on.
  frame_t from = document->GetCurrentPosition();
  // While playing, a marker just passed is skipped.
  if (!(m_current->anchorKind & 12) && document->IsBeingPlayed())
    from -= document->m_sampleRate;
  // Only candidates strictly before the given position count, so starting one frame past the end
  // lets the end itself be found.
  if (!MoveToPreviousAnchor(from) && m_current->wrapAnchors)
    MoveToPreviousAnchor(document->GetEnd() + 1);
}

void TTransportBar::_NextAnchor()
{
  TAudioObject* document = GetActiveAudioObject();
  if (!document)
    return;
  // Starting from -1 lets an anchor on frame 0 be found, since candidates must lie strictly after
  // the given position.
  if (!MoveToNextAnchor(document->GetCurrentPosition()) && m_current->wrapAnchors)
    MoveToNextAnchor(-1);
}

void TTransportBar::_StartForward()
{
  StartFastMove(true);
}

void TTransportBar::_StartRewind()
{
  StartFastMove(false);
}

// Takes the first step at once and leaves further ones to the timer while the button is held. With
// an anchor kind set, each step goes from anchor to anchor, and Move restarts playback by itself.
void TTransportBar::StartFastMove(bool forward)
{
  TAudioObject* document = GetActiveAudioObject();
  if (!document)
    return;
  m_fastForward = forward;
  TOperationClock const& clock = m_repeatClock ? *m_repeatClock : TOperationClock::System();
  m_nextRepeatMs = clock.GetMilliseconds() + kRepeatIntervalMs;
  // The timer only looks at the clock; the steps keep to the interval whatever the timer's lateness.
  if (m_fastMoveTimer == 0)
    m_fastMoveTimer = startTimer(kRepeatIntervalMs / 4);
  if (m_current->anchorKind != 0)
  {
    forward ? _NextAnchor() : _PrevAnchor();
    return;
  }
  // During playback the edit cursor can be far from the playing position, so it is brought there
  // before the first step. Playback itself is started again from the moved cursor only on release,
  // in _AfterRewindOrForward.
  if (document->IsBeingPlayed())
    document->SetCursor(document->GetCurrentPosition(), BProgramAction);
  FastMoveStep();
}

// Makes up for late timer events by running one step for each interval that has come due: if the
// clock is two intervals past the due time, the loop runs three times. The due time advances by
// the fixed interval and not to the present, so the average pace holds. The timer is tested in
// each round because a step may lead to the repetition being stopped.
void TTransportBar::RepeatDueSteps()
{
  if (m_fastMoveTimer == 0)
    return;
  TOperationClock const& clock = m_repeatClock ? *m_repeatClock : TOperationClock::System();
  int64_t const now = clock.GetMilliseconds();
  while (m_fastMoveTimer != 0 && now >= m_nextRepeatMs)
  {
    m_nextRepeatMs += kRepeatIntervalMs;
    if (m_current->anchorKind != 0)
      m_fastForward ? _NextAnchor() : _PrevAnchor();
    else
      FastMoveStep();
  }
}

void TTransportBar::FastMoveStep()
{
  if (!GetActiveAudioObject())
    return;
  // Reads the keys as they are at this moment, so pressing Control while the button is held turns
  // the next step into a jump to the start or end.
  bool const control = (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
  if (control)
    TriggerWorkspaceAction(m_fastForward ? "ActMoveCursorToEnd" : "ActMoveCursorToStart");
  else
    TriggerWorkspaceAction(m_fastForward ? "ActMoveCursorRightBigStep" : "ActMoveCursorLeftBigStep");
}

// Stops the repetition before anything else. Only the free mode restarts playback here; with an
// anchor kind set, Move has already done so at each step.
void TTransportBar::_AfterRewindOrForward()
{
  if (m_fastMoveTimer != 0)
  {
    killTimer(m_fastMoveTimer);
    m_fastMoveTimer = 0;
  }
  TAudioObject* document = GetActiveAudioObject();
  if (m_current->anchorKind == 0 && document && document->IsBeingPlayed())
    GetPlayActionServices().play(document, 4, document->GetCursorPosition());
}

void TTransportBar::timerEvent(QTimerEvent* event)
{
  if (event->timerId() == m_fastMoveTimer && m_fastMoveTimer != 0)
    RepeatDueSteps();
  else
    QFrame::timerEvent(event);
}

void TTransportBar::mousePressEvent(QMouseEvent* event)
{
  // The slot is given by name, so it cannot be renamed alone. Its menu runs an event loop of its
  // own and is therefore opened later, outside the handling of this press.
  if (event->button() == Qt::RightButton)
    CallSlotAsync(this, "_MenuForUi0");
  QFrame::mousePressEvent(event);
}

void TTransportBar::_MenuForUi0()
{
  // The help pages are not part of this program: the entry names its topic only.
  TMenu menu(QString(), this);
  menu.addAction(Tr("Help About the Transport Bar"))->setData(QStringLiteral("Transport"));
  menu.exec(QCursor::pos());
}

void TTransportBar::_Record()
{
  try
  {
    OpenRecordDialog();
  }
  catch (TException const& error)
  {
    // The exception is turned into a message here because exceptions must not travel through Qt's
    // event handling; one without a message gives an empty text.
    ExclamMessage(error.HasMessage() ? QString::fromUtf16(error.GetMessage()) : QString(), QString(), this);
  }
}

void TTransportBar::_PlayRange(bool)
{
  _PlayRange();
}

// Running playback is stopped first, even when no document or range is found afterwards. The last
// active audio document serves when none is active now.
void TTransportBar::_PlayRange()
{
  StopPlayback();
  TAudioObject* document = GetActiveOrLastAudioObject();
  if (!document)
    return;
  TPlayRegion region;
  if (ComputePlayRegion(document, region))
    document->PlayRegion(&region);
  else
    AutoCloseMessage_Info(Tr("The playback range cannot be determined."), 2000, this);
}

// The focused view gets the first chance to start playback; only when it does not take the request
// is the active document started. The click has already switched the button, so it is released
// again when nothing is playing afterwards.
void TTransportBar::_Play()
{
  bool const taken = InvokePlayOnFocusedView(GetLastPlayResult(), EPlayRangeOptions(0));
  if (!taken)
    if (TAudioObject* document = GetActiveAudioObject())
      GlobalStartPlayback(document, this, EPlayRangeOptions(0));
  if (m_built && !IsPlaybackActive())
    m_ui.m_play->setChecked(false);
}

void TTransportBar::_Stop()
{
  GlobalPlayStop(GetActiveOrLastAudioObject());
}

void TTransportBar::_LoopModeSelected(bool checked)
{
  m_current->loop = checked;
  Refresh();
  AfterLoopChange();
}

void TTransportBar::_WrapAnchorsSelected()
{
  m_current->wrapAnchors = m_cycleAction->isChecked();
  Refresh();
}

// This slot and those after it each pass the mask of their row in kAnchorEntries. The two must
// match, as Refresh compares the stored kind with the action's data to set the check mark.
void TTransportBar::_NavFree()
{
  SetAnchorKind(0);
}

void TTransportBar::_NavTimeSel()
{
  SetAnchorKind(12);
}

void TTransportBar::_NavMarkers()
{
  SetAnchorKind(16);
}

void TTransportBar::_NavRegionStart()
{
  SetAnchorKind(32);
}

void TTransportBar::_NavRegionEnd()
{
  SetAnchorKind(64);
}

void TTransportBar::_NavRegionStartEnd()
{
  SetAnchorKind(96);
}

void TTransportBar::_NavClipStart()
{
  SetAnchorKind(128);
}

void TTransportBar::_NavClipEnd()
{
  SetAnchorKind(256);
}

void TTransportBar::_NavClipStartEnd()
{
  SetAnchorKind(384);
}

// The loop slots choose the number of passes only; looping itself is switched on and off by the
// loop button. Each count must equal the value of its row in kLoopEntries.
void TTransportBar::_PlayLoopForever()
{
  SetLoopMode(0);
}

void TTransportBar::_PlayTwice()
{
  SetLoopMode(2);
}

void TTransportBar::_Play3Times()
{
  SetLoopMode(3);
}

void TTransportBar::_Play4Times()
{
  SetLoopMode(4);
}

void TTransportBar::_Play5Times()
{
  SetLoopMode(5);
}

// The setting is stored even while the bar has no controls; BuildUi later calls this with the
// stored value to apply it.
void TTransportBar::_ShowTransportExtension(bool show)
{
  GetTransportSettings().showTransportExtension = show;
  // Both areas go together.
  if (m_built)
  {
    m_ui.m_extension1->setVisible(show);
    m_ui.m_extension2->setVisible(show);
  }
}

void TTransportBar::_OnNewFocusedDocument(TDocument*, TDocument* document)
{
  // A click remembered from another document is dropped. From the next line on MarkedRegion goes
  // by the edit cursor, until a marker or clip is clicked again.
  if (m_clickedDocument.data() != document)
    m_clickedDocument.clear();
  m_ignoreClickedItem = true;
  // The edit area has configured the bar for the document's type already.
  CallSlotAsync(this, "_BroadcastPlaybackHints");
  // The argument false asks for the full update; with true the slot would return at once.
  _PlayStopEvent(false);
  _UpdateTime();
}

// The snapshot is dropped first and taken again only after the visible label has been handled with
// nothing playing. A hidden label or running playback leaves it invalid, so the next display
// notification comes back here instead of stopping at the comparison.
void TTransportBar::_UpdateTime()
{
  m_shownTime = TShownTime();
  if (m_built && m_ui.m_time->isVisible())
  {
    QString const text = FormatPlaybackPosition(m_current->timeUnit, nullptr, nullptr);
    // An empty text leaves the last shown time in place.
    if (!text.isEmpty())
      m_ui.m_time->setText(text);
    if (!IsPlaybackActive())
      m_shownTime = ShownTimeNow();
  }
}

void TTransportBar::_PlayStopEvent(bool rearrangeContext)
{
  if (rearrangeContext)
    return;
  // The play state is reset only once nothing plays any more, since the signal also reports
  // starts.
  if (!IsPlaybackActive())
  {
    m_playState = 0;
    ResetPlayRangeIcon();
  }
  RefreshPlayButton();
  _UpdateTime();
}

// Group colour 5 marks playback in a document that has a view but is not the active one; 3 covers
// everything else, including no playback. Without an engine no playing document is known, so the
// colour is 3.
void TTransportBar::RefreshPlayButton()
{
  if (!m_built)
    return;
  bool const active = IsPlaybackActive();
  TAudioObject* playing = g_playbackEngine ? g_playbackEngine->GetPlayingDocument() : nullptr;
  bool const elsewhere = active && playing && playing->HasView() && playing != GetActiveAudioObject();
  m_ui.m_play->setProperty("_ambrel_GroupColor", elsewhere ? 5 : 3);
  m_ui.m_play->setChecked(active);
  // Changing a dynamic property does not repaint the button, and setChecked may find nothing to
  // change, so the repaint is requested here.
  m_ui.m_play->update();
}

QString TTransportBar::_ToolTipRequest(QWidget*, QHelpEvent*)
{
  return QString();
}

// Climbs from each live bar through its parents until mainWindow is met, so the cost depends on
// the few bars and their depth and not on the size of the window. The result is null for a null
// window or one without a bar.
TTransportBar* FindTransportBar(QWidget* mainWindow)
{
  if (!mainWindow)
    return nullptr;
  TTransportBar* found = nullptr;
  for (TTransportBar* const bar : LiveBars())
    for (QObject* above = bar->parent(); above; above = above->parent())
      if (above == mainWindow)
      {
        // Two bars in one window: the first in the window's tree, as a search finds it.
        if (found)
          return mainWindow->findChild<TTransportBar*>();
        found = bar;
        break;
      }
  return found;
}
