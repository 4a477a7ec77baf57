/*
 * Drags the overlap of two clips through a TCrossfadeResizer that lives only while the drag does.
 * The press notes the frame under the mouse, the start of the drag makes the resizer, moves hand
 * it a new length and the release finishes it. The length is taken from the press each time, so
 * rounding in single moves does not add up.
 */
#include "source/montage/views/TResizeXFadeAction.h"

#include "source/montage/ClipUtilities.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TCrossfadeResizer.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackArea.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>

TResizeXFadeAction::TResizeXFadeAction(TTrackArea* area, TClip* first, TClip* second)
    : TMontageMouseAction(area, -1), TAudioEditingTracker(area ? area->window() : nullptr, 384, 16, 0),
      m_montage(area ? area->GetMontage() : nullptr), m_a(first), m_b(second), m_pressLength(0),
      m_pressPosition(0)
{
  // Must come first: the length below is the inclusive overlap of the earlier clip's end and the
  // later clip's start. An end of 999 and a start of 800 give 200 frames.
  OrderClipsByStart(m_a, m_b);
  m_pressLength = m_a->m_end - m_b->m_start + 1;
  TellClickedClips();
}

TResizeXFadeAction::~TResizeXFadeAction()
{
  // Dropped without its release: nothing of the drag stays.
  if (m_resizer)
    m_resizer->Finish(false, false, 0);
}

void TResizeXFadeAction::TellClickedClips()
{
  QWidget* top = Area() ? Area()->window() : nullptr;
  if (TTransportBar* bar = top && top == GetMainWorkspace() ? FindTransportBar(top) : nullptr)
  {
    // The bar is told only when the area sits in the main workspace window.
    bar->SetClickedClip(m_a, 1);
    bar->SetClickedClip(m_b, 4);
  }
}

int TResizeXFadeAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  m_clickCount = clickCount;
  if (clickCount == 0 && Area())
    m_pressPosition = Area()->PixelToPosition(record.point.x());
  return TMontageMouseAction::OnButtonDown(record, clickCount);
}

int TResizeXFadeAction::OnStartDrag(bool)
{
  if (m_montage && !m_resizer)
    m_resizer = std::make_unique<TCrossfadeResizer>(*m_montage, m_montage->GetWindow(), *m_a, *m_b, nullptr);
  return EKeep;
}

int TResizeXFadeAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  if (!IsDragging() || !m_resizer || !area || !m_montage)
    return EKeep;
  // Doubled because both ends of the region move: 1000 frames to the right make it 2000 longer.
  int64_t const offset = 2 * (area->PixelToPosition(record.point.x()) - m_pressPosition);
  if (offset == m_lastOffset)
    return EKeep;
  // A drag that would make the length negative leaves the last size in place.
  if (m_pressLength + offset >= 0)
  {
    m_resizer->Resize(m_pressLength + offset, false);
    if (MontagePreferences().infoLine)
      area->SetHintText(QStringLiteral("{I}  ") +
                        QCoreApplication::translate("AudioMontage", "Crossfade region") + QLatin1Char(' ') +
                        m_montage->GetTimeRulerFormatRecord().LengthToString(m_a->m_end - m_b->m_start + 1));
  }
  m_lastOffset = offset;
  TellClickedClips();
  return EKeep;
}

int TResizeXFadeAction::OnButtonUp(TMouseRecord const& record)
{
  if (m_clickCount == 0)
    Stop();
  // The base class handles the release before the resizer finishes. Resetting the resizer
  // afterwards keeps the destructor from finishing it a second time.
  int const result = TMontageMouseAction::OnButtonUp(record);
  if (m_resizer)
    m_resizer->Finish(HasDragged(), false, 0);
  m_resizer.reset();
  return result;
}
