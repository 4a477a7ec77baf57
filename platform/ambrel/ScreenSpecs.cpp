/*
 * Reads screen geometry from QGuiApplication for window placement and for the log.
 * FindScreenFromRect picks a screen by overlap, and ValidateWindowPlacement then moves the window
 * into that screen's available area. The main-screen functions share MainScreenArea, whose empty
 * rectangle stands for having no screen.
 */
#include "platform/ambrel/ScreenSpecs.h"

#include "core/runtime/LogCategories.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace
{
QString RectText(QRect const& r)
{
  return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}
QRect MainScreenArea()
{
  QScreen const* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}
} // namespace

int GetMainScreenWidth()
{
  return MainScreenArea().width();
}

int GetMainScreenHeight()
{
  return MainScreenArea().height();
}

QPoint GetMainScreenCenter()
{
  QRect const area = MainScreenArea();
  // Half the size from the corner: QRect::center rounds to the pixel before the middle of an even size.
  return area.isEmpty() ? QPoint() : area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
}

QRect ValidateWindowPlacement(QRect const& placement)
{
  // Chosen by the whole screen geometry, while the limits below use the available area, which
  // leaves out panels and docks.
  QScreen const* const screen = FindScreenFromRect(placement, nullptr);
  if (!screen)
    return placement;
  QRect const area = screen->availableGeometry();
  QRect result = placement;
  // QRect::right is left plus width minus 1, hence the + 1. In an area from 0 to 1919, a window
  // 800 wide at 1500 moves to 1120. The outer max lets the left edge win: a width of 2500 gives
  // -580, raised to 0.
  result.moveLeft(std::max(area.left(), std::min(placement.left(), area.right() + 1 - placement.width())));
  result.moveTop(std::max(area.top(), std::min(placement.top(), area.bottom() + 1 - placement.height())));
  return result;
}

QPoint RandomLocationNearTopLeftCorner(int taken)
{
  // A negative count is taken as 0. Three windows give an offset of 60 + 72 = 132 each way; ten
  // give 60 again.
  int const step = (taken < 0 ? 0 : taken) % 10;
  return MainScreenArea().topLeft() + QPoint(60, 60) + QPoint(24, 24) * step;
}

void DumpScreenSpecs()
{
  QList<QScreen*> const screens = QGuiApplication::screens();
  qCInfo(LogSystemInfo()).noquote() << "Screens:" << screens.size();
  int index = 0;
  for (QScreen const* screen : screens)
  {
    qCInfo(LogSystemInfo()).noquote()
        << QStringLiteral("Screen %1: \"%2\" geometry %3 available %4 ratio %5 dpi %6")
               .arg(index++)
               .arg(screen->name(), RectText(screen->geometry()), RectText(screen->availableGeometry()))
               .arg(screen->devicePixelRatio())
               .arg(screen->logicalDotsPerInch());
  }
}

QScreen* FindScreenFromRect(QRect const& rect, bool* fits)
{
  QScreen* best = nullptr;
  // Below any real area, so the first screen is taken even without overlap; the test after the
  // loop then replaces it by the primary one.
  int64_t bestArea = -1;
  for (QScreen* const screen : QGuiApplication::screens())
  {
    QRect const common = screen->geometry().intersected(rect);
    int64_t const area = common.isEmpty() ? 0 : int64_t(common.width()) * common.height();
    // Strictly larger, so the screen listed first wins a tie.
    if (area > bestArea)
    {
      best = screen;
      bestArea = area;
    }
  }
  if (bestArea <= 0)
    best = QGuiApplication::primaryScreen();
  // Tested against the whole geometry, so a rectangle under a panel still fits.
  if (fits)
    *fits = best && best->geometry().contains(rect);
  return best;
}
