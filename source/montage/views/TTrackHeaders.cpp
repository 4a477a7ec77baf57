#include "source/montage/views/TTrackHeaders.h"

#include "source/montage/views/TTrackLayout.h"

TTrackHeaders::TTrackHeaders(QWidget* parent) : QWidget(parent) {}

void TTrackHeaders::Attach(TMontageView* view, TTrackLayout* layout, TMontage* montage)
{
  m_view = view;
  m_layout = layout;
  m_montage = montage;
  if (m_layout)
    m_layout->SetHeaderWidget(this);
}

int TTrackHeaders::GetDefaultWidth()
{
  return 150;
}
