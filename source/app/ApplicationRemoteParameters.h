// The application's own remote-control state: the Corvane EQ mode, toggled from a remote device, and
// the parameters of the context "CorvaneEqContext" that the devices refresh while it is on. Main thread.
#pragma once

#include <QByteArray>
#include <QList>

// False at load.
extern bool g_corvaneEqMode;

// "EQ1_ON", "EQ2_ON", "EQ3_ON", "EQ4_ON".
QList<QByteArray> const& CorvaneEqParameterNames();
