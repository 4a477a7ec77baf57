/*
 * Steps the section's channel metering from the monitored plug-in's peaks, and paints one
 * channel's level as a vertical bar with a held-peak line. The meter takes its scale from the
 * neighbouring fader: _UpdateSliderMetrics delivers the height and travel, and no bar appears
 * until they fit the widget. SetLevels only stores values and requests a repaint. paintEvent then
 * cuts the bar and the hold line out of one cached picture of the full scale, so a row's colour
 * depends on its position and not on the level.
 */
#include "source/mastersection/ui/TMasterSectionMeter.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TLevelSliderHost.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MasterSection
{
namespace
{
// Above full scale, as on the peak label.
QColor const kOverColor(0xE8, 0x30, 0x30);
// The bar's gradient: A just below full scale down to -1.5 dB, B from -2 dB, C at the bottom.
QColor const kColorA(0xE8, 0x8A, 0x20);
QColor const kColorB(0xE0, 0xC8, 0x30);
QColor const kColorC(0x30, 0xA8, 0x50);

// Used both for painting and for the cache key in GrooveImage, so a changed theme colour leads to
// a new picture.
QColor GrooveColor()
{
  return GetModernStyleData().Color(EStyleDark);
}

void PaintGroove(QPainter& painter, QRect const& groove)
{
  painter.setPen(GrooveColor().darker(110));
  painter.setBrush(GrooveColor());
  // A one-pixel outline extends past the rectangle's right and bottom edges, hence the reduction
  // by 1 to stay inside the groove.
  painter.drawRect(groove.adjusted(0, 0, -1, -1));
}
} // namespace

// Without a monitored plug-in the readings stay 0 and the last argument is false, but the metering
// is still stepped. The result is whatever StepChannels returns.
unsigned StepMetering(TMasterSection& section)
{
  // The element writes exactly as many entries as it is asked for: the whole arrays, so that a
  // channel count above what it meters never writes past them.
  float readings[TMasterSection::kMaxChannels] = {};
  int overs[TMasterSection::kMaxChannels] = {};
  int answer = 0;
  if (TPlugin* element = section.GetMonitoredPlugin())
  {
    answer = element->Dispatch(EOpReadOutputPeaks, readings, TMasterSection::kMaxChannels);
    element->Dispatch(EOpReadOutputOvers, overs, TMasterSection::kMaxChannels);
  }
  return ChannelMetering::StepChannels(section.GetMetering(), readings, section.GetShownChannelCount(),
                                       section.GetChannelCount(), answer != 0);
}

TMeter::TMeter(QWidget* parent) : QFrame(parent)
{
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  setMinimumSize(18, 100);
}

void TMeter::SetLabelText(QString const& text)
{
  if (text == m_label)
    return;
  m_label = text;
  update();
}

void TMeter::SetLevels(float displayed, float held)
{
  // Compared bit for bit, so that a level that is no number does not repaint on every tick.
  if (std::memcmp(&displayed, &m_displayed, sizeof displayed) == 0 &&
      std::memcmp(&held, &m_held, sizeof held) == 0)
    return;
  m_displayed = displayed;
  m_held = held;
  // Exactly the contents rectangle, which paintEvent recognises as a change of level that needs no
  // frame drawing.
  update(contentsRect());
}

void TMeter::_UpdateSliderMetrics(int hSlider, int sliderMoveRange)
{
  if (hSlider == m_faderHeight && sliderMoveRange == m_travel)
    return;
  m_faderHeight = hSlider;
  m_travel = sliderMoveRange;
  update();
}

// The scale is upside down: the highest fader position is at the top, and a level of 0 or less
// lands m_travel rows below it.
int TMeter::RowOfLevel(float level) const
{
  int const position = level > 0 ? FaderPositionOfGain(level) : 0;
  return contentsRect().top() + Offset() +
         QStyle::sliderPositionFromValue(0, kFaderMaximum, position, m_travel, true);
}

// The rows match the fader's only when both widgets have the same height, so during a resize the
// bar is left out until the new metrics arrive.
bool TMeter::DrawsBar() const
{
  return m_faderHeight >= 1 && m_travel >= 1 && height() == m_faderHeight;
}

int TMeter::BarTop() const
{
  return DrawsBar() ? RowOfLevel(m_displayed) : -1;
}

int TMeter::HoldRow() const
{
  return DrawsBar() ? RowOfLevel(m_held) : -1;
}

QRect TMeter::GrooveRect() const
{
  QRect const contents = contentsRect();
  int const d = Offset();
  return QRect(contents.left(), contents.top() + d, contents.width(), contents.height() - 2 * d);
}

// Returns the groove with the whole scale filled in, as if the level were at the top. Meters of
// equal size, metrics and colour share one cache entry; a groove without area gives a null pixmap.
QPixmap TMeter::GrooveImage() const
{
  QRect const groove = GrooveRect();
  if (groove.width() < 1 || groove.height() < 1)
    return QPixmap();
  // The rows depend on the fader's metrics, the groove's look on the theme.
  QString const name = QStringLiteral("ms_meter_groove_%1x%2_%3_%4_%5")
                           .arg(groove.width())
                           .arg(groove.height())
                           .arg(m_travel)
                           .arg(Offset())
                           .arg(GrooveColor().rgba(), 0, 16);
  QPixmap image;
  if (QPixmapCache::find(name, &image))
    return image;
  image = QPixmap(groove.size());
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    PaintGroove(painter, QRect(QPoint(0, 0), groove.size()));
    // Rows of the scale relative to the image.
    int const top = groove.top() - contentsRect().top();
    // FaderRowOfDb counts from the top of the contents, the picture from the top of the groove, so
    // the difference is taken off.
    auto row = [&](double dB) { return FaderRowOfDb(m_travel, Offset(), dB) - top; };
    QRect const inner = QRect(QPoint(0, 0), groove.size()).adjusted(2, 2, -2, -2);
    if (inner.isValid())
    {
      int const zero = std::clamp(row(0.0), inner.top(), inner.bottom() + 1);
      painter.fillRect(QRect(inner.left(), inner.top(), inner.width(), zero - inner.top()), kOverColor);
      // At least 1, so that the stops below never divide by 0. With zero at row 20 and a span of
      // 200, a level at row 30 gets the stop 0.05. The clamps keep stops within the 0 to 1 that a
      // gradient accepts.
      double const span = std::max(1, inner.bottom() + 1 - zero);
      QLinearGradient gradient(0, zero, 0, inner.bottom() + 1);
      gradient.setColorAt(0.0, kColorA);
      gradient.setColorAt(std::clamp((row(-1.5) - zero) / span, 0.0, 1.0), kColorA);
      gradient.setColorAt(std::clamp((row(-2.0) - zero) / span, 0.0, 1.0), kColorB);
      gradient.setColorAt(1.0, kColorC);
      painter.fillRect(QRect(inner.left(), zero, inner.width(), inner.bottom() + 1 - zero), gradient);
    }
  }
  QPixmapCache::insert(name, image);
  return image;
}

void TMeter::paintEvent(QPaintEvent* event)
{
  // Any other rectangle may touch the border, so the frame is drawn again.
  if (event->rect() != contentsRect())
    QFrame::paintEvent(event);
  if (m_faderHeight < 1 || m_travel < 1)
    return;
  QPainter painter(this);
  QRect const contents = contentsRect();
  if (!m_label.isEmpty())
  {
    painter.setFont(TCommonFontSet::Font(0));
    painter.setPen(GetModernStyleData().Color(EStyleWindowText).lighter(150));
    painter.drawText(contents.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_label);
  }
  QRect const groove = GrooveRect();
  if (groove.height() < 1)
    return;
  // Painted after the label, so the groove covers the label where they overlap. This empty groove
  // is also what remains visible above the bar.
  PaintGroove(painter, groove);
  if (!DrawsBar())
    return;
  QPixmap const image = GrooveImage();
  // With a groove from row 10 to 209 and the bar's top at 60, picture rows 50 to 199 go to rows 60
  // to 209. A top clamped to 210 leaves a height of 0 and no bar.
  int const bar = std::clamp(BarTop(), groove.top(), groove.bottom() + 1);
  painter.drawPixmap(QRect(groove.left(), bar, groove.width(), groove.bottom() + 1 - bar), image,
                     QRect(0, bar - groove.top(), groove.width(), groove.bottom() + 1 - bar));
  // The hold line is two rows high, so it is clamped to one row above the last: in a groove ending
  // at 209 it starts at 208 at the lowest.
  int const hold = std::clamp(HoldRow(), groove.top(), groove.bottom() - 1);
  painter.drawPixmap(QRect(groove.left(), hold, groove.width(), 2), image,
                     QRect(0, hold - groove.top(), groove.width(), 2));
}
} // namespace MasterSection
