// The codec-module registry: codec-module libraries and the built-in codec modules, and the list of
// file extensions the program can open. Main thread. No codec module exists yet: the registry stays
// empty and only the program's own formats are openable.
#pragma once

#include <QByteArrayList>

// Loads the codec-module libraries and registers them with the built-in codec modules; none yet.
void LoadFioPlugins();
// Builds the list of openable file extensions (lower case, without the dot).
void BuildOpenableExtensions();
QByteArrayList const& GetOpenableExtensions();
// Unloads the codec-module libraries; nothing is loaded yet.
void EndFioPlugins();
