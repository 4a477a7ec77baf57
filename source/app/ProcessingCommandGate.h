// The gate that every explicit processing command (audio file editing, marker windows, the main
// workspace's processing actions) consults before it runs. Main thread.
#pragma once

class QAction;
class QObject;
class TDocument;

// receiver: the view or window that got the command; action: the action being executed (may be
// null); document: what the command would work on. Every command may run: always true.
bool CanRunProcessingCommand(QObject const* receiver, QAction const* action, TDocument const* document);
