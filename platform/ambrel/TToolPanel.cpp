#include "platform/ambrel/TToolPanel.h"

#include "platform/ambrel/TGuiApplication.h"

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
  title.replace(QRegularExpression(QStringLiteral("</color\\d+>\\s*<color\\d+>")), QStringLiteral(" "));
  title.remove(QRegularExpression(QStringLiteral("</?color\\d+>")));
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
