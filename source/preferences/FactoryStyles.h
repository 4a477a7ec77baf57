// The built-in themes' style sets, built from one table: what the resource files
// ":/Preferences/Style/<Light|Dark|Black|Varnelo8>/AudioFile.dat" and "AudioMontage.dat" hold. The
// files are written from these by tools/MakeFactoryStyles (resources/Preferences/make-styles.sh)
// and checked in. Main thread.
#pragma once

#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"

#include <vector>

// The four built-in themes with resources, in the order of their folders.
std::vector<int> FactoryThemes();
std::vector<TDualWaveStyle> FactoryWaveStyles(int theme);
TMontageStyle FactoryMontageStyle(int theme);
