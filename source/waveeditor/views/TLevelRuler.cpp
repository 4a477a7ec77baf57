/*
 * Draws the level scale and handles the mouse on it. Labels and ticks are placed through the
 * scene's own level mapping and channel rectangles, so the scale lines up with the waveform next
 * to it. Presses arrive as chance events, to which the ruler answers with a menu or a vertical
 * zoom gesture that drives the pane's zoom wheel. Dropped files are passed on to the scene.
 * Without a pane the widget only paints its background.
 */
#include "source/waveeditor/views/TLevelRuler.h"

#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/waveeditor/LevelRulerScale.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace
{
// A sideways drag on the ruler zooms vertically: half a wheel index per pixel; a double click fits
// the zoom to the visible peak, or resets it when it is not 1. One navigation step for the gesture.
class TVertZoomingAction : public TMouseAction
{
public:
  TVertZoomingAction(TWaveControl& pane, QPoint const& press)
      : m_lock(pane), m_pane(&pane), m_pressX(press.x()), m_pressValue(pane.GetVertZoom()->value())
  {
  }
  int OnButtonDown(TMouseRecord const& event, int clickCount) override
  {
    // Each press sets a new base, so a drag after the second click counts from there.
    m_pressX = event.point.x();
    m_pressValue = m_pane->GetVertZoom()->value();
    if (clickCount == 1 && m_pane)
    {
      if (m_pane->GetScene()->GetVerticalZoom() == 1.0)
        m_pane->OptimizeVerticalZoom();
      else
      {
        m_pane->_ResetVerticalZoom();
        m_pane->_ResetVerticalOffset();
      }
      m_doubleClicked = true;
    }
    return EKeep;
  }
  int OnMouseMove(TMouseRecord const& event) override
  {
    if (!(event.buttons & Qt::LeftButton) || !m_pane)
      return EKeep;
    m_moved = true;
    // The offset is taken from the press, not from the previous event, so single pixels are not
    // lost to the halving. From value 10, 7 pixels to the right give 13 and 7 to the left give 7,
    // as the division rounds toward zero.
    m_pane->GetVertZoom()->setValue(m_pressValue + (event.point.x() - m_pressX) / 2);
    return EKeep;
  }
  // After a plain click the gesture waits for a second one.
  int OnButtonUp(TMouseRecord const&) override { return m_doubleClicked || m_moved ? EEnd : EKeep; }

private:
  TWaveControlUpdateLock m_lock;
  QPointer<TWaveControl> m_pane;
  int m_pressX;
  int m_pressValue;
  bool m_doubleClicked = false;
  bool m_moved = false;
};
} // namespace

// The cast gives null for a parent that is no TWaveControl, hence the checks of m_pane throughout.
TLevelRuler::TLevelRuler(QWidget* parent) : QWidget(parent), m_pane(qobject_cast<TWaveControl*>(parent))
{
  new TMouseObserver(this);
  setAttribute(Qt::WA_NoSystemBackground);
  // Qt does not clear an opaque widget before painting, so each path through paintEvent has to
  // fill the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&GetWaveStyleSignals(), &TWaveStyleSignals::SignalUpdatedWaveStyle, this,
          &TLevelRuler::_UpdatedWaveStyle);
  setCursor(Qt::SizeHorCursor);
  setAcceptDrops(true);
}

void TLevelRuler::SetUnitAndStyle(int unit)
{
  // Unlike SetUnit, this also renews width and visibility, but it requests no repaint itself.
  m_unit = unit;
  ApplyStyle();
}

void TLevelRuler::SetUnit(int unit)
{
  m_unit = unit;
  update();
}

void TLevelRuler::_UpdatedWaveStyle(EChange)
{
  ApplyStyle();
  update();
}

void TLevelRuler::ApplyStyle()
{
  if (!m_pane)
    return;
  TLevelRulerStyle const& style = m_pane->GetStyle().m_levelRuler;
  // The fixed width depends on the style's font alone, not on the unit or the labels, so changing
  // the unit does not shift the layout.
  setFixedWidth(style.font == 2 ? 35 : style.font == 0 ? 30 : 40);
  setVisible(style.mode != 0);
}

void TLevelRuler::customEvent(QEvent* event)
{
  if (event->type() != TMouseActionChanceEvent::Type())
  {
    QWidget::customEvent(event);
    return;
  }
  auto* const chance = static_cast<TMouseActionChanceEvent*>(event);
  // Accepted in every case, even when no gesture results. A gesture is handed over inside the
  // event, which then owns it.
  chance->accept();
  // The context menu (kind 2) starts no gesture.
  if (chance->m_kind == 2)
    ShowContextMenu();
  else if (m_pane)
    chance->m_action = std::make_unique<TVertZoomingAction>(*m_pane, chance->m_point);
}

void TLevelRuler::ShowContextMenu()
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  if (!workspace || !m_pane)
    return;
  workspace->GetActionRegistry().ExecPopupMenu(this,
                                               m_pane->IsOverview()
                                                   ? QByteArrayLiteral("PopupMenuWaveLevelRuler2")
                                                   : QByteArrayLiteral("PopupMenuWaveLevelRuler"),
                                               nullptr, 0);
}

void TLevelRuler::dragEnterEvent(QDragEnterEvent* event)
{
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TLevelRuler::dragMoveEvent(QDragMoveEvent* event)
{
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TLevelRuler::dropEvent(QDropEvent* event)
{
  // The ruler borders the start of the file only while frame 0 is the first visible one; with the
  // view scrolled the drop is ignored.
  if (!m_pane || m_pane->GetScene()->GetFirstVisibleFrame() != 0 || !event->mimeData()->hasUrls())
    return;
  // Files dropped here land at the start of the file: the scene's snapper knows only that magnet.
  TWaveScene* const scene = m_pane->GetScene();
  scene->SetUpDropSnapper(EWaveMagnetKindStart);
  // The ruler's x means nothing in the scene, so the event is rebuilt with x = 0; y is kept,
  // rounded to a whole pixel, and still picks the height of the drop.
  QDropEvent drop(QPointF(0, qRound(event->posF().y())), event->proposedAction(), event->mimeData(),
                  event->mouseButtons(), event->keyboardModifiers());
  scene->DropForwarded(&drop);
}

void TLevelRuler::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  if (!m_pane || !m_pane->GetDocument())
  {
    painter.fillRect(rect(), palette().window());
    return;
  }
  TWaveStyle const& style = m_pane->GetStyle();
  TLevelRulerStyle const& ruler = style.m_levelRuler;
  TWaveScene const* const scene = m_pane->GetScene();
  TWaveSceneLayout const& layout = scene->GetLayout();
  double const zoom = scene->GetVerticalZoom();
  QFont const font = TCommonFontSet::Font(ruler.font);
  painter.setFont(font);
  // The height of a sample label serves both as the text size given to ComputeLevelScale and as
  // the height of each label's box.
  int const t = QFontMetrics(font).boundingRect(QStringLiteral("-00000")).height();
  int const w = width() - 1;
  // Two bands are drawn for exactly two channels; any other count gets one.
  int const bands = m_pane->GetDocument()->m_channelCount == 2 ? 2 : 1;
  if (ruler.mode == 1)
    painter.fillRect(rect(), palette().window());
  else
  {
    // The full fill comes first because the gradients cover just the channel bands and would leave
    // the space around them unpainted.
    painter.fillRect(rect(), style.m_channels[0].m_backgroundTop.m_normal);
    for (int i = 0; i < bands; ++i)
    {
      QRect band = ChannelRect(layout, i);
      band.setLeft(0);
      band.setRight(w + 1);
      QLinearGradient gradient(band.topLeft(), band.bottomLeft());
      gradient.setColorAt(0, style.m_channels[i].m_backgroundTop.m_normal);
      gradient.setColorAt(1, style.m_channels[i].m_backgroundBottom.m_normal);
      painter.fillRect(band, gradient);
    }
  }
  // Only mode 2 takes its colours from the style; otherwise the palette's text colour keeps ticks
  // and labels readable on the desktop theme.
  QColor const tick = ruler.mode == 2 ? ruler.tickColor : palette().color(QPalette::WindowText);
  QColor const text = ruler.mode == 2 ? ruler.textColor : palette().color(QPalette::WindowText);
  for (int i = 0; i < bands; ++i)
  {
    QRect const band = ChannelRect(layout, i);
    if (band.isEmpty())
      continue;
    painter.save();
    // Keeps labels near a band's edge from running into the other channel.
    painter.setClipRect(QRect(0, band.top(), width(), band.height()));
    // The two functions convert row to level and level to row for this channel, so the labels
    // follow the scene's current mapping.
    QVector<TLevelLabel> const labels = ComputeLevelScale(
        m_unit, band.top(), band.bottom(), t, zoom, [scene, i](int y) { return scene->LevelAtY(i, y).first; },
        [scene, i](double level) { return scene->YAtLevel(i, level); });
    for (TLevelLabel const& label : labels)
    {
      painter.setPen(tick);
      // At a width of 35, w is 34: the tick covers x 31 to 33 and the text ends at 28, leaving a
      // gap.
      painter.drawLine(w - 3, label.y, w - 1, label.y);
      painter.setPen(text);
      // Both corners belong to the rectangle, hence the - 1: with t = 10 and y = 50 it covers rows
      // 45 to 54.
      painter.drawText(QRect(QPoint(1, label.y - t / 2), QPoint(w - 6, label.y + t / 2 - 1)),
                       Qt::AlignRight | Qt::AlignVCenter, label.text);
    }
    painter.restore();
  }
}
