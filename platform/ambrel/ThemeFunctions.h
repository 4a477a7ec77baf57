// Functions that run after the theme changed (names and icons fetched again in the new theme). A
// registration ends explicitly or with the object given as its owner, so that no function runs for
// an object that is gone. Main thread only.
#pragma once

#include <functional>

class QObject;

// Returns the registration's number (never 0). With an owner, the registration ends when the owner
// is destroyed.
int RegisterFunctionCalledOnUpdatedTheme(std::function<void()> function, QObject* owner = nullptr);
void EndFunctionCalledOnUpdatedTheme(int registration);
// Runs every registered function, oldest first; the theme change calls it.
void RunFunctionsCalledOnUpdatedTheme();
