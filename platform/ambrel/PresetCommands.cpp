/*
 * Keeps a table from dialog actions to preset links, and builds actions that run an explicit
 * action with one preset file as the current one. A triggered command puts its file into a
 * function-local static, runs the explicit action through the registry, then puts the previous
 * value back. CurrentActionPresetFileName therefore has an answer only during that call.
 */
#include "platform/ambrel/PresetCommands.h"

#include "platform/ambrel/TAbstractPreset.h"
#include "platform/ambrel/TActionRegistry.h"

#include <QAction>
#include <QVector>

#include <utility>

namespace
{
char const* const kPresetFileProperty = "_ambrel_PresetFile";

struct TLinkEntry
{
  QByteArray dialogAction;
  TPresetLink link;
};

QVector<TLinkEntry>& Links()
{
  static QVector<TLinkEntry> links;
  return links;
}

// The preset file of the custom action whose handler runs now (handlers nest: each keeps the outer).
QString& CurrentPresetFile()
{
  static QString file;
  return file;
}
} // namespace

void RegisterPresetLink(QByteArray const& dialogAction, TPresetLink link)
{
  for (TLinkEntry& entry : Links())
    if (entry.dialogAction == dialogAction)
    {
      entry.link = std::move(link);
      return;
    }
  // Appending can move the entries, so a pointer from FindPresetLink is good only until the next
  // registration.
  Links().push_back({dialogAction, std::move(link)});
}

TPresetLink const* FindPresetLink(QByteArray const& dialogAction)
{
  for (TLinkEntry const& entry : Links())
    if (entry.dialogAction == dialogAction)
      return &entry.link;
  return nullptr;
}

QAction* CreatePresetCommand(TCustomActionHelper const& helper, QString const& presetFile,
                             QString const& title)
{
  if (!helper.registry || helper.explicitAction.isEmpty() || presetFile.isEmpty())
    return nullptr;
  QByteArray const name = helper.explicitAction + ':' + presetFile.toUtf8();
  // The name is also the lookup key: asking again for the same action and file returns the first
  // QAction, and the new title is ignored.
  if (QAction* existing = helper.registry->GetAction(name))
    return existing;
  auto* action = new QAction(title.isEmpty() ? presetFile : title, helper.registry->GetOwner());
  action->setObjectName(QString::fromUtf8(name));
  action->setProperty(kPresetFileProperty, presetFile);
  // Copied for the lambda, which runs long after the helper reference has ended.
  QByteArray const explicitAction = helper.explicitAction;
  helper.registry->RegisterHandler(name, action,
                                   [explicitAction, presetFile](TActionRegistry& registry)
                                   {
                                     if (!registry.IsExecuteContext(true))
                                       return;
                                     QString const outer = std::exchange(CurrentPresetFile(), presetFile);
                                     registry.ExecuteAction(explicitAction);
                                     CurrentPresetFile() = outer;
                                   });
  return action;
}

QString CurrentActionPresetFileName()
{
  return CurrentPresetFile();
}
