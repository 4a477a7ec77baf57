// The plug-in table of the audio engine: plug-in key to its entry (factories, module path, texts).
// The engine guards it; the registry itself takes no lock.
#pragma once

#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/PlugIns/TPluginRef.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

struct TRefOpcodes;
class TPluginUi;

using FnCreateElement =
    std::function<TPlugin*(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)>;
using FnCreateEditor = std::function<TPluginUi*(TRefOpcodes* block, TPluginRef const& ref)>;
using FnCreateOpcodes = std::function<TRefOpcodes*()>;

struct TPluginInfo
{
  FnCreateElement createElement;
  FnCreateEditor createEditor;
  FnCreateOpcodes createOpcodes;
  QString modulePath;
  QString group;
  QString vendor;
  QString category;
  TPluginRef ref;
  int value = 0;
  int flags = 0;
};

// The category text of a plug-in kind ("Master Section built-in", "Other category", ...).
QString GetPluginCategoryText(int kind);
// The application's default vendor and category texts.
QString DefaultVendorText();
QString DefaultCategoryText();

class TPluginRegistry
{
public:
  // True when an entry with a non-empty key exists; the entry copied out.
  bool Find(QByteArray const& key, TPluginInfo* out) const;
  void RegisterBuiltIn(TPluginRef const& ref, QString const& vendor, QString const& category,
                       FnCreateElement element, FnCreateEditor editor, FnCreateOpcodes opcodes,
                       QString const& group);
  void RegisterVst(TPluginRef const& ref, QString const& modulePath, QString const& vendor,
                   QString const& category, QString const& group, int value, bool flag);
  int Count() const { return m_entries.size(); }
  // Every entry, in no particular order.
  QList<TPluginInfo> Entries() const { return m_entries.values(); }

private:
  static QString CategoryFor(QString const& category, int kind);

  QHash<QByteArray, TPluginInfo> m_entries;
};
