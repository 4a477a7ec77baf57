// The track area keeping a position in view with a margin of 20 pixels at both edges, the clip-name
// dialog and the opening of a clip's source.
#include "platform/ambrel/ScreenSpecs.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackArea.h"

#include <QCursor>
#include <QInputDialog>

#include <algorithm>

namespace
{
constexpr int kEdgeMargin = 20;
} // namespace

frame_t TTrackArea::EnsurePositionVisible(frame_t position, int mode)
{
  frame_t const margin = PixelsToLength(kEdgeMargin);
  frame_t const start = m_visibleStart;
  if (start == 0 || position >= start + margin)
  {
    frame_t const lastInside =
        std::min(start + PixelsToLength(std::max(0, width() - kEdgeMargin)), m_visibleEnd);
    if (position <= lastInside)
      return start;
  }
  frame_t const length = GetVisibleLength();
  frame_t target = 0;
  if (mode < 0)
    target = std::max<frame_t>(position - length / 2, 0);
  else
    target = mode == 1 ? position + 1 + margin - length : position - margin;
  ScrollTo(std::max<frame_t>(target, 0), true);
  return m_visibleStart;
}

void TTrackArea::RenameClip(TClip* clip)
{
  if (!clip || !m_montage)
    return;
  QString const title = QCoreApplication::translate("TTrackArea", "Clip Name");
  QInputDialog dialog(this, Qt::WindowFlags(0x8003000));
  dialog.setWindowTitle(title);
  dialog.setLabelText(title);
  dialog.setTextValue(clip->m_name);
  dialog.setGeometry(ValidateWindowPlacement(QRect(QCursor::pos() + QPoint(-150, -80), QSize(300, 150))));
  int32_t const uid = clip->m_uid;
  if (dialog.exec() != QDialog::Accepted)
    return;
  // The clip may have gone while the dialog was open.
  TClip* const renamed = m_montage->FindClipById(uid);
  if (renamed && dialog.textValue() != renamed->m_name)
    m_montage->RenameClip(*renamed, dialog.textValue());
}

void TTrackArea::EditClipSource(TClip* clip)
{
  if (!clip || !clip->m_media || !m_montage)
    return;
  frame_t sourceFirst = clip->m_sourceStart;
  frame_t sourceLast = clip->m_sourceEnd;
  if (m_montage->HasSelection())
  {
    frame_t const first = std::max(clip->m_start, m_montage->GetSelectionStart());
    frame_t const last = std::min(clip->m_end, m_montage->GetSelectionEnd());
    if (first <= last)
    {
      sourceFirst = clip->m_sourceStart + (first - clip->m_start);
      sourceLast = clip->m_sourceStart + (last - clip->m_start);
    }
  }
  m_montage->ShowClipMedia(*clip, TFrameRange{sourceFirst, sourceLast}, true, 0, m_zoom.m_factor);
}
