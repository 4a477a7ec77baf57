#include "source/waveeditor/views/TWaveView.h"

#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWave.h"

#include "platform/ambrel/TView.h"

#include <algorithm>

namespace
{
// The documents find the active editor through the framework's active view.
bool const s_activeViewQueryInstalled =
    (SetActiveViewQuery([]() -> QObject* { return GetActiveView(); }), true);
} // namespace

TWaveView::TWaveView(TWave* document, QWidget* parent) : TAudioObjectWidget(document, parent) {}

TWaveView::~TWaveView() = default;

void TWaveView::EnsureFrameVisible(frame_t frame, int mode)
{
  frame_t const width = std::max<frame_t>(PixelsToFrames(this->width()), 1);
  if (mode < 0)
    m_scrollFrame = std::max<frame_t>(frame - width / 2, 0);
  else if (frame < m_scrollFrame || frame >= m_scrollFrame + width)
    m_scrollFrame = std::max<frame_t>(mode == 0 ? frame : frame - width + 1, 0);
}

void TWaveView::ScrollToFrame(frame_t frame, bool)
{
  m_scrollFrame = std::max<frame_t>(frame, 0);
}

frame_t TWaveView::PixelsToFrames(int pixels) const
{
  return pixels;
}

bool TWaveView::IsViewVisible() const
{
  return isVisible();
}

frame_t TWaveView::TakePendingScrollFrame()
{
  frame_t const frame = m_pendingScrollFrame;
  m_pendingScrollFrame = -1;
  return frame;
}

void TWaveView::MoveCursorRemotely(int direction, int mode, double magnitude)
{
  MoveCursorContinuously(direction, mode, magnitude);
}

TTimeRulerFormat TWaveView::GetTimeRulerFormat() const
{
  return TTimeRulerFormat();
}

QString TWaveView::FormatPosition(frame_t frame) const
{
  return QString::number(frame);
}

QByteArray TWaveView::GetViewMemento() const
{
  return QByteArray();
}
