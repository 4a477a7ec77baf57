#include "platform/ambrel/TToolPanel.h"

#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TWindowManager.h"

#include <QPainter>
#include <QRegularExpression>

TToolPanel::TToolPanel(QWidget* parent) : QFrame(parent) {}

TToolPanel::~TToolPanel() = default;

bool TToolPanel::HasFocusHighlight() const
{
  return g_guiApp && g_guiApp->GetFocusedToolPanel() == this;
}

void TToolPanel::SetDefaultFocus()
{
  for (QWidget* const child : findChildren<QWidget*>())
    if (child->focusPolicy() != Qt::NoFocus && child->isEnabled())
    {
      child->setFocus(Qt::OtherFocusReason);
      return;
    }
  setFocus(Qt::OtherFocusReason);
}

void TToolPanel::EnsureContents() const
{
  if (m_contentsBuilt)
    return;
  // Building is the construction's own last part: the panel is the same panel before and after.
  auto* const self = const_cast<TToolPanel*>(this);
  self->m_contentsBuilt = true;
  self->BuildContents();
}

void TToolPanel::EnsureContentsWhenSeen()
{
  if (m_contentsBuilt || !isVisible())
    return;
  // A docked tab behind another is shown with its window and hidden again by its tab bar: it waits
  // for its own tab to come to the front.
  int status = TWindowManager::EVisibilityUnknown;
  int placement = TWindowManager::EPlacementNone;
  if (g_windowManager && !m_description.name.isEmpty())
    g_windowManager->GetTabPanelVisibilityStatus(m_description.name, &status, &placement);
  if (status != TWindowManager::EVisibilityCovered || placement != TWindowManager::EPlacementDocked)
    EnsureContents();
}

void TToolPanel::showEvent(QShowEvent* event)
{
  EnsureContentsWhenSeen();
  QFrame::showEvent(event);
}

void TToolPanel::SetTabPanelDescription(TTabPanelDescription description)
{
  m_description = std::move(description);
  setWindowTitle(m_description.title);
  if (!m_description.icon.isNull())
    setWindowIcon(m_description.icon);
}

QString TToolPanel::PlainTitle(QString title, QByteArray const& name)
{
  if (title.isEmpty())
    return QString::fromUtf8(name);
  // Most titles carry no colour tags; each expression is compiled once, not for every window.
  if (!title.contains(QLatin1Char('<')))
    return title;
  static QRegularExpression const between(QStringLiteral("</color\\d+>\\s*<color\\d+>"));
  static QRegularExpression const tag(QStringLiteral("</?color\\d+>"));
  title.replace(between, QStringLiteral(" "));
  title.remove(tag);
  return title;
}

void TToolPanel::WriteState(TTaggedOutputStream&, long, char const*, int) const {}

void TToolPanel::ArrangeBars(bool) {}

bool TToolPanel::RestoreState(TTaggedInputStream&, long, char const*, int)
{
  return false;
}

void TToolPanel::paintEvent(QPaintEvent* event)
{
  QFrame::paintEvent(event);
  if (!HasFocusHighlight())
    return;
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
