/*
 * Two mouse gestures on a scene's envelopes: one inserts, resets, deletes or drags points of the
 * envelope that was hit, the other selects points with a rubber band. The curve action copies the
 * envelope at the press, rebuilds it from that copy at every move, and passes the list from before
 * the press to RecordChange at release. It then stays alive for a second click, while the rubber
 * band action ends at its release. Both destructors emit an envelope change if the scene is still
 * set.
 */
#include "source/markers/ui/EnvelopeControlActions.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cmath>

TCurveControlAction::TCurveControlAction(TWaveEnvelopeScene* scene, TEnvelopeHit const& hit)
    : TMouseAction(-1), m_scene(scene), m_hit(hit)
{
}

TCurveControlAction::~TCurveControlAction()
{
  if (m_scene)
    m_scene->EmitEnvelopeChange();
}

TClipEnvelope* TCurveControlAction::Envelope() const
{
  // Looked up anew at each event, so a null scene or an index outside the list gives null instead
  // of a bad reference.
  TEnvelopeList* list = m_scene ? m_scene->GetEnvelope() : nullptr;
  if (!list || m_hit.envelope < 0 || m_hit.envelope >= list->Count())
    return nullptr;
  return &(*list)[m_hit.envelope];
}

// From the nearest selected point before the clicked one, else up to the nearest selected one after
// it, else the clicked point alone.
void TCurveControlAction::SelectRun(TClipEnvelope& envelope, int index) const
{
  // With points 2 and 7 selected, a click on 5 selects 2 to 5; the search forward runs only if
  // nothing before the click is selected.
  int from = index;
  int to = index;
  for (int k = index - 1; k >= 0; --k)
    if (envelope.Point(k).flags & EnvPointSelected)
    {
      from = k;
      break;
    }
  if (from == index)
    for (int k = index + 1; k < envelope.PointCount(); ++k)
      if (envelope.Point(k).flags & EnvPointSelected)
      {
        to = k;
        break;
      }
  for (int k = from; k <= to; ++k)
    envelope.MutablePoint(k).flags |= EnvPointSelected;
}

int TCurveControlAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  TClipEnvelope* envelope = Envelope();
  if (!envelope)
    return EEnd;
  // Taken before any edit, as OnButtonUp hands it to RecordChange as the earlier state.
  m_before = *m_scene->GetEnvelope();
  TEnvelopeLayout const layout = m_scene->Layout();
  bool const point = m_hit.kind == TEnvelopeHit::EPoint;
  // The count is 0 for a first press and 1 for the second press of a double click, which edits at
  // once instead of starting a drag.
  if (clickCount == 1)
  {
    m_doubleClick = true;
    if (!point)
      envelope->InsertPoint(layout.FrameAt(m_hit.projected.x()), -1.0f);
    else if (m_hit.point == 0 || m_hit.point == envelope->PointCount() - 1)
    {
      // The end points are reset to 1.0, not deleted. The value is written directly, so the curve
      // needs the update that follows.
      envelope->MutablePoint(m_hit.point).value = 1.0f;
      envelope->UpdateCurve();
    }
    else
      envelope->DeletePoint(m_hit.point);
    m_scene->MarkEnvelopeChanged();
    return EKeep;
  }
  if (clickCount > 1)
    return EKeep;
  bool const shift = record.modifiers & Qt::ShiftModifier;
  bool const control = record.modifiers & Qt::ControlModifier;
  if (point)
  {
    TEnvelopePoint& hit = envelope->MutablePoint(m_hit.point);
    m_wasSelected = hit.flags & EnvPointSelected;
    if (control)
      hit.flags ^= EnvPointSelected;
    else if (shift)
      SelectRun(*envelope, m_hit.point);
    else if (!m_wasSelected)
    {
      // Only a press on an unselected point drops the others; pressing a selected one keeps the
      // group together for a drag.
      envelope->SelectAllPoints(false);
      envelope->MutablePoint(m_hit.point).flags |= EnvPointSelected;
      m_pressSelected = true;
    }
  }
  else
  {
    // A drag of the line may change the selection for its own use, so the flags are saved here and
    // put back at release.
    m_selection.clear();
    for (TEnvelopePoint const& p : envelope->Points())
      m_selection.push_back(p.flags & EnvPointSelected);
    m_restoreSelection = true;
    // The hit point is the left end of the segment; the limit keeps its right end inside the list.
    int const next = std::min(m_hit.point + 1, envelope->PointCount() - 1);
    bool const bothSelected = (envelope->Point(m_hit.point).flags & EnvPointSelected) &&
                              (envelope->Point(next).flags & EnvPointSelected);
    if (shift || control)
    {
      envelope->SelectAllPoints(false);
      envelope->MutablePoint(m_hit.point).flags |= EnvPointSelected;
      envelope->MutablePoint(next).flags |= EnvPointSelected;
      m_moveEnds = true;
    }
    else
      m_moveEnds = bothSelected;
  }
  // Counted after the selection changes above, because OnMouseMove uses it to choose between
  // moving one point and moving a group.
  m_selectedCount = envelope->CountSelectedPoints(false);
  // Unlike m_before, this copy includes the new selection, so restoring it at each move does not
  // lose it.
  m_start = *envelope;
  m_scene->RepaintSelection();
  return EKeep;
}

int TCurveControlAction::OnMouseMove(TMouseRecord const& record)
{
  TClipEnvelope* envelope = Envelope();
  // After a double click m_start still dates from the first press; applying it would undo the edit
  // just made.
  if (!envelope || !IsDragging() || m_doubleClick)
    return EKeep;
  TEnvelopeLayout const layout = m_scene->Layout();
  *envelope = m_start;
  // Every move applies the whole offset from the press.
  float const pressed = layout.ValueAt(GetPressPoint().y());
  float const current = layout.ValueAt(record.point.y());
  // A ratio needs two positive levels: from 0.5 to 0.75 the factor is 1.5 and a point at 1.0 goes
  // to 1.5. Otherwise the difference is added.
  bool const multiply = pressed > 0 && current > 0;
  float const change = multiply ? current / pressed : current - pressed;
  // The change that leaves levels as they are, for when shift limits a group to movement in time.
  float const neutral = multiply ? 1.0f : 0.0f;
  int64_t const frames = layout.FramesOf(record.point.x() - GetPressPoint().x());
  // For several points, shift alone moves only in time, and shift with control only in level. A
  // segment with both ends held moves in level, or with shift in time.
  bool const shift = record.modifiers & Qt::ShiftModifier;
  bool const control = record.modifiers & Qt::ControlModifier;
  if (m_hit.kind == TEnvelopeHit::EPoint && m_selectedCount < 2)
  {
    // A single point: between its neighbours, at least one frame from each; the ends only in value.
    int const k = m_hit.point;
    int const last = envelope->PointCount() - 1;
    TEnvelopePoint& point = envelope->MutablePoint(k);
    // Between neighbours at 100 and 200 the point stays within 101 to 199; shift with control
    // holds its position.
    if (k > 0 && k < last && !(shift && control))
      point.position = std::clamp(point.position + double(frames), envelope->Point(k - 1).position + 1,
                                  envelope->Point(k + 1).position - 1);
    point.value = std::clamp(multiply ? point.value * change : point.value + change, 0.0f, 2.0f);
    envelope->UpdateCurve();
  }
  else if (m_hit.kind == TEnvelopeHit::EPoint)
    envelope->MoveSelectedPoints(layout.length, shift && control ? 0 : frames, multiply,
                                 shift && !control ? neutral : change);
  else if (m_moveEnds)
    envelope->MoveSelectedPoints(layout.length, shift ? frames : 0, multiply, shift ? neutral : change);
  else
  {
    // Without a held segment the whole curve changes level and the horizontal offset is ignored.
    envelope->SelectAllPoints(true);
    if (record.point.y() != GetPressPoint().y())
      envelope->ChangePointLevels(multiply, change);
  }
  m_scene->MarkEnvelopeChanged();
  m_scene->UpdateHover(record.point, record.modifiers);
  return EKeep;
}

int TCurveControlAction::OnButtonUp(TMouseRecord const&)
{
  TClipEnvelope* envelope = Envelope();
  if (!envelope)
    return EEnd;
  if (m_restoreSelection)
  {
    // The saved flags go by index, so they fit only if the number of points is unchanged;
    // otherwise the selection is cleared.
    if (size_t(envelope->PointCount()) == m_selection.size())
      for (int k = 0; k < envelope->PointCount(); ++k)
      {
        uint32_t& flags = envelope->MutablePoint(k).flags;
        flags = m_selection[size_t(k)] ? flags | EnvPointSelected : flags & ~uint32_t(EnvPointSelected);
      }
    else
      envelope->SelectAllPoints(false);
  }
  // Reads as (m_doubleClick || HasDragged()) ? m_pressSelected : m_wasSelected. A drag thus clears
  // a selection its own press made, while a plain click clears it if the point was selected
  // before.
  if (m_doubleClick || HasDragged() ? m_pressSelected : m_wasSelected)
    envelope->SelectAllPoints(false);
  m_scene->RecordChange(m_before);
  m_scene->RepaintSelection();
  m_scene->EmitEnvelopeChange();
  // Kept for a double click.
  m_doubleClick = false;
  return EKeep;
}

TEnvelopeControlRubberAction::TEnvelopeControlRubberAction(TWaveEnvelopeScene* scene)
    : TMouseAction(-1), m_scene(scene)
{
}

TEnvelopeControlRubberAction::~TEnvelopeControlRubberAction()
{
  // Covers an action destroyed before its release. Qt stacks override cursors, so each one set
  // must be restored exactly once; m_cursorSet keeps that balance.
  if (m_cursorSet)
    QApplication::restoreOverrideCursor();
  delete m_band;
  if (m_scene)
    m_scene->EmitEnvelopeChange();
}

int TEnvelopeControlRubberAction::OnButtonDown(TMouseRecord const&, int clickCount)
{
  if (clickCount == 0 && !m_cursorSet)
  {
    QApplication::setOverrideCursor(Qt::CrossCursor);
    m_cursorSet = true;
  }
  return EKeep;
}

int TEnvelopeControlRubberAction::OnMouseMove(TMouseRecord const& record)
{
  if (!m_scene || !IsDragging())
    return EKeep;
  TEnvelopeLayout const layout = m_scene->Layout();
  if (!layout.ready)
    return EKeep;
  QRect const area(layout.left, layout.top, layout.width, layout.height);
  // Normalized, so dragging up or left works too, then clipped to the envelope area.
  QRect const band = QRect(GetPressPoint(), record.point).normalized() & area;
  std::vector<std::vector<int>> const touched = m_scene->HandlesTouching(band);
  TEnvelopeList& list = *m_scene->GetEnvelope();
  for (int e = 0; e < list.Count() && size_t(e) < touched.size(); ++e)
  {
    // Envelopes with this bit clear keep their selection.
    if (!(list[e].m_flags & 1))
      continue;
    // The selection is rebuilt at every move, so points the band has left are deselected again.
    list[e].SelectAllPoints(false);
    for (int k : touched[size_t(e)])
      list[e].MutablePoint(k).flags |= EnvPointSelected;
  }
  // Created at the first drag move, so a plain click makes no band; later moves reuse it.
  if (!m_band)
    m_band = new QRubberBand(QRubberBand::Rectangle, m_scene);
  m_band->setGeometry(band);
  m_band->show();
  m_scene->RepaintSelection();
  return EKeep;
}

int TEnvelopeControlRubberAction::OnButtonUp(TMouseRecord const&)
{
  if (m_cursorSet)
  {
    QApplication::restoreOverrideCursor();
    m_cursorSet = false;
  }
  // Only hidden here; the destructor deletes it.
  if (m_band)
    m_band->hide();
  return EEnd;
}
