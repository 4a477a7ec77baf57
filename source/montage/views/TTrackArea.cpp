#include "source/montage/views/TTrackArea.h"

#include "core/runtime/TSlotSequence.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/waveeditor/TTimeRulerPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>

namespace
{
TSlotSequence* g_columnBuffer = nullptr;
} // namespace

QString MagnetKindText(int kind)
{
  (void)kind;
  return QString();
}

TSlotSequence* TrackAreaColumnBuffer()
{
  return g_columnBuffer;
}

void CreateTrackAreaColumnBuffer() {}

void DeleteTrackAreaColumnBuffer() {}

void SuspendScrollOnPlay(int& saved)
{
  saved = MontagePreferences().scrollOnPlay;
  MontagePreferences().scrollOnPlay = 0;
}

void RestoreScrollOnPlay(int const& saved)
{
  MontagePreferences().scrollOnPlay = saved;
}

TAudioCursor::TAudioCursor(QWidget* parent, int kind) : QWidget(parent), m_kind(static_cast<uint8_t>(kind))
{
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void TAudioCursor::paintEvent(QPaintEvent* event)
{
  (void)event;
}

TTrackArea::TTrackArea(QWidget* parent)
    : QWidget(parent), TEventSubscriber("TTrackArea"), m_cursorHandler(this)
{
}

TTrackArea::~TTrackArea() = default;

void TTrackArea::Init(ITrackAreaWindow* window, TTrackLayout* layout, TMontage* montage)
{
  m_window = window;
  m_layout = layout;
  m_montage = montage;
  CreateMagnets();
}

void TTrackArea::CreateTimeRuler() {}

frame_t TTrackArea::PixelToPosition(int x) const
{
  (void)x;
  return 0;
}

frame_t TTrackArea::PixelToPositionEnd(int x) const
{
  (void)x;
  return 0;
}

int TTrackArea::PositionToPixel(frame_t position) const
{
  (void)position;
  return 0;
}

int TTrackArea::PositionToPixelEnd(frame_t position) const
{
  (void)position;
  return 0;
}

int TTrackArea::PositionToPixelClamped(frame_t position, int mode) const
{
  (void)position;
  (void)mode;
  return 0;
}

int TTrackArea::LengthToPixels(frame_t frames) const
{
  (void)frames;
  return 0;
}

frame_t TTrackArea::PixelsToLength(int pixels) const
{
  (void)pixels;
  return 0;
}

int64_t TTrackArea::GetScrollPixel() const
{
  return 0;
}

QRect TTrackArea::GetMarkerBandRect() const
{
  return QRect(0, 0, width(), m_markerBandHeight);
}

bool TTrackArea::SetZoom(frame_t anchor, int anchorPixel, bool centreCursor, bool updateSlider, double factor,
                         bool fromStart)
{
  (void)anchor;
  (void)anchorPixel;
  (void)centreCursor;
  (void)updateSlider;
  (void)factor;
  (void)fromStart;
  return false;
}

void TTrackArea::SetVisibleRange(TFrameRange range, int marginPercent, bool onlyIfOutside)
{
  (void)range;
  (void)marginPercent;
  (void)onlyIfOutside;
}

int TTrackArea::SetRange(TFrameRange range, bool fitZoom, bool keepWidth)
{
  (void)range;
  (void)fitZoom;
  (void)keepWidth;
  return 0;
}

frame_t TTrackArea::ScrollTo(frame_t start, bool asViewChange)
{
  (void)asViewChange;
  return start;
}

frame_t TTrackArea::EnsureVisible(frame_t position, bool force)
{
  (void)position;
  (void)force;
  return m_visibleStart;
}

void TTrackArea::EnsureCursorVisible() {}

void TTrackArea::ShowClip(TClip* clip)
{
  (void)clip;
}

void TTrackArea::FocusClip(TClip* clip, bool zoomToClip, bool select, bool group)
{
  (void)clip;
  (void)zoomToClip;
  (void)select;
  (void)group;
}

void TTrackArea::ZoomToFit(bool horizontal, bool vertical)
{
  (void)horizontal;
  (void)vertical;
}

void TTrackArea::ZoomToRangeAndTracks(TFrameRange range, int const tracks[2], int marginPercent)
{
  (void)range;
  (void)tracks;
  (void)marginPercent;
}

void TTrackArea::EnableAutoScroll() {}

void TTrackArea::DisableAutoScroll() {}

bool TTrackArea::UpdateCursor(frame_t position, frame_t previous, int kind, bool follow)
{
  (void)position;
  (void)previous;
  (void)kind;
  (void)follow;
  return false;
}

void TTrackArea::Redraw(bool markCache)
{
  (void)markCache;
}

void TTrackArea::SetDirty(bool notify)
{
  (void)notify;
  m_dirty = true;
}

void TTrackArea::RedrawRect(QRect const& rect)
{
  (void)rect;
}

void TTrackArea::RedrawTrackRows() {}

void TTrackArea::RedrawTrackRow(int track)
{
  (void)track;
}

void TTrackArea::RedrawHeaderBand() {}

void TTrackArea::RedrawMarkerBand() {}

void TTrackArea::GetClipRect(TClip const* clip, bool refresh)
{
  (void)clip;
  (void)refresh;
}

void TTrackArea::RedrawClipsOfMedia(void const* media)
{
  (void)media;
}

void TTrackArea::RedrawVideoClipsAt(frame_t position)
{
  (void)position;
}

void TTrackArea::RedrawTimeSelection(TFrameRange old, int track)
{
  (void)old;
  (void)track;
}

void TTrackArea::SetActiveClip(TClip const* clip)
{
  (void)clip;
}

void TTrackArea::SetRulerGrid(TGridDescription const& grid)
{
  m_grid = grid;
}

void TTrackArea::OnEndCuePointsChanged() {}

void TTrackArea::OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                                int extra)
{
  (void)event;
  (void)value;
  (void)number;
  (void)data;
  (void)publisher;
  (void)extra;
}

int TTrackArea::TrackIndexAt(QPoint const& point, int* above, bool asTrack) const
{
  (void)point;
  (void)asTrack;
  if (above != nullptr)
    *above = 0;
  return -1;
}

bool TTrackArea::HitTrackRow(QPoint const& point, THitRow& result) const
{
  (void)point;
  (void)result;
  return false;
}

void TTrackArea::UpdateClipViews() {}

void TTrackArea::LayoutClipView(TClipView& view, bool isWindowArea)
{
  (void)view;
  (void)isWindowArea;
}

void TTrackArea::UpdateClipCueMagnets(TClipView& view, bool invalidate)
{
  (void)view;
  (void)invalidate;
}

std::vector<TClipView*> const& TTrackArea::GetRowClipViews(int row) const
{
  static std::vector<TClipView*> const none;
  if (row < 0 || row >= static_cast<int>(m_rowClipViews.size()))
    return none;
  return m_rowClipViews[static_cast<size_t>(row)];
}

TClipView* TTrackArea::FindClipView(TClip const* clip) const
{
  for (auto const& view : m_clipViews)
    if (view->m_clip == clip)
      return view.get();
  return nullptr;
}

void TTrackArea::SetSnapIndicator(int column, int row, int indicatorKind)
{
  m_snapColumn = column;
  m_snapRow = row;
  m_snapKind = indicatorKind;
}

void TTrackArea::_OnNewSize() {}

bool TTrackArea::event(QEvent* event)
{
  return QWidget::event(event);
}

void TTrackArea::wheelEvent(QWheelEvent* event)
{
  event->accept();
}

void TTrackArea::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
}

void TTrackArea::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
}

void TTrackArea::OnNewSize(bool widthChanged, bool heightChanged)
{
  (void)widthChanged;
  (void)heightChanged;
}

void TTrackArea::RepaintRect(QRect const& rect)
{
  (void)rect;
}

void TTrackArea::RepaintAll() {}

bool TTrackArea::IsCovered() const
{
  return m_window != nullptr && m_window->IsCoveredByBackstage();
}

void TTrackArea::UpdateHorizontalScrollBar() {}

void TTrackArea::EmitIfRangeChanged(frame_t oldStart, frame_t oldEnd)
{
  (void)oldStart;
  (void)oldEnd;
}

void TTrackArea::RepaintClipView(TClip const* clip, bool refresh)
{
  (void)clip;
  (void)refresh;
}

void TTrackArea::MarkMediaViews(void const* media, bool refill)
{
  (void)media;
  (void)refill;
}

void TTrackArea::RefreshAutomaticClipColors() {}

void TTrackArea::RepaintSelectionPart(TFrameRange part, int track)
{
  (void)part;
  (void)track;
}

void TTrackArea::WheelStep(Qt::KeyboardModifiers modifiers, bool forward)
{
  (void)modifiers;
  (void)forward;
}
