/*
 * Keeps a foldable pane and its header button in step and paints both. SetUnfolded passes the fold
 * state to header and contents, which are held by guarded pointers, so either may be missing or
 * already deleted. Showing and hiding run through SetPaneVisible until HidePermanently shuts that
 * way. The header's state travels as dynamic properties followed by a repaint, on the attached
 * button if there is one and otherwise on the header itself.
 */
#include "source/mastersection/ui/TMasterSectionSubFrame.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/PaintingServices.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace MasterSection
{
TSubFrameHeader::TSubFrameHeader(QWidget* parent) : QToolButton(parent)
{
  setProperty("_ambrel_GroupColor", 1);
  setProperty("_ambrel_GroupStyle", 0);
  setCheckable(true);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setToolTip(tr("Fold/Unfold Pane"));
  setWhatsThis(tr("Expand or collapse this pane."));
  QFont bold = font();
  bold.setWeight(QFont::Bold);
  setFont(bold);
}

// The range test guards the array read: state 1 gives colour 3, while -1 or 5 falls back to 1.
int TSubFrameHeader::GroupColorOfState(int state)
{
  static int const colors[] = {1, 3, 2, 4, 5};
  return state >= 0 && state < 5 ? colors[state] : 1;
}

void TSubFrameHeader::SetState(int state)
{
  if (state != m_state)
  {
    m_state = state;
    if (m_attached)
    {
      m_attached->setProperty("_ambrel_GroupColor", GroupColorOfState(state));
      m_attached->setProperty("_ambrel_GroupForcedColor", state != 0);
      m_attached->update();
    }
    else
      setProperty("_ambrel_GroupColor", GroupColorOfState(state));
  }
  update();
}

// Attach before the first SetState: the button starts with colour 1, that of state 0, and takes
// later colours when the state changes.
void TSubFrameHeader::AttachButton(QAbstractButton* button)
{
  m_attached = button;
  if (!button)
    return;
  button->setFixedSize(kHeight, kHeight);
  button->setProperty("_ambrel_Group", true);
  button->setProperty("_ambrel_GroupStyle", 0);
  button->setProperty("_ambrel_GroupPosition", 4);
  button->setProperty("_ambrel_GroupColor", 1);
  button->setProperty("_ambrel_NoDisabledPanel", true);
}

void TSubFrameHeader::paintEvent(QPaintEvent*)
{
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // A checked (unfolded) header is not drawn pressed.
  option.state &= ~QStyle::State_On;
  if (!isDown())
    option.state |= QStyle::State_Raised;
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

TSubFrame::TSubFrame(QWidget* parent) : QFrame(parent) {}

// Set header and contents first, since the setters don't apply the fold state.
void TSubFrame::SetUnfolded(bool unfolded)
{
  m_unfolded = unfolded;
  if (m_contents)
    m_contents->setVisible(unfolded);
  if (m_header)
    m_header->setChecked(unfolded);
}

void TSubFrame::SetPaneVisible(bool visible)
{
  if (m_hiddenPermanently)
    return;
  m_visible = visible;
  setVisible(visible);
  // Sent on each accepted call, even when the visibility stays the same.
  Q_EMIT SignalVisible(visible);
}

void TSubFrame::HidePermanently()
{
  m_hiddenPermanently = true;
  hide();
}

void TSubFrame::paintEvent(QPaintEvent*)
{
  // The pane's frame with soft corners, in one colour for edge and fill of the border.
  QPainter painter(this);
  DrawFramedRectangle(painter, rect(), GetModernStyleData().Color(EStyleDark), QColor(), 3);
}
} // namespace MasterSection
