// The start of rendering from the commands: the render panel of the edit area registers the
// operation that starts a render of a document with a command's argument; until it does, the
// commands start nothing. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class TAudioObject;

using TRenderStart = std::function<void(TAudioObject& document, QString const& argument)>;

// An empty operation withdraws it; the previous one is returned.
TRenderStart RegisterRenderStart(TRenderStart start);
// False, nothing started, when none is registered or there is no document.
bool StartRender(TAudioObject* document, QString const& argument);

// A render through the Master Section: mode 1 the render dialog, 2 the document's selected range with
// the last settings, 3 in place. Least form until the render dialog exists: the call is only
// recorded. document may be null (mode 1 and 3 render what the user chooses).
void StartRendering(int mode, TAudioObject* document);
struct TRenderingCall
{
  int mode = 0;
  TAudioObject* document = nullptr;
};
// The calls so far, oldest first; the list is cleared with ClearRenderingCalls.
QList<TRenderingCall> RenderingCalls();
void ClearRenderingCalls();
