/*
 * Turns a drag over a clip into a point selection. Each move of the drag rebuilds the selection
 * from nothing: it draws the band, clips it to the clip's rectangle, clears the envelopes and then
 * marks the points the clipped band covers. So points drop out again when the band shrinks, and a
 * selection held before the drag is not kept.
 */
#include "source/montage/views/TEnvelopeRubberAction.h"

#include "platform/ambrel/TRubberBand.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ClipEnvelopeGeometry.h"
#include "source/montage/views/TTrackArea.h"

#include <vector>

TEnvelopeRubberAction::TEnvelopeRubberAction(TTrackArea* area, TClip* clip)
    : TMontageMouseAction(area, -1), m_clip(clip), m_geometry(clip)
{
  if (area)
    if (TClipView const* view = area->FindClipView(clip))
      m_geometry = *view;
}

TEnvelopeRubberAction::~TEnvelopeRubberAction() = default;

int TEnvelopeRubberAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  TMontage* montage = Montage();
  if (!IsDragging() || !area || !montage || !m_clip)
    return EKeep;
  QRect const band = QRect(GetPressPoint(), record.point).normalized();
  if (!m_band)
    m_band = std::make_unique<TRubberBand>(area);
  m_band->ProcessRubberBand(band, 0);
  QRect const r = band.intersected(m_geometry.GetRect());
  bool changed = false;
  for (TClipEnvelope& envelope : m_clip->m_envelopes.m_envelopes)
  {
    int const n = envelope.PointCount();
    // The flags as they stood before clearing: comparing them afterwards tells whether a
    // notification and a redraw are needed at all.
    std::vector<uint32_t> before(static_cast<size_t>(n), 0u);
    for (int k = 0; k < n; ++k)
      before[size_t(k)] = envelope.Point(k).flags;
    envelope.SelectAllPoints(false);
    // An empty rectangle must stop here: widened by the margins below, it could still match points
    // near the area's origin.
    if ((envelope.m_flags & 1) && !r.isEmpty())
    {
      bool const level = envelope.IsLevel();
      // A level envelope with 5 points offers 1 to 3, and one with 2 points none.
      for (int k = level ? 1 : 0; k <= (level ? n - 2 : n - 1); ++k)
      {
        QPoint const at = EnvelopePointPixel(*area, m_geometry, *m_clip, envelope, k);
        if (at.y() >= r.top() - 3 && at.y() <= r.bottom() + 2 && at.x() >= r.left() - 3 &&
            at.x() <= r.right() + 2)
          envelope.MutablePoint(k).flags |= EnvPointSelected;
      }
    }
    for (int k = 0; k < n; ++k)
      changed = changed || before[size_t(k)] != envelope.Point(k).flags;
  }
  if (changed)
  {
    montage->SendNotification(79, static_cast<long>(reinterpret_cast<intptr_t>(m_clip)), -1.0);
    area->Redraw(false);
  }
  return EKeep;
}

int TEnvelopeRubberAction::OnButtonUp(TMouseRecord const& record)
{
  int const result = TMontageMouseAction::OnButtonUp(record);
  m_band.reset();
  return result;
}
