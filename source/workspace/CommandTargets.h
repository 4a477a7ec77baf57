// Which object of the active document's window answers a command of a document context family. The
// main window's target finder and its custom actions ask these same functions, so that a key, a
// button and a preset of one command reach the same object. Main thread only.
#pragma once

class QAction;
class QObject;
class QVariant;
class TView;
class TWaveView;

// The active view that answers the commands of a context family (a context without its sub-context
// byte): 0x10100 the audio file view, 0x10200 the montage view, 0x10300 the audio file view or else
// the montage view, 0x10400 the podcast view. Null for any other family and without such a view.
TView* ActiveViewOfContextFamily(int family);

// The object of an audio file view that answers a command: the view itself when the action asks for
// its view, the overview pane when the data is a non-zero integer and the view has one, else the main
// pane. action may be null (a command found by its slot: the main pane).
QObject* AudioFileTarget(TWaveView& view, QAction const* action, QVariant const& data);
