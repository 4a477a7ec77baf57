// The track area's hit test, hints and mouse-move feedback on a fixture montage: the place under the
// mouse as zone, tool, cursor and hint text for each set of keys, and the hint line's rich text.
#include "source/montage/views/TTrackArea.h"

#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelImage.h"

#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{
using track_area_test::TGestureFixture;
using Keys = Qt::KeyboardModifiers;
using Area = TTrackArea;

constexpr Keys kNone = Qt::NoModifier;
constexpr Keys kAlt = Qt::AltModifier;
constexpr Keys kControl = Qt::ControlModifier;
constexpr Keys kShift = Qt::ShiftModifier;

// One row of the table below. The point is a function and not a fixed QPoint because the pixel
// positions come from the fixture's clip views and marker, so each is worked out only when the
// loop reaches its row.
struct THitCase
{
  char const* name;
  std::function<QPoint(TGestureFixture&)> point;
  Keys keys;
  int zone;
  int tool;
  TTrackArea::ECursorKind cursor;
  // Compared whole with the raw markup, before any conversion to rich text; an empty string means
  // that the place gives no hint.
  char const* hint;
};

class TrackAreaHitTest : public TGestureFixture
{
};

TEST_F(TrackAreaHitTest, EachPlaceAndKeySetGivesItsZoneToolCursorAndHint)
{
  MontagePreferences().infoLine = true;
  // Takes a pointer to a fixture member, so a row can name its clip while the fixture itself
  // arrives later as the argument. The captures are by value, since the returned function outlives
  // this call. The point lies 3 pixels above or below m_levelReference, the line between the upper
  // and the lower band.
  auto body = [](TClip* TGestureFixture::*clip, bool upper)
  {
    return [clip, upper](TGestureFixture& f)
    {
      TClipView const* view = f.View(f.*clip);
      // Clear of the name box and the edge strips.
      return QPoint(view->m_left + 30, upper ? view->m_levelReference - 3 : view->m_levelReference + 3);
    };
  };
  // The edge is taken at m_fadeInX, not at m_left, and probed just above the level line; rightEdge
  // does the same at m_fadeOutX just below it.
  auto leftEdge = [](TClip* TGestureFixture::*clip)
  {
    return [clip](TGestureFixture& f)
    {
      TClipView const* view = f.View(f.*clip);
      return QPoint(view->m_fadeInX, view->m_levelReference - 3);
    };
  };
  auto rightEdge = [](TClip* TGestureFixture::*clip)
  {
    return [clip](TGestureFixture& f)
    {
      TClipView const* view = f.View(f.*clip);
      return QPoint(view->m_fadeOutX, view->m_levelReference + 3);
    };
  };
  // Counts dx from the marker's own pixel, 3 pixels below the top of the area, so the rows can
  // walk pixel by pixel across the borders between marker, band and label.
  auto marker = [](int dx) { return [dx](TGestureFixture& f) { return QPoint(f.MarkerPixel() + dx, 3); }; };
  auto row = [](int index, int x) { return [index, x](TGestureFixture& f) { return f.RowPoint(index, x); }; };
  auto overlap = [](TGestureFixture& f)
  {
    TClipView const* view = f.View(f.second);
    return QPoint(view->m_left + 30, view->m_levelReference - 3);
  };
  // Two pixels under the marker band, so the point lands in the ruler whatever height that band
  // has.
  auto ruler = [](TGestureFixture& f) { return QPoint(500, f.m_area.GetMarkerBandHeight() + 2); };
  auto nameBox = [](TGestureFixture& f) { return f.View(f.third)->m_nameBox.center(); };

  // Shared by three rows: both body halves and the locked clip, which differs from them in its
  // cursor alone.
  char const* const moveHint =
      "{M} Clip Menu  {1} Select clip (or group)  {2} Select clip underneath  {G} Move "
      "clips  {A} | {C} | {S} | {A}{C} | {A}{S} | {C}{S} ...";
  // Rows that share a point show what the keys change. On the clip body, Shift or Control keeps
  // tool 1 and its cursor and alters just the hint, while Alt switches to tool 15. The marker rows
  // pin the borders: offsets 0 and 5 give zone 5, 6 gives zone 3, 7 and 37 give zone 6, and 38
  // gives zone 3 again.
  THitCase const cases[] = {
      {"upper body", body(&TGestureFixture::third, true), kNone, 1, 1, Area::ECursorMove, moveHint},
      {"lower body", body(&TGestureFixture::third, false), kNone, 1, 1, Area::ECursorMove, moveHint},
      {"body with Shift", body(&TGestureFixture::third, true), kShift, 1, 1, Area::ECursorMove,
       "{1} Select clips (or groups) sequentially."},
      {"body with Control", body(&TGestureFixture::third, true), kControl, 1, 1, Area::ECursorMove,
       "{1} Select/Deselect this clip (or group)."},
      {"body with Alt alone", body(&TGestureFixture::third, true), kAlt, 1, 15,
       Area::ECursorEnvelopeSelection, "{G} Select envelope points"},
      {"left edge", leftEdge(&TGestureFixture::third), kNone, 1, 7, Area::ECursorResizeLeftFixed,
       "{H} Resize left edge of clip -- source remains fixed  {C} | {A} | {C}{A}"},
      {"left edge with Alt stays 7", leftEdge(&TGestureFixture::third), kAlt, 1, 7,
       Area::ECursorResizeLeftFixed,
       "{H} Resize left edge of clip -- source remains fixed -- (all selected clips are changed)."},
      {"right edge", rightEdge(&TGestureFixture::third), kNone, 1, 9, Area::ECursorResizeRightFixed,
       "{H} Resize right edge of clip -- Audio File remains fixed  {C} | {A} | {C}{A}"},
      {"name box", nameBox, kNone, 1, 11, Area::ECursorName,
       "{M} Clip Menu {1} Edit effects {2} Rename clip"},
      {"overlap with Control", overlap, kControl, 1, 19, Area::ECursorMoveXFade, "{H} Move crossfade"},
      {"overlap with Shift", overlap, kShift, 1, 20, Area::ECursorResizeXFade,
       "{H} Move clip - source remains fixed."},
      {"overlap with both keeps the tool", overlap, kControl | kShift, 1, 1, Area::ECursorMove,
       "{1} Select/Deselect this clip (or group)."},
      {"locked clip", body(&TGestureFixture::locked, true), kNone, 1, 1, Area::ECursorLocked, moveHint},
      {"empty place", row(1, 900), kNone, 9, 0, Area::ECursorRange,
       "{M} Paste Menu  {H} Select a time range  {C} | {C}{S} ..."},
      {"empty place with Control", row(1, 900), kControl, 8, 0, Area::ECursorZoom, "{G} Zoom"},
      {"empty place with Control and Shift", row(1, 900), kControl | kShift, 0, 0, Area::ECursorDefault, ""},
      {"folded track", row(2, 500), kNone, 2, 0, Area::ECursorArrow, "{2} Unfold"},
      {"time ruler", ruler, kNone, 4, 0, Area::ECursorSizeAll,
       "{M} Ruler Menu  {V} Zoom  {H} Move cursor (and possibly snap)  {1} Move Playback Position  {2} Start "
       "Playback  {S}"},
      {"time ruler with Shift", ruler, kShift, 4, 0, Area::ECursorSizeAll,
       "{V} Zoom with cursor remaining at the same place"},
      {"on a marker", marker(0), kNone, 5, 0, Area::ECursorMarker,
       "{M} Marker Menu  {H} Move  {V} Delete  {2} Locate in list"},
      {"5 right of a marker", marker(5), kNone, 5, 0, Area::ECursorMarker,
       "{M} Marker Menu  {H} Move  {V} Delete  {2} Locate in list"},
      {"6 right of a marker is neither", marker(6), kNone, 3, 0, Area::ECursorMarkerBand,
       "{M} Marker Menu  {H} Scroll"},
      {"7 right of a marker is its label", marker(7), kNone, 6, 0, Area::ECursorMarkerLabel,
       "{M} Marker Menu  {2} Edit marker name  {H} Scroll"},
      {"37 right of a marker is its label", marker(37), kNone, 6, 0, Area::ECursorMarkerLabel,
       "{M} Marker Menu  {2} Edit marker name  {H} Scroll"},
      {"38 right of a marker is the band", marker(38), kNone, 3, 0, Area::ECursorMarkerBand,
       "{M} Marker Menu  {H} Scroll"},
      {"Shift at the edit cursor", row(1, 850), kShift, 1, 17, Area::ECursorSizeHor, ""},
  };
  // The last row needs the edit cursor at this place to get tool 17. It has to be set before the
  // loop, because the hit test reads the montage's state at the time of the call.
  m_montage.SetCursorPosition(850, false, BProgramAction);
  for (THitCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QPoint const point = c.point(*this);
    // The same keys go to the hit test and to the hint, because the hit alone does not settle the
    // text: zone 1 with tool 1 has one hint without keys and others with Shift or Control.
    TTrackArea::THitResult const hit = m_area.HitTest(point, false, c.keys);
    EXPECT_EQ(hit.zone, c.zone);
    EXPECT_EQ(hit.tool, c.tool);
    EXPECT_EQ(hit.cursor, c.cursor);
    EXPECT_EQ(m_area.MouseHintText(hit, c.keys), QString::fromLatin1(c.hint));
  }
}

TEST_F(TrackAreaHitTest, TheSelectionEdgesAndTheSelectionSlideComeBeforeTheClips)
{
  // With edges at 100 and 199, the left one answers as zone 12 at 93 and at 106, and 107 is
  // already zone 9. Inside the selection, 150 gives zone 9 without keys and zone 11 with Control
  // and Shift together.
  m_montage.SetSelection(100, 199);
  m_montage.GetTrack(1)->m_timeSelectionChannels = 3;
  struct
  {
    int x;
    Keys keys;
    int zone;
  } const cases[] = {
      {93, kNone, 12},  {106, kNone, 12}, {107, kNone, 9},
      {192, kNone, 13}, {206, kNone, 9},  {150, kControl | kShift, 11},
      {150, kNone, 9},
  };
  for (auto const& c : cases)
  {
    // The value 150 is traced for two rows; the expected zone in the failure message, 11 or 9,
    // tells them apart.
    SCOPED_TRACE(c.x);
    EXPECT_EQ(m_area.HitTest(RowPoint(1, c.x), false, c.keys).zone, c.zone);
  }
}

TEST_F(TrackAreaHitTest, EachClipBandTakesTheToolTheMontageSetsForIt)
{
  TClipView const* view = View(third);
  int const x = view->m_left + 30;
  // From top to bottom. The index is shared by the settings, the expected tools and
  // m_splitNearCursor, so the order must stay the same in all of them.
  QPoint const bands[4] = {{x, view->m_zoneTop + 1},
                           {x, view->m_levelReference - 3},
                           {x, view->m_levelReference + 3},
                           {x, view->m_zoneBottom - 2}};
  // The settings are what the montage stores, the tools what the hit test makes of them. For
  // example 4, 3, 18, 3 come back unchanged, while 12, 19, 0 and 99 each come back as 1.
  struct
  {
    char const* name;
    int32_t settings[4];
    int tools[4];
  } const cases[] = {
      {"new montage: the upper band copies", {2, 1, 1, 1}, {2, 1, 1, 1}},
      {"range, slide, source fixed, slide", {4, 3, 18, 3}, {4, 3, 18, 3}},
      // Tools that need an envelope point, a partner or nothing at all move the clip instead.
      {"stored tools no band can take", {12, 19, 0, 99}, {1, 1, 1, 1}},
      {"and below the numbers", {-1, 20, 15, 5}, {1, 1, 1, 1}},
  };
  // A reference, so each write below changes the montage itself and the next hit test already
  // follows it.
  TMontage::TOptions& options = m_montage.GetOptions();
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    options.m_taa = c.settings[0], options.m_upa = c.settings[1];
    options.m_lpa = c.settings[2], options.m_baa = c.settings[3];
    for (int band = 0; band < 4; ++band)
    {
      SCOPED_TRACE(band);
      TTrackArea::THitResult const hit = m_area.HitTest(bands[band], false, kNone);
      EXPECT_EQ(hit.zone, 1);
      EXPECT_EQ(hit.tool, c.tools[band]);
    }
  }
  // Clears the out-of-range tools left by the last case. Default options give the top band tool 2,
  // hence the copy cursor and the copy hint.
  options = TMontage::TOptions();
  EXPECT_EQ(m_area.HitTest(bands[0], false, kNone).cursor, Area::ECursorCopy);
  EXPECT_EQ(
      m_area.MouseHintText(m_area.HitTest(bands[0], false, kNone), kNone),
      "{M} Clip Menu  {G} {X} Copy selected clips (inside/outside Audio Montage)  {2} Edit audio source  "
      "{A} | {C}{S} ...");

  // A band's split switch cuts within 4 pixels of the edit cursor, and only that band.
  m_montage.SetCursorPosition(m_area.PixelToPosition(x), false, BProgramAction);
  // Read back from the montage instead of reusing x, so the offsets 4 and 5 count from the pixel
  // the cursor really maps to, even if the conversion to a position and back does not return x.
  int const cursorX = m_area.PositionToPixel(m_montage.GetCursorPosition());
  for (int band = 0; band < 4; ++band)
  {
    SCOPED_TRACE(band);
    // Drops the switch set in the previous round, so exactly one band is switched on.
    options = TMontage::TOptions();
    options.m_splitNearCursor[band] = true;
    for (int other = 0; other < 4; ++other)
    {
      QPoint const near(cursorX + 4, bands[other].y());
      QPoint const far(cursorX + 5, bands[other].y());
      // Comparing two truth values covers both outcomes: with band 2 switched on, tool 14 must
      // appear in band 2 and must not appear in bands 0, 1 and 3.
      EXPECT_EQ(m_area.HitTest(near, false, kNone).tool == 14, other == band);
      EXPECT_NE(m_area.HitTest(far, false, kNone).tool, 14);
    }
  }
  options = TMontage::TOptions();
}

TEST_F(TrackAreaHitTest, TheHintLineDropsTheDotsSpacesTheKeysAndShowsAltBeforeControl)
{
  // Control is written before Alt here on purpose, so finding Alt first in the result shows that
  // the keys were reordered.
  QString const html = TTrackArea::HintToHtml(QStringLiteral("{H} Resize  {C}{A} | {S} ..."));
  EXPECT_FALSE(html.contains(QLatin1String("...")));
  QString const nbsp(QChar(0x00A0));
  // The key and mouse pictures go in tinted with the theme's button-text colour, as data; the info
  // picture as its file.
  QColor const ink = GetModernStyleData().Color(EStyleButtonText);
  // Rebuilds the exact image tag expected for a picture. Key pictures carry no style, mouse
  // pictures are centred vertically. The match is on text, so the attribute order, the ink, the
  // fill mode and the PNG encoding must all agree with what HintToHtml produces.
  auto tag = [&](char const* name, bool key)
  {
    QString address = QStringLiteral(":/icons/%1.png").arg(QLatin1String(name));
    if (qstrcmp(name, "info 12") != 0)
    {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      Pixmap(QString::fromLatin1(name), ink, EColorizeFill).save(&buffer, "PNG");
      address = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }
    return QStringLiteral("<img src=\"%1\" width=\"12\" height=\"12\"%2>")
        .arg(address, key ? QString() : QStringLiteral(" style=\"vertical-align: middle\""));
  };
  // Four no-break spaces before the first key, Alt before Control, bars as " l ".
  EXPECT_TRUE(html.contains(QString(4, QChar(0x00A0)) + tag("alt 12", true) + tag("ctrl 12", true)))
      << qPrintable(html);
  EXPECT_TRUE(html.contains(nbsp + QLatin1Char('l') + nbsp));
  // Every key and mouse picture is in the resources: no letter stands in for one.
  EXPECT_TRUE(html.startsWith(tag("drag_horizontal 12", false))) << qPrintable(html);
  EXPECT_TRUE(html.contains(tag("shift 12", true)));
  EXPECT_FALSE(html.contains(QLatin1String("<b>")));
  // The codes that the first hint does not use.
  QString const all = TTrackArea::HintToHtml(QStringLiteral("{M}{1}{2}{V}{G}{X}{I}"));
  for (char const* name : {"click_right 12", "click_left 12", "click_double 12", "drag_vertical 12",
                           "drag 12", "drag_ex 12", "info 12"})
    EXPECT_TRUE(all.contains(tag(name, false))) << name;
  EXPECT_FALSE(all.contains(QLatin1String("<b>")));

  // A label shows the tinted pictures: its pixels hold the ink, which the key colour is not.
  ASSERT_NE(ink, QColor(Qt::black));
  QLabel label;
  label.setAutoFillBackground(true);
  QPalette palette = label.palette();
  // The background must differ from the ink, or its own pixels would be counted and the check
  // would pass without any picture.
  palette.setColor(QPalette::Window, ink == QColor(Qt::white) ? Qt::gray : Qt::white);
  label.setPalette(palette);
  label.setText(TTrackArea::HintToHtml(QStringLiteral("{C}")));
  // The label sits in no layout and is never shown, so it needs its size set before grab renders
  // it.
  label.resize(label.sizeHint());
  QImage const shown = label.grab().toImage();
  int inked = 0;
  // Counts exact matches only. Smoothed edge pixels blend with the background and drop out, which
  // is why the bound is low.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      inked += QColor(shown.pixel(x, y)) == ink ? 1 : 0;
  EXPECT_GT(inked, 4);
}

TEST_F(TrackAreaHitTest, MouseMovesSetTheCursorAndTheHintOnlyWithTheInfoLine)
{
  QPoint const point = RowPoint(1, 900);
  MontagePreferences().infoLine = true;
  QTest::mouseMove(&m_area, point);
  // sendEvent delivers at once and does not take ownership, so this one event on the stack can be
  // sent again further down.
  QMouseEvent move(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&m_area, &move);
  EXPECT_EQ(m_area.cursor().shape(), Qt::IBeamCursor);
  // Guards the call to last() below, which needs a non-empty list.
  ASSERT_FALSE(m_window.hints.isEmpty());
  EXPECT_TRUE(m_window.hints.last().contains(QLatin1String("Paste Menu")));

  MontagePreferences().infoLine = false;
  // Starts the count afresh, so the two moves that follow must leave exactly two entries.
  m_window.hints.clear();
  QCoreApplication::sendEvent(&m_area, &move);
  QCoreApplication::sendEvent(&m_area, &move);
  // Hidden on every move, never a text.
  EXPECT_EQ(m_window.hints, QStringList({QString(), QString()}));
  // A direct call with the info line off adds no entry either, so the count stays at 2.
  m_area.SetHintText(QStringLiteral("{G} Zoom"));
  EXPECT_EQ(m_window.hints.size(), 2);
}
} // namespace
