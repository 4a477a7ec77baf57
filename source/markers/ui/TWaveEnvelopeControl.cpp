#include "source/markers/ui/TWaveEnvelopeControl.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TTimeMetrics.h"
#include "core/text/LevelFormatting.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/TWave.h"
#include "source/markers/ui/EnvelopeControlActions.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
char const kContext[] = "WaveEnvelopeControl";

QString Tr(char const* text)
{
  return QCoreApplication::translate(kContext, text);
}

// The shown frame range of the active file: its process range, or none.
bool ActiveRange(TWave*& document, frame_t& start, frame_t& end)
{
  document = TWaveBaseDialog::GetActiveWave();
  if (!document)
    return false;
  std::tie(start, end) = GetProcessRange(*document, nullptr);
  return end >= start;
}
} // namespace

TEnvelopeMemento::TEnvelopeMemento(TEnvelopeList const& list)
    : TUndoMemento(QString(), QTime::currentTime(), 0, false, false), m_list(list)
{
  m_list.FreeCurves();
}

bool TEnvelopeMemento::IsSameState(TUndoMemento const& other) const
{
  auto const* that = dynamic_cast<TEnvelopeMemento const*>(&other);
  return that && m_list.IsEqual(that->m_list);
}

TEnvelopeZoom EnvelopeZoomForRange(int64_t length, int width)
{
  TEnvelopeZoom zoom;
  if (length <= 0 || width <= 0)
    return zoom;
  if (length < width)
    zoom.pixelsPerFrame = int32_t(width / length);
  else
    zoom.framesPerPixel = length / width + 1;
  return zoom;
}

int TEnvelopeLayout::Column(double position) const
{
  return left +
         int(zoom.framesPerPixel ? position / double(zoom.framesPerPixel) : position * zoom.pixelsPerFrame);
}

int TEnvelopeLayout::Row(float value) const
{
  return top + int(std::lround((2.0 - double(value)) * unit));
}

float TEnvelopeLayout::ValueAt(int row) const
{
  return std::clamp(float(2.0 - double(row - top) / unit), 0.0f, 2.0f);
}

int64_t TEnvelopeLayout::FrameAt(int column) const
{
  int64_t const pixels = std::max(0, column - left);
  return zoom.pixelsPerFrame ? pixels / zoom.pixelsPerFrame : pixels * zoom.framesPerPixel;
}

int64_t TEnvelopeLayout::FramesOf(int columns) const
{
  int64_t const pixels = std::abs(columns);
  int64_t const frames = zoom.pixelsPerFrame ? (pixels + zoom.pixelsPerFrame - 1) / zoom.pixelsPerFrame
                                             : pixels * zoom.framesPerPixel;
  return columns < 0 ? -frames : frames;
}

// TWaveEnvelopeScene

TWaveEnvelopeScene::TWaveEnvelopeScene(QWidget* parent) : QFrame(parent), TUndoable(INT_MAX)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  new TMouseObserver(this);
}

TEnvelopeLayout TWaveEnvelopeScene::Layout() const
{
  TEnvelopeLayout layout;
  TWave* document = nullptr;
  frame_t start = 0;
  frame_t end = -1;
  if (!m_list || !ActiveRange(document, start, end))
    return layout;
  int const f = frameWidth();
  layout.ready = true;
  layout.left = f;
  layout.top = f + 16;
  layout.width = std::max(1, width() - 2 * f);
  layout.unit = std::max(1, height() - f - layout.top - 2) / 2.0;
  layout.length = end - start + 1;
  layout.zoom = EnvelopeZoomForRange(layout.length, layout.width);
  for (TClipEnvelope& envelope : m_list->m_envelopes)
    envelope.StretchToLength(layout.length);
  return layout;
}

TEnvelopeHit TWaveEnvelopeScene::HitTest(QPoint const& mouse) const
{
  TEnvelopeHit hit;
  TEnvelopeLayout const layout = Layout();
  if (!layout.ready)
    return hit;
  for (int e = 0; e < m_list->Count(); ++e)
  {
    TClipEnvelope const& envelope = (*m_list)[e];
    if (!(envelope.m_flags & 1))
      continue;
    // Handles left to right; a hit left of a handle's centre wins at once, else the last one hit.
    for (int k = 0; k < envelope.PointCount(); ++k)
    {
      TEnvelopePoint const& point = envelope.Point(k);
      int const x = layout.Column(point.position);
      int const y = layout.Row(point.value);
      if (x + 7 < mouse.x())
        continue;
      if (x - 7 >= mouse.x())
        break;
      if (std::abs(mouse.x() - x) <= 3 && std::abs(mouse.y() - y) <= 3 && envelope.IsPointEditable(point))
      {
        hit = {TEnvelopeHit::EPoint, e, k, QPoint()};
        if (mouse.x() < x)
          return hit;
      }
    }
    if (hit.kind != TEnvelopeHit::ENone)
      return hit;
    // The first segment whose right end is at or right of the mouse column, and only that one.
    for (int k = 0; k + 1 < envelope.PointCount(); ++k)
    {
      QPointF const a(layout.Column(envelope.Point(k).position), layout.Row(envelope.Point(k).value));
      QPointF const b(layout.Column(envelope.Point(k + 1).position), layout.Row(envelope.Point(k + 1).value));
      if (b.x() < mouse.x())
        continue;
      QPointF const d = b - a;
      double const length2 = d.x() * d.x() + d.y() * d.y();
      double const t =
          length2 > 0 ? std::clamp(QPointF::dotProduct(QPointF(mouse) - a, d) / length2, 0.0, 1.0) : 0;
      QPointF const projected = a + t * d;
      QPointF const off = QPointF(mouse) - projected;
      bool const near = off.x() * off.x() + off.y() * off.y() <= 16;
      bool const rows = mouse.y() >= std::min(a.y(), b.y()) - 4 && mouse.y() <= std::max(a.y(), b.y()) + 4;
      if (near && rows)
        return {TEnvelopeHit::ESegment, e, k, projected.toPoint()};
      break;
    }
  }
  return hit;
}

void TWaveEnvelopeScene::UpdateHover(QPoint const& mouse, Qt::KeyboardModifiers modifiers)
{
  TEnvelopeLayout const layout = Layout();
  TEnvelopeHit const hit = HitTest(mouse);
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (hit.kind == TEnvelopeHit::EPoint)
  {
    TClipEnvelope const& envelope = (*m_list)[hit.envelope];
    bool const end = hit.point == 0 || hit.point == envelope.PointCount() - 1;
    shape = end ? Qt::SizeVerCursor : Qt::SizeAllCursor;
  }
  else if (hit.kind == TEnvelopeHit::ESegment)
    shape = modifiers & Qt::ShiftModifier     ? Qt::SizeHorCursor
            : modifiers & Qt::ControlModifier ? Qt::SizeVerCursor
                                              : Qt::SplitVCursor;
  setCursor(shape);
  if (!m_info || !m_info->isEnabled())
    return;
  TWave* document = TWaveBaseDialog::GetActiveWave();
  if (!layout.ready || !document)
  {
    m_info->clear();
    return;
  }
  QString const time =
      QString::fromUtf8(AStringFromTime(static_cast<long long>(layout.FrameAt(mouse.x())), ETimeDefaultClock,
                                        TTimeMetrics(int(document->m_sampleRate)), 0)
                            .c_str());
  QString const level =
      QString::fromUtf8(AStringFromAudioLevel(double(layout.ValueAt(mouse.y())), 1, 513, nullptr).c_str());
  m_info->setText(QStringLiteral(" %1 / %2").arg(time, level));
}

void TWaveEnvelopeScene::mouseMoveEvent(QMouseEvent* event)
{
  UpdateHover(event->pos(), event->modifiers());
  QFrame::mouseMoveEvent(event);
}

void TWaveEnvelopeScene::leaveEvent(QEvent* event)
{
  if (m_info && m_info->isEnabled())
    m_info->clear();
  QFrame::leaveEvent(event);
}

void TWaveEnvelopeScene::RecordChange(TEnvelopeList const& before)
{
  if (!m_list)
    return;
  AdoptMementoIfDifference(new TEnvelopeMemento(before), TEnvelopeMemento(*m_list));
}

bool TWaveEnvelopeScene::event(QEvent* event)
{
  if (event->type() != TMouseActionChanceEvent::Type())
    return QFrame::event(event);
  auto* chance = static_cast<TMouseActionChanceEvent*>(event);
  if (chance->m_kind != 0 || !Layout().ready)
    return true;
  TEnvelopeHit const hit = HitTest(chance->m_point);
  if (hit.kind != TEnvelopeHit::ENone)
  {
    chance->m_action = std::make_unique<TCurveControlAction>(this, hit);
    return true;
  }
  for (TClipEnvelope& envelope : m_list->m_envelopes)
    envelope.SelectAllPoints(false);
  update();
  emit SignalEnvelopeChange();
  chance->m_action = std::make_unique<TEnvelopeControlRubberAction>(this);
  return true;
}

TWaveEnvelopeScene::~TWaveEnvelopeScene()
{
  // A kept gesture ends while this is still a scene, telling no one: the listeners may be going too.
  blockSignals(true);
  if (TMouseObserver* observer = TMouseObserver::Of(this))
    observer->CancelAction();
}

void TWaveEnvelopeScene::MarkEnvelopeChanged()
{
  if (m_list)
    m_list->UpdateCurves();
  update();
}

template<class TEdit> void TWaveEnvelopeScene::Change(TEdit edit)
{
  if (!m_list)
    return;
  auto* before = new TEnvelopeMemento(*m_list);
  for (TClipEnvelope& envelope : m_list->m_envelopes)
    edit(envelope);
  AdoptMementoIfDifference(before, TEnvelopeMemento(*m_list));
  MarkEnvelopeChanged();
  emit SignalEnvelopeChange();
}

TUndoMemento* TWaveEnvelopeScene::RestoreMemento(TUndoMemento* memento, bool)
{
  auto const* state = dynamic_cast<TEnvelopeMemento const*>(memento);
  if (!state || !m_list)
    return nullptr;
  auto* replaced = new TEnvelopeMemento(*m_list);
  *m_list = state->m_list;
  MarkEnvelopeChanged();
  return replaced;
}

void TWaveEnvelopeScene::_Undo()
{
  UndoCurrentState();
  emit SignalEnvelopeChange();
}

void TWaveEnvelopeScene::_Redo()
{
  RedoLastUndoneState();
  emit SignalEnvelopeChange();
}

void TWaveEnvelopeScene::_DeselectPoints()
{
  Change([](TClipEnvelope& envelope) { envelope.SelectAllPoints(false); });
}

void TWaveEnvelopeScene::_DeleteSelectedPoints()
{
  Change([](TClipEnvelope& envelope) { envelope.DeleteSelectedPoints(); });
}

void TWaveEnvelopeScene::_ResetSelectedPoints()
{
  Change([](TClipEnvelope& envelope) { envelope.ResetSelectedPoints(); });
}

void TWaveEnvelopeScene::_ResetWholeEnvelope()
{
  bool const smooth = m_list && m_list->Count() > 0 && (*m_list)[0].PointCount() > 0 &&
                      ((*m_list)[0].Point(0).flags & EnvPointSmooth);
  Change(
      [smooth](TClipEnvelope& envelope)
      {
        envelope.ResetToNeutral(1000, nullptr);
        if (smooth)
          envelope.SetSmoothing(0, nullptr, true, true);
      });
}

void TWaveEnvelopeScene::_FlipVertically()
{
  Change([](TClipEnvelope& envelope) { envelope.FlipVertically(); });
}

void TWaveEnvelopeScene::_FlipHorizontally()
{
  Change([](TClipEnvelope& envelope) { envelope.FlipHorizontally(); });
}

void TWaveEnvelopeScene::_SmoothEnvelope()
{
  bool switchedOn = false;
  Change([&switchedOn](TClipEnvelope& envelope)
         { switchedOn |= envelope.ToggleSmoothing(0, nullptr, true); });
  if (switchedOn && m_list && m_list->Count() > 0 && (*m_list)[0].PointCount() <= 2)
    MessOk(Tr("The smoothing mode has been activated, but you should create at least one additional point "
              "for this mode to become effective."),
           QString());
}

void TWaveEnvelopeScene::_NewWave()
{
  update();
  emit SignalEnvelopeChange();
}

void TWaveEnvelopeScene::resizeEvent(QResizeEvent* event)
{
  QFrame::resizeEvent(event);
  update();
}

void TWaveEnvelopeScene::paintEvent(QPaintEvent* event)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  TWave* document = nullptr;
  frame_t start = 0;
  frame_t end = -1;
  if (!ActiveRange(document, start, end) || !m_list)
  {
    painter.drawText(rect(), Qt::AlignCenter, Tr("Please select a range in the Audio File window."));
    if (m_ruler)
      m_ruler->SetMiddleRow(-1);
    QFrame::paintEvent(event);
    return;
  }
  TEnvelopeLayout const layout = Layout();
  int const f = frameWidth();
  painter.drawText(QRect(layout.left, f, layout.width, 16), Qt::AlignCenter, document->GetTitle(0));
  int const middle = layout.Row(1.0f);
  if (m_ruler)
    m_ruler->SetMiddleRow(middle);
  painter.setPen(palette().mid().color());
  painter.drawLine(layout.left, middle, layout.left + layout.width, middle);
  for (TClipEnvelope& envelope : m_list->m_envelopes)
  {
    if (!(envelope.m_flags & 1))
      continue;
    if (envelope.Curve().empty())
      envelope.UpdateCurve();
    QPainterPath path;
    bool first = true;
    for (TEnvelopeCurveEntry const& entry : envelope.Curve())
    {
      QPointF const point(layout.Column(double(entry.position)), layout.Row(entry.value));
      first ? path.moveTo(point) : path.lineTo(point);
      first = false;
    }
    painter.setPen(QPen(palette().highlight().color(), 1.5));
    painter.drawPath(path);
    for (TEnvelopePoint const& point : envelope.Points())
    {
      QRect const box(layout.Column(point.position) - 3, layout.Row(point.value) - 3, 7, 7);
      painter.fillRect(box, point.flags & EnvPointSelected ? palette().highlight() : palette().text());
    }
  }
  QFrame::paintEvent(event);
}

// TVerticalRulerControl

TVerticalRulerControl::TVerticalRulerControl(QWidget* parent) : QFrame(parent)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TVerticalRulerControl::SetMiddleRow(int row)
{
  if (row != m_middleRow)
  {
    m_middleRow = row;
    update();
  }
}

void TVerticalRulerControl::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  int const usable = std::max(0, height() - 16);
  int const middle = m_middleRow >= 0 ? m_middleRow : usable / 2 + 16;
  int const half = std::max(1, usable / 2);
  int const n = std::max(1, half / 24);
  double const spacing = double(half) / n;
  int const right = width() - 1;
  for (int i = 0; i <= n; ++i)
    for (int side : {-1, 1})
    {
      if (i == 0 && side == 1)
        continue;
      int const y = middle + side * int(i * spacing);
      painter.drawLine(right - 6, y, right, y);
      double const gain = 1 - side * double(i) / n;
      QString const label = QString::number(gain, 'f', 2);
      painter.drawText(QRect(0, y - 8, right - 7, 16), Qt::AlignRight | Qt::AlignVCenter, label);
    }
}

// TWaveEnvelopeControl

TWaveEnvelopeControl::TWaveEnvelopeControl(QWidget* parent) : QWidget(parent)
{
  setObjectName(kContext);
  resize(700, 353);
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(4);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  auto button = [&](QToolButton*& target, char const* name, char const* icon, char const* tip)
  {
    target = new QToolButton(this);
    target->setObjectName(name);
    target->setAutoRaise(true);
    target->setIcon(QIcon(QString(":/icons/%1 16.png").arg(icon)));
    target->setToolTip(Tr(tip));
    target->setWhatsThis(target->toolTip());
    row->addWidget(target);
  };
  auto separator = [&](char const* name)
  {
    auto* line = new QFrame(this);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(10);
    line->setMaximumHeight(16);
    row->addWidget(line);
  };
  button(m_undo, "m_undo", "undo", "Undo the Last Operation");
  button(m_redo, "m_redo", "redo", "Redo the Last Undone Operation");
  separator("line");
  button(m_deselectPoints, "m_deselectPoints", "deselect_points", "Deselect the Envelope Points");
  button(m_deleteSelectedPoints, "m_deleteSelectedPoints", "delete_sel_points",
         "Delete the Selected Envelope Points");
  button(m_resetSelectedPoints, "m_resetSelectedPoints", "reset", "Reset the Selected Envelope Points");
  button(m_resetWholeEnvelope, "m_resetWholeEnvelope", "reset_all_points", "Reset the Whole Envelope");
  separator("line_2");
  button(m_flipVertically, "m_flipVertically", "switch_vertical",
         "Flip the Envelope Around the Horizontal Axis");
  button(m_flipHorizontally, "m_flipHorizontally", "switch_horizontal", "Reverse the Envelope Time Sequence");
  separator("line_3");
  button(m_smoothEnvelope, "m_smoothEnvelope", "smooth_env", "Toggle the Envelope Smoothing");
  m_smoothEnvelope->setCheckable(true);
  separator("line_4");
  m_infoText = new QLabel(this);
  m_infoText->setObjectName("m_infoText");
  m_infoText->setMinimumWidth(5);
  row->addWidget(m_infoText);
  row->addStretch();
  grid->addLayout(row, 0, 0);

  auto* frame = new QFrame(this);
  frame->setObjectName("frame");
  frame->setFrameShape(QFrame::StyledPanel);
  auto* inner = new QHBoxLayout(frame);
  inner->setSpacing(0);
  inner->setContentsMargins(0, 0, 0, 0);
  m_verticalRuler = new TVerticalRulerControl(frame);
  m_verticalRuler->setObjectName("m_verticalRuler");
  m_verticalRuler->setMinimumSize(40, 100);
  m_envelopeScene = new TWaveEnvelopeScene(frame);
  m_envelopeScene->setObjectName("m_envelopeScene");
  m_envelopeScene->setMinimumSize(100, 100);
  m_envelopeScene->setMouseTracking(true);
  m_envelopeScene->setWhatsThis(Tr(
      "<ul><li>Create and erase points by <b>double-clicking</b>.</li>\n<li>Select points by clicking on "
      "them. "
      "By pressing the $CtrlKey$ when clicking, you can select more than one point and later move them "
      "together. Selected points don't have to be contiguous.\nYou can also click and drag anywhere in the "
      "panel to create a selection rectangle around the desired envelope points.\n<li>You can drag any "
      "segment to move the whole envelope curve up and down.\n<li>You can drag a single segment "
      "<b>vertically</b> by pressing the $CtrlKey$ and moving the segment up and down.\n<li>You can drag a "
      "single segment <b>horizontally</b> by pressing both the $CtrlKey$ and $ShiftKey$ and moving the "
      "segment left and right.</ul>"));
  inner->addWidget(m_verticalRuler);
  inner->addWidget(m_envelopeScene, 1);
  grid->addWidget(frame, 1, 0);
  m_envelopeScene->SetRuler(m_verticalRuler);
  m_envelopeScene->SetInfoLabel(m_infoText);

  TWaveEnvelopeScene* scene = m_envelopeScene;
  connect(m_undo, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_Undo);
  connect(m_redo, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_Redo);
  connect(m_deselectPoints, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_DeselectPoints);
  connect(m_deleteSelectedPoints, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_DeleteSelectedPoints);
  connect(m_resetSelectedPoints, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_ResetSelectedPoints);
  connect(m_resetWholeEnvelope, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_ResetWholeEnvelope);
  connect(m_flipVertically, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_FlipVertically);
  connect(m_flipHorizontally, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_FlipHorizontally);
  connect(m_smoothEnvelope, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_SmoothEnvelope);
  connect(scene, &TWaveEnvelopeScene::SignalEnvelopeChange, this, &TWaveEnvelopeControl::_EnableButtons);
  _EnableButtons();
}

TWaveEnvelopeControl::~TWaveEnvelopeControl() = default;

void TWaveEnvelopeControl::SetEnvelope(TEnvelopeList* list)
{
  TWaveEnvelopeScene* scene = m_envelopeScene;
  connect(&g_waveSignaler, &TWaveSignaler::SignalUpdatedWave, scene, &TWaveEnvelopeScene::_NewWave);
  connect(&g_waveSignaler, &TWaveSignaler::SignalWaveSelectionChanged, scene, &TWaveEnvelopeScene::_NewWave);
  connect(&g_waveSignaler, &TWaveSignaler::SignalUpdatedPeakFile, scene, &TWaveEnvelopeScene::_NewWave);
  scene->SetEnvelope(list);
  _EnableButtons();
}

void TWaveEnvelopeControl::Refresh()
{
  m_envelopeScene->MarkEnvelopeChanged();
  _EnableButtons();
}

void TWaveEnvelopeControl::_EnableButtons()
{
  TEnvelopeList const* list = m_envelopeScene->GetEnvelope();
  bool selected = false;
  bool deletable = false;
  bool changed = false;
  if (list)
    for (TClipEnvelope const& envelope : list->m_envelopes)
    {
      selected |= envelope.HasSelectedPoints(false);
      deletable |= envelope.HasSelectedPoints(true);
      changed |= !envelope.IsNeutral();
    }
  m_deselectPoints->setEnabled(selected);
  m_resetSelectedPoints->setEnabled(selected);
  m_deleteSelectedPoints->setEnabled(deletable);
  m_resetWholeEnvelope->setEnabled(changed);
  m_flipVertically->setEnabled(changed);
  m_flipHorizontally->setEnabled(changed);
  m_smoothEnvelope->setChecked(list && list->Count() > 0 && (*list)[0].PointCount() > 0 &&
                               ((*list)[0].Point(0).flags & EnvPointSmooth));
  m_undo->setEnabled(m_envelopeScene->GetUndoList().GetCount() > 0);
  m_redo->setEnabled(m_envelopeScene->GetRedoList().GetCount() > 0);
}
