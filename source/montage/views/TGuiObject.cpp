/*
 * Holds the shared state of the light controls and carries out what a button click means for its
 * track. A control keeps a window and a track index, so montage and track are looked up through
 * the window and may be null. A button has two sides, the rectangle object and the Qt widget:
 * geometry and hint go to the base first and then to the widget.
 */
#include "source/montage/views/TGuiObject.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TObjectWindow.h"
#include "source/montage/views/TTrackHeaders.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QSignalBlocker>

TGuiObject::TGuiObject(TObjectWindow* window, int kind, int trackIndex)
    : m_window(window), m_kind(kind), m_trackIndex(trackIndex)
{
}

void TGuiObject::Paint(QPainter&) {}

TMontage* TGuiObject::GetMontage() const
{
  return m_window ? m_window->GetObjectMontage() : nullptr;
}

TAudioTrack* TGuiObject::GetTrack() const
{
  TMontage* const montage = GetMontage();
  return montage ? montage->GetTrack(m_trackIndex) : nullptr;
}

void TGuiObject::MouseButton(bool pressed, bool leftButton, QPoint const*)
{
  if (pressed)
    m_flags |= kPressed;
  else
    m_flags &= ~kPressed;
  m_leftButton = leftButton;
}

void TGuiObject::Click(TMontage*) {}

void TGuiObject::GetHint(QString&, bool) {}

void TGuiObject::MouseDrag(QPoint const&) {}

void TGuiObject::SetRect(QRect const& rect)
{
  m_rect = rect;
}

void TGuiObject::SetHint(QString const& text)
{
  m_hint = text;
}

TTextObject::TTextObject(TObjectWindow* window, int trackIndex, QString const& text)
    : TGuiObject(window, kText, trackIndex), m_text(text)
{
}

void TTextObject::Paint(QPainter& painter)
{
  painter.setPen(Qt::black);
  painter.drawText(GetRect().adjusted(0, 1, -1, -1), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

TButtonObject::TButtonObject(TObjectWindow* window, int trackIndex, int type, QToolButton* button)
    : TGuiObject(window, kButton, trackIndex), m_type(type), m_button(button)
{
}

void TButtonObject::SetRect(QRect const& rect)
{
  TGuiObject::SetRect(rect);
  m_button->setGeometry(rect);
}

void TButtonObject::SetHint(QString const& text)
{
  TGuiObject::SetHint(text);
  m_button->setToolTip(text);
}

void TButtonObject::SetText(QString const& text)
{
  m_text = text;
  m_button->setText(text);
}

// Blocking the signals keeps handlers of the toggle from taking a state update for a user's click.
void TButtonObject::SetCheckedQuietly(bool checked)
{
  QSignalBlocker const blocker(m_button);
  m_button->setChecked(checked);
}

// The widget vanishes at once, while its memory stays until the event loop runs again. The icon
// and standard buttons pass themselves as m_button, so this ends the GUI object too.
void TButtonObject::DeleteButtonLater()
{
  m_button->hide();
  m_button->deleteLater();
}

void TButtonObject::Click(TMontage* montage)
{
  TAudioTrack* const track = montage ? montage->GetTrack(GetTrackIndex()) : nullptr;
  if (!track)
    return;
  switch (m_type)
  {
  case kFold:
  {
    bool const fold = !track->m_folded;
    if (fold)
    {
      if (montage->GetTrackCount() == 1)
      {
        InfoMessage(QCoreApplication::translate("TTrackHeaders",
                                                "The montage only has one track: it cannot be folded."));
        return;
      }
      bool othersFolded = true;
      for (int i = 0; i < montage->GetTrackCount(); ++i)
        if (i != GetTrackIndex() && !montage->GetTrack(i)->m_folded)
          othersFolded = false;
      // One track stays unfolded: the nearest below, else the nearest above, opens.
      if (othersFolded)
      {
        // With three tracks, 0 and 2 folded, folding track 1 first opens 2. If track 2 is the one
        // to fold and 0 and 1 are folded, the second loop opens 1.
        TAudioTrack* other = nullptr;
        for (int i = GetTrackIndex() + 1; i < montage->GetTrackCount() && !other; ++i)
          if (montage->GetTrack(i)->m_folded)
            other = montage->GetTrack(i);
        for (int i = GetTrackIndex() - 1; i >= 0 && !other; --i)
          if (montage->GetTrack(i)->m_folded)
            other = montage->GetTrack(i);
        if (other)
          other->SetFolded(false);
      }
    }
    SetFlags(fold ? GetFlags() | kFolded : GetFlags() & ~kFolded);
    // Comes after the other track has opened, so that the montage does not pass through a state
    // with every track folded.
    track->SetFolded(fold);
    return;
  }
  case kMute:
  {
    // Read before SetMute changes the track: MuteTracks is handed the states from before the
    // click, and only if SetMute returns true.
    std::vector<bool> const before = montage->GetTrackMuteStates();
    if (track->SetMute(m_button->isChecked(), true))
      montage->MuteTracks(before);
    return;
  }
  case kSolo:
    track->SetSolo(m_button->isChecked());
    // The track may end up in another state than the one asked for; the button then follows the
    // track.
    SetCheckedQuietly(track->m_solo);
    return;
  case kNumber:
    // The press opens a menu: the button must not keep the mouse.
    m_button->setDown(false);
    if (auto* const headers = dynamic_cast<TTrackHeaders*>(GetWindow()))
      headers->ShowTrackMenu(GetTrackIndex());
    return;
  default:
    return;
  }
}

namespace
{
// On and Off follow the checked state, Active is the look under the mouse.
QIcon StateIcon(char const* onNormal, char const* onActive, char const* offNormal, char const* offActive)
{
  QIcon icon;
  icon.addPixmap(TAmbrelImage::Load(PixmapAdr(onNormal)), QIcon::Normal, QIcon::On);
  icon.addPixmap(TAmbrelImage::Load(PixmapAdr(onActive)), QIcon::Active, QIcon::On);
  icon.addPixmap(TAmbrelImage::Load(PixmapAdr(offNormal)), QIcon::Normal, QIcon::Off);
  icon.addPixmap(TAmbrelImage::Load(PixmapAdr(offActive)), QIcon::Active, QIcon::Off);
  return icon;
}
} // namespace

// TIconButton comes first in the base list, so the widget already exists when this is handed to
// TButtonObject as its button.
TButtonObjectIcon::TButtonObjectIcon(TObjectWindow* window, int trackIndex, int type)
    : TIconButton(window), TButtonObject(window, trackIndex, type, this)
{
  // Must precede setChecked, which does nothing on a button that is not checkable.
  setCheckable(type == kMute || type == kSolo);
  setChecked(type == kMute);
  setIconSize(QSize(14, 12));
  if (type == kFold)
    setArrowType(Qt::DownArrow);
  else if (type == kMute)
    setIcon(StateIcon("MuteOnNormal", "MuteOnActive", "MuteOffNormal", "MuteOffActive"));
  else if (type == kSolo)
    setIcon(StateIcon("SoloOnNormal", "SoloOnActive", "SoloOffNormal", "SoloOffActive"));
  setProperty("_zod_GroupColor", 1);
  show();
}

TButtonObjectStd::TButtonObjectStd(TObjectWindow* window, int trackIndex, int type)
    : QToolButton(window), TButtonObject(window, trackIndex, type, this)
{
  if (type == kSpare)
    setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setProperty("_zod_GroupColor", 1);
  ApplyTextColor();
  show();
}

bool TButtonObjectStd::event(QEvent* event)
{
  // A new style can bring other colours. setPalette raises a palette change, not a style change,
  // so this does not call itself again.
  if (event->type() == QEvent::StyleChange)
    ApplyTextColor();
  return QToolButton::event(event);
}

void TButtonObjectStd::ApplyTextColor()
{
  // Works on a copy of the current palette: the other roles, and the text of a disabled button,
  // keep their colours.
  QPalette colors = palette();
  QColor const text = GetModernStyleData().Color(EStyleButtonText);
  colors.setColor(QPalette::Active, QPalette::ButtonText, text);
  colors.setColor(QPalette::Inactive, QPalette::ButtonText, text);
  setPalette(colors);
}
