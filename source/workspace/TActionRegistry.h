// The action maps of an audio file document, on the framework's action registry.
#pragma once

#include "platform/ambrel/TActionRegistry.h"

class QObject;
class TDocument;
class TWave;

// The action maps of an audio file document: its own signals, its editor view's main pane and
// drawing surface (when its first view is an audio file editor) and the application's clipboard
// signal (application may be null).
void RegisterWaveActionUpdates(TActionRegistry& registry, TWave& document, QObject* application);
// Removes them again; view is the view being torn down (may be null). The application's clipboard
// map goes as well.
void UnregisterWaveActionUpdates(TActionRegistry& registry, TWave& document, QObject* view,
                                 QObject* application);
// The document leaves the main window for its view (may be null): every action map of it and of that
// view goes from the main window's registry (an audio file's as above).
void DetachFromMainWindow(TActionRegistry& registry, TDocument& document, QObject* view,
                          QObject* application);
