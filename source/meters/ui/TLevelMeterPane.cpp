/*
 * Draws peak and VU bars with their scale, hold marks and readouts and, for a stereo pair, two
 * balance rows. ComputeLayout turns the configuration, the channel list and the pane's size into
 * rows and pixels per decibel, and must have run before anything is painted. PaintBackground then
 * draws the names, ticks and lines that depend on this layout, and PaintMeter draws the levels
 * from the meter's shown state. Ticks, bars and marks share XOfDb, which keeps them aligned.
 * Coordinates run along the bars up to Length() and across them up to Thickness(), in both
 * orientations.
 */
#include "source/meters/ui/TLevelMeterPane.h"

#include "core/text/LevelFormatting.h"
#include "core/text/NumberFormatting.h"
#include "platform/ambrel/TCommonFontSet.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
// The margin before the bars, in pixels, where PaintBackground writes the channel names.
constexpr int kBarStart = 20;

// The factor is 20 / ln 10, so a level of 0.5 gives about -6.02 dB. Zero and negative levels give
// -1000, which stays finite for the pixel arithmetic.
double LevelToDb(double level)
{
  return level > 0 ? std::log(level) * 8.685889638065035 : -1000.0;
}

QString DbUnit()
{
  return QStringLiteral("dB");
}

} // namespace

TLevelMeterPane::TLevelMeterPane(QWidget* parent, TAudioMeterManager& manager, int orientation,
                                 TLevelMeterConfig const* config)
    : TMeterPane(parent, 0, nullptr, orientation), m_levelMeter(manager, this, config)
{
  // The base is constructed before m_levelMeter, so it starts with a null meter and gets the
  // pointer here.
  m_meter = &m_levelMeter;
  setObjectName(QStringLiteral("TLevelMeterPane"));
  SetWindowGeometries(LevelMeterSetting().geometries[0], LevelMeterSetting().geometries[1]);
  UpdateSizePolicy();
}

TLevelMeterPane::~TLevelMeterPane()
{
  // Writes the geometries back to the setting the constructor read them from, so the next pane
  // opens with them.
  GetWindowGeometries(LevelMeterSetting().geometries[0], LevelMeterSetting().geometries[1]);
}

void TLevelMeterPane::SetConfig(TLevelMeterConfig const& config)
{
  // The new configuration and the dirty mark are set under one lock of the meter's paint mutex.
  QMutexLocker const lock(&m_levelMeter.GetPaintMutex());
  m_levelMeter.SetConfig(config);
  // The scale limits and the VU and pan switches feed ComputeLayout, so the existing rows no
  // longer fit.
  MarkLayoutDirty();
}

QSize TLevelMeterPane::sizeHint() const
{
  return m_orientation == 1 ? QSize(200, 550) : QSize(550, 200);
}

QSize TLevelMeterPane::minimumSizeHint() const
{
  return m_orientation == 1 ? QSize(150, 350) : QSize(350, 150);
}

QString TLevelMeterPane::MaximumText(float level, int clipRun)
{
  QString text = QStringFromAudioLevel(double(level), 1, 514, nullptr);
  // A clip run of 3 adds " (3)"; ComputeLayout reserves width for a run of three digits.
  if (clipRun != 0)
    text += QStringLiteral(" (") + QStringFromInt(clipRun) + QStringLiteral(")");
  return text;
}

int TLevelMeterPane::ScaleStep(float pixelsPerDb, int scaleTop)
{
  // Ticks stand at least 30 pixels apart: 8 pixels per dB give 3.75, rounded up to 4 dB. The lower
  // bound of 0.001 prevents a division by zero.
  int step = int(std::ceil(30.0 / double(std::max(pixelsPerDb, 0.001f))));
  step = std::max(1, step);
  // Widens the step towards a whole fraction of the top, so that a tick can fall on 0 dB. With a
  // top of 10 and a step of 4, 10 / 4 is 2 and the step becomes 5: ticks at 10, 5 and 0. The
  // result is not smaller than before, so the 30 pixels still hold.
  if (scaleTop >= 1 && scaleTop / step != 0)
    step = scaleTop / (scaleTop / step);
  return std::max(1, step);
}

// The scale's top lies on the pixel before barEnd and lower values lie to its left. With a scale
// width of 400, a top of 0 and 8 pixels per dB, 0 dB is at 419 and -10 dB at 339. The result may
// lie outside the bar, so callers check or limit it.
int TLevelMeterPane::XOfDb(double db) const
{
  int const barEnd = m_scaleWidth + kBarStart;
  // Kept within a range any pane can hold, whatever a preset says.
  double const x = barEnd - 1 - (m_levelMeter.GetConfig().m_scaleTop - db) * double(m_pixelsPerDb);
  return int(std::lround(std::clamp(x, -1e6, 1e6)));
}

std::vector<std::pair<int, QString>> TLevelMeterPane::ScaleTicks() const
{
  TLevelMeterConfig const& config = m_levelMeter.GetConfig();
  int const top = config.m_scaleTop;
  int const step = ScaleStep(m_pixelsPerDb, top);
  // The VU modes' headroom shows in the labels: K-14 reads 20 at a top of 6.
  int const offset = config.VuHeadroomDb();
  std::vector<std::pair<int, QString>> ticks;
  // Runs down from the top until a tick would leave the bar. It ends because the step is at least
  // 1 and ComputeLayout keeps m_pixelsPerDb at 1 or more. The 64-bit counter cannot overflow when
  // the top is near the lowest int.
  for (int64_t value = top; XOfDb(double(value)) >= kBarStart; value -= step)
    ticks.emplace_back(int(value), QStringFromFloat(double(value) + offset, 512));
  return ticks;
}

void TLevelMeterPane::ComputeLayout()
{
  TLevelMeterConfig const& config = m_levelMeter.GetConfig();
  TMeterChannelList const& channels = m_levelMeter.GetChannelList();
  int const groups = GroupCount(channels);
  m_labelFont = groups == 1 && Thickness() > 100 ? 8 : 2;
  m_labelHeight = TCommonFontSet::Height(m_labelFont);
  int const h = m_labelHeight;
  // Serves both as spacing and as the number of bars in a group: peak and VU for two channels make
  // 4, peak alone 2.
  int const gap = config.m_showVu ? 4 : 2;
  int const pairs = config.m_showPan && channels.size() >= 2 && channels[0].isPair ? 1 : 0;
  int const panText = pairs > 0 ? h + 8 : 0;
  // What text and margins leave over is shared by the bars, two more of them with pan. For a
  // thickness of 200, one group with VU and pan and a label height of 12, it is (200 - 22 - 40) /
  // 6 = 23.
  m_barThickness = std::max(2, (Thickness() - pairs * (panText + 2) - groups * (gap + h + 24)) /
                                   (groups * gap + pairs * 2));
  int const e = m_barThickness;
  m_barFont = TCommonFontSet::FindBestFontForHeight(e, true, -2, false);
  int wide = 0;
  int small = 0;
  if (m_barFont >= 0)
  {
    // These samples stand for the longest readouts. With no fitting font, m_barFont is negative,
    // no width is reserved and the paint methods leave the bar readouts out.
    QFontMetrics const bars(TCommonFontSet::Font(m_barFont));
    wide = bars.horizontalAdvance(QStringLiteral("+16.00 dB (100)"));
    small = bars.horizontalAdvance(QStringLiteral("+44.00"));
  }
  // The 28 is kBarStart plus a gap of 8, so readouts drawn at barEnd + 8 end at the pane's edge. A
  // length of 550 and a text width of 100 give a scale of 422, barEnd at 442 and text from 450.
  m_scaleWidth = std::max(1, Length() - wide - 28);
  // A range below 1 dB (top equal to low) counts as 1 dB.
  double const range = std::max(1.0, double(config.m_scaleTop) - double(config.m_scaleLow));
  // At least one pixel per dB: in a short pane the low end of the scale falls off the left instead
  // of being squeezed.
  m_pixelsPerDb = std::max(1.0f, float(m_scaleWidth / range));

  int const barEnd = m_scaleWidth + kBarStart;
  m_rows.clear();
  m_scaleRows.clear();
  int y = 10;
  // A QRect built from two points includes both, so a bar is e + 1 pixels high and the next one
  // starts at y + e + 1.
  m_rows.push_back({0, false, QRect(QPoint(kBarStart, y), QPoint(barEnd, y + e))});
  int bottom = y + e;
  if (config.m_showVu)
  {
    m_rows.push_back({0, true, QRect(QPoint(kBarStart, e + 11), QPoint(barEnd, 2 * e + 11))});
    bottom = 2 * e + 11;
  }
  m_scaleRows.push_back(bottom);
  int g = bottom + h + 4;
  if (config.m_showVu)
  {
    // The second channel mirrors the first: VU inside next to the scale, peak outside.
    // PaintBackground relies on this order of m_rows for its separator lines.
    m_rows.push_back({1, true, QRect(QPoint(kBarStart, g), QPoint(barEnd, g + e))});
    g += e;
  }
  m_rows.push_back({1, false, QRect(QPoint(kBarStart, g + 1), QPoint(barEnd, g + 1 + e))});
  // An empty peak row tells both paint methods that there is no pan display, so a former layout's
  // rows must be cleared.
  m_panPeakRow = m_panVuRow = QRect();
  if (pairs > 0)
  {
    int const last = g + 1 + e;
    m_panLeft = small + wide + 28;
    // Leaves room on both sides for readouts. With a length of 550, small 50 and wide 100, the
    // left end is 178, the width 234 and the centre 295.
    int const width = std::max(2, Length() - 2 * (small + wide) - 16);
    m_panRight = m_panLeft + width;
    m_panCentre = m_panLeft + width / 2;
    m_panRight = m_panLeft + width;
    m_panPeakRow = QRect(QPoint(kBarStart, last + h + 8), QPoint(Length(), last + h + 8 + e));
    m_panVuRow =
        QRect(QPoint(kBarStart, m_panPeakRow.bottom() + 1), QPoint(Length(), m_panPeakRow.bottom() + 1 + e));
    // Half the width covers the pan range: 117 pixels for 18 dB give 6.5 per dB. A range of 0
    // would divide by zero and uses 1 instead.
    m_panPixelsPerDb = std::max(
        1.0f, config.m_panRange > 0 ? float(m_panCentre - m_panLeft) / float(config.m_panRange) : 1.0f);
  }
  SetLayoutComputed();
  // Names, ticks and lines are placed by the rows just computed, so the old background is stale.
  MarkBackgroundDirty();
}

// The bounds are exclusive: with a top zone of -3, exactly -3 dB still has the middle colour.
// PaintBar compares the same way, so a hold mark matches the bar colour at its level.
QColor TLevelMeterPane::ZoneColour(double db, bool vu) const
{
  TLevelMeterConfig const& c = m_levelMeter.GetConfig();
  if (vu)
    return db > c.m_vuTopZone      ? c.m_vuTopColour
           : db > c.m_vuMiddleZone ? c.m_vuMiddleColour
                                   : c.m_vuLowColour;
  return db > c.m_peakTopZone      ? c.m_peakTopColour
         : db > c.m_peakMiddleZone ? c.m_peakMiddleColour
                                   : c.m_peakLowColour;
}

void TLevelMeterPane::PaintBackground(QPainter& painter)
{
  TLevelMeterConfig const& config = m_levelMeter.GetConfig();
  painter.fillRect(QRect(0, 0, Length(), Thickness()), config.m_backgroundColour);
  painter.setPen(config.m_marksColour);
  painter.setFont(TCommonFontSet::Font(m_labelFont));
  QFontMetrics const metrics(painter.font());
  TMeterChannelList const& channels = m_levelMeter.GetChannelList();
  for (TRow const& row : m_rows)
    if (!row.vu && size_t(row.channel) < channels.size())
      painter.drawText(1, row.bar.top() + metrics.ascent(), channels[size_t(row.channel)].name);
  if (m_scaleRows.empty())
    return;
  int const f = m_scaleRows[0];
  int const g = f + m_labelHeight + 4;
  bool first = true;
  for (std::pair<int, QString> const& tick : ScaleTicks())
  {
    int const x = XOfDb(double(tick.first));
    painter.drawLine(x, 7, x, 10);
    painter.drawLine(x, f, x, f + 2);
    painter.drawLine(x, g - 2, x, g);
    int const last = m_rows.back().bar.bottom();
    painter.drawLine(x, last, x, last + 3);
    QString text = tick.second;
    // Measured before the unit is added to the first label, so that its number, not the whole
    // text, is centred on the tick.
    int const width = metrics.horizontalAdvance(text);
    if (first)
      text += QStringLiteral(" ") + DbUnit();
    painter.drawText(x - width / 2, f + metrics.ascent() + 2, text);
    first = false;
  }
  if (!m_panPeakRow.isEmpty())
  {
    painter.setPen(config.m_gridColour);
    int const line = m_panPeakRow.top() - 5;
    QString const label = QCoreApplication::translate("Audio", "Pan");
    int const labelWidth = metrics.horizontalAdvance(label);
    int const centre = Length() / 2;
    painter.drawLine(0, line, centre - labelWidth / 2 - 4, line);
    painter.drawLine(centre + labelWidth / 2 + 4, line, Length(), line);
    painter.setPen(config.m_marksColour);
    painter.drawText(centre - labelWidth / 2, line + metrics.ascent() / 2, label);
    int const range = std::max(0, config.m_panRange);
    // Labels are at least 20 pixels apart; 6.5 pixels per dB give a step of 4 dB.
    int const panStep = std::max(1, int(std::ceil(20.0 / double(m_panPixelsPerDb))));
    bool firstPan = true;
    // A 64-bit counter, since adding the step to a range near the largest int would overflow.
    for (int64_t db = 0; db <= range; db += panStep)
    {
      int const dx = int(std::lround(double(std::min<int64_t>(db, range)) * double(m_panPixelsPerDb)));
      QString text = QStringFromFloat(double(db), 0);
      if (firstPan)
        text += QStringLiteral(" ") + DbUnit();
      firstPan = false;
      for (int x : {m_panCentre - dx, m_panCentre + dx})
      {
        painter.drawLine(x, m_panPeakRow.top() - 3, x, m_panPeakRow.top());
        painter.drawText(x - metrics.horizontalAdvance(text) / 2, m_panPeakRow.top() - 7, text);
      }
      // Ends the loop once ticks leave the pane, which matters for a huge range at the minimum of
      // one pixel per dB.
      if (dx > Length())
        break;
    }
  }
  if (config.m_showVu && m_rows.size() >= 4)
  {
    painter.setPen(config.m_gridColour);
    int const barEnd = m_scaleWidth + kBarStart;
    int const between = (m_rows[0].bar.bottom() + m_rows[1].bar.top()) / 2;
    painter.drawLine(kBarStart, between, barEnd, between);
    int const below = m_rows[2].bar.bottom() + 1;
    painter.drawLine(kBarStart, below, barEnd, below);
  }
}

void TLevelMeterPane::PaintBar(QPainter& painter, QRect const& bar, double db, int middleZone, int topZone,
                               QColor const& low, QColor const& middle, QColor const& top) const
{
  // Up to three segments meet at the zone bounds. With 0 dB at 419, 8 pixels per dB and zones at
  // -12 and -3, a level of -6 reaches 371: low colour up to 323, middle colour up to 371,
  // background from there. Lit and cleared parts do not overlap, so the bar need not be erased
  // first.
  int const x = std::min(bar.right(), XOfDb(db));
  int const xMiddle = XOfDb(middleZone);
  int const xTop = XOfDb(topZone);
  int const height = bar.height();
  int lit = bar.left();
  if (x > bar.left())
  {
    int const lowEnd = std::min(x, xMiddle);
    painter.fillRect(bar.left(), bar.top(), lowEnd - bar.left(), height, low);
    lit = lowEnd;
    if (db > middleZone && x > xMiddle)
    {
      int const middleEnd = std::min(x, xTop);
      painter.fillRect(xMiddle, bar.top(), middleEnd - xMiddle, height, middle);
      lit = middleEnd;
    }
    if (db > topZone && x > xTop)
    {
      painter.fillRect(xTop, bar.top(), x - xTop, height, top);
      lit = x;
    }
  }
  ClearBarFrom(painter, bar, lit);
}

// The rest of a bar from x shows the background.
void TLevelMeterPane::ClearBarFrom(QPainter& painter, QRect const& bar, int x) const
{
  // Fills to the pane's end, not the bar's, and so also wipes the previous readout beside it.
  // Marks and texts must therefore be drawn after the bar.
  painter.fillRect(x, bar.top(), Length() - x, bar.height(), m_levelMeter.GetConfig().m_backgroundColour);
}

void TLevelMeterPane::PaintMeter(QPainter& painter)
{
  TLevelMeterConfig const& config = m_levelMeter.GetConfig();
  TLevelMeterState const& state = m_levelMeter.GetShownState();
  bool const frozen = m_levelMeter.GetMeteredStream() == TAudioMeterManager::EStreamFrozen;
  // PaintBalance writes its maxima in this colour, so it is set before the rows are painted.
  m_derivedColour = config.m_backgroundColour.lightness() > 0 ? config.m_marksColour.lighter(130)
                                                              : config.m_marksColour.darker(130);
  if (m_barFont >= 0)
  {
    painter.setFont(TCommonFontSet::Font(m_barFont));
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBackground(config.m_backgroundColour);
  }
  QFontMetrics const metrics(painter.font());
  int const barEnd = m_scaleWidth + kBarStart;
  int const headroom = config.VuHeadroomDb();
  for (TRow const& row : m_rows)
  {
    // The layout has rows for two channels; with one channel in the state, the second one's rows
    // are blanked.
    if (row.channel >= state.channelCount)
    {
      ClearBarFrom(painter, row.bar, row.bar.left());
      continue;
    }
    int const baseline = row.bar.top() + (row.bar.height() + metrics.ascent() - metrics.descent()) / 2;
    if (!row.vu)
    {
      TPeakMeterChannel const& p = state.peak[row.channel];
      double const db = LevelToDb(p.falling);
      if (p.falling > 0)
        PaintBar(painter, row.bar, db, config.m_peakMiddleZone, config.m_peakTopZone, config.m_peakLowColour,
                 config.m_peakMiddleColour, config.m_peakTopColour);
      else
        ClearBarFrom(painter, row.bar, row.bar.left());
      // Right end of the hold readout. If it reaches barEnd, the maximum is left out for this
      // paint so that the two texts do not collide.
      int holdTextEnd = 0;
      if (p.held != 0)
      {
        double const heldDb = LevelToDb(p.held);
        int const x = XOfDb(heldDb);
        if (x < barEnd && x >= kBarStart)
        {
          QColor const colour = ZoneColour(heldDb, false);
          painter.fillRect(x, row.bar.top(), 1, row.bar.height(), colour);
          if (m_barFont >= 0)
          {
            // While frozen, the text shows the last peak although the mark stays at the held
            // level.
            QString const text =
                QStringFromAudioLevel(double(frozen ? p.lastPeak : p.held), 1, 0x2202, nullptr);
            painter.setPen(colour);
            holdTextEnd = x + 4 + m_readouts.Draw(painter, x + 4, baseline, text);
          }
        }
      }
      if (!frozen && m_barFont >= 0 && p.maximum != 0 && holdTextEnd < barEnd)
      {
        painter.setPen(ZoneColour(LevelToDb(p.maximum), false));
        m_readouts.Draw(painter, barEnd + 8, baseline, MaximumText(p.maximum, p.longestClipRun));
      }
      continue;
    }
    TVuMeterChannel const& v = state.vu[row.channel];
    // Raises the readouts by the headroom, as ScaleTicks does with its labels: 14 dB is a factor
    // of about 5.01. Bars and marks keep the unraised level, because the scale's positions are
    // unraised too.
    double const gain = std::pow(10.0, headroom / 20.0);
    double const db = LevelToDb(v.level);
    if (v.level > 0)
      PaintBar(painter, row.bar, db, config.m_vuMiddleZone, config.m_vuTopZone, config.m_vuLowColour,
               config.m_vuMiddleColour, config.m_vuTopColour);
    else
      ClearBarFrom(painter, row.bar, row.bar.left());
    if (!frozen && m_barFont >= 0 && v.maximum != 0)
    {
      painter.setPen(config.m_vuLowColour);
      m_readouts.Draw(painter, barEnd + 8, baseline,
                      QStringFromAudioLevel(double(v.maximum) * gain, 1, 514, nullptr));
    }
    bool const metered = (m_levelMeter.GetMeteredStream() & 3) != 0;
    if (v.upper != 0)
    {
      double const upperDb = LevelToDb(v.upper);
      int const x = XOfDb(upperDb);
      if (x >= kBarStart && x < barEnd && metered)
      {
        painter.fillRect(x, row.bar.top(), 1, row.bar.height(), ZoneColour(upperDb, true));
        if (m_barFont >= 0)
        {
          painter.setPen(ZoneColour(upperDb, true));
          m_readouts.Draw(painter, x + 4, baseline,
                          QStringFromAudioLevel(v.upper * gain, 1, frozen ? 514 : 0x2202, nullptr));
        }
      }
    }
    if (v.lower != 0 && metered)
    {
      double const lowerDb = LevelToDb(v.lower);
      int const x = XOfDb(lowerDb);
      if (x < barEnd && x >= kBarStart)
      {
        // The lower mark is cut into the lit bar in the background colour, as is its text, which
        // ends 4 pixels before it.
        painter.fillRect(x, row.bar.top(), 1, row.bar.height(), config.m_backgroundColour);
        if (v.upper != 0 && m_barFont >= 0)
        {
          // The distance between upper and lower level; the headroom would cancel out, so no gain
          // is applied.
          QString const text = QStringLiteral("[") + QStringFromFloat(LevelToDb(v.upper) - lowerDb, 1) +
                               QStringLiteral(" ") + DbUnit() + QStringLiteral("]");
          painter.setPen(config.m_backgroundColour);
          m_readouts.Draw(painter, x - 4 - metrics.horizontalAdvance(text), baseline, text);
        }
      }
    }
  }
  if (!m_panPeakRow.isEmpty() && state.channelCount >= 2)
    for (int c = 0; c < 2; ++c)
    {
      // 1.0 means balance, for which PaintBalance draws no mark or text; passing it while frozen
      // hides the maxima and the held peak.
      TPeakMeterChannel const& p = state.panPeak[c];
      PaintBalance(painter, m_panPeakRow, c, p.falling, frozen ? 1.0f : p.maximum, frozen ? 1.0f : p.held,
                   c == 0 ? config.m_panPeakLeftColour : config.m_panPeakRightColour, barEnd);
      TVuMeterChannel const& v = state.panVu[c];
      PaintBalance(painter, m_panVuRow, c, v.level, frozen ? 1.0f : v.maximum, float(v.upper),
                   c == 0 ? config.m_panVuLeftColour : config.m_panVuRightColour, barEnd);
    }
}

void TLevelMeterPane::PaintBalance(QPainter& painter, QRect const& row, int channel, float ratio,
                                   float maximum, float held, QColor const& colour, int barEnd)
{
  TLevelMeterConfig const& config = m_levelMeter.GetConfig();
  // Not below 0, since std::clamp needs its upper bound to be at least the lower one.
  double const range = std::max(0, config.m_panRange);
  // Pixels from the centre. A ratio of 2 is about 6.02 dB, or 39 pixels at 6.5 per dB; ratios up
  // to 1 give 0, so a side grows only when its ratio exceeds 1.
  auto distance = [&](float value)
  {
    double const db = value > 0 ? LevelToDb(value) : 0.0;
    return int(std::lround(std::clamp(db, 0.0, range) * double(m_panPixelsPerDb)));
  };
  int const length = ratio != 1.0f ? distance(ratio) : 0;
  int const h = row.height();
  // The first channel grows left from the centre and the other one right. Each call clears just
  // its own half, so the two calls for a row do not erase one another.
  if (channel == 0)
  {
    painter.fillRect(kBarStart, row.top(), std::max(0, m_panCentre - length - kBarStart), h,
                     config.m_backgroundColour);
    if (length > 0)
      painter.fillRect(m_panCentre - length, row.top(), length, h, colour);
  }
  else
  {
    if (length > 0)
      painter.fillRect(m_panCentre, row.top(), length, h, colour);
    painter.fillRect(m_panCentre + length, row.top(), std::max(0, Length() - m_panCentre - length), h,
                     config.m_backgroundColour);
  }
  QFontMetrics const metrics(painter.font());
  int const baseline = row.top() + (h + metrics.ascent() - metrics.descent()) / 2;
  if (m_barFont >= 0 && maximum != 1.0f && maximum != 0.0f)
  {
    painter.setPen(m_derivedColour);
    m_readouts.Draw(painter, channel == 0 ? kBarStart : barEnd + 8, baseline,
                    QStringFromAudioLevel(double(maximum), 1, 514, nullptr));
  }
  if (held != 1.0f && held != 0.0f)
  {
    int const d = distance(held);
    int const x = channel == 0 ? m_panCentre - d : m_panCentre + d;
    painter.fillRect(x, row.top(), 1, h, colour);
  }
}
