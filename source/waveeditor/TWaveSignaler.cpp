#include "source/waveeditor/TWaveSignaler.h"

#include "source/waveeditor/TWaveView.h"

TWaveSignaler g_waveSignaler;

void TWaveSignaler::SetActiveView(TWaveView* view)
{
  m_activeView = view;
  SetLastView(view);
}

void TWaveSignaler::SetLastView(TWaveView* view)
{
  if (view && view != m_lastView)
    m_lastView = view;
}
