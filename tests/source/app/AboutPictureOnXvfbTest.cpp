// Help > About of the real main window on an X server (the test "AboutPictureOnXvfb" under xvfb-run,
// without GL): the command shows the about picture with the version line written on it, not a message
// box, and the picture goes when closed. The screenshot AboutPictureOnXvfb.png keeps it. Skipped on
// other platforms.
#include "platform/ambrel/TCommonFontSet.h"
#include "source/app/TSplashScreen.h"
#include "support/MainWindowHarness.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace
{
TSplashScreen* ShownAboutPicture()
{
  for (QWidget* const widget : QApplication::topLevelWidgets())
    if (auto* const splash = qobject_cast<TSplashScreen*>(widget); splash && splash->isVisible())
      return splash;
  return nullptr;
}

bool AnyMessageBox()
{
  for (QWidget* const widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
      return true;
  return false;
}
} // namespace

TEST(AboutPictureOnXvfb, HelpAboutShowsThePictureWithItsVersionLine)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QAction* const about = harness.Window().GetActionRegistry().GetAction("ActAbout");
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(about->isEnabled());
  about->trigger();
  TSplashScreen* picture = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return (picture = ShownAboutPicture()) != nullptr; }));
  QPointer<TSplashScreen> const guard(picture);
  EXPECT_FALSE(AnyMessageBox());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(picture));
  TMainWindowHarness::Screenshot("AboutPictureOnXvfb.png");

  // The version line's band is the bare picture with "<version> - 64 bit" written at (20, 652).
  QString const version =
      g_varneloApplication->GetApplicationId().fullVersionText + QStringLiteral(" - 64 bit");
  QImage const shown = picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  QImage expected =
      QImage(g_varneloApplication->GetApplicationId().aboutImage).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), expected.size());
  QFont const font = TCommonFontSet::Font(8, 1);
  {
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(QPoint(20, 652), version);
  }
  QFontMetrics const metrics(font);
  QRect const band(20, 652 - metrics.ascent(), metrics.horizontalAdvance(version), metrics.ascent());
  EXPECT_EQ(shown.copy(band), expected.copy(band));
  // Without the line the band is the bare picture's: the comparison sees the text.
  EXPECT_NE(shown.copy(band), QImage(g_varneloApplication->GetApplicationId().aboutImage)
                                  .convertToFormat(QImage::Format_ARGB32)
                                  .copy(band));

  picture->close();
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return guard.isNull(); }));
}
