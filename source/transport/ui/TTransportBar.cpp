#include "source/transport/ui/TTransportBar.h"

#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TMenu.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/PlayActions.h"
#include "source/transport/ui/TTransportLayout.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMetaMethod>
#include <QPainter>
#include <QPixmap>

namespace
{
struct TMenuEntry
{
  int value;
  char const* text;
  char const* whatsThis;
  char const* slot;
};

#define TB_TEXT(text) QT_TRANSLATE_NOOP("TTransportBar", text)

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

// The program's own icon when it has one, else the style's.
QIcon TransportIcon(QString const& name, QIcon const& fallback)
{
  QString const file = QStringLiteral(":/icons/%1.png").arg(name);
  return QFile::exists(file) ? QIcon(file) : fallback;
}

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

} // namespace

constexpr int TTransportBar::kAnchorKinds[];
constexpr int TTransportBar::kLoopModes[];

TTransportBar::TTransportBar(QWidget* parent) : QFrame(parent), TEventSubscriber("TTransportBar")
{
  m_current = &m_ownConfig;
  setObjectName("TTransportBar");
  setProperty("_zod_StopLayoutPropagation", true);
  setWhatsThis(Tr("Transport bar") + QStringLiteral(" <a href=\"Transport\">?</a>"));
  m_hasActiveMontage = [] { return g_montageSignaler.GetActiveView() != nullptr; };
}

TTransportBar::~TTransportBar()
{
  ClearTransportBarConfig(&m_current);
  m_clickedDocument.clear();
}

void TTransportBar::BuildUi(QWidget* mainWindow)
{
  if (m_built)
    return;
  m_built = true;
  m_mainWindow = mainWindow;
  // The built bar is the one whose configuration overrides the documents' play regions.
  SetTransportBarConfig(&m_current);
  m_ui.setupUi(this);
  connect(m_ui.m_gotoStart, SIGNAL(clicked()), this, SLOT(_GotoStart()));
  connect(m_ui.m_gotoEnd, SIGNAL(clicked()), this, SLOT(_GotoEnd()));
  connect(m_ui.m_rewind, SIGNAL(pressed()), this, SLOT(_StartRewind()));
  connect(m_ui.m_rewind, SIGNAL(released()), this, SLOT(_AfterRewindOrForward()));
  connect(m_ui.m_forward, SIGNAL(pressed()), this, SLOT(_StartForward()));
  connect(m_ui.m_forward, SIGNAL(released()), this, SLOT(_AfterRewindOrForward()));
  connect(m_ui.m_record, SIGNAL(clicked()), this, SLOT(_Record()));
  connect(m_ui.m_play, SIGNAL(clicked()), this, SLOT(_Play()));
  connect(m_ui.m_stop, SIGNAL(clicked()), this, SLOT(_Stop()));
  connect(m_ui.m_loop, SIGNAL(clicked(bool)), this, SLOT(_LoopModeSelected(bool)));
  m_ui.m_playRange->setIcon(TransportIcon("play_range 16", m_ui.m_playRange->icon()));
  if (auto* workspace = qobject_cast<TMainWorkspace*>(mainWindow))
  {
    auto* rangeMenu = new TMenu(Tr("Playback Range"), this);
    for (char const* name : {"ActTranspRangeSel", "ActTranspRangeMarkers", "ActTranspRangeClip"})
      if (QAction* action = workspace->GetActionRegistry().GetAction(name))
        rangeMenu->addAction(action);
    if (!rangeMenu->isEmpty())
    {
      m_ui.m_playRange->setMenu(rangeMenu);
      m_ui.m_playRange->setPopupMode(QToolButton::InstantPopup);
    }
  }
  BuildAnchorMenu();
  BuildLoopMenu();
  new TTransportLayout(this, m_ui);
  Refresh();
  if (mainWindow &&
      mainWindow->metaObject()->indexOfSignal("SignalNewFocusedDocument(TDocument*,TDocument*)") >= 0)
    connect(mainWindow, SIGNAL(SignalNewFocusedDocument(TDocument*, TDocument*)), this,
            SLOT(_OnNewFocusedDocument(TDocument*, TDocument*)), Qt::UniqueConnection);
  m_ui.m_time->installEventFilter(this);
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

void TTransportBar::PrepareAnchorMenu()
{
  m_cycleAction->setEnabled(m_current->anchorKind != 0);
  bool const montage = m_hasActiveMontage && m_hasActiveMontage();
  for (int i = 0; i < 9; ++i)
  {
    int const kind = kAnchorKinds[i];
    if (kind >= 128)
      m_anchorActions[i]->setVisible(montage);
    else if (kind == 12)
      m_anchorActions[i]->setVisible(!montage);
  }
}

QAction* TTransportBar::GetAnchorAction(int kind) const
{
  for (QAction* action : m_anchorActions)
    if (action && action->data().toInt() == kind)
      return action;
  return nullptr;
}

QAction* TTransportBar::GetLoopModeAction(int count) const
{
  for (QAction* action : m_loopActions)
    if (action && action->data().toInt() == count)
      return action;
  return nullptr;
}

void TTransportBar::Refresh()
{
  if (m_refreshing || !m_built)
    return;
  m_refreshing = true;
  RefreshRangeActions();
  SetLoopMode(m_current->loopCount);
  m_ui.m_loop->setChecked(m_current->loop);
  m_cycleAction->setChecked(m_current->wrapAnchors);
  bool const looped = m_current->wrapAnchors && m_current->anchorKind != 0;
  m_ui.m_forward->setIcon(
      looped ? TransportIcon("next_looped 16", style()->standardIcon(QStyle::SP_MediaSkipForward))
             : style()->standardIcon(QStyle::SP_MediaSeekForward));
  for (QAction* action : m_anchorActions)
    action->setChecked(action->data().toInt() == m_current->anchorKind);
  m_refreshing = false;
}

void TTransportBar::RefreshRangeActions()
{
  m_rangeStart = m_rangeEnd = -1;
  if (auto* workspace = qobject_cast<TMainWorkspace*>(m_mainWindow.data()))
    for (char const* name : {"ActTranspRangeSel", "ActTranspRangeMarkers", "ActTranspRangeClip"})
      workspace->GetActionRegistry().UpdateAction(name);
}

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
  m_current->rangeKind = checked ? kind : 0;
  RefreshRangeActions();
}

void TTransportBar::SetLoopMode(int count)
{
  m_current->loopCount = count;
  if (!m_built)
    return;
  for (QAction* action : m_loopActions)
    action->setChecked(action->data().toInt() == count);
  QIcon const plain = TransportIcon("loop 16", style()->standardIcon(QStyle::SP_BrowserReload));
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
  if (e->type() == QEvent::Polish && m_backgroundMode != 0)
    ApplyBackgroundMode();
  return QFrame::event(e);
}

bool TTransportBar::eventFilter(QObject* watched, QEvent* e)
{
  (void)watched;
  return QFrame::eventFilter(watched, e);
}

void TTransportBar::ResetPlayRangeIcon()
{
  if (!m_built || IsPlaybackActive() || !m_ui.m_playRange->property("_zod_StopIcon").toBool())
    return;
  m_ui.m_playRange->setIcon(TransportIcon("play_range 16", style()->standardIcon(QStyle::SP_MediaPlay)));
  m_ui.m_playRange->setProperty("_zod_StopIcon", QVariant());
}

void TTransportBar::SetClickedMarker(TDocument* document, int markerType, frame_t position)
{
  m_clickedDocument = document;
  m_clickedMarkerType = markerType;
  m_clickedPosition = position;
  m_rangeStart = m_rangeEnd = -1;
}

bool TTransportBar::GetPlaybackRegion(int kind, TAudioObject* document, TPlayRegion& region)
{
  if (kind != 1 || !document)
    return false;
  frame_t start = -1;
  frame_t end = -1;
  switch (m_current->rangeKind)
  {
  case ERangeTimeSelection:
    if (document->HasSelection())
    {
      start = document->GetSelectionStart();
      end = document->GetSelectionEnd();
    }
    break;
  case ERangeMarkedRegion:
    if (m_clickedDocument.data() == document && IsRangeMarkerType(m_clickedMarkerType))
      if (TMarkerSequence* markers = document->GetMarkers())
        if (TMarker* partner = markers->FindPartner(m_clickedMarkerType, m_clickedPosition, true, false))
        {
          start = std::min(m_clickedPosition, partner->GetPosition());
          end = std::max(m_clickedPosition, partner->GetPosition());
        }
    break;
  default:
    // Clip ranges come from the montage views.
    break;
  }
  if (start < 0 || end < start)
    return false;
  TPlayRegion result;
  result.Set(result, 0, start, end + 1);
  result.mode = 0;
  result.subMode = 0;
  result.fromTransportRange = 1;
  if (m_current->loop)
  {
    result.subMode = 8;
    result.loopCount = m_current->loopCount == 0 ? TPlayRegion::kEndlessLoops : m_current->loopCount - 1;
  }
  m_rangeStart = start;
  m_rangeEnd = end;
  region = result;
  return true;
}

void TTransportBar::SetAnchorKind(int kind)
{
  m_current->anchorKind = kind;
  Refresh();
}

void TTransportBar::Forward(char const* slot)
{
  QWidget* window = m_mainWindow.data();
  if (!window)
    return;
  QByteArray const signature = QByteArray(slot) + "()";
  if (window->metaObject()->indexOfSlot(signature.constData()) >= 0)
    QMetaObject::invokeMethod(window, slot, Qt::DirectConnection);
}

void TTransportBar::_GotoStart()
{
  Forward("_GotoStart");
}

void TTransportBar::_GotoEnd()
{
  Forward("_GotoEnd");
}

void TTransportBar::_StartRewind()
{
  Forward("_StartRewind");
}

void TTransportBar::_StartForward()
{
  Forward("_StartForward");
}

void TTransportBar::_AfterRewindOrForward()
{
  Forward("_AfterRewindOrForward");
}

void TTransportBar::_Record()
{
  Forward("_Record");
}

void TTransportBar::_Play()
{
  // The workspace's global play: the focused view first, else the active audio document.
  Forward("_ActGlobalPlayStart");
}

void TTransportBar::_Stop()
{
  Forward("_ActGlobalPlayStop");
}

void TTransportBar::_LoopModeSelected(bool checked)
{
  m_current->loop = checked;
  Refresh();
}

void TTransportBar::_WrapAnchorsSelected()
{
  m_current->wrapAnchors = m_cycleAction->isChecked();
  Refresh();
}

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

void TTransportBar::_NavPlaybackMarkers()
{
  SetAnchorKind(512);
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

void TTransportBar::_ClickedTimeRangeClicked(bool checked)
{
  SetPlayRangeKind(ERangeTimeSelection, checked);
}

void TTransportBar::_ClickedMarkedRegion(bool checked)
{
  SetPlayRangeKind(ERangeMarkedRegion, checked);
}

void TTransportBar::_ClickedClipRange(bool checked)
{
  SetPlayRangeKind(ERangeClip, checked);
}

void TTransportBar::_ShowTransportExtension(bool show)
{
  GetTransportSettings().showTransportExtension = show;
}

void TTransportBar::_OnNewFocusedDocument(TDocument* document, TDocument*)
{
  auto* audio = dynamic_cast<TAudioObject*>(document);
  SetDocumentType(!audio ? 0 : audio->IsMontageDocument() ? 2 : 1);
  _UpdateTime();
}

void TTransportBar::_UpdateTime()
{
  if (m_built)
    m_ui.m_time->setText(FormatPlaybackPosition(-1, nullptr, nullptr));
}

void TTransportBar::_PlayStopEvent(bool)
{
  // The signal's flag tells a hidden pass from a user playback; whether anything still plays is asked.
  if (!IsPlaybackActive())
  {
    m_playState = 0;
    ResetPlayRangeIcon();
    _UpdateTime();
  }
}

QString TTransportBar::_ToolTipRequest(QWidget*, QHelpEvent*)
{
  return QString();
}

TTransportBar* FindTransportBar(QWidget* mainWindow)
{
  return mainWindow ? mainWindow->findChild<TTransportBar*>() : nullptr;
}
