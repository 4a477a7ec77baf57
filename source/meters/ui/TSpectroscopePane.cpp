/*
 * Draws the spectroscope's band levels as coloured bars, one strip per shown channel, and offers
 * the menu for the recording range. ComputeLayout turns the range setting and the pane's size into
 * the bar geometry, which both paint steps then share. The background holds names, frequency
 * labels and the decibel grid; the live step converts band powers to decibels and fills the bars.
 * The band brushes are shared by the panes and counted by their constructor and destructor.
 */
#include "source/meters/ui/TSpectroscopePane.h"

#include "platform/ambrel/MenuPosition.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TMenu.h"
#include "source/meters/MeterWindowSettings.h"
#include "source/meters/TSpectrum3dAnalysis.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
QColor const kBackground(19, 19, 19);
QColor const kText(0x96, 0x96, 0x96);
QColor const kGrid(0x32, 0x32, 0x32);
QColor const kTick(0x28, 0x28, 0x28);

// The band brushes of every pane: made at the first paint of any pane, deleted with the last pane.
int s_paneCount = 0;
std::array<QBrush, TSpectroscope::kBands>* s_bandBrushes = nullptr;

std::array<QBrush, TSpectroscope::kBands> const* BandBrushes()
{
  // Made on first use, and made again when a pane paints after the last one had deleted them.
  if (!s_bandBrushes)
  {
    s_bandBrushes = new std::array<QBrush, TSpectroscope::kBands>();
    for (int band = 0; band < TSpectroscope::kBands; ++band)
      (*s_bandBrushes)[size_t(band)] = QBrush(QColor::fromRgba(SpectroscopeBandColour(band)));
  }
  return s_bandBrushes;
}

QBrush const& BackgroundBrush()
{
  static QBrush const brush(kBackground);
  return brush;
}

double PowerToDb(float power)
{
  // A power of 1 gives 0 dB and 0.1 gives -10 dB. Zero has no logarithm, so it gets -144, far
  // below the ranges the menu offers, and its bar stays empty.
  return power > 0 ? 4.3429448190325175 * std::log(double(power)) : -144.0;
}
} // namespace

QRgb SpectroscopeBandColour(int band)
{
  // Spreads the bands over the ramp's 0 to 1000: with 60 bands, band 0 gives 0, band 30 gives 508
  // and band 59 gives 1000.
  return Spectrum3dColorRamp(band * 1000 / (TSpectroscope::kBands - 1));
}

int& SpectroscopeRecordRangeLow()
{
  return SpectroscopeSetting().record.min;
}

// The choices are kept as positive numbers and stored negated, so 70 becomes -70. Without a button
// the menu opens at the mouse pointer.
bool SpectroscopeRecordRangeMenu(QWidget* button)
{
  TMenu menu(QString(), button);
  struct TChoice
  {
    char const* text;
    int value;
  };
  for (TChoice const choice :
       {TChoice{"Restrict to High Audio Levels", 44}, TChoice{"Include Medium Audio Levels", 70},
        TChoice{"Include Low Audio Levels", 96}})
  {
    QAction* action = menu.addAction(QCoreApplication::translate("Command", choice.text));
    action->setCheckable(true);
    // When the setting holds some other value, no entry is checked.
    action->setChecked(SpectroscopeRecordRangeLow() == -choice.value);
    action->setData(choice.value);
  }
  QAction* chosen = menu.exec(button ? MenuPositionFor(button, menu.sizeHint()) : QCursor::pos());
  if (!chosen)
    return false;
  // Only the setting changes here; a recording pane takes the new value when it is next laid out.
  SpectroscopeRecordRangeLow() = -chosen->data().toInt();
  return true;
}

TSpectroscopePane::TSpectroscopePane(QWidget* parent, TAudioMeterManager& manager, int orientation,
                                     bool forRecording)
    : TMeterPane(parent, 0, nullptr, orientation), m_spectroscope(manager, this), m_forRecording(forRecording)
{
  // The base was given null because m_spectroscope did not exist yet; until this line the pane has
  // no meter.
  m_meter = &m_spectroscope;
  setObjectName(QStringLiteral("TSpectroscopePane"));
  ++s_paneCount;
  UpdateSizePolicy();
}

TSpectroscopePane::~TSpectroscopePane()
{
  if (--s_paneCount == 0)
  {
    delete s_bandBrushes;
    s_bandBrushes = nullptr;
  }
}

QSize TSpectroscopePane::sizeHint() const
{
  return m_orientation == 1 ? QSize(250, 500) : QSize(500, 250);
}

QSize TSpectroscopePane::minimumSizeHint() const
{
  return m_orientation == 1 ? QSize(150, 300) : QSize(300, 150);
}

int TSpectroscopePane::ShownChannels() const
{
  // One strip per display entry (at most two), never more than there are band arrays.
  return std::clamp(int(m_spectroscope.GetChannelList().size()), 1, 2);
}

void TSpectroscopePane::ComputeLayout()
{
  // The menu may have moved the recording range's low end since the last layout.
  TSpectroscopeRange const& shown =
      m_forRecording ? SpectroscopeSetting().record : SpectroscopeSetting().play;
  m_rangeLow = shown.min;
  m_rangeHigh = shown.max;
  QFontMetrics const metrics(TCommonFontSet::Font(2));
  m_labelMargin = metrics.horizontalAdvance(QStringLiteral("-48dB")) + 4;
  // The height of one strip less a text line for the frequency labels and the name.
  m_barHeight = std::max(0, Thickness() / ShownChannels() - metrics.height() - 2);
  // With a length of 500 and a margin of 34 the step is 466 / 60 = 7, which leaves bars 5 wide
  // with gaps of 2; a step of 8 leaves bars 4 wide with gaps of 4. At the smallest step, 2, the
  // width is 0 and PaintMeter draws nothing.
  m_bandStep = std::max(2, (Length() - m_labelMargin) / TSpectroscope::kBands);
  m_barWidth = m_bandStep - (m_bandStep > 7 ? 4 : 2);
  int const range = m_rangeHigh - m_rangeLow;
  // Never below one pixel per dB: a bar 40 high with a range of 60 dB shows only the upper 40 dB,
  // and lower levels fall off its bottom.
  m_pixelsPerDb = std::max(1.0f, range > 0 ? float(m_barHeight) / float(range) : 1.0f);
  SetLayoutComputed();
  MarkBackgroundDirty();
}

void TSpectroscopePane::PaintBackground(QPainter& painter)
{
  int const along = Length();
  int const across = Thickness();
  painter.fillRect(QRect(0, 0, along, across), kBackground);
  painter.setFont(TCommonFontSet::Font(2));
  QFontMetrics const metrics(painter.font());
  int const n = ShownChannels();
  TMeterChannelList const& list = m_spectroscope.GetChannelList();
  for (int k = 0; k < n; ++k)
  {
    int const top = k * across / n;
    int const bottom = top + across / n;
    painter.setPen(kText);
    // An empty channel list still gets one strip, just without a name.
    if (size_t(k) < list.size())
      painter.drawText(m_labelMargin, bottom - metrics.descent(), list[size_t(k)].name);
    int previousCentre = -1;
    int previousWidth = 0;
    // Goes from the highest band down in steps of 6, so where space is short the higher frequency
    // keeps its label.
    for (int band = TSpectroscope::kBands - 1; band >= 5; band -= 6)
    {
      int const left = m_labelMargin + band * m_bandStep;
      int const centre = left + m_barWidth / 2;
      QString const text = FormatSpectroscopeFrequency(float(TSpectroscope::BandCentre(band)));
      int const width = metrics.horizontalAdvance(text);
      // The label must lie at least the width of the last drawn one to its left: after a label 40
      // wide centred at 450, a centre beyond 410 is skipped.
      if (previousCentre >= 0 && centre > previousCentre - previousWidth)
        continue;
      painter.setPen(kText);
      painter.drawText(centre - width / 2, bottom - metrics.descent(), text);
      painter.setPen(kTick);
      painter.drawLine(centre, bottom + 1, centre, bottom);
      previousCentre = centre;
      previousWidth = width;
    }
    for (int level = -12; level >= m_rangeLow; level -= 12)
    {
      int const y = int(std::lround((m_rangeHigh - level) * double(m_pixelsPerDb))) + top;
      // Levels only fall from here, so the remaining lines would lie below the strip too.
      if (y >= bottom)
        break;
      painter.setPen(kText);
      painter.drawText(1, y + (metrics.height() / 2 - metrics.descent()),
                       QString::number(level) + QStringLiteral("dB"));
      painter.setPen(kGrid);
      painter.drawLine(m_labelMargin, y, along, y);
    }
  }
}

void TSpectroscopePane::PaintMeter(QPainter& painter)
{
  if (m_barWidth <= 0 || m_barHeight <= 0)
    return;
  std::array<QBrush, TSpectroscope::kBands> const* const brushes = BandBrushes();
  int const n = ShownChannels();
  int const across = Thickness();
  int const stream = m_spectroscope.GetMeteredStream();
  bool const live = (stream & 3) != 0;
  // While frozen the pane shows its own band arrays, which nothing fills.
  static TSpectroscope::TBands const kFrozen{};
  bool const frozen = stream == TAudioMeterManager::EStreamFrozen;
  for (int k = 0; k < n; ++k)
  {
    int const offset = k * across / n;
    // A strip without a metered channel behind it shows the all-zero bands, that is, empty bars.
    bool const measured = !frozen && k < m_spectroscope.GetChannelCount();
    TSpectroscope::TBands const& levels = measured ? m_spectroscope.GetLevels(k) : kFrozen;
    TSpectroscope::TBands const& peaks = measured ? m_spectroscope.GetPeaks(k) : kFrozen;
    for (int band = 0; band < TSpectroscope::kBands; ++band)
    {
      QRect const bar(m_labelMargin + band * m_bandStep, offset, m_barWidth, m_barHeight);
      // The row where the colour begins. At 3 pixels per dB with the top at -10 dB, a level of -30
      // dB starts 60 rows down. The clamp's upper end, one row below the bar, means no colour at
      // all, and its lower end a full bar.
      int const y = std::clamp(
          int(std::lround(double(m_pixelsPerDb) * (m_rangeHigh - PowerToDb(levels[size_t(band)])))) + offset,
          bar.top(), bar.bottom() + 1);
      QBrush const& colour = (*brushes)[size_t(band)];
      if (y > bar.top())
        painter.fillRect(bar.left(), bar.top(), bar.width(), y - bar.top(), BackgroundBrush());
      if (y <= bar.bottom())
        painter.fillRect(bar.left(), y, bar.width(), bar.bottom() + 1 - y, colour);
      if (live)
      {
        // Not clamped downwards, so a peak below the range draws no line; one above the range is
        // held at the bar's top row.
        int const peakY =
            int(std::lround(double(m_pixelsPerDb) * (m_rangeHigh - PowerToDb(peaks[size_t(band)])))) + offset;
        if (peakY <= bar.bottom())
          painter.fillRect(bar.left(), std::max(bar.top(), peakY), bar.width(), 1, colour);
      }
    }
  }
}
