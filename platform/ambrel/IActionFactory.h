// IActionFactory: makes the action of a key name for a registry, where an action needs more than its
// seed (data, properties). The registry enters what the factory returns. Main thread only.
#pragma once

#include <QByteArray>

class QObject;
class TAction;
class TActionRegistry;
struct TActionSeed;

class IActionFactory
{
public:
  IActionFactory() = default;
  virtual ~IActionFactory() = default;
  IActionFactory(IActionFactory const&) = delete;
  IActionFactory& operator=(IActionFactory const&) = delete;

  // A new action for keyName from the seed; its parent is owner when given, else the registry's
  // receiver object.
  virtual TAction* MakeAction(TActionRegistry& registry, QObject* owner, QByteArray const& keyName,
                              TActionSeed const& seed) = 0;
};
