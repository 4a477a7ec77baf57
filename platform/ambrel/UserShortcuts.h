// The user's own shortcuts: "Shortcuts.ini" of the active settings keeps them, a group per registry
// name and a key per action name, the portable key text as value (empty: the action has none). The
// file is read once per settings folder; every change is written at once. Main thread only.
#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QString>

// While one lives, the keys are looked up in the settings folder of the first lookup: a registry
// making hundreds of actions in one go asks the environment for its folder once, not per action.
// Nested batches share the outer one's folder.
class TUserShortcutBatch
{
public:
  TUserShortcutBatch();
  ~TUserShortcutBatch();
  TUserShortcutBatch(TUserShortcutBatch const&) = delete;
  TUserShortcutBatch& operator=(TUserShortcutBatch const&) = delete;
};

// Whether the user gave the action of the named registry keys of their own, and which.
bool FindUserShortcut(QString const& registry, QByteArray const& action, QKeySequence& keys);
// The user's keys for the action (an empty sequence: none at all); false when the file cannot be
// written, the previous keys kept then.
bool StoreUserShortcut(QString const& registry, QByteArray const& action, QKeySequence const& keys);
// The action goes back to its default keys; false when the file cannot be written.
bool ForgetUserShortcut(QString const& registry, QByteArray const& action);
