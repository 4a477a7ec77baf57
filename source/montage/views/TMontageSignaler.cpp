#include "source/montage/views/TMontageSignaler.h"

#include "source/montage/views/TMontageView.h"

TMontageSignaler g_montageSignaler;

void TMontageSignaler::SetActiveView(TMontageView* view)
{
  m_activeView = view;
  SetLastView(view);
}

void TMontageSignaler::SetLastView(TMontageView* view)
{
  if (view && view != m_lastView)
    m_lastView = view;
}
