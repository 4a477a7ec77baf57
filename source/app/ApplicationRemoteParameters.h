// The application's own remote-control state: the Corvane EQ mode, toggled from a remote device, and
// the parameters of the context "CorvaneEqContext" that the devices refresh while it is on (both the
// remote-control manager's). Main thread.
#pragma once

#include "source/remote/TRemoteControlManager.h"
