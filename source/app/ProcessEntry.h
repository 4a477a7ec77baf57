// What the process entry builds before the application object: the test switch of the command line,
// the identity record that names the product to the framework, and the older versions whose
// settings may be imported. Pure functions, main thread.
#pragma once

#include "platform/ambrel/TApplicationId.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Set by main once the application object is gone; the audio file objects then skip their
// bookkeeping.
extern bool g_appDestroyed;

// The test mode chosen by the first argument, compared exactly: 1 for "-testNoUi", 2 for "-testUi",
// otherwise 0. In mode 1 testArguments gets every argument but the switch (the program path first),
// followed by a null entry as in argv; otherwise it is left empty.
int ParseTestSwitch(int argc, char** argv, std::vector<char*>& testArguments);

// "VarneloBavo-3", then "-service" for a service process, otherwise "-oneShot" for a one-shot one.
QString MakeInstanceId(bool service, bool oneShot);
// The prefix, the edition suffix "-bavo" and ".png".
QString MakeSplashImageName(QByteArray const& prefix);
// The identity record of this program, for a process with the given flags.
TApplicationId MakeApplicationId(bool service, bool oneShot);
// Names under which older versions kept their settings, newest first.
QStringList OldVersionNames();
