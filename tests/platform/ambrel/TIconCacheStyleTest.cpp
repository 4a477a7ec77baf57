// The application's style draws as the style Qt would have chosen and keeps the frame and toolbar
// button icons it makes: each kept kind gives, in either direction, the pictures of a plain style of
// the same name, made once; every other kind is the plain style's, made each time.
#include "platform/ambrel/TIconCacheStyle.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Every picture a view could ask of an icon, compared pixel for pixel.
void ExpectSamePictures(QIcon const& ours, QIcon const& plain, char const* what)
{
  ASSERT_EQ(ours.isNull(), plain.isNull()) << what;
  EXPECT_EQ(ours.availableSizes(), plain.availableSizes()) << what;
  for (int size : {10, 12, 16, 20, 32})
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
