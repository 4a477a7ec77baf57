// The plug-in table of the audio engine: plug-in key to its entry (factories, module path, texts).
// The engine guards it; the registry itself takes no lock.
#pragma once

#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/PlugIns/PluginScanCache.h"
#include "source/PlugIns/TPluginRef.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

struct TRefOpcodes;
class TPluginUi;
class TVstShell;

using FnCreateElement =
    std::function<TPlugin*(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)>;
using FnCreateEditor = std::function<TPluginUi*(TRefOpcodes* block, TPluginRef const& ref)>;
using FnCreateOpcodes = std::function<TRefOpcodes*()>;
// The factories of a scanned plug-in module, which the plug-in hosting layer registers: the element
// for (reference, module path, shell or null, queue callback, user data, initial block or null,
// channel-processing mode, block size, editor context), the block for (reference, module path, shell
// or null, editor context). Both throw when the plug-in cannot be opened.
using FnCreateModuleElement = std::function<TPlugin*(
    TPluginRef const& ref, QString const& modulePath, TVstShell* shell, CBQueueDispatcher callback,
    void* userData, TRefOpcodes const* block, int channelProcessing, int blockSize, int context)>;
using FnCreateModuleOpcodes = std::function<TRefOpcodes*(TPluginRef const& ref, QString const& modulePath,
                                                         TVstShell* shell, int context)>;

struct TPluginInfo
{
  FnCreateElement createElement;
  FnCreateEditor createEditor;
  FnCreateOpcodes createOpcodes;
  FnCreateModuleElement createModuleElement;
  FnCreateModuleOpcodes createModuleOpcodes;
  QString modulePath;
  QString group;
  QString vendor;
  QString category;
  TPluginRef ref;
  // One of the plug-ins listed inside one module (a VST2 shell or a VST3 module).
  bool shellMember = false;
  // The module appeared since the user last cleared the new marks.
  bool isNew = false;
};

// The category text of a plug-in kind ("Master Section built-in", "Other category", ...).
QString GetPluginKindCategory(int kind);
// The application's default vendor and category texts.
QString DefaultVendorText();
QString DefaultCategoryText();
// "Fx|Delay" gives "Delay", "Fx" alone "Other category" (both case-insensitive); others unchanged.
QString NormalizePluginCategory(QString const& category);
// The module lies in one of the folders of plug-ins kept for old documents.
bool IsLegacyPluginFolder(QString const& path);
// The key of the help page of one of the system's own plug-ins or built-in elements ("/", "\\" and
// blanks as "-"); empty for any other.
QByteArray GetPluginHelpKey(TPluginRef const& ref);

class TPluginRegistry
{
public:
  // True when an entry with a non-empty key exists; the entry copied out.
  bool Find(QByteArray const& key, TPluginInfo* out) const;
  bool Contains(QByteArray const& key) const { return Find(key, nullptr); }
  // The entry's reference, or the empty one.
  TPluginRef GetRef(QByteArray const& key) const;

  // Each replaces an entry under the same key.
  void RegisterBuiltIn(TPluginRef const& ref, QString const& vendor, QString const& category,
                       FnCreateElement element, FnCreateEditor editor, FnCreateOpcodes opcodes,
                       QString const& group);
  void RegisterModulePlugin(TPluginRef const& ref, QString const& modulePath, QString const& vendor,
                            QString const& category, QString const& group, bool shellMember, bool isNew,
                            FnCreateModuleElement element = {}, FnCreateModuleOpcodes opcodes = {});

  // The reference a stored plug-in slot or preset names: the registered one where the key (or, for
  // an empty key, the parts) finds one, else a reference that keeps the stored key.
  TPluginRef ResolveStoredRef(QByteArray const& key, QString const& name, int kind,
                              QByteArray const& id) const;
  // The name, preceded by "vendor: " for a member of a plug-in module with a vendor.
  QString GetPluginDisplayName(TPluginRef const& ref) const;

  int Count() const { return m_entries.size(); }
  // Every entry, in no particular order.
  QList<TPluginInfo> Entries() const { return m_entries.values(); }

private:
  QHash<QByteArray, TPluginInfo> m_entries;
};
