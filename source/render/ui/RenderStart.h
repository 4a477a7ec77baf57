// The start of rendering from the commands: the render panel of the edit area registers the
// operation that starts a render of a document with a command's argument; until it does, the
// commands start nothing. Main thread only.
#pragma once

#include <QString>

#include <functional>

class TAudioObject;

using TRenderStart = std::function<void(TAudioObject& document, QString const& argument)>;

// An empty operation withdraws it; the previous one is returned.
TRenderStart RegisterRenderStart(TRenderStart start);
// False, nothing started, when none is registered or there is no document.
bool StartRender(TAudioObject* document, QString const& argument);
