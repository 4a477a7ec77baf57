/*
 * Fills a registry with one action per number of each numeric shortcut family, using a small
 * factory that gives each action its fixed key text.
 */
#include "source/workspace/PureShortcuts.h"

#include "core/text/NumberFormatting.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/NumericShortcuts.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/workspace/WorkspaceShortcuts.h"

#include <QString>

// The index counts from 0 but the key sequence from 1, so index 0 yields the sequence for number
// 1.
TAction* TNumShortcutActionFactory::MakeAction(TActionRegistry& registry, QObject* owner,
                                               QByteArray const& keyName, TActionSeed const& seed)
{
  // Without an owner the registry's action receiver becomes the Qt parent and deletes the action
  // with itself.
  QObject* const parent = owner ? owner : registry.GetActionReceiver();
  auto* const action = new TAction(keyName, seed, parent, &registry);
  action->setData(NumericKeySequence(m_index + 1, m_key).toString(QKeySequence::NativeText));
  // The family decides the keys: the shortcut editor shows them and offers no change.
  action->setProperty("_ambrel_FixedKeyText", action->data());
  // The shortcut editor orders its rows by this key.
  if (FindActionSeed(keyName))
    action->setProperty("_ambrel_SortKey", TAction::GetActionUiName(keyName, action->GetGerm(), &registry) +
                                               QStringFromInt(m_index, 4, 0));
  return action;
}

std::unique_ptr<TActionRegistry> CreatePureShortcutsRegistry()
{
  auto registry = std::make_unique<TActionRegistry>();
  registry->SetName(QStringLiteral("PureShortcuts"));
  for (TNumShortcutFamily const& family : g_numShortcutFamilies)
  {
    QByteArray const germ(family.actionName);
    for (int n = 1; n <= family.count; ++n)
    {
      // The name carries n and the factory n - 1, which MakeAction raises by one again, so name
      // and keys agree. A family with a count of 0 adds nothing.
      TNumShortcutActionFactory factory(n - 1, family.key);
      registry->CreateAction(CreateArgumentedKeyName(germ, QString::number(n)), germ, factory);
    }
  }
  return registry;
}
