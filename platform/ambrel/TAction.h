// TAction: an action made from its seed (text, icon, default keys, context, group, options). Its
// key name may carry an argument ("ActApplyTransportPreset>0"). The registry that made it decides
// when its key is live; the action only keeps its default keys. Main thread only.
#pragma once

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TActionInformer.h"

#include <QAction>
#include <QByteArray>
#include <QKeySequence>

class TActionRegistry;

class TAction : public QAction
{
  Q_OBJECT

public:
  using TGerm = TActionGerm;

  // The seed must be registered (or static) and outlive the action.
  TAction(QByteArray const& keyName, TActionSeed const& seed, QObject* parent, TActionRegistry* registry);
  ~TAction() override;

  QByteArray const& GetKeyName() const { return m_keyName; }
  QByteArray GetBaseName() const;
  TGerm const& GetGerm() const { return m_germ; }
  TActionSeed const& GetSeed() const { return *m_germ.seed; }
  int GetContext() const { return m_context; }
  int GetGroup() const;
  int GetOptions() const;
  QKeySequence const& GetDefaultKeys() const { return m_defaultKeys; }
  // The keys the action has: the user's when given, else the defaults (may be none).
  QKeySequence const& GetKeys() const { return m_keys; }
  bool HasKeys() const { return m_hasKeys; }
  // The registry's to call (TActionRegistry::SetActionKeys), which keeps its key table in step.
  void SetKeys(QKeySequence const& keys);

  // The key the action answers now: its keys when live, none otherwise.
  void SetKeyLive(bool live);

  // The text of an action: the germ's text, or for an argumented one what the informer makes of it.
  static QString GetActionUiName(QByteArray const& keyName, TGerm const& germ, TActionRegistry* registry);

signals:
  // The registry brought the action's state up to date (it may be unchanged).
  void SignalUpdated();

private:
  QByteArray m_keyName;
  TGerm m_germ;
  QKeySequence m_defaultKeys;
  QKeySequence m_keys;
  int m_context;
  bool m_hasKeys;
  bool m_keyLive = false;
};
