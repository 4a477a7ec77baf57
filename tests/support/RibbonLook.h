#pragma once

#include <QPoint>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

namespace test_support
{
// The tab titles the ribbon shows, in order.
inline QStringList RibbonTabTitles(QWidget const* ribbon)
{
  QStringList titles;
  QTabBar const* const tabs = ribbon ? ribbon->findChild<QTabBar*>(QStringLiteral("RibbonTabs")) : nullptr;
  for (int i = 0; tabs && i < tabs->count(); ++i)
    titles << tabs->tabText(i);
  return titles;
}

// The part of a ribbon band its section shows through.
inline QWidget* RibbonBandViewport(QWidget const* band)
{
  return band->findChild<QWidget*>(QStringLiteral("RibbonBandViewport"), Qt::FindDirectChildrenOnly);
}

// How far the band's section is scrolled to the left, in pixels: where the section's content starts,
// seen from the right edge of the left arrow (the band's left edge while there is none).
inline int RibbonBandScroll(QWidget const* band, QToolButton const* leftArrow)
{
  QStackedWidget const* const stack = RibbonBandViewport(band)->findChild<QStackedWidget*>();
  int const arrow = leftArrow && !leftArrow->isHidden() ? leftArrow->width() : 0;
  return arrow - stack->mapTo(band, QPoint(0, 0)).x();
}
} // namespace test_support
