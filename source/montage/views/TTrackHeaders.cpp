#include "source/montage/views/TTrackHeaders.h"

#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/montage/MontageStreamer.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackFaderObject.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace
{
constexpr int kTrackFolded = 9;
constexpr int kTrackMuted = 11;
constexpr int kTrackSoloChanged = 12;
constexpr int kFocusedTrack = 56;
constexpr int kTracksChanged = 63;
constexpr int kUnitChanged = 65;
constexpr int kLayoutReset1 = 85;
constexpr int kLayoutReset2 = 86;
constexpr int kGainChanged = 88;
constexpr int kRepaint1 = 91;
constexpr int kRepaint2 = 92;
constexpr int kSubscribedEvents[] = {kTrackFolded,   kTrackMuted,  kTrackSoloChanged, kFocusedTrack,
                                     kTracksChanged, kUnitChanged, kLayoutReset1,     kLayoutReset2,
                                     kGainChanged,   kRepaint1,    kRepaint2};
// Faders and meter take the right 30 pixels of an audio track's header, the meter the last 10.
constexpr int kStripWidth = 30;
constexpr int kMeterWidth = 10;
constexpr int kButtonWidth = 14;
constexpr int kButtonHeight = 12;

int ButtonTop()
{
  return (TrackMetrics().foldedHeight - 12) / 2;
}
} // namespace

TTrackHeaders::TTrackHeaders(QWidget* parent) : TObjectWindow(parent), TEventSubscriber("TTrackHeaders")
{
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
}

TTrackHeaders::~TTrackHeaders()
{
  Unsubscribe();
  ClearObjects();
}

void TTrackHeaders::Unsubscribe()
{
  if (m_notifier)
    m_notifier->Unsubscribe(this, 1);
  m_notifier = nullptr;
  if (m_subscriptions && m_montageGuard)
    m_subscriptions->Unsubscribe();
  m_subscriptions.reset();
}

void TTrackHeaders::Attach(TMontageView* view, TTrackLayout* layout, TMontage* montage)
{
  Unsubscribe();
  m_view = view;
  m_layout = layout;
  m_montage = montage;
  m_montageGuard = montage;
  SetObjectMontage(montage);
  if (m_layout)
    m_layout->SetHeaderWidget(this);
  if (m_montage)
  {
    m_subscriptions = std::make_unique<TSubscriptionGroup>();
    m_subscriptions->SetPublisher(&m_montage->GetPublisher());
    for (int event : kSubscribedEvents)
      m_montage->GetPublisher().Subscribe(m_subscriptions.get(), event, *this, true);
  }
  // The notifier has no rate 0: rate 1 is its fastest tick.
  m_notifier = TDisplayNotifier::GetApplicationNotifier();
  if (m_notifier)
    m_notifier->Subscribe(this, 1);
  RebuildObjects();
}

int TTrackHeaders::GetDefaultWidth()
{
  return 150;
}

QRect TTrackHeaders::HeaderRect(int row) const
{
  TTrackRow const& record = m_layout->RowAt(row);
  int const offset = m_layout->GetTop();
  return QRect(QPoint(0, record.top - offset), QPoint(width() - 1, record.bottom - offset - 1));
}

void TTrackHeaders::RebuildObjects()
{
  ClearObjects();
  if (!m_layout || !m_montage || m_montage->GetTrackCount() == 0)
    return;
  int const t = ButtonTop();
  int const b = TrackMetrics().headerB;
  int const a = TrackMetrics().headerA;
  m_levels.resize(size_t(m_montage->GetTrackCount()), 0.0f);
  for (int row = 0; row < m_layout->GetRowCount(); ++row)
  {
    QRect const header = HeaderRect(row);
    int const index = m_layout->RowAt(row).GetTrack();
    TAudioTrack* const track = m_montage->GetTrack(index);
    if (!track)
      continue;
    int const left = header.left(), top = header.top(), right = header.right() + 1,
              bottom = header.bottom() + 1;
    int const height = bottom - top;
    bool const audio = track->m_trackType == 0;
    bool fits = true;
    TButtonObject* number = nullptr;
    int x = 0;
    for (int type = TButtonObject::kFold; type <= TButtonObject::kSpare; ++type)
    {
      TButtonObject* button = nullptr;
      if (type <= TButtonObject::kSolo)
        button = new TButtonObjectIcon(this, index, type);
      else
        button = new TButtonObjectStd(this, index, type);
      QToolButton* const widget = button->GetButton();
      if (type == TButtonObject::kNumber)
        connect(widget, &QToolButton::pressed, this, &TObjectWindow::_ClickedButton);
      else
        connect(widget, &QToolButton::clicked, this, &TObjectWindow::_ClickedButton);
      button->SetRect(QRect(x, top + t + 1, kButtonWidth, kButtonHeight));
      x += kButtonWidth;
      if (type == TButtonObject::kFold)
        button->SetFlags(track->m_folded ? button->GetFlags() | TGuiObject::kFolded : button->GetFlags());
      // The buttons show the track's state from the start.
      if (type == TButtonObject::kMute)
        button->SetCheckedQuietly(track->m_muted);
      if (type == TButtonObject::kSolo)
        button->SetCheckedQuietly(track->m_solo);
      GetObjects().Append(button);
      if (type == TButtonObject::kNumber)
        number = button;
      if (type == TButtonObject::kSpare && number && !track->m_folded)
      {
        QString const digits = QString::number(index + 1);
        int const w = 8 * digits.size() + 2;
        int const boxWidth = w + 11;
        int bx = 0, by = 0;
        if (audio)
        {
          bx = left + (right - left - kStripWidth - boxWidth) / 2;
          by = height >= t + b + 17 ? top + t + 13 + b + 6 : top + t + 13 + (height - t - 13 - b) / 2;
        }
        else
        {
          bx = left + kButtonWidth + (right - left - kButtonWidth - boxWidth) / 2;
          by = top + (height - b) / 2 + 1;
        }
        number->SetRect(QRect(bx, by, boxWidth, b));
        number->SetText(digits);
        fits = by + b <= bottom;
        button->SetRect(QRect(bx + boxWidth, by, kButtonWidth, b));
      }
    }
    if (!audio && (track->m_folded || height >= t + b + 16))
    {
      QString const kind = track->m_trackType == 2   ? QCoreApplication::translate("TTrackHeaders", "Video")
                           : track->m_trackType == 1 ? QCoreApplication::translate("TTrackHeaders", "Picture")
                                                     : QCoreApplication::translate("TTrackHeaders", "Text");
      auto* const label = new TTextObject(this, index, kind);
      label->SetRect(QRect(QPoint(kButtonWidth, top + 1), QPoint(right - 1, top + a)));
      GetObjects().Append(label);
    }
    if (audio && !track->m_folded)
    {
      int const faderBottom = bottom + (fits ? 1 : 0);
      for (int channel = 0; channel < 2; ++channel)
      {
        auto* const fader = new TTrackFaderObject(this, index, channel);
        int const fx = right - kStripWidth + channel * 10;
        fader->SetRect(QRect(QPoint(fx, top + 1), QPoint(fx + 9, faderBottom - 1)));
        GetObjects().Append(fader);
      }
    }
  }
}

void TTrackHeaders::UpdateButton(int track, int kind)
{
  TAudioTrack const* const record = m_montage ? m_montage->GetTrack(track) : nullptr;
  TButtonObject* const button =
      m_layout ? m_layout->FindHeaderButton(track, kind == 1 ? TButtonObject::kMute : TButtonObject::kSolo)
               : nullptr;
  if (record && button)
    button->SetCheckedQuietly(kind == 1 ? record->m_muted : record->m_solo);
}

float TTrackHeaders::GetMeterLevel(int track) const
{
  return track >= 0 && size_t(track) < m_levels.size() ? m_levels[size_t(track)] : 0.0f;
}

void TTrackHeaders::ShowTrackMenu(int track)
{
  if (!m_montage)
    return;
  m_montage->SetFocusedTrack(track, true);
  if (TMainWorkspace* const workspace = GetMainWorkspace())
  {
    QPoint const position = QCursor::pos();
    workspace->GetActionRegistry().ExecPopupMenu(this, "PopupMenuMontageTrack", &position, 0);
  }
}

void TTrackHeaders::OnNotification(int event, long value, double, void* data, TEventPublisher*, int)
{
  switch (event)
  {
  case kTrackFolded:
    if (m_view)
      m_view->UpdateTrackHeaderButton(int(value), 0);
    else if (m_layout)
      m_layout->UpdateAfterTrackChange(true);
    RebuildObjects();
    update();
    return;
  case kTrackMuted:
  case kTrackSoloChanged:
  {
    int const kind = event == kTrackMuted ? 1 : 2;
    UpdateButton(int(value), kind);
    // Undoing a mute step sets the solo flags without telling: they follow the mutes.
    if (kind == 1 && m_montage)
      for (int track = 0; track < m_montage->GetTrackCount(); ++track)
        UpdateButton(track, 2);
    if (m_view)
      m_view->UpdateTrackHeaderButton(int(value), kind);
    return;
  }
  case kFocusedTrack:
    if (value != 0)
      update();
    return;
  case kTracksChanged:
    RebuildObjects();
    update();
    return;
  case kUnitChanged:
    // A unit that is no track changes nothing here; rebuilding for one is harmless.
    if (data)
    {
      RebuildObjects();
      update();
    }
    return;
  case kGainChanged:
  case kRepaint1:
  case kRepaint2:
    update();
    return;
  case kLayoutReset1:
  case kLayoutReset2:
    if (m_view)
      CallSlotAsync(m_view, "_ResetTrackHeaderLayout");
    return;
  default:
    return;
  }
}

void TTrackHeaders::DisplayNotification(int)
{
  if ((m_montage && m_montage->IsBeingPlayed()) || m_meterDecayPending)
    update(QRect(width() - kMeterWidth, 0, kMeterWidth, height()));
}

void TTrackHeaders::DisplayNotifierGone()
{
  m_notifier = nullptr;
}

void TTrackHeaders::ReadMeterLevels()
{
  for (float& level : m_levels)
  {
    level *= 0.9f;
    if (level < 0.001f)
      level = 0.0f;
  }
  if (!m_montage || !m_montage->IsBeingPlayed())
    return;
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  TMontageStreamer* const streamer = m_montage->GetActiveStreamer();
  if (!streamer)
    return;
  int64_t const delivered = streamer->GetFramesDelivered();
  while (streamer->TakePeakRecord(delivered, m_peaks))
    for (size_t i = 0; i < m_peaks.size() && i < m_levels.size(); ++i)
      m_levels[i] = std::max(m_levels[i], m_peaks[i]);
}

void TTrackHeaders::paintEvent(QPaintEvent* event)
{
  QPainter painter(this);
  PaintObjects(painter, event->rect());
}

void TTrackHeaders::PaintObjects(QPainter& painter, QRect const& update)
{
  ModernStyleData const& style = GetModernStyleData();
  painter.fillRect(rect(), style.Color(EStyleWindow));
  if (!m_layout || !m_montage || m_layout->GetRowCount() == 0)
    return;
  QColor const separator = style.Color(EStyleDark);
  painter.setPen(separator);
  painter.drawLine(width() - 1, 0, width() - 1, HeaderRect(m_layout->GetRowCount() - 1).bottom());
  m_levels.resize(size_t(m_montage->GetTrackCount()), 0.0f);
  ReadMeterLevels();
  m_meterDecayPending = false;
  for (int row = 0; row < m_layout->GetRowCount(); ++row)
  {
    QRect const header = HeaderRect(row);
    int const index = m_layout->RowAt(row).GetTrack();
    TAudioTrack const* const track = m_montage->GetTrack(index);
    if (!track)
      continue;
    int const left = header.left(), top = header.top(), right = header.right() + 1,
              bottom = header.bottom() + 1;
    bool const focused = index == m_montage->GetFocusedTrack();
    if (track->m_trackType == 0)
    {
      if (focused)
        painter.fillRect(QRect(QPoint(left, top + 1), QPoint(right - 11, bottom - 1)),
                         style.Color(EStyleHighlight));
      painter.setPen(separator);
      painter.drawLine(right - kMeterWidth, top + 1, right - kMeterWidth, bottom - 1);
      int const span = bottom - top - 1;
      int const h = std::min(span, int(span * std::sqrt(double(GetMeterLevel(index)))));
      QRect const strip(QPoint(right - 9, top + 1), QPoint(right - 2, bottom - 1));
      painter.fillRect(strip, style.Color(EStyleBase));
      if (h > 0)
      {
        m_meterDecayPending = true;
        painter.fillRect(QRect(QPoint(right - 9, bottom - h), QPoint(right - 2, bottom - 1)),
                         style.Color(EStyleAccent));
      }
    }
    else if (focused)
      painter.fillRect(QRect(QPoint(left, top), QPoint(right - 2, bottom - 1)), style.Color(EStyleHighlight));
    painter.setPen(separator);
    painter.drawLine(left, top, right - 1, top);
  }
  TObjectWindow::PaintObjects(painter, update);
}

void TTrackHeaders::PressOutsideObjects(QPoint const& point, bool leftButton)
{
  if (!m_layout || !m_montage || m_layout->GetRowCount() == 0)
    return;
  int const y = point.y() + m_layout->GetTop();
  int row = 0;
  while (row + 1 < m_layout->GetRowCount() && y >= m_layout->RowAt(row).bottom)
    ++row;
  int const track = m_layout->RowAt(row).GetTrack();
  m_montage->SetFocusedTrack(track, true);
  if (!leftButton)
    ShowTrackMenu(track);
}

void TTrackHeaders::WheelObject(TGuiObject& object, int steps, Qt::KeyboardModifiers modifiers)
{
  if (object.GetKind() == TGuiObject::kFader)
    static_cast<TTrackFaderObject&>(object).WheelStep(steps, modifiers);
}

void TTrackHeaders::resizeEvent(QResizeEvent* event)
{
  TObjectWindow::resizeEvent(event);
  RebuildObjects();
}

void TTrackHeaders::dragEnterEvent(QDragEnterEvent* event)
{
  if (event->mimeData() && event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TTrackHeaders::dragMoveEvent(QDragMoveEvent* event)
{
  if (event->mimeData() && event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TTrackHeaders::dropEvent(QDropEvent* event)
{
  TTrackArea* const area = m_layout ? m_layout->GetTrackArea() : nullptr;
  // The drop lands at the area's left edge, which is position 0 only while the view starts there.
  if (!area || !event->mimeData() || !event->mimeData()->hasUrls() || area->GetVisibleStart() != 0)
    return;
  area->EndDropSnapping();
  QDropEvent handed(QPointF(0, event->posF().y() + m_layout->GetTop()), event->possibleActions(),
                    event->mimeData(), event->mouseButtons(), event->keyboardModifiers());
  area->DropAt(&handed);
  if (handed.isAccepted())
    event->acceptProposedAction();
}
