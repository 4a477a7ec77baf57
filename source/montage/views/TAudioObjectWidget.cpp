/*
 * Holds what audio file views and montage views share: cursor blink state, status bar parts, icons
 * kept in step with playback, and the play command. The blink tick changes the countdown and then
 * calls the virtual RedrawContent, which a derived view overrides to paint. The Master Section
 * button and the tab icon are refreshed by repeated calls that compare with the last icon set and
 * do nothing when it is unchanged. The free functions at the end reach the main window's action
 * registry and fall back to the seeds or a temporary registry when there is no main window.
 */
#include "source/montage/views/TAudioObjectWidget.h"

#include "source/documents/TAudioObject.h"

#include "source/documents/ActiveAudioObject.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TStatusBarLabel.h"
#include "platform/ambrel/TToolButtonGroup.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/transport/Playback.h"
#include "source/workspace/TMainWorkspace.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QVariant>

namespace
{
// The cast yields null for an object of another class. The initializer below hands this function
// to TAudioObject during static initialization, so the document code needs no knowledge of the
// widget class.
TAudioObjectWidget* AsAudioObjectWidget(QObject* view)
{
  return qobject_cast<TAudioObjectWidget*>(view);
}

// The documents find their main widget through this; it is installed wherever the views are linked.
[[maybe_unused]] bool const s_mainWidgetCastInstalled =
    (TAudioObject::SetMainWidgetCast(&AsAudioObjectWidget), true);
} // namespace

TAudioObjectWidget::TAudioObjectWidget(TAudioObject* document, QWidget* parent)
    : TView(document, parent), TEventPublisher(QByteArrayLiteral("WaveObjectView"), 5, false),
      TEventSubscriber(QByteArrayLiteral("TAudioObjectWidget")),
      TChiefOperator("WaveObjectView", nullptr, 1000, 600)
{
}

TAudioObjectWidget::~TAudioObjectWidget() = default;

TAudioObject* TAudioObjectWidget::GetAudioObject() const
{
  // Null when the view's document is not an audio document, so callers test the result.
  return qobject_cast<TAudioObject*>(GetDocument());
}

void TAudioObjectWidget::SetActiveView(bool active)
{
  if (active == m_active)
    return;
  m_active = active;
  update();
}

void TAudioObjectWidget::MoveCursorContinuously(int direction, int speedMode, double factor)
{
  MoveCursorBySteps(direction, speedMode, factor);
}

void TAudioObjectWidget::MoveCursorBySteps(int, int, double) {}

void TAudioObjectWidget::ScheduleRedraw(bool showCursor)
{
  // With 2, the next active tick leaves 1 and the cursor still shows; the tick after that leaves 0
  // and hides it.
  m_blinkCountdown = showCursor ? 2 : 0;
  RedrawContent(showCursor);
}

void TAudioObjectWidget::OnBlinkTick(bool active)
{
  // An inactive view whose cursor is already hidden stops here, so after losing activity it
  // repaints once and not on every tick.
  if (!active && m_blinkCountdown == 0)
    return;
  // For an active view the countdown runs 2, 1, 0, 1, 0 and so on, which alternates the cursor
  // from tick to tick. An inactive view drops straight to 0.
  m_blinkCountdown = active ? (m_blinkCountdown > 0 ? m_blinkCountdown - 1 : 1) : 0;
  // The flag is set only around the call, so an override must read IsBlinkRedraw before it
  // returns, not in a later paint event.
  m_blinkRedraw = true;
  RedrawContent(active);
  m_blinkRedraw = false;
}

void TAudioObjectWidget::RedrawContent(bool) {}

TStatusBarLabel* TAudioObjectWidget::NewCursorLabel(QWidget* statusBar)
{
  auto* const label = new TStatusBarLabel(statusBar);
  label->SetIconByName(QStringLiteral("edit_cursor 12"));
  label->setToolTip(tr("Audio Information at Edit Cursor"));
  // Both texts go into one arg call, so a percent sign followed by a digit inside the first text
  // is not taken for the second placeholder.
  label->setWhatsThis(EnsureRichText(
      tr("Displays audio information where the mouse cursor hovers.") +
      tr("<br><br><b>Left click:</b> %1.<br><br><b>Right click:</b> %2")
          .arg(CommandWhatsThis("ActMoveCursorCustom"), CommandWhatsThis("ActScrollToCursor"))));
  return label;
}

TStatusBarLabel* TAudioObjectWidget::NewZoomLabel(QWidget* statusBar, QString const& leftClick,
                                                  QString const& rightClick)
{
  auto* const label = new TStatusBarLabel(statusBar);
  label->SetIconByName(QStringLiteral("zoom 12"));
  label->setToolTip(tr("Zoom Indicator"));
  label->setWhatsThis(EnsureRichText(
      tr("Displays the zoom factor (pixels: samples)") +
      tr("<br><br><b>Left click:</b> %1.<br><br><b>Right click:</b> %2").arg(leftClick, rightClick)));
  return label;
}

void TAudioObjectWidget::AddStatusBarGroups(QStatusBar* statusBar, QLabel* mousePosition,
                                            std::initializer_list<QWidget*> labels, QToolButton* button)
{
  // The boxes have the status bar as parent, which owns them; permanent widgets appear from left
  // to right in the order they are added below.
  auto* const labelBox = new QWidget(statusBar);
  auto* const labelRow = new TToolButtonGroup(labelBox, true);
  for (QWidget* label : labels)
    labelRow->addWidget(label);
  auto* const buttonBox = new QWidget(statusBar);
  auto* const buttonRow = new TToolButtonGroup(buttonBox);
  buttonRow->addWidget(button);
  buttonRow->addSpacing(2);
  statusBar->addPermanentWidget(mousePosition);
  statusBar->addPermanentWidget(labelBox);
  statusBar->addPermanentWidget(buttonBox);
}

void TAudioObjectWidget::UpdateMasterSectionButton(bool phase)
{
  QToolButton* const button = GetMasterSectionButton();
  if (!button)
    return;
  TAudioObject const* const document = GetAudioObject();
  bool const playThrough = g_playThroughMasterSection;
  bool const use = document && document->GetUseMasterSection();
  // While playback passes the Master Section and the document uses it, the phase has no effect. If
  // either is off, phase true gives the plain icon and phase false the red one, so alternating
  // calls make it blink.
  QByteArray const name = (playThrough && use) || phase ? QByteArrayLiteral("master_section_off 12")
                                                        : QByteArrayLiteral("master_section_off_red 12");
  button->setEnabled(playThrough);
  // The enabled state is set before this return because it can change while the icon name stays
  // the same.
  if (name == m_masterSectionIconName)
    return;
  m_masterSectionIconName = name;
  button->setIcon(name.endsWith("red 12") ? Icon(TIconColorKey(QString::fromLatin1(name)))
                                          : Icon(QString::fromLatin1(name)));
  button->setProperty("iconName", QString::fromLatin1(name));
}

QIcon TAudioObjectWidget::TabIcon() const
{
  TAudioObject const* const document = GetAudioObject();
  return document && document->IsBeingPlayed() ? GetTabSpeakerIcon() : TView::TabIcon();
}

void TAudioObjectWidget::SetTimeRulerFormat(TTimeRulerFormat const&, int) {}

void TAudioObjectWidget::RefreshTabIcon()
{
  // Copies of a QIcon share its cache key, so the speaker icon compares equal from call to call
  // until a theme change rebuilds it and gives it a new key.
  qint64 const key = TabIcon().cacheKey();
  if (key == m_tabIconKey)
    return;
  m_tabIconKey = key;
  UpdateTabIcon();
}

void TAudioObjectWidget::_ActPlayToggle(const TActionRegistry* registry)
{
  if (!registry || !registry->IsExecuteContext(true, false, nullptr, nullptr))
    return;
  // Playback of any document is stopped first; only when nothing plays is this view's document
  // looked up, and without one nothing starts.
  if (IsPlaybackActive())
    StopPlayback();
  else if (TAudioObject* const document = GetAudioObject())
    GlobalStartPlayback(document, this, EPlayRangeOptions(0));
}

QIcon GetTabSpeakerIcon()
{
  // Kept to the process's end: pixmaps must not go after the application object.
  static QIcon* const icon = new QIcon;
  // The icon is null on the first call and again after a theme change has cleared it. The static
  // flag inside keeps the clearing function registered just once, however often the pictures are
  // rebuilt.
  if (icon->isNull())
  {
    // A theme change draws it again with the new theme's inks.
    static bool const registered =
        (TGuiApplication::RegisterFunctionToClearThemeCaches([] { *icon = QIcon(); }), true);
    (void)registered;
    icon->addPixmap(Pixmap(TIconColorKey(QStringLiteral("speaker_file_tab_light 16"))), QIcon::Normal,
                    QIcon::Off);
    // The On state has its own picture, chosen by the theme when the icon is built, which is why a
    // theme change must empty the icon.
    icon->addPixmap(Pixmap(BlackThemeExt() ? QStringLiteral("speaker_file_tab_light2 16")
                                           : QStringLiteral("speaker_file_tab_dark 16")),
                    QIcon::Normal, QIcon::On);
  }
  return *icon;
}

TAudioObjectWidget* GetActiveOrLastAudioObjectWidget()
{
  TAudioObject* const document = GetActiveOrLastAudioObject();
  return document ? document->GetMainWidget() : nullptr;
}

QString CommandWhatsThis(char const* name)
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  // Without a main window the text comes from the action seeds, so help texts can be built before
  // one exists.
  return workspace ? workspace->GetActionRegistry().WhatsThisOf(name) : SeedWhatsThis(name);
}

bool RunCommandSlot(QObject* target, char const* slot)
{
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    return workspace->GetActionRegistry().ExecuteSlot(target, slot);
  // Without a main window a registry that lives for this call alone runs the slot.
  TActionRegistry registry;
  return registry.ExecuteSlot(target, slot);
}
