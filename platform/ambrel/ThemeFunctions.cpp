#include "platform/ambrel/ThemeFunctions.h"

#include <QObject>

#include <map>

namespace
{
std::map<int, std::function<void()>>& Functions()
{
  static std::map<int, std::function<void()>> functions;
  return functions;
}
int s_next = 0;
} // namespace

int RegisterFunctionCalledOnUpdatedTheme(std::function<void()> function, QObject* owner)
{
  int const id = ++s_next;
  Functions()[id] = std::move(function);
  if (owner)
    QObject::connect(owner, &QObject::destroyed, [id] { EndFunctionCalledOnUpdatedTheme(id); });
  return id;
}

void EndFunctionCalledOnUpdatedTheme(int registration)
{
  Functions().erase(registration);
}

void RunFunctionsCalledOnUpdatedTheme()
{
  // A function may end registrations (its own among them): run over a copy of the numbers.
  std::map<int, std::function<void()>> const copy = Functions();
  for (auto const& entry : copy)
    if (Functions().count(entry.first))
      entry.second();
}
