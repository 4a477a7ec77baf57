// TSplashScreen: a splash-screen window that deletes itself once it is hidden (a click hides it), so
// that a picture shown on demand, such as the about picture, needs no owner. Main thread only.
#pragma once

#include <QSplashScreen>

class TSplashScreen : public QSplashScreen
{
  Q_OBJECT

public:
  explicit TSplashScreen(QPixmap const& picture, QWidget* parent = nullptr);

protected:
  void hideEvent(QHideEvent* event) override;
};
