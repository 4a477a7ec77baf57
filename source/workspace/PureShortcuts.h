// The registry the shortcut editor shows for the numeric shortcuts: one action per shortcut of every
// family ("ActNumShortcutMarker>3"), whose data is the shortcut's key text. The caller owns the
// registry. Main thread only.
#pragma once

#include "platform/ambrel/IActionFactory.h"

#include <memory>

class TActionRegistry;

// Makes the action of one numeric shortcut: index is 0-based within its family, key the family's
// letter.
class TNumShortcutActionFactory : public IActionFactory
{
public:
  TNumShortcutActionFactory(int index, int key) : m_index(index), m_key(key) {}

  TAction* MakeAction(TActionRegistry& registry, QObject* owner, QByteArray const& keyName,
                      TActionSeed const& seed) override;

private:
  int m_index;
  int m_key;
};

// A new registry named "PureShortcuts" holding every family's shortcuts in family order.
std::unique_ptr<TActionRegistry> CreatePureShortcutsRegistry();
