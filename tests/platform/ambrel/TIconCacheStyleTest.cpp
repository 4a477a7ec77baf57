// The application's style draws as the style Qt would have chosen and keeps the frame and toolbar
// button icons it makes: each kept kind gives, in either direction, the pictures of a plain style of
// the same name, made once; every other kind is the plain style's, made each time.
#include "platform/ambrel/TIconCacheStyle.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Every picture a view could ask of an icon, compared pixel for pixel.
void ExpectSamePictures(QIcon const& ours, QIcon const& plain, char const* what)
{
  ASSERT_EQ(ours.isNull(), plain.isNull()) << what;
  for (QIcon::State state : {QIcon::Off, QIcon::On})
    EXPECT_EQ(ours.availableSizes(QIcon::Normal, state), plain.availableSizes(QIcon::Normal, state)) << what;
  // Every size between and beyond the pictures' (16, 32 and 128 for the file lists' icons): first in
  // rising order of the icon as made, since the file icons read a picture only when a size needs it,
  // then again in every mode and state.
  for (int size : {10, 12, 16, 20, 24, 32, 48, 100, 128, 200})
    EXPECT_EQ(ours.pixmap(size, QIcon::Normal, QIcon::On).toImage(),
              plain.pixmap(size, QIcon::Normal, QIcon::On).toImage())
        << what << " first at " << size;
  for (int size : {10, 12, 16, 20, 24, 32, 48, 100, 128, 200})
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
      for (QIcon::State state : {QIcon::Off, QIcon::On})
        EXPECT_EQ(ours.pixmap(size, mode, state).toImage(), plain.pixmap(size, mode, state).toImage())
            << what << " at " << size << " mode " << mode << " state " << state;
}
} // namespace

TEST(TIconCacheStyleTest, IsTheApplicationsStyleUnderTheBaseStylesName)
{
  auto const* style = qobject_cast<TIconCacheStyle const*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  EXPECT_FALSE(style->objectName().isEmpty());
  EXPECT_EQ(style->objectName(), style->baseStyle()->objectName());
  // A widget made now asks it for its frame buttons.
  QDockWidget dock;
  EXPECT_EQ(dock.style(), QApplication::style());
}

TEST(TIconCacheStyleTest, KeptIconsAreThePlainStylesMadeOnceInEachDirection)
{
  TIconCacheStyle ours;
  std::unique_ptr<QStyle> const plain(QStyleFactory::create(ours.objectName()));
  ASSERT_TRUE(plain);
  struct TCase
  {
    QStyle::StandardPixmap which;
    char const* name;
  };
  TCase const cases[] = {
      {QStyle::SP_TitleBarMenuButton, "menu"},
      {QStyle::SP_TitleBarMinButton, "min"},
      {QStyle::SP_TitleBarMaxButton, "max"},
      {QStyle::SP_TitleBarCloseButton, "close"},
      {QStyle::SP_TitleBarNormalButton, "normal"},
      {QStyle::SP_TitleBarShadeButton, "shade"},
      {QStyle::SP_TitleBarUnshadeButton, "unshade"},
      {QStyle::SP_TitleBarContextHelpButton, "help"},
      {QStyle::SP_DockWidgetCloseButton, "dock close"},
      {QStyle::SP_ToolBarHorizontalExtensionButton, "horizontal extension"},
      {QStyle::SP_ToolBarVerticalExtensionButton, "vertical extension"},
  };
  for (TCase const& one : cases)
  {
    ASSERT_TRUE(TIconCacheStyle::KeepsIcon(one.which)) << one.name;
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    {
      QStyleOption option;
      option.direction = direction;
      QIcon const first = ours.standardIcon(one.which, &option);
      ExpectSamePictures(first, plain->standardIcon(one.which, &option), one.name);
      EXPECT_EQ(ours.standardIcon(one.which, &option).cacheKey(), first.cacheKey()) << one.name;
    }
  }
  // The mirrored arrow is kept apart from the other direction's.
  QStyleOption leftToRight;
  leftToRight.direction = Qt::LeftToRight;
  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  EXPECT_NE(ours.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight).cacheKey(),
            ours.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft).cacheKey());
}

TEST(TIconCacheStyleTest, OtherIconsAreThePlainStylesEachTime)
{
  TIconCacheStyle ours;
  std::unique_ptr<QStyle> const plain(QStyleFactory::create(ours.objectName()));
  ASSERT_TRUE(plain);
  for (QStyle::StandardPixmap which : {QStyle::SP_DirIcon, QStyle::SP_FileIcon, QStyle::SP_ArrowBack,
                                       QStyle::SP_DialogOkButton, QStyle::SP_MediaPlay})
  {
    EXPECT_FALSE(TIconCacheStyle::KeepsIcon(which));
    ExpectSamePictures(ours.standardIcon(which), plain->standardIcon(which), "other");
  }
}

TEST(TIconCacheStyleTest, FileListIconsDrawThePlainStylesPictures)
{
  TIconCacheStyle ours;
  // The style that reads these pictures itself.
  ASSERT_EQ(ours.objectName(), QLatin1String("fusion"));
  std::unique_ptr<QStyle> const plain(QStyleFactory::create(ours.objectName()));
  ASSERT_TRUE(plain);
  // Drawn into a picture of twice the pixels, as on a high-density screen, open and closed.
  auto drawn = [](QIcon const& icon, QIcon::State state)
  {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(2, 2, 16, 16), Qt::AlignCenter, QIcon::Normal, state);
    return image;
  };
  auto expectSame = [&](char const* what)
  {
    for (QStyle::StandardPixmap which :
         {QStyle::SP_DirIcon, QStyle::SP_DirHomeIcon, QStyle::SP_FileIcon, QStyle::SP_FileLinkIcon,
          QStyle::SP_DriveCDIcon, QStyle::SP_TrashIcon})
    {
      ExpectSamePictures(ours.standardIcon(which), plain->standardIcon(which), what);
      for (QIcon::State state : {QIcon::Off, QIcon::On})
        EXPECT_EQ(drawn(ours.standardIcon(which), state), drawn(plain->standardIcon(which), state))
            << what << " kind " << which;
    }
  };

  // An icon theme that has its own folder and file icons.
  QTemporaryDir themes;
  ASSERT_TRUE(themes.isValid());
  QDir(themes.path()).mkpath(QStringLiteral("mine/16x16/places"));
  QFile index(themes.filePath(QStringLiteral("mine/index.theme")));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write("[Icon Theme]\nName=mine\nDirectories=16x16/places\n\n[16x16/places]\nSize=16\nType=Fixed\n");
  index.close();
  for (char const* name : {"folder", "user-home", "text-x-generic", "media-optical", "user-trash"})
  {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(themes.filePath(QStringLiteral("mine/16x16/places/%1.png").arg(name))));
  }
  QStringList const searchPaths = QIcon::themeSearchPaths();
  QString const themeName = QIcon::themeName();
  bool const aware = QGuiApplication::desktopSettingsAware();
  QIcon::setThemeSearchPaths({themes.path()});
  QIcon::setThemeName(QStringLiteral("mine"));
  auto const redAtCentre = [&]
  { return ours.standardIcon(QStyle::SP_DirIcon).pixmap(16).toImage().pixelColor(8, 8) == QColor(Qt::red); };

  // The program does not follow the desktop's settings: Qt's own pictures, whatever the theme.
  QGuiApplication::setDesktopSettingsAware(false);
  EXPECT_FALSE(redAtCentre());
  expectSame("not following the desktop");
  // Following them, the theme's icons where it has them.
  QGuiApplication::setDesktopSettingsAware(true);
  EXPECT_TRUE(redAtCentre());
  expectSame("following the desktop");

  QGuiApplication::setDesktopSettingsAware(aware);
  QIcon::setThemeSearchPaths(searchPaths);
  QIcon::setThemeName(themeName);
}
