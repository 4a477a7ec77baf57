/*
 * Turns each mouse move of a gesture into a frame: the magnet's own frame when one was found, else
 * the one under the pointer, held at 0 or above. ShowMagnetHint does the work and leaves its
 * result in the members that GetPosition, IsSnapped and HideIndicator use afterwards. SetSource
 * has to come first for the inside test to succeed, because the initial source of 0 to -1 contains
 * no frame. The scene is held weakly and tested before each use, so a gesture can run on after its
 * scene is gone.
 */
#include "source/markers/views/TWaveMagneticAction.h"

#include "platform/ambrel/TPopupArrow.h"
#include "source/markers/TWaveMagnetArray.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <algorithm>

namespace
{
int const c_hintColour = 5;
int const c_hintOffset = 30;

bool RowWithin(QRect const& area, int y)
{
  return y >= area.top() && y <= area.bottom();
}
} // namespace

TWaveMagneticAction::TWaveMagneticAction(TWaveScene* scene, bool showsIndicator)
    : m_scene(scene), m_showsIndicator(showsIndicator)
{
  m_lastMagnet.kind = 0;
  m_lastMagnet.channel = -1;
}

TWaveMagneticAction::~TWaveMagneticAction()
{
  // Passing true takes down only the indicator line and leaves the arrow for the choice below.
  HideIndicator(true);
  if (m_keepHint && m_scene && m_arrow)
    m_scene->KeepMagnetHint(m_arrow);
  else
    TPopupArrow::Delete(m_arrow);
}

TWaveScene* TWaveMagneticAction::GetScene() const
{
  return m_scene;
}

void TWaveMagneticAction::SetSource(frame_t start, frame_t end, uint64_t channels)
{
  m_sourceStart = start;
  m_sourceEnd = end;
  m_sourceChannels = channels;
}

void TWaveMagneticAction::SetPosition(frame_t position)
{
  m_position = position;
  m_positionSet = true;
}

frame_t TWaveMagneticAction::ShowMagnetHint(QPoint const& point, TWaveMagnet const* magnet, int side,
                                            QRect const& area, int option, bool perChannel, bool* inside)
{
  TWaveScene* const scene = m_scene;
  frame_t position = m_position;
  int indicatorX = point.x();
  if (!magnet)
  {
    TPopupArrow::Delete(m_arrow);
    if (scene)
      position = std::max<frame_t>(0, side == 0 ? scene->PixelToFrame(point.x())
                                                : scene->PixelToFrameRange(point.x()));
    m_snapped = false;
  }
  else
  {
    position = magnet->position;
    m_snapped = true;
    indicatorX = magnet->rect.left();
  }
  bool const inRange = position >= m_sourceStart && position <= m_sourceEnd;
  bool isInside = false;
  if (inRange && scene)
  {
    int64_t const zone = scene->ChannelMaskAtPoint(point, true);
    // No channel under the pointer may lie outside the source. With source channels 1 and a zone
    // of 3, 3 & ~1 leaves 2, so the point is not inside.
    isInside = zone >= 0 && (uint64_t(zone) & ~m_sourceChannels) == 0;
  }
  if (magnet && scene)
  {
    // While the magnet stays the same the arrow keeps its place instead of following the pointer.
    bool const same = m_arrow && magnet->kind == m_lastMagnet.kind && magnet->rect == m_lastMagnet.rect;
    if (!same)
    {
      TPopupArrow::Delete(m_arrow);
      QRect const& mark = magnet->rect;
      int const x = side == 0 ? mark.left() - 1 : mark.left() + 1;
      int y = mark.top() + (mark.bottom() - mark.top()) / 2;
      // The row 30 above the pointer is preferred, then 30 below, else the middle of the mark. In
      // an area from 0 to 200 with the pointer at 20, -10 is out and 50 is taken.
      if (RowWithin(area, point.y() - c_hintOffset))
        y = point.y() - c_hintOffset;
      else if (RowWithin(area, point.y() + c_hintOffset))
        y = point.y() + c_hintOffset;
      if (!isInside)
        m_arrow = TPopupArrow::Show(WaveMagnetHintText(magnet->kind), side == 0 ? 0 : 1, c_hintColour,
                                    scene->mapToGlobal(QPoint(x, y)), option);
      m_lastMagnet = *magnet;
    }
  }
  if (m_showsIndicator && scene)
  {
    uint64_t mask = 0;
    if (!isInside)
    {
      int64_t const zone = perChannel ? scene->ChannelMaskAtPoint(point, false) : 3;
      mask = zone < 0 ? 3 : uint64_t(zone);
    }
    m_indicatorX = indicatorX;
    m_indicatorShown = mask != 0;
    scene->SetSnapIndicator(mask, indicatorX);
  }
  if (inside)
    *inside = isInside;
  SetPosition(position);
  return position;
}

void TWaveMagneticAction::HideIndicator(bool keepHint)
{
  if (m_showsIndicator && m_indicatorShown && m_scene)
  {
    // The scene repaints at the next event: this also runs while a scene takes its snapper down.
    m_scene->SetSnapIndicator(0, m_indicatorX);
  }
  m_indicatorShown = false;
  if (!keepHint)
    TPopupArrow::Delete(m_arrow);
}
