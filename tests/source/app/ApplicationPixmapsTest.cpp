// The application's pixmap record: every picture it names is in the resources, the marker arrays
// follow the marker numbering, cursors carry their hot spots, and colour-keyed pictures follow the
// theme; the pictures the windows name by hand are there, a road through the main window meets no
// missing one, and an opened file's kind shows its own icon.
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/app/TApplicationPixmaps.h"
#include "source/app/TVarneloApplication.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/waveeditor/views/WaveSceneCursors.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "support/MainWindowHarness.h"
#include "support/MissingPictures.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QToolButton>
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
    // The palette goes back before the background pixmaps are reset, so whatever is built after
    // the reset meets the restored colours.
    QApplication::setPalette(m_palette);
    TAmbrelImage::ResetBackgroundPixmaps();
  }

  // GoogleTest builds a new fixture object for each test, so this initialiser runs before the body
  // and holds the palette that test began with.
  QPalette const m_palette = QApplication::palette();
};

TEST_F(ApplicationPixmapsTest, EveryPictureTheRecordNamesIsInTheResources)
{
  // Loads report what they miss; what other windows of this process asked for before is theirs, not
  // the record's.
  test_support::TMissingPictures const reported;
  // A record of its own is built here, after the recorder, so that its loads fall within what the
  // recorder sees; the application's record was loaded earlier.
  TApplicationPixmaps const pixmaps;
  // Names with "NoSuch" are those the tests here ask for on purpose, so they are let through. Any
  // other address fails and is printed.
  for (QString const& missing : reported.addresses())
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
  // This member is meant to hold nothing, the one icon here for which a picture would be an error.
  EXPECT_TRUE(pixmaps.emptyIcon.isNull());
  EXPECT_FALSE(pixmaps.cursorResizeXFade.pixmap().isNull());
  EXPECT_FALSE(pixmaps.markerBindAudio16.isNull());
  // Hot spots come out the same for a second record as for the one the application holds.
  EXPECT_EQ(g_varneloApplication->GetPixmaps().cursorInsertLeft.hotSpot(),
            pixmaps.cursorInsertLeft.hotSpot());
}

// Icons of the resources read their pictures when first drawn, and only the picture a size needs;
// they draw what an icon holding every picture at once draws, at every size, mode and state.
TEST_F(ApplicationPixmapsTest, IconsReadWhenDrawnDrawAsIconsHoldingEveryPicture)
{
  // The icon under test is paired with a reference whose pictures are handed to a plain QIcon, so
  // Qt's own choice of picture and scaling is the measure.
  struct TCase
  {
    char const* name;
    QIcon icon;
    QIcon reference;
  };
  QIcon everySize;
  // These three sizes are added without a check, while the application icon below takes only the
  // sizes that exist. The reference must hold the same set as the icon, or availableSizes differs.
  for (int const size : {16, 24, 32})
    everySize.addPixmap(QPixmap(QStringLiteral(":/icons/super_clip %1.png").arg(size)));
  QIcon applicationIcon;
  for (int const size : {16, 24, 32, 48, 64, 128, 256, 512})
    if (QFile::exists(QStringLiteral(":/icons/Varnelo %1.png").arg(size)))
      applicationIcon.addPixmap(QPixmap(QStringLiteral(":/icons/Varnelo %1.png").arg(size)));
  QString const single = QStringLiteral(":/icons/GenericMarker 16.png");
  QString const off = QStringLiteral(":/icons/number_round_1 16.png");
  QString const on = QStringLiteral(":/icons/number_round_checked_1 16.png");
  QString const noOn = QStringLiteral(":/icons/number_round_checked_none 16.png");
  // Builds the reference for a two-state icon: the same picture for Off, the given one for On. The
  // empty QSize leaves the size to be taken from the file.
  auto twoStates = [&off](QString const& onAddress)
  {
    QIcon icon;
    icon.addFile(off, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(onAddress, QSize(), QIcon::Normal, QIcon::On);
    return icon;
  };
  // Icon gets the name without a theme folder, while the reference spells the active theme's
  // folder out. The two match only if the lookup arrives at that theme's picture.
  QString const themed =
      QStringLiteral(":/icons/%1/mastersection/background_dark.png").arg(GetModernStyleData().name);
  TCase const cases[] = {
      {"named picture", Icon(QStringLiteral("GenericMarker 16")), QIcon(QPixmap(single))},
      {"named picture of the theme", Icon(QStringLiteral("mastersection/background_dark")),
       QIcon(QPixmap(themed))},
      {"super_clip", GetAllSizeIcon(QStringLiteral("super_clip")), everySize},
      {"Varnelo", GetAllSizeIcon(QStringLiteral("Varnelo")), applicationIcon},
      {"one picture", LazyFileIcon(single), QIcon(single)},
      {"off and on", LazyFileIcon(off, on), twoStates(on)},
      {"no on picture", LazyFileIcon(off, noOn), twoStates(noOn)},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Without this stop, two null icons would compare equal all the way down and the case would
    // pass with nothing drawn.
    ASSERT_FALSE(c.reference.isNull());
    EXPECT_FALSE(c.icon.isNull());
    EXPECT_EQ(c.icon.availableSizes(), c.reference.availableSizes());
    EXPECT_EQ(c.icon.availableSizes(QIcon::Normal, QIcon::On),
              c.reference.availableSizes(QIcon::Normal, QIcon::On));
    // The sides fall on, between and outside the stored sizes. For super_clip with 16, 24 and 32,
    // side 8 is below the smallest, 20 lies between two, 31 just misses one, and 100 and 600
    // exceed the largest. Each side is tried in four modes and two states, 64 combinations per
    // icon.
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
    // The copy shares its pixels with the first image until one is written to, so the fills below
    // give each its own buffer. Both need filling: a new QImage starts with undefined pixels,
    // which would spoil the comparison.
    QImage expected = painted;
    painted.fill(Qt::transparent);
    expected.fill(Qt::transparent);
    {
      // The block ends both painters before the images are compared. The rectangle is off centre,
      // 4 from the left and 6 from the top, so a swapped or ignored offset shows.
      QPainter painter(&painted);
      c.icon.paint(&painter, QRect(4, 6, 20, 20));
      QPainter reference(&expected);
      c.reference.paint(&reference, QRect(4, 6, 20, 20));
    }
    EXPECT_EQ(painted, expected);
  }
}

// Every compiled-in picture is found where it is and read with the pixels Qt's own loading gives;
// what is not a picture there (a folder, a name not held) is not found.
TEST_F(ApplicationPixmapsTest, EveryResourcePictureLoadsAsQtReadsItAndNothingElseIsFound)
{
  test_support::TMissingPictures const reported;
  int pictures = 0;
  // No name filter is set, so each file under the folder has to decode as an image. Adding a file
  // of another kind there makes the ASSERT below fail.
  QDirIterator it(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    QString const address = it.next();
    SCOPED_TRACE(address.toStdString());
    ++pictures;
    QImage const expected(address);
    ASSERT_FALSE(expected.isNull());
    // The expected image also takes the way through QPixmap, so both sides have had the same
    // format conversion and only the pixels can differ.
    EXPECT_EQ(TAmbrelImage::Load(address).toImage(), QPixmap::fromImage(expected).toImage());
    // A second load comes from the cache, unchanged.
    EXPECT_EQ(TAmbrelImage::Load(address).toImage(), QPixmap::fromImage(expected).toImage());
    EXPECT_FALSE(LazyFileIcon(address).isNull());
  }
  // Guards against a walk that finds nothing, in which case the loop would have checked nothing.
  EXPECT_GT(pictures, 100);
  // This has to stand before the lookups below, which add missing addresses to the same recorder
  // on purpose.
  EXPECT_EQ(reported.addresses(), QStringList());
  // The lookup takes a name ending in ".png" for a picture.
  QDirIterator folders(QStringLiteral(":/icons"), QDir::Dirs | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  // A folder named like "x.png" would be taken for a picture by the lookup, so the resources must
  // not contain one.
  while (folders.hasNext())
    EXPECT_FALSE(folders.next().endsWith(QLatin1String(".png"), Qt::CaseInsensitive));

  QString const light = QStringLiteral(":/icons/Light/mastersection");
  // Each of these comes down to ":/icons/GenericMarker 16.png" once the "..", the doubled slash or
  // the "." is resolved, so a lookup comparing raw strings would miss them.
  for (QString const& unclean :
       {QStringLiteral(":/icons/Light/../GenericMarker 16.png"),
        QStringLiteral(":/icons//GenericMarker 16.png"), QStringLiteral(":/icons/./GenericMarker 16.png")})
  {
    SCOPED_TRACE(unclean.toStdString());
    EXPECT_FALSE(TAmbrelImage::Load(unclean).isNull());
    EXPECT_FALSE(LazyFileIcon(unclean).isNull());
  }
  // Three near misses: a folder, a name differing only in case, and a picture that is held one
  // level up but not in the theme's folder. A full address gets no fallback to another folder.
  for (QString const& absent : {light, QStringLiteral(":/icons/GenericMarker 16.PNG"),
                                QStringLiteral(":/icons/Light/GenericMarker 16.png")})
  {
    SCOPED_TRACE(absent.toStdString());
    EXPECT_TRUE(LazyFileIcon(absent).isNull());
    EXPECT_TRUE(TAmbrelImage::Load(absent).isNull());
    EXPECT_TRUE(reported.addresses().contains(absent));
  }
  // The short name is expanded with the resource folder in front and ".png" behind, and the
  // recorder keeps this expanded form.
  EXPECT_TRUE(Icon(QStringLiteral("NoSuchName 16")).isNull());
  EXPECT_TRUE(reported.addresses().contains(QStringLiteral(":/icons/NoSuchName 16.png")));
}

// The same missing name is asked for twice with another miss in between, so remembering just the
// latest miss would not keep the count at one.
TEST_F(ApplicationPixmapsTest, AMissingPictureIsNullAndRemembered)
{
  test_support::TMissingPictures const reported;
  EXPECT_TRUE(Pixmap(QStringLiteral("NoSuchPicture")).isNull());
  EXPECT_TRUE(GetAllSizeIcon(QStringLiteral("NoSuchIcon")).isNull());
  EXPECT_TRUE(Pixmap(QStringLiteral("NoSuchPicture")).isNull());
  QStringList const& missing = reported.addresses();
  EXPECT_EQ(missing.count(QStringLiteral(":/icons/NoSuchPicture.png")), 1) << "reported once";
}

TEST_F(ApplicationPixmapsTest, PicturesDecodedAheadAreThoseReadWhenAsked)
{
  QString const names[] = {QStringLiteral("mastersection/background_dark"),
                           QStringLiteral("Controls/LabelBackground1")};
  // Starts from an empty cache, so that pictures loaded by earlier tests cannot stand in for those
  // decoded ahead.
  QPixmapCache::clear();
  test_support::TMissingPictures const reported;
  // An unknown name among the good ones must not keep the others from being decoded.
  TAmbrelImage::DecodeAhead({names[0], names[1], QStringLiteral("NoSuchAheadPicture")});
  for (QString const& name : names)
  {
    SCOPED_TRACE(name.toStdString());
    QImage const ahead = Pixmap(name).toImage();
    // With the cache emptied, the second request cannot be answered by the pixmap the first one
    // left there, so the two images come from separate requests.
    QPixmapCache::clear();
    QImage const asked = Pixmap(name).toImage();
    EXPECT_FALSE(ahead.isNull());
    EXPECT_EQ(ahead, asked);
  }
  EXPECT_TRUE(Pixmap(QStringLiteral("NoSuchAheadPicture")).isNull());
  EXPECT_TRUE(reported.addresses().contains(QStringLiteral(":/icons/NoSuchAheadPicture.png")));
}

TEST_F(ApplicationPixmapsTest, MarkerTypeArraysFollowTheMarkerNumbering)
{
  // The table below is matched by position: entry 0 belongs to marker type 0, and so on. A new
  // marker type needs its entry at the right place, because a shorter list leaves null pointers at
  // the end, which the loop would dereference.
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
  // Equal cache keys mean that array slot and named member share one icon, which is stricter than
  // having equal pixels.
  for (int type = 0; type < EMarkerTypeCount; ++type)
  {
    SCOPED_TRACE(type);
    EXPECT_EQ(p.markerTypeIcons[type].cacheKey(), byType[type]->cacheKey());
  }
  // The loop relies on position alone. These lines tie single slots to their enumerators, so a
  // renumbering that leaves the count unchanged is still noticed here. The exclusion pair uses the
  // icon named after the mute edges.
  EXPECT_EQ(p.markerTypeIcons[EMarkerPlaybackStart].cacheKey(), p.playbackStarterMarkerIcon.cacheKey());
  EXPECT_EQ(p.markerTypeIcons[EMarkerErrorStart].cacheKey(), p.errorStartMarkerIcon.cacheKey());
  EXPECT_EQ(p.markerPairEdgeIcons[EMarkerPairExclusion].cacheKey(), p.muteEdgeMarkersIcon.cacheKey());
}

TEST_F(ApplicationPixmapsTest, CursorsCarryTheirHotSpots)
{
  TApplicationPixmaps const& p = g_varneloApplication->GetPixmaps();
  // One cursor with its expected hot spot. The coordinates are pixels from the top left of the
  // cursor's own pixmap.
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
    // An empty pixmap would turn a "middle" coordinate into 0 and make the comparison below
    // meaningless.
    ASSERT_FALSE(size.isEmpty());
    // The middle is a whole-number half of the size: for cursorInsertLeft, a pixmap 32 high gives
    // the point (4, 16), and 33 high would give the same.
    EXPECT_EQ(c.cursor->hotSpot(),
              QPoint(c.x < 0 ? size.width() / 2 : c.x, c.y < 0 ? size.height() / 2 : c.y));
  }
}

TEST_F(ApplicationPixmapsTest, TintedAndAllSizePictures)
{
  TApplicationPixmaps const& p = g_varneloApplication->GetPixmaps();
  // Format_ARGB32 is not premultiplied, so a pixel's colour can be read without its alpha mixed
  // in.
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
      // Tinting has to keep the alpha of each pixel, and the colour is checked where the pixel is
      // fully opaque. The counter makes sure that there was at least one such pixel.
      if (qAlpha(pixel) == 255)
      {
        ++opaque;
        EXPECT_EQ(pixel, qRgba(255, 255, 255, 255));
      }
    }
  }
  EXPECT_GT(opaque, 0);

  QList<QSize> const sizes = p.superClipIcon.availableSizes();
  // The whole list is compared, so an extra size or another order fails too. The application icon
  // below is asked only whether it contains one size.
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
  // Two forms of one file are kept: the plain one tells which pixels have the key colour, the
  // premultiplied one gives the expected value of the pixels that stay.
  QImage const raw = file.convertToFormat(QImage::Format_ARGB32);
  QImage const rawPremultiplied = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (ETheme const theme : {EThemeDark, EThemeLight})
  {
    SCOPED_TRACE(theme);
    // The theme has to be active before the picture is asked for, since the key names no theme
    // itself.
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
        // The key is pure black that is at least partly visible. The alpha test matters because
        // fully transparent pixels often store black as well, and those must stay as they are.
        if (qAlpha(source) != 0 && (source & 0xffffff) == 0)
        {
          ++inked;
          // The ink replaces the colour while the source's alpha stays, which keeps soft edges
          // soft. With ink (200, 200, 200), a black pixel of alpha 128 becomes (100, 100, 100,
          // 128) once premultiplied.
          EXPECT_EQ(shown, qPremultiply(qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(source))));
        }
        else
        {
          EXPECT_EQ(shown, rawPremultiplied.pixel(x, y));
        }
      }
    }
    // A picture without key-coloured pixels would make the test pass without showing any
    // recolouring.
    EXPECT_GT(inked, 0);
  }
}

// A colour-keyed icon is read when first drawn, yet draws what the picture of the theme it was asked
// for in draws, however the theme changed since; a missing picture gives a null icon.
TEST_F(ApplicationPixmapsTest, AColourKeyedIconDrawsInTheThemeItWasAskedFor)
{
  TIconColorKey const key(QStringLiteral("GenericMarker 16"));
  for (ETheme const asked : {EThemeDark, EThemeLight})
    for (ETheme const drawn : {EThemeDark, EThemeLight})
    {
      SCOPED_TRACE(testing::Message() << asked << " drawn in " << drawn);
      SetActiveTheme(asked);
      // The expected picture is taken while the asked theme is active; the icon is made in the
      // same theme but not drawn yet.
      QImage const expected = Pixmap(key).toImage();
      QIcon const icon = Icon(key);
      // Switching before the first drawing is the point of the test: an icon looking up the theme
      // only when it reads its picture would come out in the wrong ink. The two passes with equal
      // themes cover the plain case.
      SetActiveTheme(drawn);
      ASSERT_FALSE(icon.isNull());
      EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), expected);
      // The disabled look is derived from the normal picture at drawing time. Both icons are
      // therefore drawn under the same current theme, and only their source picture could make
      // them differ.
      EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage(),
                QIcon(QPixmap::fromImage(expected)).pixmap(QSize(16, 16), QIcon::Disabled).toImage());
    }
  EXPECT_TRUE(Icon(TIconColorKey(QStringLiteral("NoSuchKeyedPicture 16"))).isNull());
}

// Pictures the windows name by hand: the page and button icons, the hint line's keys and mouse
// buttons, the language flags and the themed backdrop of the meter area.
TEST_F(ApplicationPixmapsTest, NamedPicturesAreThereAtTheirSizes)
{
  struct TCase
  {
    char const* name;
    int width;
    int height;
  };
  // Sizes are written out although most names end in them, because the flags and
  // MenuPointerDownSmall carry none, and a file's name does not prove its real size.
  TCase const cases[] = {
      {"cue_point 16", 16, 16},
      {"save_all 16", 16, 16},
      {"save_all 24", 24, 24},
      {"shortcut 16", 16, 16},
      {"variables 16", 16, 16},
      {"clip 12", 12, 12},
      {"wave_montage 16", 16, 16},
      {"colors 32", 32, 32},
      {"zoom_horizontal 24", 24, 24},
      {"zoom_vertical 24", 24, 24},
      {"dither 16", 16, 16},
      {"postpro 16", 16, 16},
      {"microphone 16", 16, 16},
      {"record_red_highlight 16", 16, 16},
      {"send_receive 16", 16, 16},
      {"view 16", 16, 16},
      {"redo 16", 16, 16},
      {"next 16", 16, 16},
      {"cd_eject 16", 16, 16},
      {"tree_expand 16", 16, 16},
      {"tree_collapse 16", 16, 16},
      {"MenuPointerDownSmall", 8, 8},
      {"ctrl 12", 12, 12},
      {"shift 12", 12, 12},
      {"alt 12", 12, 12},
      {"click_right 12", 12, 12},
      {"click_left 12", 12, 12},
      {"click_double 12", 12, 12},
      {"drag_horizontal 12", 12, 12},
      {"drag_vertical 12", 12, 12},
      {"drag 12", 12, 12},
      {"drag_ex 12", 12, 12},
      {"Flag England", 16, 16},
      {"Flag France", 16, 16},
      {"Flag Germany", 16, 16},
      {"Flag Italy", 16, 16},
      {"Flag Spain", 16, 16},
      {"Flag Japan", 16, 16},
  };
  test_support::TMissingPictures const reported;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QPixmap const pixmap = Pixmap(QString::fromLatin1(c.name));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(c.width, c.height));
  }
  // The hint line tints its key and mouse pictures: every drawn pixel is of the key colour.
  for (char const* name :
       {"ctrl 12", "shift 12", "alt 12", "click_right 12", "click_left 12", "click_double 12",
        "drag_horizontal 12", "drag_vertical 12", "drag 12", "drag_ex 12"})
  {
    SCOPED_TRACE(name);
    // The file is read directly through its address, so these are the stored pixels, before any
    // tinting.
    QImage const image = QImage(PixmapAdr(QString::fromLatin1(name))).convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 0)
        {
          ++drawn;
          // The mask drops the alpha byte, so translucent edge pixels pass as long as their colour
          // is pure black, the key colour. A pixel of another colour would be left out of the
          // tint.
          EXPECT_EQ(image.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
        }
    EXPECT_GT(drawn, 10);
  }
  // The meter area's backdrop is each theme's own.
  ETheme const before = GetActiveTheme();
  // Collects the top left pixel of each backdrop. Two themes with the same picture would leave
  // fewer than three entries, so a fallback from one theme to another shows up.
  std::set<QRgb> backdrops;
  for (ETheme const theme : {EThemeLight, EThemeDark, EThemeBlack})
  {
    SCOPED_TRACE(theme);
    SetActiveTheme(theme);
    QString const themed =
        QStringLiteral(":/icons/%1/mastersection/background_dark.png").arg(GetModernStyleData(theme).name);
    EXPECT_TRUE(QFile::exists(themed)) << qPrintable(themed);
    QPixmap const backdrop = Pixmap(QStringLiteral("mastersection/background_dark"));
    ASSERT_FALSE(backdrop.isNull());
    backdrops.insert(backdrop.toImage().pixel(0, 0));
  }
  EXPECT_EQ(backdrops.size(), 3u);
  // The theme is put back here by the test itself, before the closing check on missing pictures.
  SetActiveTheme(before);
  EXPECT_EQ(reported.addresses(), QStringList());
}

// A picture asked for by its address is read when first drawn, and one the resources do not hold is
// logged on the framework's category and remembered once.
TEST_F(ApplicationPixmapsTest, AMissingAddressIsLoggedOnceOnTheImagesCategory)
{
  // Static because the lambda is passed as a plain function pointer and so cannot capture a local.
  // It is cleared since a static keeps its content if the test runs again in the same process.
  static QStringList s_messages;
  s_messages.clear();
  // The handler replaces the one for the whole process until it is put back. The checks in between
  // are EXPECTs for this reason: an ASSERT would return early and leave the handler installed.
  QtMessageHandler const previous = qInstallMessageHandler(
      [](QtMsgType type, QMessageLogContext const& context, QString const& text)
      {
        if (type == QtWarningMsg)
          s_messages << QStringLiteral("%1: %2").arg(QLatin1String(context.category), text);
      });
  QString const missing = QStringLiteral(":/icons/NoSuchAddress 16.png");
  // Three requests for one address, through two different functions, must give one message between
  // them.
  EXPECT_TRUE(LazyFileIcon(missing).isNull());
  EXPECT_TRUE(LazyFileIcon(missing).isNull());
  EXPECT_TRUE(TAmbrelImage::Load(missing).isNull());
  EXPECT_FALSE(LazyFileIcon(PixmapAdr(QStringLiteral("save_all 24"))).isNull());
  qInstallMessageHandler(previous);
  // The full list is compared, so a second message, or a warning caused by the picture that does
  // exist, would fail as well.
  EXPECT_EQ(s_messages, QStringList{QStringLiteral("Log.Images: Missing image resource ") + missing});
}
} // namespace

// Walks the cursor kinds by number up to Count, so a newly added kind is covered without a change
// here.
TEST_F(ApplicationPixmapsTest, ThePanesShowTheApplicationsOwnCursorsAndIcons)
{
  std::set<qint64> pictures;
  for (int kind = 0; kind < int(EWaveSceneCursor::Count); ++kind)
  {
    SCOPED_TRACE(kind);
    QCursor const cursor = WaveSceneCursor(EWaveSceneCursor(kind));
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(cursor.pixmap().isNull());
    // Cache keys identify pixmaps, so two kinds handing out the same pixmap fall together in the
    // set and the size comes out below Count.
    pictures.insert(cursor.pixmap().cacheKey());
  }
  EXPECT_EQ(pictures.size(), size_t(EWaveSceneCursor::Count)) << "each kind has its own picture";
  for (char const* name : {"delete 16", "rename 16", "magnet 16"})
    EXPECT_FALSE(Pixmap(QString::fromLatin1(name)).isNull()) << name;
}

// A user's road through the real main window (run by "PicturesOnXvfb" under xvfb-run, without GL):
// start-up with a file open, File > Save All, File > Preferences > Global. No window along it asks
// for a picture the resources lack. Screenshots PicturesOnXvfb-*.png are kept.
TEST(PicturesOnXvfb, TheStartAndThePagesAskForNoMissingPicture)
{
  // On other platforms, such as offscreen, the test is skipped rather than failed.
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  // Created ahead of the window, so that the pictures asked for during start-up are recorded too.
  // The folder is also declared before the harness and therefore outlives it, keeping the opened
  // file in place until the window is gone.
  test_support::TMissingPictures const reported;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"tone.wav"}, 2, 1);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles(files), nullptr);
  TMainWindowHarness::Screenshot("PicturesOnXvfb-start.png");
  // Save All offers itself once a file has changed: a cut by the program's key.
  TDocument* const document = GetActiveDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  harness.Press(Qt::Key_Home);
  // From the start of the file, Shift with Page Down extends a selection, which gives the cut
  // below something to remove.
  harness.Press(Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitUntilFilesRead());
  ASSERT_TRUE(harness.PressKeyOf("ActCutWave"));
  // The change is waited for, not checked at once, because the key press may still be on its way
  // through the event loop.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return document->IsChanged(); }));

  TVarneloBackstageView& backstage = *harness.Window().GetBackstageView();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(harness.Window().GetRibbon()->GetMainButton()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  // Opens a backstage page as a user would: wait for the button with this text, click it, wait for
  // the page. The && chain keeps that order, so the button pointer, filled in by the first wait,
  // is used only after it was found. The click lands 12 pixels from the left edge at half height.
  auto clickPage = [&](QString const& text, int kind)
  {
    QToolButton* button = nullptr;
    return TMainWindowHarness::WaitFor(
               [&] { return (button = TMainWindowHarness::ShownButton<QToolButton>(&backstage, text)); }) &&
           TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)) &&
           TMainWindowHarness::WaitFor([&] { return backstage.PageOfKind(kind)->isVisible(); });
  };
  ASSERT_TRUE(clickPage("Save All", EBackstageSaveAll));
  TMainWindowHarness::Screenshot("PicturesOnXvfb-saveall.png");
  // The road ends in the preferences; the cut file is not kept.
  document->_SetChangedStatus(false);

  ASSERT_TRUE(clickPage("Preferences", EBackstagePreferences));
  // The cast is unchecked and relies on this page kind being served by a TBackstageOptionsPage.
  auto* const options = static_cast<TBackstageOptionsPage*>(backstage.PageOfKind(EBackstagePreferences));
  TNavigatorMenu* const navigator = options->GetNavigator();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(navigator->ButtonOf(navigator->FindFolderAction("Global"))));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        // The order of the conditions matters: the editor and the dialog in it may not exist yet,
        // and each is tested before it is used. The screenshot after the macro is taken only if
        // the wait fails.
        return navigator->GetActiveFolder() == "Global" && options->GetEditor() &&
               options->GetEditor()->findChild<TMainPreferencesDialog*>() &&
               options->GetEditor()->findChild<TMainPreferencesDialog*>()->isVisible();
      }))
      << qPrintable(TMainWindowHarness::Screenshot("PicturesOnXvfb-failed.png"));
  TMainWindowHarness::Screenshot("PicturesOnXvfb-global.png");

  EXPECT_EQ(reported.addresses(), QStringList());
}

// A file opened in the main window puts its kind's icon of every size on the ribbon, where the
// application's logo stands while no document is active.
TEST(DocumentKindIcons, AnOpenedFileShowsItsKindsIcon)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const wave = TMainWindowHarness::SoxSines(folder.path(), {"tone.wav"}, 2, 1).value(0);
  QString const montagePath = folder.filePath("Show.mon");
  ASSERT_TRUE(TMainWindowHarness::SaveTwoTrackMontage(montagePath, QStringLiteral("Show")));
  QString const podcastPath = folder.filePath("Feed.pdc");
  {
    // The scope ends the document's life before the window opens the file it has written.
    TPodcastDoc podcast;
    podcast.AddItem(0);
    ASSERT_TRUE(podcast.SaveToFile(TFileName(podcastPath)));
  }
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TEditArea& area = *harness.Window().GetEditArea();
  // Brings the pixmaps into one format, so that comparing them is not upset by a different
  // internal form.
  auto image = [](QPixmap const& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); };
  // Taken before a document is open, as the picture the later logos must differ from.
  QImage const applicationLogo =
      image(area.GetRibbon()->findChild<QLabel*>(QStringLiteral("RibbonLogo"))->pixmap(Qt::ReturnByValue));

  struct TCase
  {
    QString file;
    int docType;
    char const* iconName;
  };
  TCase const cases[] = {
      {wave, 1, "wave"},
      {montagePath, 2, "montage"},
      {podcastPath, 32, "podcast"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.iconName);
    ASSERT_NE(harness.OpenFiles({c.file}), nullptr);
    // The files are opened one after another in the same window, so until the new document is
    // active the area may still report the previous kind and show its icon.
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area.GetDocumentType() == c.docType; }));
    QIcon const expected = GetAllSizeIcon(QString::fromLatin1(c.iconName));
    ASSERT_FALSE(expected.isNull());
    QString title;
    QIcon const shown = area.DocTypeIconAndTitle(title);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.availableSizes(), expected.availableSizes());
    for (int const side : {16, 48})
      EXPECT_EQ(image(shown.pixmap(side, side)), image(expected.pixmap(side, side))) << side;
    QImage const logo =
        image(area.GetRibbon()->findChild<QLabel*>(QStringLiteral("RibbonLogo"))->pixmap(Qt::ReturnByValue));
    // A logo left unchanged from the start fails here.
    EXPECT_NE(logo, applicationLogo);
    // QIcon does not enlarge, so an icon whose largest picture is 32 by 32 returns that size when
    // asked for 48. The scaling then brings it to the label's 48 by 48, and changes nothing if the
    // icon has that size.
    EXPECT_EQ(logo,
              image(expected.pixmap(48, 48).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
}
