// The application's answers to the framework's theme questions: icon states and colours of the
// widgets the themes treat apart, named pixmaps, window icon names, the style's dark colour and the
// about picture.
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "source/app/TSplashScreen.h"
#include "source/app/TVarneloApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
// Stand-ins with the class names of the workspace's and the framework's widgets.
class TProjectTabBar : public QWidget
{
  Q_OBJECT
};

// Q_OBJECT is what gives these classes their own names at run time; without it className() would
// answer with the base class.
class TComboPushButton : public QWidget
{
  Q_OBJECT
};

class TFileTabGroup : public QWidget
{
  Q_OBJECT
};

class FileItemHelperObject : public QObject
{
  Q_OBJECT
};

// The palette belongs to the whole application, so it is copied when the fixture is constructed
// and put back after the test, even if an ASSERT ended the test early.
class ThemeHooksTest : public testing::Test
{
protected:
  void TearDown() override
  {
    QApplication::setPalette(m_palette);
    TAmbrelImage::ResetBackgroundPixmaps();
  }

  TVarneloApplication& App() { return *g_varneloApplication; }
  // Reads the palette at the time of the call, so it has to be called after the theme is set.
  QColor BrightText() const { return QApplication::palette().color(QPalette::Current, QPalette::BrightText); }

  QPalette const m_palette = QApplication::palette();
};

TEST_F(ThemeHooksTest, IconStatesByWidgetAndTheme)
{
  QWidget window;
  // Declared after its parent, so it is destroyed first and leaves the window's child list. The
  // other way round, the window would delete an object that lives on the stack.
  QToolButton extendButton(&window);
  extendButton.setObjectName(QStringLiteral("ExtendTransportBarButton"));
  TComboPushButton combo;
  TFileTabGroup fileTabs;
  FileItemHelperObject fileItem;
  TProjectTabBar* tabBar = new TProjectTabBar;
  tabBar->setParent(&window);
  // Puts a level between the tab bar and its button, so the button is recognised only if the
  // search goes beyond the direct parent.
  QWidget* holder = new QWidget(tabBar);
  QToolButton* tabButton = new QToolButton(holder);
  // Shares the window with the tab bar but is not inside it, so it must get the framework's
  // answer.
  QToolButton* looseButton = new QToolButton(&window);
  QObject plain;

  struct TCase
  {
    QObject const* object;
    int dark;
    int black;
    int light;
  };
  int const framework = EIconStateNormal;
  // Only the first two rows depend on the theme: the combo button expects 4 with Dark, but 6 with
  // Black and Light.
  TCase const cases[] = {
      {&extendButton, 26, 26, 2},
      {&combo, 4, 6, 6},
      {&fileTabs, 6, 6, 6},
      {&fileItem, 6, 6, 6},
      {tabBar, 14, 14, 14},
      {tabButton, 14, 14, 14},
      {looseButton, framework, framework, framework},
      {&plain, framework, framework, framework},
  };
  for (TCase const& c : cases)
  {
    // Three rows are traced as QToolButton; the expected numbers in the failure tell them apart.
    SCOPED_TRACE(c.object->metaObject()->className());
    SetActiveTheme(EThemeDark);
    EXPECT_EQ(App().GetIconStates(c.object), c.dark);
    SetActiveTheme(EThemeBlack);
    EXPECT_EQ(App().GetIconStates(c.object), c.black);
    SetActiveTheme(EThemeLight);
    EXPECT_EQ(App().GetIconStates(c.object), c.light);
  }
}

TEST_F(ThemeHooksTest, ProjectTabBarColours)
{
  QWidget window;
  TProjectTabBar* tabBar = new TProjectTabBar;
  tabBar->setParent(&window);
  QToolButton* tabButton = new QToolButton(tabBar);
  // The casts give both list elements one type, which the braced list needs for its type to be
  // deduced.
  for (QObject const* object : {static_cast<QObject const*>(tabBar), static_cast<QObject const*>(tabButton)})
  {
    SetActiveTheme(EThemeDark);
    TThemeAwareColors colors = App().GetThemeAwareColors(object);
    // Asked for the same object under the same theme, so a difference can come only from the
    // application's own answer.
    TThemeAwareColors framework = DefaultThemeAwareColors(object);
    EXPECT_EQ(colors.first, framework.first);
    EXPECT_EQ(colors.second, framework.second);
    EXPECT_EQ(colors.third, BrightText());
    EXPECT_EQ(colors.fourth, GetModernStyleData().Color(EStyleTabBar));

    SetActiveTheme(EThemeBlack);
    colors = App().GetThemeAwareColors(object);
    // With Black the third colour changes from the bright text to the tab bar's colour, so third
    // and fourth are equal.
    EXPECT_EQ(colors.third, GetModernStyleData().Color(EStyleTabBar));
    EXPECT_EQ(colors.fourth, GetModernStyleData().Color(EStyleTabBar));
  }
}

TEST_F(ThemeHooksTest, ExtensionButtonColours)
{
  QToolButton button;
  // The object name marks this button out; its class is a plain QToolButton.
  button.setObjectName(QStringLiteral("ExtendTransportBarButton"));
  SetActiveTheme(EThemeDark);
  TThemeAwareColors colors = App().GetThemeAwareColors(&button);
  EXPECT_EQ(colors.third, GetModernStyleData().Color(EStyleAccent));
  EXPECT_EQ(colors.fourth, BrightText());

  // With Black the framework's colours already are the bright text.
  SetActiveTheme(EThemeBlack);
  colors = App().GetThemeAwareColors(&button);
  TThemeAwareColors framework = DefaultThemeAwareColors(&button);
  EXPECT_EQ(colors.third, framework.third);
  EXPECT_EQ(colors.fourth, framework.fourth);
  // Ties the colour to the palette as well, because the comparisons with the framework would still
  // hold if both answers changed together.
  EXPECT_EQ(colors.third, BrightText());

  SetActiveTheme(EThemeLight);
  colors = App().GetThemeAwareColors(&button);
  // Fetched again after the theme change, since the earlier copy holds the colours of Black.
  framework = DefaultThemeAwareColors(&button);
  EXPECT_EQ(colors.third, framework.third);
  EXPECT_EQ(colors.fourth, framework.fourth);
}

TEST_F(ThemeHooksTest, FileTabsTakeTheStylesFileTabColours)
{
  SetActiveTheme(EThemeDark);
  TFileTabGroup fileTabs;
  // The dual colours come from a separate question, in which all four values for file tabs are the
  // style's own.
  TThemeAwareColors const colors = App().GetThemeAwareDualColors(&fileTabs);
  ModernStyleData const& style = GetModernStyleData();
  EXPECT_EQ(colors.first, style.Color(EStyleFileTabText));
  EXPECT_EQ(colors.second, style.Color(EStyleFileTabBackground));
  EXPECT_EQ(colors.third, style.Color(EStyleFileTabActiveText));
  EXPECT_EQ(colors.fourth, style.Color(EStyleFileTabActiveBackground));

  // A widget without special treatment has to get the framework's dual colours.
  QWidget other;
  TThemeAwareColors const plain = App().GetThemeAwareDualColors(&other);
  TThemeAwareColors const framework = DefaultThemeAwareDualColors(&other);
  EXPECT_EQ(plain.first, framework.first);
  EXPECT_EQ(plain.fourth, framework.fourth);
}

TEST_F(ThemeHooksTest, NamedPixmapsAndIconNames)
{
  EXPECT_EQ(App().GetNamedPixmap(QStringLiteral("@fade_in_linear"), 16).size(), QSize(16, 16));
  // The prefix is compared with its case.
  EXPECT_TRUE(App().GetNamedPixmap(QStringLiteral("@FADE_in_linear"), 16).isNull());
  // A name without the "@" form gives a null pixmap, even though it carries a size.
  EXPECT_TRUE(App().GetNamedPixmap(QStringLiteral("super_clip 16"), 16).isNull());

  EXPECT_EQ(App().GetWindowIconName("$ApplicationIcon$"), QStringLiteral("Varnelo"));
  // Only the "$ApplicationIcon$" token is exchanged here; an ordinary icon name comes back as
  // given.
  EXPECT_EQ(App().GetWindowIconName("wave 16"), QStringLiteral("wave 16"));
}

// ShowAboutBox hands back no pointer, so the picture is looked for among the top-level widgets.
// The first match is returned, or null if there is none.
TSplashScreen* FindAboutPicture()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    if (TSplashScreen* splash = qobject_cast<TSplashScreen*>(widget))
      return splash;
  }
  return nullptr;
}

TEST_F(ThemeHooksTest, AboutPictureShowsTheVersionAndGoesWhenClosed)
{
  QWidget parent;
  App().ShowAboutBox(&parent);
  // A QPointer turns null when the widget is deleted, which the end of the test relies on.
  QPointer<TSplashScreen> about = FindAboutPicture();
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->isVisible());
  EXPECT_TRUE(about->property("_ambrel_NotGoodModalParent").toBool());
  EXPECT_TRUE(about->testAttribute(Qt::WA_DeleteOnClose));

  // The version line is written on the plain field of the picture.
  QImage const shown = about->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  // Both images are brought to the same format so that their pixel values can be compared
  // directly.
  QImage const bare = QImage(App().GetApplicationId().aboutImage).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), bare.size());
  // Counts differing pixels, not rows, in columns 20 to 299, with bottom excluded. The picture has
  // to be at least 300 wide and 656 high for the calls below.
  auto changedRows = [&](int top, int bottom)
  {
    int changed = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 20; x < 300; ++x)
        changed += shown.pixel(x, y) != bare.pixel(x, y);
    return changed;
  };
  // Rows 638 to 655 give 18 x 280 = 5040 pixels, of which a single changed one is enough.
  EXPECT_GT(changedRows(638, 656), 0);
  EXPECT_GT(changedRows(386, 466), 0);

  about->close();
  // Closing only schedules the deletion, and no event loop runs here to carry it out, so the
  // deferred deletes are sent by hand. The loop stops once the pointer is null, or after 100
  // rounds so that a failure cannot hang the test.
  for (int i = 0; i < 100 && about; ++i)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(about);
}
} // namespace

#include "ThemeHooksTest.moc"
