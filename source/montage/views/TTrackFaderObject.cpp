#include "source/montage/views/TTrackFaderObject.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/PaintingServices.h"
#include "platform/ambrel/TPopupText.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/documents/base/LevelUnits.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TObjectWindow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kHandleHeight = 8;
constexpr double kLevelFloor = -144.0;
constexpr int kGainChanged = 88;
constexpr int kHintQuietMs = 2000;
constexpr int kWheelPopupMs = 1000;
} // namespace

TTrackFaderObject::TTrackFaderObject(TObjectWindow* window, int trackIndex, int channel)
    : TGuiObject(window, kFader, trackIndex), m_channel(channel)
{
  SetId(channel == 0 ? kLeftFaderId : kRightFaderId);
}

void TTrackFaderObject::GetRange(double& minimum, double& maximum)
{
  GetFaderRange(nullptr, &minimum, &maximum);
}

double TTrackFaderObject::GetLevel() const
{
  return GetTrack() ? GainToDb(GetTrack()->GetGain(m_channel), kLevelFloor) : 0.0;
}

int TTrackFaderObject::HandleOffset(double db, int height)
{
  double minimum = 0, maximum = 0;
  GetRange(minimum, maximum);
  return int(std::lround((1.0 - (db - minimum) / (maximum - minimum)) * (height - kHandleHeight)));
}

int TTrackFaderObject::HandleOffset() const
{
  return HandleOffset(std::max(GetLevel(), -48.0), GetRect().height());
}

void TTrackFaderObject::Paint(QPainter& painter)
{
  QRect const r = GetRect();
  painter.setPen(QColor(0xff5a5a5a));
  painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
  QColor const dark = GetModernStyleData().Color(EStyleDark);
  QRect const body(r.left() + 1, r.top(), r.width() - 1, r.height());
  GradientRectV(painter, body, body, dark.lighter(120), dark, 1, 0);
  int const y = r.top() + HandleOffset();
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(r.left() + 1, y), QPoint(r.right() - 1, y + kHandleHeight - 1)));
  QColor end = IsPressed()                                            ? QColor(Qt::white)
               : GetTrack() && GetTrack()->GetGain(m_channel) == 1.0f ? QColor(0xff808080)
               : m_channel == 0                                       ? QColor(0xff0000ff)
                                                                      : QColor(0xffc80000);
  QRect const inside(QPoint(r.left() + 2, y + 1), QPoint(r.right() - 1, y + kHandleHeight - 1));
  GradientRectTL(painter, inside, QColor(0xffc8c8c8), end);
}

TTrackFaderObject* TTrackFaderObject::Partner() const
{
  for (TGuiObject* object = GetWindow()->GetObjects().GetHead(); object;
       object = TFlexList<TGuiObject>::GetNext(object))
    if (object != this && object->GetKind() == kFader && object->GetTrackIndex() == GetTrackIndex())
      return static_cast<TTrackFaderObject*>(object);
  return nullptr;
}

void TTrackFaderObject::SetLevel(int channel, double db)
{
  double minimum = 0, maximum = 0;
  GetRange(minimum, maximum);
  GetTrack()->SetGain(channel, float(DbToGain(std::clamp(db, minimum, maximum))));
}

void TTrackFaderObject::NotifyLevel()
{
  if (TMontage* const montage = GetTrack() ? GetMontage() : nullptr)
    montage->SendNotification(kGainChanged, GetTrackIndex());
}

void TTrackFaderObject::MouseButton(bool pressed, bool leftButton, QPoint const* point)
{
  if (!GetTrack())
    return;
  TMontage* const montage = GetMontage();
  Qt::KeyboardModifiers const keys = GetWindow()->GetEventModifiers();
  if (!pressed)
  {
    if (!m_dragging)
      return;
    TGuiObject::MouseButton(false, leftButton, nullptr);
    m_dragging = false;
    if (montage)
      montage->ChangeTrackGain(GetTrackIndex(), m_startGains);
    return;
  }
  int const top = GetRect().top() + HandleOffset();
  bool const onHandle = point && point->y() >= top && point->y() < top + kHandleHeight;
  bool const control = keys & Qt::ControlModifier;
  if (!onHandle && !control)
    return;
  TGuiObject::MouseButton(true, leftButton, point);
  m_dragging = true;
  m_pressPoint = point ? *point : QPoint();
  m_startGains[0] = GetTrack()->GetGain(0);
  m_startGains[1] = GetTrack()->GetGain(1);
  m_reference = GetLevel();
  m_firstMove = true;
  m_linked = leftButton && !(keys & Qt::AltModifier);
  TTrackFaderObject* const partner = m_linked ? Partner() : nullptr;
  if (control)
  {
    GetTrack()->SetGain(m_channel, 1.0f);
    if (m_linked)
      GetTrack()->SetGain(1 - m_channel, 1.0f);
    if (montage)
      montage->ChangeTrackGain(GetTrackIndex(), m_startGains);
    GetWindow()->update(GetRect());
    if (partner)
      GetWindow()->update(partner->GetRect());
    m_dragging = false;
    TGuiObject::MouseButton(false, leftButton, nullptr);
  }
  else
  {
    m_grabOffset = top - m_pressPoint.y();
    m_lastTop = top;
  }
  NotifyLevel();
}

void TTrackFaderObject::MouseDrag(QPoint const& point)
{
  if (!m_dragging || !GetTrack())
    return;
  int const top = m_grabOffset + point.y();
  if (top == m_lastTop)
    return;
  m_lastTop = top;
  double minimum = 0, maximum = 0;
  GetRange(minimum, maximum);
  bool const shift = GetWindow()->GetEventModifiers() & Qt::ShiftModifier;
  if (!shift)
    m_reference = GetLevel();
  double level =
      maximum - double(top - GetRect().top()) * (maximum - minimum) / (GetRect().height() - kHandleHeight);
  if (shift && !m_firstMove)
    level = m_reference + (level - m_reference) / 10.0;
  level = std::clamp(level, minimum, maximum);
  SetLevel(m_channel, level);
  if (m_firstMove)
  {
    m_reference = level;
    m_firstMove = false;
  }
  if (m_linked)
  {
    GetTrack()->SetGain(1 - m_channel, GetTrack()->GetGain(m_channel));
    if (TTrackFaderObject* const partner = Partner())
      GetWindow()->update(partner->GetRect());
  }
  GetWindow()->update(GetRect());
  TPopupText::Show(QStringFromAudioLevel(GetTrack()->GetGain(m_channel), ELevelGainFactor, 4098, nullptr),
                   GetWindow(), QRect(point, point), {0, 0}, 10);
  NotifyLevel();
}

void TTrackFaderObject::WheelStep(int steps, Qt::KeyboardModifiers modifiers)
{
  if (!GetTrack() || steps == 0)
    return;
  float const before[2] = {GetTrack()->GetGain(0), GetTrack()->GetGain(1)};
  double const step = (modifiers & Qt::ShiftModifier) ? 0.01 : (modifiers & Qt::AltModifier) ? 1.0 : 0.1;
  double minimum = 0, maximum = 0;
  GetRange(minimum, maximum);
  double const level = std::clamp(std::max(GetLevel(), minimum) + steps * step, minimum, maximum);
  SetLevel(m_channel, level);
  if (!(modifiers & Qt::ControlModifier))
  {
    GetTrack()->SetGain(1 - m_channel, GetTrack()->GetGain(m_channel));
    if (TTrackFaderObject* const partner = Partner())
      GetWindow()->update(partner->GetRect());
  }
  if (TMontage* const montage = GetMontage())
    montage->ChangeTrackGain(GetTrackIndex(), before);
  GetWindow()->update(GetRect());
  NotifyLevel();
  QPoint const handle(GetRect().center().x(), GetRect().top() + HandleOffset());
  TPopupText::Show(QStringFromAudioLevel(GetTrack()->GetGain(m_channel), ELevelGainFactor, 4098, nullptr),
                   GetWindow(), QRect(handle, handle), {0, kWheelPopupMs}, 10);
  m_lastWheel.start();
}

void TTrackFaderObject::GetHint(QString& text, bool fromHover)
{
  if (!GetTrack() || (fromHover && m_lastWheel.isValid() && m_lastWheel.elapsed() < kHintQuietMs))
    return;
  text = QStringFromAudioLevel(GetTrack()->GetGain(m_channel), ELevelGainFactor, 4098, nullptr);
}
