#include "source/transport/ui/TTransportLayout.h"

#include "source/transport/ui/Ui_TransportBar.h"

TTransportLayout::TTransportLayout(QWidget* parent, Ui_TransportBar& ui) : QHBoxLayout(parent)
{
  setContentsMargins(2, 2, 2, 2);
  setSpacing(2);
  auto* row = new QHBoxLayout(ui.m_buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  for (QToolButton* button : {ui.m_gotoStart, ui.m_rewind, ui.m_forward, ui.m_gotoEnd, ui.m_loop, ui.m_stop,
                              ui.m_play, ui.m_playRange, ui.m_record})
    row->addWidget(button);
  addWidget(ui.m_buttons);
  addWidget(ui.m_time);
  addStretch(1);
}
