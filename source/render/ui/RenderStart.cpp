#include "source/render/ui/RenderStart.h"

#include <utility>

namespace
{
TRenderStart& Registered()
{
  static TRenderStart start;
  return start;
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
