/*
 * Lays out a dock space around one centre widget without margins and answers which dockable
 * categories a site takes.
 */
#include "platform/ambrel/TDockSite.h"

#include <QVBoxLayout>

TDockSpace::TDockSpace(QWidget* parent) : QWidget(parent)
{
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void TDockSpace::AddCenter(QWidget* center)
{
  if (m_center == center)
    return;
  // The former centre leaves the layout but is neither deleted nor hidden, and stays a child
  // widget.
  if (m_center)
    layout()->removeWidget(m_center);
  m_center = center;
  if (center)
  {
    center->setParent(this);
    layout()->addWidget(center);
    center->show();
  }
}

void TDockSite::AddCompatibleDockableCategory(QByteArray const& category, bool alsoForControlWindows)
{
  // A known name has its flag overwritten, so IsCompatible finds one entry per name.
  for (TCategory& entry : m_categories)
    if (entry.name == category)
    {
      entry.alsoForControlWindows = alsoForControlWindows;
      return;
    }
  m_categories.append(TCategory{category, alsoForControlWindows});
}

bool TDockSite::IsCompatible(QByteArray const& category, bool inControlWindow) const
{
  for (TCategory const& entry : m_categories)
    if (entry.name == category)
      return !inControlWindow || entry.alsoForControlWindows;
  return false;
}
