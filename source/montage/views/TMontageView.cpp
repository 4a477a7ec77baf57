/*
 * Hosts the track area, track headers, scroll bars, zoom wheels and status bar of one montage
 * window and keeps them in step. Most input from wheels, bars, buttons and commands ends in a few
 * methods, such as ApplyHorizontalZoom and ShowTracks, which change the area or the shared track
 * layout and then set the controls from the result. The counters m_zoomGuard and m_scrollGuard
 * stop those settings from coming back as user input. BeginNavigationStep and EndNavigationStep
 * bracket view changes and record one history step for the outermost pair. The initialisation is
 * completed only after the area has received a width.
 */
#include "source/montage/views/TMontageView.h"

#include "core/runtime/TTimeMetrics.h"
#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocMimeData.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TStatusBarLabel.h"
#include "platform/ambrel/TTabGroupBar.h"
#include "platform/ambrel/ToolTips.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/base/LevelUnits.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/montage/ClipColors.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageSnapshot.h"
#include "source/montage/TOp_ApplyAudioMontageSnapshot.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackHeaders.h"
#include "source/preferences/GeneralPref.h"
#include "source/transport/Playback.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/ui/TZoomDialog.h"
#include "source/workspace/TActionRegistry.h"
#include "source/workspace/TMainWorkspace.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
// The notifications of the montage's own publisher that the window hears.
constexpr int kSubscribedEvents[] = {5, 57, 72, 25, 13, 32, 26, 86, 56, 73, 98, 97};
// Zoom factors are frames per pixel, so 1/32 spreads one frame over 32 pixels. It is the lower end
// of the horizontal wheel's map and the factor of the microscope command.
constexpr double kSmallestZoom = 1.0 / 32.0;

// The tip is translated in the context MontageFrame, the same as for the wheels' tips in
// BuildForm. The icon set here serves as a source: SetupGroupColors later rebuilds it in the
// style's colours.
QToolButton* MakeToolButton(QWidget* parent, char const* name, QString const& icon, QString const& tip)
{
  auto* const button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setIcon(LazyFileIcon(QStringLiteral(":/icons/%1.png").arg(icon)));
  button->setToolTip(QCoreApplication::translate("MontageFrame", tip.toUtf8().constData()));
  int const size = button->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, button);
  button->setIconSize(QSize(size, size));
  return button;
}
} // namespace

// The order counts: the widgets must exist before the area, the headers and the status bar are
// wired, the vertical wheel gets its value before it is connected, and the montage's events are
// subscribed near the end, because their handlers write to the labels and buttons made before.
TMontageView::TMontageView(TMontage* montage, QWidget* parent)
    : TAudioObjectWidget(montage, parent), m_trackLayout(montage, this), m_montage(montage)
{
  // 1. The subscription groups are bound to the montage.
  if (m_montage)
  {
    // A montage has two publishers, one of its own class and one of its audio object base; the
    // qualified calls pick them. Each has its own subscription group, so SubscribeToDocument can
    // drop the first without touching the second.
    m_subscriptions.SetPublisher(&m_montage->TMontage::GetPublisher());
    m_documentSubscriptions.SetPublisher(&m_montage->TAudioObject::GetPublisher());
  }
  // 2. The form.
  BuildForm();
  SetLabelsWhatsThis(this, false);
  // 3. The area and the headers share the layout.
  m_trackArea->installEventFilter(this);
  // The layout gets the area before Init runs. The area and the headers both receive the address
  // of this one layout, so rows and headers take their places from the same data.
  m_trackLayout.SetTrackArea(m_trackArea);
  m_trackArea->Init(this, &m_trackLayout, m_montage);
  m_trackHeader->Attach(this, &m_trackLayout, m_montage);
  // 4.
  if (m_montage)
    if (TClip const* const focused = m_montage->GetFocusedClip(false))
      m_trackArea->SetActiveClip(focused);
  // 5. The focused clip is checked once the window stands, when the montage's lists are complete.
  QPointer<TMontageView> const self(this);
  // A zero timer fires once control is back in the event loop. The window or the montage may be
  // gone by then, hence the guarded pointer and the test. If validation leaves no focused clip,
  // the first clip of the montage gets the focus; an empty montage keeps none.
  QTimer::singleShot(0, this,
                     [self]
                     {
                       if (!self || !self->m_montage)
                         return;
                       TMontage* const m = self->m_montage;
                       m->ValidateFocusedClip(true);
                       if (!m->GetFocusedClip(false))
                       {
                         std::vector<TClip*> const clips = m->GetClips();
                         if (!clips.empty())
                           m->SetFocusedClip(clips.front(), false);
                       }
                     });
  ApplyCornerPalette();
  // 6.
  m_trackHeader->setMinimumWidth(TTrackHeaders::GetDefaultWidth());
  // The corner sits above the headers in the same column, so both get the same minimum width.
  m_corner->setMinimumWidth(TTrackHeaders::GetDefaultWidth());
  for (QToolButton* button :
       {m_zoomTrackIn, m_zoomTrackOut, m_viewTrackUp, m_viewTrackUpDown, m_viewTrackDown, m_viewTrackOnly,
        m_viewClipCentered2, m_viewClipCentered1, m_viewClipCentered0})
    SetWhatsThisAsToolTip(button);
  // 7. The vertical map: factors 1 .. 2^20, five steps per doubling.
  m_vertZoomMap.Reset(1.0, 1048576.0, 5);
  m_vertZoom->setRange(0, m_vertZoomMap.count - 1);
  m_vertZoom->setPageStep(10);
  // The stored factor is set before the wheel is connected below, so restoring it does not run
  // _GuiOnVertZooming, which would write the wheel's rounded value back into the options.
  if (m_montage)
    m_vertZoom->setValue(m_vertZoomMap.ValueToIndex(m_montage->GetOptions().m_verticalZoom, false));
  // The zoom commands and PageStepHorizontalZoomWheel move the wheel by page steps, so this value
  // sets how strong a single zoom step is.
  m_horzZoom->setPageStep(3 * g_horzZoomFactor);
  // 8.
  connect(m_horzZoom, &QtThumbWheel::valueChanged, this, &TMontageView::_GuiOnHorzZooming);
  connect(m_vertZoom, &QtThumbWheel::valueChanged, this, &TMontageView::_GuiOnVertZooming);
  connect(m_vertZoom, &QtThumbWheel::SignalDoubleClick, this, &TMontageView::_ResetVerticalZoom);
  connect(m_horzZoom, &QtThumbWheel::SignalDoubleClick, this, &TMontageView::_ResetHorizontalZoom);
  connect(m_horzScrollBar, &TScrollBar::SignalNewScrollPosition, this, &TMontageView::_GuiOnHorzScrolling);
  connect(m_horzScrollBar, &TScrollBar::SignalResizedRange, this, &TMontageView::_GuiOnResizedRange);
  connect(m_vertScrollBar, &TScrollBar::SignalNewScrollPosition, this, &TMontageView::_GuiOnVertScrolling);
  connect(m_vertScrollBar, &TScrollBar::SignalResizedRange, this, &TMontageView::_GuiOnResizedTrackNumber);
  connect(m_zoomTrackOut, &QToolButton::clicked, this, &TMontageView::_ZoomTrackOut);
  connect(m_zoomTrackIn, &QToolButton::clicked, this, &TMontageView::_ZoomTrackIn);
  connect(m_viewTrackUp, &QToolButton::clicked, this, &TMontageView::_ViewTrackUp);
  connect(m_viewTrackUpDown, &QToolButton::clicked, this, &TMontageView::_ViewTrackUpDown);
  connect(m_viewTrackDown, &QToolButton::clicked, this, &TMontageView::_ViewTrackDown);
  connect(m_viewTrackOnly, &QToolButton::clicked, this, &TMontageView::_ViewTrackOnly);
  connect(m_viewClipCentered2, &QToolButton::clicked, this, &TMontageView::_VewClipCentered2);
  connect(m_viewClipCentered1, &QToolButton::clicked, this, &TMontageView::_VewClipCentered1);
  connect(m_viewClipCentered0, &QToolButton::clicked, this, &TMontageView::_VewClipCentered0);
  // 9. Control held while the window opens starts from the default view.
  if (m_montage)
    m_montage->AttachView(this, &m_memento, QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
  // 10.
  SetupStatusBar();
  SetupGroupColors();
  SetupBypassButton();
  // 11.
  m_statusBar->setProperty("_ambrel_StopLayoutPropagation", true);
  m_hintLabel = new QLabel(m_statusBar);
  m_hintLabel->setObjectName(QStringLiteral("m_hintLabel"));
  m_hintLabel->setTextFormat(Qt::RichText);
  m_hintLabel->hide();
  // 12.
  if (m_montage)
  {
    TEventPublisher& documentPublisher = m_montage->TAudioObject::GetPublisher();
    documentPublisher.Subscribe(&m_documentSubscriptions, 0, *this, true);
    documentPublisher.Subscribe(&m_documentSubscriptions, 1, *this, true);
    connect(m_montage, &TAudioObject::SignalUpdatedSampleRate, this, &TMontageView::_UpdatedSampleRate);
  }
  SubscribeToDocument(true);
  UpdateTrackViewButtons();
  // Back and forward follow the history.
  connect(this, &TMontageView::SignalNavigationEvent, this,
          []
          {
            if (TMainWorkspace* const workspace = GetMainWorkspace())
              workspace->GetActionRegistry().UpdateActions({"ActNavigateBackwards", "ActNavigateBackwards2",
                                                            "ActNavigateBackwards3", "ActNavigateForwards",
                                                            "ActNavigateForwards2", "ActNavigateForwards3"});
          });
}

TMontage* TMontageView::GetMontage() const
{
  return m_montage;
}

// Playback of this montage is stopped before anything is taken apart. The memento is filled while
// the area and the layout still live and is then handed to the montage with the detaching call.
// The pending step refers to this window and its montage, so it is dropped before both are let go.
TMontageView::~TMontageView()
{
  // A montage that went first deleted the subscriptions to it with its publishers.
  bool const montageAlive = !m_montage.isNull();
  if (m_montage && m_montage->IsBeingPlayed())
    StopPlaybackAndWait();
  m_memento.m_visibleRange = {m_trackArea->GetVisibleStart(), m_trackArea->GetVisibleEnd()};
  m_memento.m_firstTrack = m_trackLayout.GetFirstTrack();
  m_memento.m_trackCount = m_trackLayout.GetTrackCount();
  if (IsSubscribedToDocument())
    SubscribeToDocument(false);
  if (m_montage)
    m_montage->AttachView(nullptr, &m_memento, false);
  TEventPublisher::SendNotification(0);
  m_pendingStep.reset();
  if (montageAlive)
  {
    m_subscriptions.Unsubscribe();
    m_documentSubscriptions.Unsubscribe();
  }
  // The track area and the headers ask this window and share its layout: they go while both live.
  m_trackLayout.SetTrackArea(nullptr);
  m_trackLayout.SetHeaderWidget(nullptr);
  // As child widgets these two would otherwise be deleted by Qt in the base class destructor, when
  // the layout member is already gone. They are deleted here instead, after the layout's pointers
  // to them have been cleared, so neither side can reach a dead object.
  delete m_trackArea;
  m_trackArea = nullptr;
  delete m_trackHeader;
  m_trackHeader = nullptr;
}

// The form is a grid of three columns: corner above headers, track area, vertical controls. The
// horizontal controls and the status bar span all three in the rows below. Column 1 alone has a
// stretch factor, so extra width goes to the track area.
void TMontageView::BuildForm()
{
  setObjectName(QStringLiteral("MontageFrame"));
  resize(918, 805);
  m_gridLayout = new QGridLayout(this);
  m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
  m_gridLayout->setSpacing(0);
  m_gridLayout->setContentsMargins(0, 0, 0, 0);

  m_verticalLayout = new QVBoxLayout();
  m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  m_verticalLayout->setSpacing(0);
  m_corner = new QWidget(this);
  m_corner->setObjectName(QStringLiteral("m_corner"));
  // A starting size; SetCornerMinimumHeight replaces the height with the one that lines the
  // headers up with the rows.
  m_corner->setMinimumSize(60, 40);
  m_corner->setAutoFillBackground(true);
  m_trackHeader = new TTrackHeaders(this);
  m_trackHeader->setObjectName(QStringLiteral("m_trackHeader"));
  m_trackHeader->setMinimumSize(60, 16);
  m_verticalLayout->addWidget(m_corner);
  m_verticalLayout->addWidget(m_trackHeader);
  m_gridLayout->addLayout(m_verticalLayout, 0, 0);

  m_trackArea = new TTrackArea(this);
  m_trackArea->setObjectName(QStringLiteral("m_trackArea"));
  m_trackArea->setMinimumWidth(100);
  m_gridLayout->addWidget(m_trackArea, 0, 1);

  m_verticalScrollLayout = new QVBoxLayout();
  m_verticalScrollLayout->setObjectName(QStringLiteral("m_verticalScrollLayout"));
  m_verticalScrollLayout->setSpacing(1);
  m_verticalScrollLayout->setContentsMargins(0, 0, 0, 1);
  m_vertScrollBar = new TScrollBar(Qt::Vertical, this);
  m_vertScrollBar->setObjectName(QStringLiteral("m_vertScrollBar"));
  m_vertScrollBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_vertScrollBar->EnableRangeResizing(true);
  m_verticalScrollLayout->addWidget(m_vertScrollBar);
  m_zoomTrackIn = MakeToolButton(this, "m_zoomTrackIn", QStringLiteral("zoom 12"), "Displays fewer tracks");
  m_zoomTrackOut = MakeToolButton(this, "m_zoomTrackOut", QStringLiteral("zoom 10"), "Displays more tracks");
  m_viewTrackUp = MakeToolButton(this, "m_viewTrackUp", QStringLiteral("view_track_above 12"),
                                 "Displays the selected track and the track above");
  m_viewTrackUpDown = MakeToolButton(this, "m_viewTrackUpDown", QStringLiteral("view_track_below_above 12"),
                                     "Displays the selected track and the tracks below and above");
  m_viewTrackDown = MakeToolButton(this, "m_viewTrackDown", QStringLiteral("view_track_below 12"),
                                   "Displays the selected track and the track below");
  m_viewTrackOnly = MakeToolButton(this, "m_viewTrackOnly", QStringLiteral("view_clip_centered_100 12"),
                                   "Displays the selected track");
  for (QToolButton* button :
       {m_zoomTrackIn, m_zoomTrackOut, m_viewTrackUp, m_viewTrackUpDown, m_viewTrackDown, m_viewTrackOnly})
    m_verticalScrollLayout->addWidget(button);
  m_vertZoom = new QtThumbWheel(Qt::Vertical, this);
  m_vertZoom->setObjectName(QStringLiteral("m_vertZoom"));
  // With this policy the wheel takes no keyboard focus when it is clicked, so keys keep going to
  // the widget that had them.
  m_vertZoom->setFocusPolicy(Qt::NoFocus);
  m_vertZoom->setMaximumSize(30, 72);
  m_vertZoom->setToolTip(QCoreApplication::translate("MontageFrame", "Vertical Zoom"));
  m_verticalScrollLayout->addWidget(m_vertZoom);
  m_gridLayout->addLayout(m_verticalScrollLayout, 0, 2);

  m_horizontalScrollLayout = new QHBoxLayout();
  m_horizontalScrollLayout->setObjectName(QStringLiteral("m_horizontalScrollLayout"));
  m_horizontalScrollLayout->setSpacing(1);
  m_horizontalScrollLayout->setContentsMargins(0, 0, 2, 0);
  m_horzScrollBar = new TScrollBar(Qt::Horizontal, this);
  m_horzScrollBar->setObjectName(QStringLiteral("m_horzScrollBar"));
  m_horzScrollBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_horzScrollBar->EnableRangeResizing(true);
  m_horizontalScrollLayout->addWidget(m_horzScrollBar);
  // The digit in the name runs against the size: 2 fits the clips in a quarter of the width, 1 in
  // half of it and 0 in nearly all of it. The margins belonging to them stand in
  // _VewClipCentered2, 1 and 0.
  m_viewClipCentered2 =
      MakeToolButton(this, "m_viewClipCentered2", QStringLiteral("view_clip_centered_25 12"),
                     "Zoom to fit the selected clips in 25% of the available space");
  m_viewClipCentered1 =
      MakeToolButton(this, "m_viewClipCentered1", QStringLiteral("view_clip_centered_50 12"),
                     "Zoom to fit the selected clips in 50% of the available space");
  m_viewClipCentered0 =
      MakeToolButton(this, "m_viewClipCentered0", QStringLiteral("view_clip_centered_100 12"),
                     "Zoom to fit the selected clips in the available space");
  for (QToolButton* button : {m_viewClipCentered2, m_viewClipCentered1, m_viewClipCentered0})
    m_horizontalScrollLayout->addWidget(button);
  m_horzZoom = new QtThumbWheel(Qt::Horizontal, this);
  m_horzZoom->setObjectName(QStringLiteral("m_horzZoom"));
  m_horzZoom->setFocusPolicy(Qt::NoFocus);
  m_horzZoom->setMaximumSize(72, 30);
  m_horzZoom->setToolTip(QCoreApplication::translate("MontageFrame", "Horizontal Zoom"));
  m_horizontalScrollLayout->addWidget(m_horzZoom);
  m_gridLayout->addLayout(m_horizontalScrollLayout, 1, 0, 1, 3);

  m_statusBar = new QStatusBar(this);
  m_statusBar->setObjectName(QStringLiteral("m_statusBar"));
  m_statusBar->setMinimumHeight(10);
  m_statusBar->setSizeGripEnabled(false);
  m_gridLayout->addWidget(m_statusBar, 2, 0, 1, 3);
  m_gridLayout->setColumnStretch(1, 1);
}

void TMontageView::ApplyCornerPalette()
{
  QPalette palette = m_corner->palette();
  palette.setBrush(QPalette::All, QPalette::Window, GetModernStyleData().Color(EStyleWindow));
  m_corner->setPalette(palette);
  m_corner->setAutoFillBackground(true);
}

// Creates the labels, connects them to the signals that change their text and fills them once at
// the end, since a signal comes only with the next change. It also creates the bypass button, so
// it must run before SetupBypassButton, which sets that button up.
void TMontageView::SetupStatusBar()
{
  m_statusBar->setFixedHeight(23);
  GetProgressControl().Init(m_statusBar);
  m_mousePositionLabel = new QLabel(m_statusBar);
  m_mousePositionLabel->setObjectName(QStringLiteral("m_mousePositionLabel"));
  m_mousePositionLabel->setText(QStringLiteral(" "));
  // eventFilter watches this label because the hint's room ends where this label's text begins.
  m_mousePositionLabel->installEventFilter(this);
  connect(m_trackArea, &TTrackArea::SignalMouseFramePosition, this,
          &TMontageView::_ChangedMouseFramePosition);

  m_cursorLabel = NewCursorLabel(m_statusBar);
  // RunCommandSlot takes the slot by its name, so a renamed command has to be changed in these
  // strings too; the compiler does not notice a mismatch.
  connect(m_cursorLabel, &TStatusBarLabel::SignalLeftClick, this,
          [this] { RunCommandSlot(this, "_ActMoveCursorCustom"); });
  connect(m_cursorLabel, &TStatusBarLabel::SignalRightClick, this,
          [this] { RunCommandSlot(this, "_ActScrollToCursor"); });

  m_rangeLabel = new TStatusBarLabel(m_statusBar);
  m_rangeLabel->setToolTip(tr("Audio Range Indicator"));
  m_rangeLabel->setWhatsThis(
      EnsureRichText(tr("Displays the total audio length or the length of the active clip.") +
                     tr("<br><br><b>Left click:</b> %1.").arg(tr("Zoom to range"))));
  connect(m_rangeLabel, &TStatusBarLabel::SignalLeftClick, this, &TMontageView::_ZoomOutSelectionOrAll);

  // The help says what the binding does: the left click opens the menu.
  m_zoomLabel = NewZoomLabel(m_statusBar, tr("Menu with various zooming functions."),
                             CommandWhatsThis("ActZoomCustom"));
  connect(m_zoomLabel, &TStatusBarLabel::SignalLeftClick, this, &TMontageView::_MontageZoomMenu);
  connect(m_zoomLabel, &TStatusBarLabel::SignalRightClick, this,
          [this] { RunCommandSlot(this, "_ActZoomCustom"); });
  connect(m_trackArea, &TTrackArea::SignalSceneZoomingX, this, &TMontageView::_UpdatedSceneZoomingX);

  m_propertiesLabel = new TStatusBarLabel(m_statusBar);
  m_propertiesLabel->SetIconByName(QStringLiteral("info 12"));
  m_propertiesLabel->setToolTip(tr("Audio Montage Properties"));
  m_propertiesLabel->setWhatsThis(EnsureRichText(
      tr("Displays the audio properties.") +
      tr("<br><br><b>Left click:</b> %1").arg(CommandWhatsThis("ActEditMontageAudioProperties"))));
  connect(m_propertiesLabel, &TStatusBarLabel::SignalAnyClick, this,
          [this] { RunCommandSlot(this, "_ActEditMontageAudioProperties"); });

  if (m_montage)
  {
    // A new sample rate changes the time texts as well as the properties, so that signal is
    // connected to three of the slots here.
    connect(m_montage, &TAudioObject::SignalNewCursorPosition, this, &TMontageView::_UpdatedCursorPosition);
    connect(m_montage, &TAudioObject::SignalUpdatedSampleRate, this, &TMontageView::_UpdatedCursorPosition);
    connect(m_montage, &TAudioObject::SignalUpdatedSelectedRange, this,
            &TMontageView::_UpdatedSelectionRange);
    connect(m_montage, &TMontage::SignalActiveClip, this, &TMontageView::_UpdatedSelectionRange);
    connect(m_montage, &TAudioObject::SignalNewSize, this, &TMontageView::_UpdatedSelectionRange);
    connect(m_montage, &TAudioObject::SignalUpdatedSampleRate, this, &TMontageView::_UpdatedSelectionRange);
    connect(m_montage, &TAudioObject::SignalUpdatedSampleRate, this, &TMontageView::_UpdatedAudioProperties);
  }
  connect(this, &TMontageView::SignalNewTimeFormat, this, &TMontageView::_UpdatedCursorPosition);
  connect(this, &TMontageView::SignalNewTimeFormat, this, &TMontageView::_UpdatedSelectionRange);

  m_bypassButton = new QToolButton(m_statusBar);
  AddStatusBarGroups(m_statusBar, m_mousePositionLabel,
                     {m_cursorLabel, m_rangeLabel, m_zoomLabel, m_propertiesLabel}, m_bypassButton);

  _UpdatedCursorPosition();
  _UpdatedSelectionRange();
  _UpdatedSceneZoomingX();
  _UpdatedAudioProperties();
}

// Rebuilds each button's icon from 12 pixel pixmaps: the disabled look is kept from the source,
// the normal one is tinted with the style's button text colour, the active one with black. The
// button keeps its old icon until the new one is complete. It needs the icons that BuildForm has
// set.
void TMontageView::SetupGroupColors()
{
  QColor const toolColor = GetModernStyleData().Color(EStyleButtonText);
  for (QToolButton* button :
       {m_zoomTrackIn, m_zoomTrackOut, m_viewTrackUp, m_viewTrackUpDown, m_viewTrackDown, m_viewTrackOnly,
        m_viewClipCentered2, m_viewClipCentered1, m_viewClipCentered0})
  {
    QIcon const source = button->icon();
    QIcon icon;
    for (QIcon::State state : {QIcon::On, QIcon::Off})
    {
      icon.addPixmap(source.pixmap(QSize(12, 12), QIcon::Disabled, state), QIcon::Disabled, state);
      QPixmap const plain = source.pixmap(QSize(12, 12), QIcon::Normal, state);
      icon.addPixmap(BuildColoredPixmap(plain, toolColor), QIcon::Normal, state);
      icon.addPixmap(BuildColoredPixmap(plain, Qt::black), QIcon::Active, state);
    }
    button->setIcon(icon);
    button->setProperty("_ambrel_GroupColor", true);
  }
}

void TMontageView::SetupBypassButton()
{
  m_bypassButton->setObjectName(QStringLiteral("m_bypassButton"));
  m_bypassButton->setIconSize(QSize(12, 12));
  m_bypassButton->setFixedSize(18, 18);
  m_bypassButton->setAutoRaise(true);
  m_bypassButton->setToolTip(tr("Bypass Master Section"));
  m_bypassButton->setWhatsThis(
      tr("If this button is activated, the Master Section is bypassed. If the button is deactivated, the "
         "audio is played through the Master Section."));
  if (m_montage)
  {
    // A click does not set the button directly: it toggles the montage, whose signal then brings
    // _UseMasterSection to update the button. A change made elsewhere reaches the button by the
    // same way.
    connect(m_bypassButton, &QToolButton::clicked, m_montage, &TAudioObject::_ToggleUseMasterSection);
    connect(m_montage, &TAudioObject::SignalUseMasterSection, this, &TMontageView::_UseMasterSection);
  }
  // The Master Section window need not exist at this moment; if it does, switching it on or off
  // refreshes the button as well.
  if (MasterSection::TWindow* const window = MasterSection::TWindow::Instance())
    window->ConnectOnOff(this, [this](bool) { _UseMasterSection(); });
  _UseMasterSection();
}

// ---- subscriptions and notifications ----

void TMontageView::SubscribeToDocument(bool on)
{
  if (!m_montage)
    return;
  TEventPublisher& publisher = m_montage->TMontage::GetPublisher();
  if (on)
  {
    // A second call with true must not add the events again, or each notification would arrive
    // twice. Switching off drops the whole m_subscriptions group at once and leaves the group of
    // the audio object's publisher alone.
    if (IsSubscribedToDocument())
      return;
    for (int const event : kSubscribedEvents)
      publisher.Subscribe(&m_subscriptions, event, *this, true);
    return;
  }
  m_subscriptions.Unsubscribe();
}

bool TMontageView::IsSubscribedToDocument() const
{
  // Event 57 stands for the whole set, since SubscribeToDocument adds and removes the events
  // together. It must stay in kSubscribedEvents: without it this would report false and a second
  // call would subscribe everything again.
  return m_montage &&
         m_montage->TMontage::GetPublisher().Find(57, const_cast<TMontageView&>(*this)) != nullptr;
}

void TMontageView::OnNotification(int event, long, double, void*, TEventPublisher* publisher, int)
{
  // An event number has a meaning only together with its publisher. Events of the audio object's
  // publisher stop here, so that their numbers are not taken for those of the montage's own
  // publisher in the switch below.
  if (m_montage && publisher == &m_montage->TAudioObject::GetPublisher())
    return;
  switch (event)
  {
  case 5:
    _UpdatedSelectionRange();
    break;
  case 56:
    UpdateTrackViewButtons();
    break;
  case 86:
    _UpdatedAudioProperties();
    UpdateAction("ActSurroundFile");
    break;
  case 97:
    _UpdatedAudioProperties();
    break;
  default:
    break;
  }
}

// ---- events ----

bool TMontageView::eventFilter(QObject* watched, QEvent* event)
{
  // The mouse position's text moves as the status bar lays it out: the hint follows.
  if (watched == m_mousePositionLabel && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
      m_hintLabel && m_hintLabel->isVisible())
    PlaceHintLabel();
  // A change of height alone is ignored; what counts is a width that differs from the last one
  // handled. The event still goes on to the base and to the area, which handles its own resize.
  if (watched == m_trackArea && event->type() == QEvent::Resize)
  {
    int const width = static_cast<QResizeEvent*>(event)->size().width();
    if (width != m_lastWidth)
      OnTrackAreaResized(width);
  }
  return TAudioObjectWidget::eventFilter(watched, event);
}

void TMontageView::paintEvent(QPaintEvent* event)
{
  TAudioObjectWidget::paintEvent(event);
  QPainter painter(this);
  QBrush const dark(GetModernStyleData().Color(EStyleDark));
  // The layouts leave one pixel between the controls and a margin at an edge. Filling their
  // rectangles after the base has painted turns those gaps dark.
  painter.fillRect(m_verticalScrollLayout->contentsRect(), dark);
  painter.fillRect(m_horizontalScrollLayout->contentsRect(), dark);
}

void TMontageView::showEvent(QShowEvent* event)
{
  TAudioObjectWidget::showEvent(event);
  AfterShow();
}

void TMontageView::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::StyleChange)
    ApplyCornerPalette();
  TAudioObjectWidget::changeEvent(event);
}

void TMontageView::EnableEdit(bool enable, int editingType)
{
  // The busy spin is shown on the tab of the nearest enclosing tab group; a window outside such a
  // group skips this and goes on with the status bar.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    if (auto* const group = qobject_cast<TFileTabGroup*>(up))
    {
      group->GetTabGroupBar()->SetBusySpin(group->indexOf(this), !enable);
      break;
    }
  // While editing is off the progress control works in the status bar, so message and hint give
  // way to it. ShowHint in turn refuses hints as long as the progress bar is visible.
  if (!enable)
  {
    m_statusBar->clearMessage();
    m_hintLabel->hide();
  }
  GetProgressControl().Reset(!enable, editingType);
}

namespace
{
// Where the label draws its text, in its parent's coordinates.
int TextLeft(QLabel const* label)
{
  // QRect's right edge is the last pixel inside, hence the + 1 below: a box from 0 to 99 with a
  // text 30 wide and right alignment gives 99 + 1 - 30 = 70. A text wider than the box would start
  // left of it, which the final maximum corrects to the box's left edge.
  QRect const box = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
  int const advance = label->fontMetrics().horizontalAdvance(label->text());
  // In a right-to-left layout left and right alignment change sides, so the label's own flags
  // cannot be tested directly.
  Qt::Alignment const alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
  int left = box.left();
  if (alignment & Qt::AlignRight)
    left = box.right() + 1 - advance;
  else if (alignment & Qt::AlignHCenter)
    left = box.left() + (box.width() - advance) / 2;
  return label->x() + std::max(box.left(), left);
}

// The rich text cut into what shows one after the other: a character, an entity or an image; the
// tags in between stay with the piece after them.
QStringList VisiblePieces(QString const& html)
{
  // Joining all pieces gives the text back unchanged, which PlaceHintLabel relies on when it joins
  // the first few. The word Cut in bold makes four pieces: the opening tag with C, then u, then t,
  // and last the closing tag, which has no character after it and stands alone.
  QStringList pieces;
  QString pending;
  for (int i = 0; i < html.size();)
  {
    QChar const c = html.at(i);
    int end = i + 1;
    if (c == u'<' || c == u'&')
    {
      // An opening bracket or ampersand without its closing sign takes the rest of the text as one
      // piece, so nothing is lost.
      int const close = html.indexOf(c == u'<' ? u'>' : u';', i);
      end = close < 0 ? html.size() : close + 1;
    }
    QString const piece = html.mid(i, end - i);
    i = end;
    if (c == u'<' && !piece.startsWith(QLatin1String("<img"), Qt::CaseInsensitive))
      pending += piece;
    else
    {
      pieces << pending + piece;
      pending.clear();
    }
  }
  if (!pending.isEmpty())
    pieces << pending;
  return pieces;
}
} // namespace

void TMontageView::ShowHint(QString const& text)
{
  // A visible progress bar has priority: the hint is dropped and not kept for later, and
  // m_hintText stays as it was.
  if (GetProgressControl().GetBar() && GetProgressControl().GetBar()->isVisible())
    return;
  m_hintText = text;
  if (text.isEmpty())
  {
    m_hintLabel->hide();
    return;
  }
  PlaceHintLabel();
  // Lowered beneath its siblings, so the other labels stay on top where the hint would overlap
  // them.
  m_hintLabel->lower();
  m_hintLabel->show();
}

// Starts each time from the full m_hintText, as eventFilter calls it again whenever the mouse
// position label moves or changes size; a text cut before can so grow back when there is more
// room. Two limits apply to the width: the space that the montage's length would need as a time
// text left of that label, and the place where the label draws its present text.
void TMontageView::PlaceHintLabel()
{
  constexpr int kLeft = 4;
  constexpr int kGap = 6;
  m_hintLabel->setText(m_hintText);
  int const whole = m_hintLabel->sizeHint().width();
  int width = whole;
  if (m_montage)
  {
    QString const longest = m_montage->GetTimeRulerFormatRecord().LengthToString(m_montage->GetLength());
    width = std::min(width, m_mousePositionLabel->x() -
                                m_mousePositionLabel->fontMetrics().horizontalAdvance(longest));
  }
  // Never over the mouse position's text, wherever that label draws it now.
  int const room = TextLeft(m_mousePositionLabel) - kGap - kLeft;
  // With the label's text starting at 300 the room is 300 - 6 - 4 = 290 pixels. A start below 10
  // would make it negative, hence the floor of zero.
  width = std::max(0, std::min(width, room));
  if (whole > width)
  {
    // The longest start that fits with the ellipsis; the whole text is the tooltip.
    QStringList const pieces = VisiblePieces(m_hintText);
    QString const ellipsis(QChar(0x2026));
    // Binary search for the largest number of pieces that fits. low is a count that has fitted, or
    // 0; the middle is rounded up because with low 4 and high 5 it would otherwise stay 4 and the
    // loop would not end. If not even one piece fits, the ellipsis stands alone.
    int low = 0;
    int high = pieces.size();
    while (low < high)
    {
      int const middle = (low + high + 1) / 2;
      m_hintLabel->setText(pieces.mid(0, middle).join(QString()) + ellipsis);
      if (m_hintLabel->sizeHint().width() <= width)
        low = middle;
      else
        high = middle - 1;
    }
    QString shown = pieces.mid(0, low).join(QString());
    while (shown.endsWith(u' '))
      shown.chop(1);
    m_hintLabel->setText(shown + ellipsis);
    m_hintLabel->setToolTip(m_hintText);
  }
  else
    m_hintLabel->setToolTip(QString());
  int const height = m_hintLabel->sizeHint().height();
  // Centred in the bar's height: with the bar at 23 and a hint 15 high, the top is (23 - 15) / 2 =
  // 4.
  m_hintLabel->setGeometry(kLeft, (m_statusBar->height() - height) / 2, width, height);
}

void TMontageView::UpdateTrackHeaderButton(int track, int kind)
{
  // A track without a row in the layout has nothing to update. Kind 0 lays out the tracks again,
  // so no single button is refreshed; kind 1 redraws the track's row and kind 2 the area, and both
  // then refresh the button in the header.
  if (!m_montage || !m_trackLayout.GetRow(track))
    return;
  if (kind == 0)
    m_trackLayout.UpdateAfterTrackChange(true);
  else if (kind == 1)
    m_trackArea->RedrawTrackRow(track);
  else if (kind == 2)
    m_trackArea->Redraw(true);
  if (kind == 1 || kind == 2)
    m_trackHeader->UpdateButton(track, kind);
}

// ---- status bar ----

void TMontageView::_ChangedMouseFramePosition(TTrackArea*, frame_t position, int)
{
  // A negative position stands for none, and the label is blanked.
  if (position < 0 || !m_montage)
  {
    m_mousePositionLabel->setText(QStringLiteral(" "));
    return;
  }
  m_mousePositionLabel->setText(m_montage->GetTimeRulerFormatRecord().PositionToString(position, true, 0));
}

void TMontageView::_UpdatedCursorPosition()
{
  if (m_montage)
    m_cursorLabel->setText(
        m_montage->GetTimeRulerFormatRecord().PositionToString(m_montage->GetCursorPosition(), true, 0));
}

void TMontageView::_UpdatedSelectionRange()
{
  if (!m_montage)
    return;
  TTimeRulerFormat const& format = m_montage->GetTimeRulerFormatRecord();
  // Shows the first of three that exists: the selection, the focused clip, the whole montage.
  // Selections and clips include their last frame, so frames 100 to 199 give 199 - 100 + 1 = 100,
  // while the montage's length is a count already.
  if (m_montage->HasSelection())
  {
    std::pair<frame_t, frame_t> const selection = m_montage->GetSelection();
    m_rangeLabel->SetIconByName(QStringLiteral("wave_selection 12"));
    m_rangeLabel->setText(format.LengthToString(selection.second - selection.first + 1));
  }
  else if (TClip const* const clip = m_montage->GetFocusedClip(false))
  {
    m_rangeLabel->SetIconByName(QStringLiteral("clip 12"));
    m_rangeLabel->setText(format.LengthToString(clip->m_end - clip->m_start + 1));
  }
  else
  {
    m_rangeLabel->SetIconByName(QStringLiteral("horizontal_ruler 12"));
    m_rangeLabel->setText(format.LengthToString(m_montage->GetLength()));
  }
}

void TMontageView::_UpdatedAudioProperties()
{
  if (!m_montage)
    return;
  QString channels;
  // Media mode 0 is shown as stereo whatever m_channelCount holds; the count is used in the other
  // modes.
  if (m_montage->GetMediaMode() != 0)
    channels = m_montage->m_channelCount == 1 ? tr("Mono") : tr("%1 ch").arg(m_montage->m_channelCount);
  else
    channels = tr("Stereo");
  m_propertiesLabel->setText(channels + QLatin1Char(' ') +
                             QStringFromSampleRate(int(m_montage->m_sampleRate)));
}

void TMontageView::_UpdatedSceneZoomingX()
{
  m_zoomLabel->setText(m_trackArea->GetZoom().ToString());
}

void TMontageView::_MontageZoomMenu()
{
  if (TMainWorkspace* const workspace = GetMainWorkspace())
  {
    QPoint const at = QCursor::pos();
    workspace->GetActionRegistry().ExecPopupMenu(this, "PopupMenuMontageZoom", &at, 0);
  }
}

void TMontageView::_UpdatedSampleRate()
{
  m_trackArea->RedrawHeaderBand();
}

void TMontageView::_UseMasterSection()
{
  UpdateMasterSectionButton(false);
}

void TMontageView::_DragStart()
{
  // exec runs an event loop of its own, in which the drag object or this window, its parent, can
  // be deleted. The guarded pointer is null then and deleteLater is skipped; no member of the
  // window is used after exec.
  QPointer<QDrag> const drag = new QDrag(this);
  drag->setMimeData(new TDocViewMimeData(m_montage, QByteArrayLiteral("AudioMontage"), this,
                                         TFilePlacement::DefaultValid()));
  drag->setPixmap(grab().scaledToWidth(160, Qt::SmoothTransformation));
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  if (drag)
    drag->deleteLater();
}

void TMontageView::_IncreasedMontageRange()
{
  // OnGrownRange sets the flag and this slot clears it, so a call without new growth does nothing.
  if (!m_rangeGrew)
    return;
  // Only the scroll bar's scope widens: the zoom and what the area shows stay.
  if (m_trackArea->GetZoom().m_factor != 0)
    UpdateHorizontalScrollBar(m_trackArea->GetScrollPixel(), TrackAreaWidth());
  m_rangeGrew = false;
  UpdateAction("ActMoveCursorToEnd");
}

// ---- redraw and the base's hooks ----

void TMontageView::RedrawContent(bool)
{
  if (!IsCoveredByBackstage())
    m_trackArea->Redraw(false);
}

void TMontageView::SetTimeRulerFormat(TTimeRulerFormat const&, int)
{
  m_trackArea->RedrawHeaderBand();
}

bool TMontageView::EnsureFrameVisible(frame_t frame, int mode)
{
  // The result tells whether the view scrolled: its first visible frame is compared before and
  // after the call.
  frame_t const before = m_trackArea->GetVisibleStart();
  m_trackArea->EnsurePositionVisible(frame, mode);
  return m_trackArea->GetVisibleStart() != before;
}

void TMontageView::MoveCursorBySteps(int direction, int unit, double amount)
{
  // A big step is a tenth of the area's width, at most 30 pixels, and 5 pixels when the width is
  // below 50: a width of 200 gives 20, one of 800 gives 30. Unit 0 moves by pixels, 1 by big
  // steps, any other by ten big steps, so amount 1 is then 300 pixels at a width of 800. Direction
  // 2 moves back.
  int const width = TrackAreaWidth();
  int const bigStep = width < 50 ? 5 : std::min(30, width / 10);
  double const step = unit == 0 ? 1.0 : unit == 1 ? bigStep : 10.0 * bigStep;
  int const pixels = static_cast<int>(amount * step);
  MoveCursorByPixels(direction == 2 ? -pixels : pixels, false);
}

void TMontageView::MoveCursorByPixels(int pixels, bool centre)
{
  if (!m_montage)
    return;
  BeginNavigationStep(false, true);
  frame_t const before = m_montage->GetCursorPosition();
  // The same number of pixels covers more frames the further the view is zoomed out. The target
  // stops at frame 0.
  frame_t const length = m_trackArea->PixelsToLength(std::abs(pixels));
  frame_t const target = std::max<frame_t>(0, pixels < 0 ? before - length : before + length);
  m_montage->SetCursorPosition(target, false, BUserIntent);
  // Read back because the montage may settle on another position than the one asked for. If the
  // cursor has not moved, nothing is scrolled or redrawn, and EndNavigationStep drops the step
  // when the view is the same as before.
  frame_t const after = m_montage->GetCursorPosition();
  if (after != before)
  {
    if (centre)
      m_trackArea->EnsureVisible(after, true);
    else
      EnsureFrameVisible(after, pixels < 0 ? 0 : 1);
    ScheduleRedraw(true);
  }
  EndNavigationStep();
}

// ---- navigation history ----

bool TMontageView::IsNavigationSuspended() const
{
  // While the montage applies a snapshot, the view changes belong to a step that is already in the
  // history. Begin and End do nothing during that time, otherwise going back would record a new
  // step.
  return m_montage && m_montage->IsApplyingSnapshot();
}

// The call that opens a step stores a snapshot of the view before the change. Calls made while it
// is open just raise the count, so ShowTracks inside _ActZoomForOverview joins the command's step.
// Each call needs its EndNavigationStep, or the step stays open and swallows later changes. The
// immediate flag counts only for the call that opens the step.
void TMontageView::BeginNavigationStep(bool flushFirst, bool immediate)
{
  if (IsNavigationSuspended() || !m_montage)
    return;
  if (flushFirst && m_pendingStep)
  {
    // Set to 1 so that the End below brings the count to 0 and closes the step at once, however
    // deeply it was nested.
    if (m_navigationNesting != 0)
      m_navigationNesting = 1;
    EndNavigationStep();
  }
  if (!m_pendingStep)
  {
    m_pendingStep = std::make_unique<TOp_ApplyAudioMontageSnapshot>(*this, *m_montage, immediate,
                                                                    TMontageSnapshot(*m_montage, false, 0));
    m_navigationNesting = 0;
  }
  ++m_navigationNesting;
}

// Only the outermost End gets past the count. It compares the snapshot from the start with the
// present view; if they are the same there is nothing to go back to, and the step is discarded, so
// a command without effect leaves no entry in the history.
void TMontageView::EndNavigationStep()
{
  if (IsNavigationSuspended() || !m_pendingStep || !m_montage)
    return;
  if (QCoreApplication::closingDown())
    return;
  if (--m_navigationNesting > 0)
    return;
  auto* const step = static_cast<TOp_ApplyAudioMontageSnapshot*>(m_pendingStep.get());
  m_navigationNesting = 0;
  if (step->GetSnapshot().IsSame(TMontageSnapshot(*m_montage, false, 0)))
  {
    m_pendingStep.reset();
    return;
  }
  // The view has already changed, so the operation is submitted as executed and not run again.
  // release passes the ownership on and leaves m_pendingStep empty for the next Begin. The signal
  // then refreshes the back and forward actions.
  SubmitOperation(m_pendingStep.release(), EAcceptAsExecuted);
  emit SignalNavigationEvent();
}

void TMontageView::UndoNavigation(TActionRegistry const* registry)
{
  // The count goes to Executes as the enabled state and is tested once more, so an empty history
  // is not touched whatever Executes answers. RedoNavigation and many of the commands below follow
  // the same pattern.
  if (!TActionRegistry::Executes(registry, GetNumUndoableOperations() > 0) || GetNumUndoableOperations() == 0)
    return;
  UndoOperation();
  emit SignalNavigationEvent();
}

void TMontageView::RedoNavigation(TActionRegistry const* registry)
{
  if (!TActionRegistry::Executes(registry, GetNumRedoableOperations() > 0) || GetNumRedoableOperations() == 0)
    return;
  RedoOperation();
  emit SignalNavigationEvent();
}

// ---- the stand-in's commands ----

bool TMontageView::SetClipColor(TActionRegistry const*, int color)
{
  // Needs a focused clip and a colour from 0 to 20, otherwise the result is false. Past that test
  // it is true, even when SetUserClipColor reports false and the montage's views are not
  // repainted.
  TClip* clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  if (!clip || color < 0 || color > 20)
    return false;
  // Not an undoable step: the colour is the clip's look, kept with the montage when it is saved.
  if (SetUserClipColor(*clip, color))
    m_montage->RepaintViews(false);
  update();
  return true;
}

void TMontageView::_ActToggleCursorChannel(const TActionRegistry* registry)
{
  if (registry)
    registry->IsExecuteContext(false, false, nullptr, nullptr);
}

void TMontageView::ZoomTimeBy(int speed, double steps)
{
  // Without a factor above 0 and a width there is no zoom to step from, so the call ends before it
  // opens a navigation step.
  double const current = m_trackArea->GetZoom().m_factor;
  if (current <= 0 || TrackAreaWidth() <= 0)
    return;
  BeginNavigationStep(false, true);
  ApplyHorizontalZoom(0, -1, true, ClampedZoom(ZoomFactorAfterSteps(speed, current, steps)));
  ScheduleRedraw(true);
  m_trackArea->Redraw(true);
  EndNavigationStep();
}

void TMontageView::ScrollTimeBy(int speed, double steps)
{
  TScrollBar::TMetrics const& metrics = m_horzScrollBar->GetMetrics();
  // The steps are rounded to whole ones before the speed multiplies them, so 0.4 scrolls nothing,
  // even by pages. Speed 2 counts pages, speed 1 twice the bar's single step, any other speed
  // pixels.
  int64_t delta = std::llround(steps);
  if (speed == 2)
    delta *= metrics.page;
  else if (speed == 1)
    delta *= 2 * metrics.step;
  // The last position still shows one full page: an extent of 5000 with a page of 1000 allows at
  // most 4000, so a page forward from 3900 stops at 4000. An extent smaller than the page leaves
  // only 0.
  int64_t const position =
      std::clamp<int64_t>(metrics.position + delta, 0, std::max<int64_t>(0, metrics.extent - metrics.page));
  if (position != metrics.position)
    _GuiOnHorzScrolling(position);
}

void TMontageView::ZoomLevelBy(int speed, double steps)
{
  if (!m_montage)
    return;
  double factor = VerticalZoomAfterSteps(speed, m_montage->GetOptions().m_verticalZoom, steps);
  factor = std::clamp(factor, m_vertZoomMap.minimum, m_vertZoomMap.maximum);
  m_montage->GetOptions().m_verticalZoom = static_cast<float>(factor);
  {
    // The options hold the exact factor, while the wheel knows just its own positions. With its
    // signals on, setValue would run _GuiOnVertZooming and replace the exact factor by the wheel's
    // rounded one, and small steps could get lost.
    QSignalBlocker const blocker(m_vertZoom);
    m_vertZoom->setValue(m_vertZoomMap.ValueToIndex(factor, false));
  }
  m_trackArea->RedrawTrackRows();
  UpdateAction("ActZoomResetVertical");
}

void TMontageView::ScrollTracksBy(int speed, double steps)
{
  if (!m_montage)
    return;
  // The amount counts only for the direction: one call moves by one track, or by one window at
  // speed 2. With 10 tracks and 2 to 5 shown, one step down gives min(6, 9) - 4 + 1 = 3 as the
  // first track, a window down min(9, 9) - 4 + 1 = 6, so the last track ends at the lower edge.
  int const n = m_montage->GetTrackCount();
  int const first = m_trackLayout.GetFirstTrack();
  int const shown = m_trackLayout.GetTrackCount();
  if (speed != 2 && steps >= 1)
    ShowTracks(std::min(first + shown, n - 1) - shown + 1, shown);
  else if (speed != 2)
    ShowTracks(std::max(0, first - 1), shown);
  else if (steps >= 1)
    ShowTracks(std::min(first + 2 * shown - 1, n - 1) - shown + 1, shown);
  else
    ShowTracks(std::max(0, first - shown), shown);
}

void TMontageView::SelectTrackByDelta(int delta)
{
  if (!m_montage || m_montage->GetTrackCount() == 0)
    return;
  // The clamp stops at the first and the last track. Its upper bound would be -1 without tracks,
  // below the lower one, which std::clamp does not permit; the return above prevents that.
  int const target = std::clamp(m_montage->GetFocusedTrack() + delta, 0, m_montage->GetTrackCount() - 1);
  m_montage->SetFocusedTrack(target, true);
  UpdateTrackViewButtons();
}

// ---- IMontageWindow ----

void TMontageView::Redraw(bool rebuild)
{
  m_trackArea->Redraw(rebuild);
}

void TMontageView::RedrawTrackRow(int track)
{
  m_trackArea->RedrawTrackRow(track);
}

void TMontageView::SetDirty(bool notify)
{
  m_trackArea->SetDirty(notify);
}

void TMontageView::ShowFocusedClip(TClip const* clip)
{
  m_trackArea->SetActiveClip(clip);
}

void TMontageView::OnGrownRange()
{
  m_rangeGrew = true;
  _IncreasedMontageRange();
}

void TMontageView::SetVisibleRange(frame_t start, frame_t end, int marginPercent, bool onlyGrow)
{
  m_trackArea->SetVisibleRange({start, end}, marginPercent, onlyGrow);
}

void TMontageView::EnsureVisible(frame_t position)
{
  m_trackArea->EnsureVisible(position, false);
}

bool TMontageView::RunViewAction(char const* name)
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  return workspace && workspace->GetActionRegistry().ExecuteAction(QByteArray(name));
}

bool TMontageView::RefuseLockedTrack(int track)
{
  return TTrackArea::CheckTrackLock(m_montage, track);
}

void TMontageView::GetScrollState(int32_t& first, int32_t& second) const
{
  first = m_trackLayout.GetFirstTrack();
  second = m_trackLayout.GetTrackCount();
}

void TMontageView::SetScrollState(int32_t first, int32_t second)
{
  // Sets the tracks on the layout directly. Unlike ShowTracks it does not clamp the values here
  // and opens no navigation step. The scroll bar then gets what the layout has settled on, not
  // what was asked for.
  m_trackLayout.Layout(first, -1, second, nullptr, true);
  UpdateVerticalScrollBar(m_trackLayout.GetFirstTrack(), m_trackLayout.GetTrackCount(),
                          m_montage ? m_montage->GetTrackCount() : 0);
}

bool TMontageView::GetVisibleRange(frame_t& start, frame_t& end) const
{
  start = m_trackArea->GetVisibleStart();
  end = m_trackArea->GetVisibleEnd();
  return true;
}

bool TMontageView::GetShownTracks(int32_t& first, int32_t& count) const
{
  first = m_trackLayout.GetFirstTrack();
  count = m_trackLayout.GetTrackCount();
  return true;
}

// ---- ITrackAreaWindow ----

void TMontageView::UpdateHorizontalScrollBar(int64_t startPixel, int width)
{
  // The guard makes _GuiOnHorzScrolling ignore a position signal that SetMetrics sends. The extent
  // is widened when the view reaches past the montage: with 5000 pixels of content, a start of
  // 4600 and a width of 800 it is 5400, so the page still fits into the bar.
  ++m_scrollGuard;
  int64_t const extent = m_trackArea->GetZoom().FramesToPixels(LengthWithMargin());
  m_horzScrollBar->SetMetrics(startPixel, std::max<int64_t>(extent, startPixel + width), width,
                              width >= 20 ? width / 20 : 1);
  --m_scrollGuard;
}

void TMontageView::ResetHorizontalZoomWheel(double factor, frame_t lengthWithMargin)
{
  int const width = std::max(1, TrackAreaWidth());
  ++m_zoomGuard;
  // The largest factor fits the whole length into the width, but is at least 1: 4,800,000 frames
  // on 800 pixels give 6000. The limits depend on length and width, so the map is built anew when
  // they change. _GuiOnHorzZooming must pass the same true to IndexToValue as ValueToIndex gets
  // here, or wheel and zoom run in opposite directions.
  m_horzZoomMap.Reset(kSmallestZoom, std::max(1.0, double(lengthWithMargin) / width), 30);
  {
    QSignalBlocker const blocker(m_horzZoom);
    m_horzZoom->setRange(0, std::max(0, m_horzZoomMap.count - 1));
    m_horzZoom->setValue(m_horzZoomMap.ValueToIndex(factor, true));
  }
  --m_zoomGuard;
}

// Going through click keeps the button's state in force: a disabled Qt button ignores it, so the
// limits set in UpdateTrackViewButtons hold here too.
void TMontageView::ClickTrackZoomButton(bool zoomIn)
{
  (zoomIn ? m_zoomTrackIn : m_zoomTrackOut)->click();
}

void TMontageView::StepVerticalScrollBar(bool add)
{
  m_vertScrollBar->triggerAction(add ? QAbstractSlider::SliderSingleStepAdd
                                     : QAbstractSlider::SliderSingleStepSub);
}

void TMontageView::StepVerticalZoomWheel(bool add)
{
  m_vertZoom->triggerAction(add ? QAbstractSlider::SliderSingleStepAdd
                                : QAbstractSlider::SliderSingleStepSub);
}

void TMontageView::PageStepHorizontalZoomWheel(bool add, int stepDirection)
{
  // The mark has to be set before the step, because _GuiOnHorzZooming reads it while triggerAction
  // runs. It is cleared afterwards, so that turning the wheel by hand is not snapped.
  m_horzZoom->SetDirectionMark(stepDirection);
  m_horzZoom->triggerAction(add ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
  m_horzZoom->SetDirectionMark(0);
}

void TMontageView::StepHorizontalScrollBar(bool add)
{
  m_horzScrollBar->triggerAction(add ? QAbstractSlider::SliderSingleStepAdd
                                     : QAbstractSlider::SliderSingleStepSub);
}

void TMontageView::EnableHorizontalAutoScroll(QWidget* widget, QRect const& rect)
{
  m_horzScrollBar->EnableAutoScroll(widget, rect, false);
}

void TMontageView::DisableHorizontalAutoScroll()
{
  // A null widget ends the auto scrolling that EnableHorizontalAutoScroll has started.
  m_horzScrollBar->EnableAutoScroll(nullptr, QRect(), false);
}

void TMontageView::SetCornerMinimumHeight(int height)
{
  m_corner->setMinimumHeight(height);
  // The corner stands over the ruler and the marker band: the headers below it start where the rows
  // do, so it takes no more than that.
  m_corner->setMaximumHeight(height);
}

void TMontageView::GetRememberedTracks(int& first, int& count) const
{
  first = m_memento.m_firstTrack;
  count = m_memento.m_trackCount;
}

void TMontageView::UpdateVerticalScrollBar(int first, int count, int trackCount)
{
  // This bar counts tracks, not pixels: the position is the first track, the page the number shown
  // and the step one track. The buttons are updated after SetMetrics because
  // UpdateTrackViewButtons reads these numbers back from the bar.
  ++m_scrollGuard;
  m_vertScrollBar->SetMetrics(first, trackCount, count, 1);
  --m_scrollGuard;
  UpdateTrackViewButtons();
}

void TMontageView::RelayoutTrackHeaders()
{
  // The rows moved: the header controls follow them.
  m_trackHeader->RebuildObjects();
  m_trackHeader->update();
}

void TMontageView::UpdateAction(char const* name)
{
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    workspace->GetActionRegistry().UpdateActions({QByteArray(name)});
}

bool TMontageView::IsCoveredByBackstage() const
{
  return IsMainWindowCoveredByBackstage();
}

void TMontageView::UpdateTrackViewButtons()
{
  int const n = m_montage ? m_montage->GetTrackCount() : 0;
  TScrollBar::TMetrics const& metrics = m_vertScrollBar->GetMetrics();
  int const first = static_cast<int>(metrics.position);
  int const shown = static_cast<int>(metrics.page);
  // The window may reach past the last track: with 5 tracks, first 3 and 4 shown, last is min(4,
  // 6) = 4. The loop below so asks only for tracks that exist.
  int const last = first + shown <= 0 ? 0 : std::min(n - 1, first + shown - 1);
  int const focused = m_montage ? m_montage->GetFocusedTrack() : -1;
  bool allFolded = shown > 0;
  bool someFolded = false;
  for (int track = first; track <= last && m_montage; ++track)
    if (TAudioTrack const* const record = m_montage->GetTrack(track))
    {
      allFolded = allFolded && record->m_folded;
      someFolded = someFolded || record->m_folded;
    }
  // More tracks can be shown until the window holds them all. Both this button and the next are
  // off when no track is shown or when all the shown ones are folded.
  m_zoomTrackOut->setEnabled(shown > 0 && !allFolded && shown != n);
  m_zoomTrackIn->setEnabled(!allFolded && shown > 0 && n != 1 && (shown != 1 || someFolded));
  // A view button is off when its view is already there. With tracks 1 and 2 shown and 2 focused,
  // the last shown track is the focused one, so showing it with the track above would change
  // nothing. Fewer tracks than the view needs also switch it off.
  m_viewTrackUp->setEnabled(n >= 2 && (shown != 2 || last != focused));
  m_viewTrackDown->setEnabled(n >= 2 && (shown != 2 || first != focused));
  m_viewTrackUpDown->setEnabled(n >= 3 && (shown != 3 || focused != first + 1));
  m_viewTrackOnly->setEnabled(n >= 2 && (shown != 1 || first != focused));
}

// ---- zoom ----

int TMontageView::TrackAreaWidth() const
{
  return m_trackArea->width();
}

frame_t TMontageView::LengthWithMargin() const
{
  return m_montage ? m_montage->GetLengthWithMargin() : 0;
}

double TMontageView::ClampedZoom(double factor) const
{
  int const width = TrackAreaWidth();
  // Without a width the widest useful zoom cannot be computed, so just the lower limit applies.
  return width > 0 ? ClampZoomFactor(LengthWithMargin(), width, factor) : std::max(kSmallestZoom, factor);
}

// Reads zoom and scroll position back from the area and sets wheel and scroll bar to them, so it
// must run after the area has changed. The guards are counters, not flags, so a nested call does
// not lift the guard of its caller. One step of the bar is a sixtieth of the width: 960 pixels
// give 16.
void TMontageView::RefreshHorizontalControls()
{
  ResetHorizontalZoomWheel(m_trackArea->GetZoom().m_factor, LengthWithMargin());
  int const width = TrackAreaWidth();
  ++m_zoomGuard;
  ++m_scrollGuard;
  int64_t const extent = m_trackArea->GetZoom().FramesToPixels(LengthWithMargin());
  int64_t const start = m_trackArea->GetScrollPixel();
  m_horzScrollBar->SetMetrics(start, std::max<int64_t>(extent, start + width), width,
                              width >= 60 ? width / 60 : 1);
  --m_scrollGuard;
  --m_zoomGuard;
  update();
}

void TMontageView::ApplyHorizontalZoom(frame_t anchor, int anchorPixel, bool centre, double factor)
{
  // The controls come second because they are set from the zoom the area now has. Neither the
  // navigation step nor the area's redraw is handled here; the callers do both around this call.
  m_trackArea->SetZoom(anchor, anchorPixel, centre, false, factor, false);
  RefreshHorizontalControls();
}

void TMontageView::_GuiOnHorzZooming(int index)
{
  if (m_zoomGuard != 0)
    return;
  ++m_zoomGuard;
  BeginNavigationStep(false, true);
  bool atEnd = false;
  double zoom = m_horzZoomMap.IndexToValue(index, true, &atEnd);
  // A mark is set while a command steps the wheel: the zoom is then snapped, inwards for 1 and
  // outwards for 2, with the present factor as the starting point. At an end of the wheel the
  // value is taken as it is, so the limits stay reachable. Turned by hand, the mark is 0 and the
  // value is not snapped.
  if (!atEnd && m_horzZoom->GetDirectionMark() != 0)
    zoom = SnapZoomFactor(m_horzZoom->GetDirectionMark() == 1, zoom, m_trackArea->GetZoom().m_factor);
  // The wheel's map may have been built for an earlier length or width, so the limits are applied
  // again with the present ones.
  zoom = ClampedZoom(zoom);
  --m_zoomGuard;
  ApplyHorizontalZoom(0, -1, true, zoom);
  ScheduleRedraw(true);
  m_trackArea->Redraw(true);
  EndNavigationStep();
}

void TMontageView::_GuiOnVertZooming(int index)
{
  if (!m_montage)
    return;
  double const factor = m_vertZoomMap.IndexToValue(index, false);
  // The option is a float, so the comparison is made as float too. As double, most factors would
  // differ from their stored value and each call would redraw the rows for nothing.
  if (float(factor) != m_montage->GetOptions().m_verticalZoom)
  {
    m_montage->GetOptions().m_verticalZoom = static_cast<float>(factor);
    m_trackArea->RedrawTrackRows();
  }
  UpdateAction("ActZoomResetVertical");
}

void TMontageView::_GuiOnHorzScrolling(int64_t position)
{
  if (m_scrollGuard != 0)
    return;
  ++m_scrollGuard;
  BeginNavigationStep(false, true);
  TZoomFactor const& zoom = m_trackArea->GetZoom();
  // The bar counts pixels, the area frames. At 100 frames per pixel, position 50 and a width of
  // 800 give a start of 5000 and an end of 5000 + 80000 - 1 = 84999; the last frame is included,
  // hence the - 1.
  frame_t const start = zoom.PixelsToFrames(std::max<int64_t>(0, position));
  frame_t const end = start + zoom.PixelsToFrames(TrackAreaWidth()) - 1;
  m_trackArea->SetRange({start, end}, false, true);
  --m_scrollGuard;
  // Done after the guard is lowered; RefreshHorizontalControls raises its own while it sets the
  // bar to the range the area has really taken.
  RefreshHorizontalControls();
  m_trackArea->Redraw(true);
  EndNavigationStep();
}

void TMontageView::_GuiOnResizedRange(EAbsolutePosition fixedEdge, double rangePercent)
{
  if (m_scrollGuard != 0)
    return;
  // rangePercent is used as a fraction: 0.25 of 1,000,000 frames shows 250,000. The fixed edge
  // stays and the other one moves; with the end fixed, the start stops at 0.
  frame_t const length = std::llround(double(LengthWithMargin()) * rangePercent);
  frame_t start = m_trackArea->GetVisibleStart();
  frame_t end = m_trackArea->GetVisibleEnd();
  if (fixedEdge == EAbsoluteStart)
    end = start + length - 1;
  else
    start = std::max<frame_t>(0, end - length + 1);
  m_trackArea->SetVisibleRange({start, end}, 0, false);
}

void TMontageView::_GuiOnVertScrolling(int64_t position)
{
  if (m_scrollGuard != 0)
    return;
  ShowTracks(static_cast<int>(std::max<int64_t>(0, position)), m_trackLayout.GetTrackCount());
}

void TMontageView::_GuiOnResizedTrackNumber(EAbsolutePosition fixedEdge, double rangePercent)
{
  if (!m_montage)
    return;
  int const n = m_montage->GetTrackCount();
  // The fraction is rounded to whole tracks and at least one remains. With the end fixed the last
  // track stays: tracks 2 to 5 cut down to two start at 2 + 4 - 2 = 4 and show 4 and 5.
  int const count = std::max(1, int(std::lround(n * rangePercent)));
  int const first = m_trackLayout.GetFirstTrack();
  if (fixedEdge == EAbsoluteStart)
    ShowTracks(first, count);
  else
    ShowTracks(std::max(0, first + m_trackLayout.GetTrackCount() - count), count);
}

void TMontageView::ShowTracks(int first, int count)
{
  if (!m_montage)
    return;
  int const n = m_montage->GetTrackCount();
  // The count is limited first, because the highest possible first track depends on it: with 10
  // tracks, first 8 and count 4 become 6 and 4, so the window stays full. Without tracks the
  // result is first 0 and count 1.
  count = std::clamp(count, 1, std::max(1, n));
  first = std::clamp(first, 0, std::max(0, n - count));
  // Flushing would end a command's own step here (the overview sets the range, then the tracks):
  // nested, the new track window joins that step; alone, no step is pending to flush.
  BeginNavigationStep(false, false);
  m_trackLayout.Layout(first, first + count - 1, count, nullptr, true);
  UpdateVerticalScrollBar(m_trackLayout.GetFirstTrack(), m_trackLayout.GetTrackCount(), n);
  EndNavigationStep();
}

void TMontageView::ChangeShownCount(int delta)
{
  if (!m_montage)
    return;
  int const n = m_montage->GetTrackCount();
  int const shown = m_trackLayout.GetTrackCount();
  int const count = std::clamp(shown + delta, 1, std::max(1, n));
  // If the window no longer holds the focused track, it moves just far enough. With 2 to 5 shown
  // and 5 focused, one track less would leave 2 to 4, so first becomes 5 - 3 + 1 = 3 and 3 to 5
  // are shown. A focused track above the window becomes its first.
  int first = m_trackLayout.GetFirstTrack();
  int const focused = m_montage->GetFocusedTrack();
  // The focused track stays in the window.
  if (focused >= 0 && (focused < first || focused >= first + count))
    first = focused < first ? focused : focused - count + 1;
  ShowTracks(first, count);
  if (!IsCoveredByBackstage())
  {
    m_trackArea->update();
    m_trackHeader->update();
  }
}

void TMontageView::_ResetVerticalZoom()
{
  // Position 0 is factor 1, the start of the vertical map. The wheel's change signal does the rest
  // in _GuiOnVertZooming; if it stands at 0 already, nothing happens.
  m_vertZoom->setValue(0);
}

void TMontageView::_ResetHorizontalZoom()
{
  // Stepping the horizontal wheel up zooms in, so its minimum is the largest factor of the map and
  // the widest view.
  m_horzZoom->setValue(m_horzZoom->minimum());
}

// The zoom command passes this slot to TriggerSlotOnKeyPressed by name, as it does with
// _OneZoomOutTrigger. Renaming either needs the strings in _ActZoomInAudio and _ActZoomOutAudio
// changed too, which the compiler does not check.
void TMontageView::_OneZoomInTrigger()
{
  m_horzZoom->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

void TMontageView::_OneZoomOutTrigger()
{
  m_horzZoom->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void TMontageView::_ZoomTrackIn()
{
  ChangeShownCount(-1);
}

void TMontageView::_ZoomTrackOut()
{
  ChangeShownCount(1);
}

void TMontageView::_ViewTrackUp()
{
  // The first track has none above it, and without a focused track there is nothing to show, so
  // both cases end here.
  if (!m_montage || m_montage->GetTrackCount() < 2 || m_montage->GetFocusedTrack() <= 0)
    return;
  ShowTracks(m_montage->GetFocusedTrack() - 1, 2);
}

void TMontageView::_ViewTrackDown()
{
  if (!m_montage || m_montage->GetTrackCount() < 2 ||
      m_montage->GetFocusedTrack() >= m_montage->GetTrackCount() - 1)
    return;
  ShowTracks(m_montage->GetFocusedTrack(), 2);
}

void TMontageView::_ViewTrackUpDown()
{
  if (!m_montage || m_montage->GetTrackCount() <= 2)
    return;
  int const focused = m_montage->GetFocusedTrack();
  // The first and the last track lack a neighbour on one side; for them nothing is changed.
  if (focused <= 0 || focused >= m_montage->GetTrackCount() - 1)
    return;
  ShowTracks(focused - 1, 3);
}

void TMontageView::_ViewTrackOnly()
{
  if (!m_montage || m_montage->GetFocusedTrack() < 0)
    return;
  ShowTracks(m_montage->GetFocusedTrack(), 1);
}

bool TMontageView::SelectedClipsRange(frame_t& start, frame_t& end) const
{
  if (!m_montage)
    return false;
  std::vector<TClip*> selected;
  // The selected clips count first; only without them does the focused clip take their place. With
  // neither, the result is false and start and end keep the caller's values.
  m_montage->GetSelectedClips(selected, -1);
  if (selected.empty())
    if (TClip* const focused = m_montage->GetFocusedClip(false))
      selected.push_back(focused);
  if (selected.empty())
    return false;
  // Clips may come in any order and overlap, so the smallest start and the largest end are
  // searched: 100 to 199 and 50 to 149 give 50 to 199. The ends are frames that belong to the
  // clips.
  start = selected.front()->m_start;
  end = selected.front()->m_end;
  for (TClip const* clip : selected)
  {
    start = std::min(start, clip->m_start);
    end = std::max(end, clip->m_end);
  }
  return end >= start;
}

void TMontageView::ViewSelectedClips(int marginPercent)
{
  frame_t start = 0;
  frame_t end = -1;
  if (!SelectedClipsRange(start, end))
    return;
  BeginNavigationStep(false, false);
  m_trackArea->SetVisibleRange({start, end}, marginPercent, false);
  EndNavigationStep();
}

// The three margins fit the buttons' tips when read as percent of the clips' range on each side:
// 150 leaves the clips 100 of 400 parts, which is 25%, 50 leaves them 100 of 200, which is 50%,
// and 4 leaves 100 of 108.
void TMontageView::_VewClipCentered0()
{
  ViewSelectedClips(4);
}

void TMontageView::_VewClipCentered1()
{
  ViewSelectedClips(50);
}

void TMontageView::_VewClipCentered2()
{
  ViewSelectedClips(150);
}

// ---- resize and initialisation ----

void TMontageView::OnTrackAreaResized(int width)
{
  // Until the initialisation is done, the range from the memento is set for the new width, again
  // at each resize, so a window that is still finding its size does not lose it. Afterwards the
  // zoom is adapted to the width instead.
  TFrameRange const range = m_trackArea->GetVisibleRange();
  if (range.last >= range.first && m_initialised)
    m_trackArea->AdaptZoomToWidth(width);
  else if (!m_initialised)
    m_trackArea->SetInitialRange(m_memento.m_visibleRange.first, m_memento.m_visibleRange.second, width);
  ++m_zoomGuard;
  ++m_scrollGuard;
  m_horzScrollBar->SetMetrics(
      m_trackArea->GetScrollPixel(),
      std::max<int64_t>(m_trackArea->GetZoom().FramesToPixels(LengthWithMargin()), width), width,
      width > 59 ? width / 60 : 1);
  --m_scrollGuard;
  --m_zoomGuard;
  ResetHorizontalZoomWheel(m_trackArea->GetZoom().m_factor, LengthWithMargin());
  if (m_initialised)
  {
    // Keeps the first visible frame and computes the last one from the width, so the range covers
    // the pixels the area now has. The controls are then set once more from that range.
    frame_t const start = m_trackArea->GetVisibleStart();
    m_trackArea->SetRange({start, start + m_trackArea->PixelsToLength(width) - 1}, false, true);
    RefreshHorizontalControls();
  }
  // A width of 0 is not remembered, so _InitializationFullyDone keeps waiting for a real one.
  if (width > 0)
    m_lastWidth = width;
  // Each resize before the end of the initialisation asks for the slot. The first run that finds a
  // width completes it, and the others return at their first test.
  if (!m_initialised)
    CallSlotAsync(this, "_InitializationFullyDone");
}

void TMontageView::_InitializationFullyDone()
{
  if (m_lastWidth <= 0 || m_initialised)
    return;
  // Set before the extra pass below, so that OnTrackAreaResized takes the branch for a finished
  // window and does not ask for this slot again. The pass is needed when the initial range holds
  // fewer frames than the width can show.
  m_initialised = true;
  if (m_trackArea->GetVisibleLength() < m_trackArea->PixelsToLength(m_lastWidth))
    OnTrackAreaResized(m_lastWidth);
}

// ---- commands ----

void TMontageView::_ActZoom1_1(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true) || m_trackArea->GetZoom().m_factor == 1.0)
    return;
  // The step is opened only after the test above, so a view that stands at 1.0 already is not
  // touched.
  BeginNavigationStep(false, false);
  ApplyHorizontalZoom(0, -1, true, 1.0);
  m_trackArea->Redraw(true);
  EndNavigationStep();
}

void TMontageView::_ActZoomMicroscope(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true))
    return;
  BeginNavigationStep(false, false);
  ApplyHorizontalZoom(0, -1, true, kSmallestZoom);
  m_trackArea->Redraw(true);
  EndNavigationStep();
}

void TMontageView::_ActZoomCustom(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true) || !m_montage)
    return;
  // The step is opened before the dialog, so the stored view is the one the user started from. If
  // the dialog is cancelled the view is unchanged and EndNavigationStep discards the step. A
  // factor from the dialog is still limited to what length and width allow.
  BeginNavigationStep(false, true);
  double factor = m_trackArea->GetZoom().m_factor;
  if (RunZoomDialog(this, &factor, TrackAreaWidth(), int(m_montage->m_sampleRate), m_horzZoomMap.maximum))
  {
    ApplyHorizontalZoom(0, -1, true, ClampedZoom(factor));
    m_trackArea->Redraw(true);
  }
  EndNavigationStep();
}

void TMontageView::_ActZoomInAudio(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true))
    return;
  BeginNavigationStep(false, true);
  // The mark has to stand while the wheel is stepped, as _GuiOnHorzZooming snaps by it: 1 here, 2
  // when zooming out. The outer step joins the ones that the wheel's slot opens, so the zooming
  // done inside this call becomes one entry in the history.
  m_horzZoom->SetDirectionMark(1);
  TriggerSlotOnKeyPressed(this, "_OneZoomInTrigger");
  m_horzZoom->SetDirectionMark(0);
  EndNavigationStep();
}

void TMontageView::_ActZoomInAudio2(const TActionRegistry* registry)
{
  _ActZoomInAudio(registry);
}

void TMontageView::_ActZoomOutAudio(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true))
    return;
  BeginNavigationStep(false, true);
  m_horzZoom->SetDirectionMark(2);
  TriggerSlotOnKeyPressed(this, "_OneZoomOutTrigger");
  m_horzZoom->SetDirectionMark(0);
  EndNavigationStep();
}

void TMontageView::_ActZoomOutAudio2(const TActionRegistry* registry)
{
  _ActZoomOutAudio(registry);
}

void TMontageView::_ActZoomInAudio10(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true) || !m_montage)
    return;
  frame_t const cursor = m_montage->GetCursorPosition();
  // A twentieth on either side of the cursor leaves about a tenth of the view: 100,000 visible
  // frames give a half of 5000 and so 10,001 frames around the cursor.
  frame_t const half = m_trackArea->GetVisibleLength() / 20;
  m_trackArea->SetVisibleRange({cursor - half, cursor + half}, 0, false);
}

void TMontageView::_ActZoomOutAudio10(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true) || !m_montage)
    return;
  frame_t const cursor = m_montage->GetCursorPosition();
  // Five times the visible length on either side makes the view about ten times as long. Near the
  // beginning the left part is cut at frame 0: with the cursor at 0 and 100,000 frames visible, 0
  // to 500,000 is asked for.
  frame_t const half = 5 * m_trackArea->GetVisibleLength();
  m_trackArea->SetVisibleRange({std::max<frame_t>(0, cursor - half), cursor + half}, 0, false);
}

void TMontageView::_ActZoomForOverview(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true) || !m_montage)
    return;
  frame_t const length = LengthWithMargin();
  // One step encloses both changes, so going back restores time range and tracks together. The
  // range ends one percent past the length: 1,000,000 frames give 0 to 1,010,000.
  BeginNavigationStep(false, false);
  m_trackArea->SetVisibleRange({0, length + length / 100}, 0, false);
  ShowTracks(0, m_montage->GetTrackCount());
  EndNavigationStep();
}

void TMontageView::_ActZoomSelection(const TActionRegistry* registry)
{
  bool const has = m_montage && m_montage->HasSelection();
  if (!TActionRegistry::Executes(registry, has) || !has)
    return;
  std::pair<frame_t, frame_t> const selection = m_montage->GetSelection();
  m_trackArea->SetVisibleRange({selection.first, selection.second}, 5, false);
}

void TMontageView::_ZoomOutSelectionOrAll(const TActionRegistry* registry)
{
  if (!m_montage)
    return;
  // The order, selection, focused clip, whole montage, is the one in which _UpdatedSelectionRange
  // fills the range label, so a click on the label zooms to what it shows.
  if (m_montage->HasSelection())
  {
    _ActZoomSelection(registry);
    return;
  }
  if (TClip* const focused = m_montage->GetFocusedClip(false))
  {
    // The montage may give no clip for the action; the command then counts as disabled and the
    // view stays.
    TClip* const clip = m_montage->GetClipForAction(focused);
    if (!TActionRegistry::Executes(registry, clip != nullptr) || !clip)
      return;
    m_trackArea->FocusClip(clip, true, false, false);
    return;
  }
  _ActZoomForOverview(registry);
}

void TMontageView::ZoomToDuration(TActionRegistry const* registry, int milliseconds)
{
  if (!TActionRegistry::Executes(registry, true) || !m_montage)
    return;
  int const width = TrackAreaWidth();
  if (width <= 0)
    return;
  // Frames divided by pixels give the factor: 10 seconds at 44100 Hz are 441,000 frames, on 900
  // pixels 490 frames per pixel. ClampedZoom limits the result, so a duration longer than the
  // montage allows ends at the widest zoom.
  frame_t const frames = FramesFromMilliseconds(milliseconds, int(m_montage->m_sampleRate));
  BeginNavigationStep(false, false);
  ApplyHorizontalZoom(0, -1, true, ClampedZoom(double(frames) / width));
  m_trackArea->Redraw(true);
  EndNavigationStep();
}

void TMontageView::_ActZoom_20MS(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 20);
}

void TMontageView::_ActZoom_100MS(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 100);
}

void TMontageView::_ActZoom_500MS(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 500);
}

void TMontageView::_ActZoom_2SEC(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 2000);
}

void TMontageView::_ActZoom_10SEC(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 10000);
}

void TMontageView::_ActZoom_30SEC(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 30000);
}

void TMontageView::_ActZoom_1MIN(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 60000);
}

void TMontageView::_ActZoom_4MIN(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 240000);
}

void TMontageView::_ActZoom_20MIN(const TActionRegistry* registry)
{
  ZoomToDuration(registry, 1200000);
}

void TMontageView::ZoomLevelToDb(TActionRegistry const* registry, double db)
{
  if (!TActionRegistry::Executes(registry, true))
    return;
  // The vertical factor is the inverse of the gain at that level below full scale: 6 dB is a gain
  // of about 0.5 and so a factor of about 2. The wheel takes its nearest position, and its signal
  // applies the factor. The test keeps a gain of 0 out of the division.
  double const gain = DbToGain(-db);
  if (gain > 0)
    m_vertZoom->setValue(m_vertZoomMap.ValueToIndex(1.0 / gain, false));
}

void TMontageView::_ActZoom_6dB(const TActionRegistry* registry)
{
  ZoomLevelToDb(registry, 6);
}

void TMontageView::_ActZoom_12dB(const TActionRegistry* registry)
{
  ZoomLevelToDb(registry, 12);
}

void TMontageView::_ActZoom_24dB(const TActionRegistry* registry)
{
  ZoomLevelToDb(registry, 24);
}

void TMontageView::_ActZoom_48dB(const TActionRegistry* registry)
{
  ZoomLevelToDb(registry, 48);
}

void TMontageView::_ActZoom_96dB(const TActionRegistry* registry)
{
  ZoomLevelToDb(registry, 96);
}

void TMontageView::_ActZoomResetVertical(const TActionRegistry* registry)
{
  // Enabled only while the wheel is off its start, which is why the methods that change the
  // vertical zoom refresh this action by name.
  if (!TActionRegistry::Executes(registry, m_vertZoom->value() != 0))
    return;
  m_vertZoom->setValue(0);
}

void TMontageView::_ActZoomInVertical(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true))
    return;
  // Two steps for each command: at five steps per doubling the factor grows by about 1.32, and
  // _ActZoomOutVertical takes the same amount back.
  StepVerticalZoomWheel(true);
  StepVerticalZoomWheel(true);
}

void TMontageView::_ActZoomOutVertical(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, true))
    return;
  StepVerticalZoomWheel(false);
  StepVerticalZoomWheel(false);
}

void TMontageView::_ActMontageToolZoom(const TActionRegistry* registry)
{
  // The present state of the tool goes to Executes along with the enabled flag; running the
  // command turns the tool over.
  if (!TActionRegistry::Executes(registry, true, m_trackArea->IsZoomTool()))
    return;
  m_trackArea->SetZoomTool(!m_trackArea->IsZoomTool());
}

void TMontageView::_ActShowLessTracks(const TActionRegistry* registry)
{
  // One track is the least that can be shown, so with a single track shown or present the command
  // is disabled. _ZoomTrackIn then keeps the focused track in the window.
  bool const enabled = m_montage && m_trackLayout.GetTrackCount() > 1 && m_montage->GetTrackCount() > 1;
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    _ZoomTrackIn();
}

void TMontageView::_ActShowMoreTracks(const TActionRegistry* registry)
{
  // Disabled when the window already holds every track, and also when the layout shows none at
  // all.
  int const shown = m_trackLayout.GetTrackCount();
  bool const enabled = m_montage && shown != 0 && shown != m_montage->GetTrackCount();
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    _ZoomTrackOut();
}

void TMontageView::_ActFocusOnNextTrack(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetFocusedTrack() < m_montage->GetTrackCount() - 1;
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  int const track = std::min(m_montage->GetFocusedTrack() + 1, m_montage->GetTrackCount() - 1);
  m_montage->SetFocusedTrack(track, true);
  // The window moves only when the new track lies below it, and just far enough to make it the
  // last one: with 2 to 5 shown and 6 focused, first becomes 6 - 4 + 1 = 3.
  int const shown = m_trackLayout.GetTrackCount();
  if (track >= m_trackLayout.GetFirstTrack() + shown)
    ShowTracks(track - shown + 1, shown);
  UpdateAction("ActFocusOnPrevTrack");
}

void TMontageView::_ActFocusOnPrevTrack(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetFocusedTrack() > 0;
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  int const track = m_montage->GetFocusedTrack() - 1;
  m_montage->SetFocusedTrack(track, true);
  // The counterpart to the next-track command: a track above the window becomes its first one, and
  // the number of tracks shown stays.
  if (track < m_trackLayout.GetFirstTrack())
    ShowTracks(track, m_trackLayout.GetTrackCount());
  // Leaving the last track makes the way down possible again, so the opposite action is refreshed
  // here.
  UpdateAction("ActFocusOnNextTrack");
}
