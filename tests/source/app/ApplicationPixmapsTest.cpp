// The application's pixmap record: every picture it names is in the resources, the marker arrays
// follow the marker numbering, cursors carry their hot spots, and colour-keyed pictures follow the
// theme.
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "source/app/TApplicationPixmaps.h"
#include "source/app/TVarneloApplication.h"
#include "source/waveeditor/views/WaveSceneCursors.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

#include <set>

namespace
{
// Restores the palette (and so the look) that the other tests expect.
class ApplicationPixmapsTest : public testing::Test
{
protected:
  void TearDown() override
  {
    QApplication::setPalette(m_palette);
    TAmbrelImage::ResetBackgroundPixmaps();
  }

  QPalette const m_palette = QApplication::palette();
};

TEST_F(ApplicationPixmapsTest, EveryPictureTheRecordNamesIsInTheResources)
{
  // Loads record what they miss, in the order first asked; what other windows of this process asked
  // for before is theirs, not the record's.
  int const missedBefore = TAmbrelImage::GetMissingResources().size();
  TApplicationPixmaps const pixmaps;
  for (QString const& missing : TAmbrelImage::GetMissingResources().mid(missedBefore))
    EXPECT_TRUE(missing.contains(QLatin1String("NoSuch"))) << qPrintable(missing);

  for (int type = 0; type < EMarkerTypeCount; ++type)
  {
    SCOPED_TRACE(type);
    EXPECT_FALSE(pixmaps.markerTypeIcons[type].isNull());
    EXPECT_EQ(pixmaps.markerTypePixmaps[type].size(), QSize(13, 13));
    EXPECT_FALSE(pixmaps.lockedMarkerPixmaps[type].isNull());
  }
  for (QIcon const& icon : pixmaps.markerPairEdgeIcons)
    EXPECT_FALSE(icon.isNull());
  EXPECT_TRUE(pixmaps.emptyIcon.isNull());
  EXPECT_FALSE(pixmaps.cursorResizeXFade.pixmap().isNull());
  EXPECT_FALSE(pixmaps.markerBindAudio16.isNull());
  EXPECT_EQ(g_varneloApplication->GetPixmaps().cursorInsertLeft.hotSpot(),
            pixmaps.cursorInsertLeft.hotSpot());
}

// Icons of the resources read their pictures when first drawn, and only the picture a size needs;
// they draw what an icon holding every picture at once draws, at every size, mode and state.
TEST_F(ApplicationPixmapsTest, IconsReadWhenDrawnDrawAsIconsHoldingEveryPicture)
{
  struct TCase
  {
    char const* name;
    QIcon icon;
    QIcon reference;
  };
  QIcon everySize;
  for (int const size : {16, 24, 32})
    everySize.addPixmap(QPixmap(QStringLiteral(":/icons/super_clip %1.png").arg(size)));
  QIcon applicationIcon;
  for (int const size : {16, 24, 32, 48, 64, 128, 256, 512})
    if (QFile::exists(QStringLiteral(":/icons/Varnelo %1.png").arg(size)))
      applicationIcon.addPixmap(QPixmap(QStringLiteral(":/icons/Varnelo %1.png").arg(size)));
  QString const single = QStringLiteral(":/icons/GenericMarker 16.png");
  TCase const cases[] = {
      {"super_clip", GetAllSizeIcon(QStringLiteral("super_clip")), everySize},
      {"Varnelo", GetAllSizeIcon(QStringLiteral("Varnelo")), applicationIcon},
      {"one picture", LazyFileIcon(single), QIcon(single)},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.reference.isNull());
    EXPECT_FALSE(c.icon.isNull());
    EXPECT_EQ(c.icon.availableSizes(), c.reference.availableSizes());
    for (int const side : {8, 16, 20, 24, 31, 32, 100, 600})
      for (QIcon::Mode const mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        for (QIcon::State const state : {QIcon::Off, QIcon::On})
        {
          SCOPED_TRACE(testing::Message() << side << " mode " << mode << " state " << state);
          QSize const size(side, side);
          EXPECT_EQ(c.icon.actualSize(size, mode, state), c.reference.actualSize(size, mode, state));
          EXPECT_EQ(c.icon.pixmap(size, mode, state).toImage(),
                    c.reference.pixmap(size, mode, state).toImage());
        }
    // Painted into a widget's rectangle, as menus and buttons draw them.
    QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied);
    QImage expected = painted;
    painted.fill(Qt::transparent);
    expected.fill(Qt::transparent);
    {
      QPainter painter(&painted);
      c.icon.paint(&painter, QRect(4, 6, 20, 20));
      QPainter reference(&expected);
      c.reference.paint(&reference, QRect(4, 6, 20, 20));
    }
    EXPECT_EQ(painted, expected);
  }
}

TEST_F(ApplicationPixmapsTest, AMissingPictureIsNullAndRemembered)
{
  EXPECT_TRUE(Pixmap(QStringLiteral("NoSuchPicture")).isNull());
  EXPECT_TRUE(GetAllSizeIcon(QStringLiteral("NoSuchIcon")).isNull());
  QStringList const missing = TAmbrelImage::GetMissingResources();
  EXPECT_TRUE(missing.contains(QStringLiteral(":/icons/NoSuchPicture.png")));
  EXPECT_EQ(missing.count(QStringLiteral(":/icons/NoSuchPicture.png")), 1);
}

TEST_F(ApplicationPixmapsTest, MarkerTypeArraysFollowTheMarkerNumbering)
{
  TApplicationPixmaps const& p = g_varneloApplication->GetPixmaps();
  // The named members are declared in another order than the types are numbered.
  QIcon const* const byType[EMarkerTypeCount] = {
      &p.genericMarkerIcon,         &p.temporaryMarkerIcon,       &p.trackStartMarkerIcon,
      &p.trackEndMarkerIcon,        &p.trackFrontierMarkerIcon,   &p.trackIndexMarkerIcon,
      &p.loopStartMarkerIcon,       &p.loopEndMarkerIcon,         &p.muteStartMarkerIcon,
      &p.muteEndMarkerIcon,         &p.playbackStarterMarkerIcon, &p.regionStartMarkerIcon,
      &p.regionEndMarkerIcon,       &p.errorStartMarkerIcon,      &p.errorEndMarkerIcon,
      &p.correctionStartMarkerIcon, &p.correctionEndMarkerIcon,
  };
  for (int type = 0; type < EMarkerTypeCount; ++type)
  {
    SCOPED_TRACE(type);
    EXPECT_EQ(p.markerTypeIcons[type].cacheKey(), byType[type]->cacheKey());
  }
  EXPECT_EQ(p.markerTypeIcons[EMarkerPlaybackStart].cacheKey(), p.playbackStarterMarkerIcon.cacheKey());
  EXPECT_EQ(p.markerTypeIcons[EMarkerErrorStart].cacheKey(), p.errorStartMarkerIcon.cacheKey());
  EXPECT_EQ(p.markerPairEdgeIcons[EMarkerPairExclusion].cacheKey(), p.muteEdgeMarkersIcon.cacheKey());
}

TEST_F(ApplicationPixmapsTest, CursorsCarryTheirHotSpots)
{
  TApplicationPixmaps const& p = g_varneloApplication->GetPixmaps();
  struct TCase
  {
    QCursor const* cursor;
    int x; // -1: the middle
    int y;
  };
  TCase const cases[] = {
      {&p.cursorInsertLeft, 4, -1}, {&p.cursorCopyClip, 0, 0},     {&p.cursorPlayFrom, 28, 15},
      {&p.cursorPushRight, 29, 18}, {&p.cursorMarkerDel, 15, 14},  {&p.cursorZoomIn, 6, 6},
      {&p.cursorScissor, 14, 2},    {&p.cursorResizeXFade, 15, 6}, {&p.cursor0db, 15, 15},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    QSize const size = c.cursor->pixmap().size();
    ASSERT_FALSE(size.isEmpty());
    EXPECT_EQ(c.cursor->hotSpot(),
              QPoint(c.x < 0 ? size.width() / 2 : c.x, c.y < 0 ? size.height() / 2 : c.y));
  }
}

TEST_F(ApplicationPixmapsTest, TintedAndAllSizePictures)
{
  TApplicationPixmaps const& p = g_varneloApplication->GetPixmaps();
  QImage const plain = p.plugin16.toImage().convertToFormat(QImage::Format_ARGB32);
  QImage const white = p.plugin16White.toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(plain.size(), white.size());
  int opaque = 0;
  for (int y = 0; y < plain.height(); ++y)
  {
    for (int x = 0; x < plain.width(); ++x)
    {
      QRgb const pixel = white.pixel(x, y);
      EXPECT_EQ(qAlpha(pixel), qAlpha(plain.pixel(x, y)));
      if (qAlpha(pixel) == 255)
      {
        ++opaque;
        EXPECT_EQ(pixel, qRgba(255, 255, 255, 255));
      }
    }
  }
  EXPECT_GT(opaque, 0);

  QList<QSize> const sizes = p.superClipIcon.availableSizes();
  EXPECT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32)}));
  EXPECT_TRUE(g_varneloApplication->GetApplicationIcon().availableSizes().contains(QSize(256, 256)));
  EXPECT_EQ(g_varneloApplication->GetTextVariablesIcon().cacheKey(), p.applicationIcon16.cacheKey());
}

// Key-coloured pixels take the theme's ink, the others stay; a theme change redraws them.
TEST_F(ApplicationPixmapsTest, ColourKeyedPicturesTakeTheThemesInk)
{
  // Compared premultiplied, the form pixmaps keep.
  QImage const file(QStringLiteral(":/icons/GenericMarker 16.png"));
  ASSERT_FALSE(file.isNull());
  QImage const raw = file.convertToFormat(QImage::Format_ARGB32);
  QImage const rawPremultiplied = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (ETheme const theme : {EThemeDark, EThemeLight})
  {
    SCOPED_TRACE(theme);
    SetActiveTheme(theme);
    QColor const ink = GetModernStyleData(theme).Color(EStyleIconInk);
    QImage const keyed = Pixmap(TIconColorKey(QStringLiteral("GenericMarker 16")))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(keyed.size(), raw.size());
    int inked = 0;
    for (int y = 0; y < raw.height(); ++y)
    {
      for (int x = 0; x < raw.width(); ++x)
      {
        QRgb const source = raw.pixel(x, y);
        QRgb const shown = keyed.pixel(x, y);
        if (qAlpha(source) != 0 && (source & 0xffffff) == 0)
        {
          ++inked;
          EXPECT_EQ(shown, qPremultiply(qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(source))));
        }
        else
        {
          EXPECT_EQ(shown, rawPremultiplied.pixel(x, y));
        }
      }
    }
    EXPECT_GT(inked, 0);
  }
}
} // namespace

TEST_F(ApplicationPixmapsTest, ThePanesShowTheApplicationsOwnCursorsAndIcons)
{
  std::set<qint64> pictures;
  for (int kind = 0; kind < int(EWaveSceneCursor::Count); ++kind)
  {
    SCOPED_TRACE(kind);
    QCursor const cursor = WaveSceneCursor(EWaveSceneCursor(kind));
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(cursor.pixmap().isNull());
    pictures.insert(cursor.pixmap().cacheKey());
  }
  EXPECT_EQ(pictures.size(), size_t(EWaveSceneCursor::Count)) << "each kind has its own picture";
  for (char const* name : {"delete 16", "rename 16", "magnet 16"})
    EXPECT_FALSE(Pixmap(QString::fromLatin1(name)).isNull()) << name;
}
