#include "source/render/ui/RenderStart.h"

#include <utility>

namespace
{
TRenderStart& Registered()
{
  static TRenderStart start;
  return start;
}

QList<TRenderingCall>& Calls()
{
  static QList<TRenderingCall> calls;
  return calls;
}
} // namespace

TRenderStart RegisterRenderStart(TRenderStart start)
{
  return std::exchange(Registered(), std::move(start));
}

bool StartRender(TAudioObject* document, QString const& argument)
{
  if (!document || !Registered())
    return false;
  // A copy: the operation may register another one while it runs.
  TRenderStart const start = Registered();
  start(*document, argument);
  return true;
}

void StartRendering(int mode, TAudioObject* document)
{
  Calls().append(TRenderingCall{mode, document});
}

QList<TRenderingCall> RenderingCalls()
{
  return Calls();
}

void ClearRenderingCalls()
{
  Calls().clear();
}
