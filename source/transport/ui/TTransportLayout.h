// TTransportLayout: the layout of the transport bar: the buttons in one row in transport order, the
// time display after them. Owned by the widget it lays out. Main thread.
#pragma once

#include <QHBoxLayout>

class Ui_TransportBar;

class TTransportLayout : public QHBoxLayout
{
  Q_OBJECT

public:
  // Lays the widget set out on parent.
  TTransportLayout(QWidget* parent, Ui_TransportBar& ui);
};
