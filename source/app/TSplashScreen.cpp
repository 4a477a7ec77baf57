#include "source/app/TSplashScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{
QScreen* ScreenOf(QWidget* parent)
{
  QScreen* screen = parent ? parent->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

TSplashScreen::TSplashScreen(QPixmap const& picture, QWidget* parent)
    : QSplashScreen(ScreenOf(parent), picture)
{
  // Owned by the parent as well, so that it goes with its window; it stays a window of its own.
  if (parent)
    setParent(parent, windowFlags());
}

void TSplashScreen::hideEvent(QHideEvent* event)
{
  QSplashScreen::hideEvent(event);
  deleteLater();
}
