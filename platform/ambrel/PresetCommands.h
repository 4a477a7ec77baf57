// Presets turned into commands: a tool's dialog action is linked to its explicit action and to a
// factory of its preset (RegisterPresetLink); a custom action made from a preset file runs the explicit
// action, which reads the file through CurrentActionPresetFileName. Main thread.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class TAbstractPreset;
class TActionRegistry;

struct TPresetLink
{
  QByteArray explicitAction;
  std::function<std::unique_ptr<TAbstractPreset>()> factory;
};

// The link of the dialog action; a second registration replaces the first.
void RegisterPresetLink(QByteArray const& dialogAction, TPresetLink link);
// Null when the dialog action has none.
TPresetLink const* FindPresetLink(QByteArray const& dialogAction);

// What a preset box needs to turn its presets into commands of the explicit action.
struct TCustomActionHelper
{
  QByteArray explicitAction;
  TActionRegistry* registry = nullptr;
  QByteArray menuBarKey;
  int kind = 23;
  int flags = 1;
};

// The custom action of the preset file (relative to the presets' folder), created and registered on
// first use under "<explicit action>:<file>"; triggering it runs the explicit action with the file as
// the current preset. Null without a registry, an explicit action or a file.
QAction* CreatePresetCommand(TCustomActionHelper const& helper, QString const& presetFile,
                             QString const& title);
// The preset file of the custom action being executed; empty when none is.
QString CurrentActionPresetFileName();
