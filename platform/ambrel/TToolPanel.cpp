#include "platform/ambrel/TToolPanel.h"

#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TWindowManager.h"

#include <QPainter>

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

namespace
{
// The end of a colour tag ("<color1>", "</color1>") that starts at index, or -1 when none starts there.
int ColourTagEnd(QString const& text, int index, bool* closing)
{
  int i = index + 1;
  *closing = i < text.size() && text.at(i) == QLatin1Char('/');
  if (*closing)
    ++i;
  if (text.midRef(i, 5) != QLatin1String("color"))
    return -1;
  i += 5;
  int const digits = i;
  while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
    ++i;
  if (i == digits || i >= text.size() || text.at(i) != QLatin1Char('>'))
    return -1;
  return i + 1;
}

bool IsAsciiSpace(QChar c)
{
  return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}
} // namespace

QString TToolPanel::PlainTitle(QString title, QByteArray const& name)
{
  if (title.isEmpty())
    return QString::fromUtf8(name);
  if (!title.contains(QLatin1Char('<')))
    return title;
  // The tags go; a closing tag and the opening one after it, with the blanks between, become one space.
  QString plain;
  plain.reserve(title.size());
  for (int i = 0; i < title.size();)
  {
    bool closing = false;
    int const end = title.at(i) == QLatin1Char('<') ? ColourTagEnd(title, i, &closing) : -1;
    if (end < 0)
    {
      plain += title.at(i++);
      continue;
    }
    i = end;
    if (!closing)
      continue;
    int next = end;
    while (next < title.size() && IsAsciiSpace(title.at(next)))
      ++next;
    bool nextClosing = false;
    int const nextEnd = next < title.size() && title.at(next) == QLatin1Char('<')
                            ? ColourTagEnd(title, next, &nextClosing)
                            : -1;
    if (nextEnd >= 0 && !nextClosing)
    {
      plain += QLatin1Char(' ');
      i = nextEnd;
    }
  }
  return plain;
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
