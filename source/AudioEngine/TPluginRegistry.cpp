/*
 * Keeps plug-in records under their reference keys and turns stored plug-in data back into
 * references. Both Register methods tidy vendor and category before storing, so readers such as
 * GetPluginDisplayName use the texts as they are. Lookups go through Find, apart from the kind 7
 * fallback in ResolveStoredRef, which scans the records. Default texts are translated at
 * registration and stay in that language in the record.
 */
#include "source/AudioEngine/TPluginRegistry.h"

#include "source/PlugIns/OwnPluginIds.h"

#include <QCoreApplication>

QString DefaultVendorText()
{
  return QCoreApplication::translate("Plugins", "Other vendor");
}

QString DefaultCategoryText()
{
  return QCoreApplication::translate("Plugins", "Other category");
}

// Serves as the category when a plug-in brings none. An unknown kind gives an empty string, which
// NormalizePluginCategory passes through, so such a record ends up without a category.
QString GetPluginKindCategory(int kind)
{
  switch (kind)
  {
  case 3:
    return QStringLiteral("Master Section built-in");
  case 4:
    return QStringLiteral("DirectX");
  case 5:
  case 7:
    return DefaultCategoryText();
  case 8:
    return QCoreApplication::translate("Plugins", "Offline");
  case 9:
    return QCoreApplication::translate("Plugins", "Offline Multi-Pass");
  case 10:
    return QCoreApplication::translate("Plugins", "Offline Meta-Pass");
  case 17:
  case 49:
    return QCoreApplication::translate("Plugins", "ASIO Plug-ins");
  case 32:
    return QCoreApplication::translate("Plugins", "Signal Generator");
  default:
    return QString();
  }
}

// "Fx|Delay" becomes "Delay", while a bare "Fx" or "FxDelay" falls back to the default text.
// Anything that does not start with "Fx" is kept, the empty string included.
QString NormalizePluginCategory(QString const& category)
{
  if (!category.startsWith(QLatin1String("Fx"), Qt::CaseInsensitive))
    return category;
  if (category.startsWith(QLatin1String("Fx|"), Qt::CaseInsensitive))
    return category.mid(3);
  return DefaultCategoryText();
}

// Matches the folder anywhere in the path, but case counts and the separators must be backslashes.
bool IsLegacyPluginFolder(QString const& path)
{
  return path.contains(QLatin1String("System\\Plugins\\Legacy")) ||
         path.contains(QLatin1String("System\\32\\Plugins\\Legacy"));
}

QByteArray GetPluginHelpKey(TPluginRef const& ref)
{
  QByteArray const& key = ref.GetKey();
  bool documented = IsOwnPluginId(ref) || key == "{F4BA65B4-AEC6-4C23-8510-19475CDC8EB1}";
  for (char const* name : {"Ravu Ruzuzo", "Dither & NoiseShaping", "Resampler", "Leveler", "Silence"})
  {
    // The kind is part of the key, so it must be the one the plug-in is registered with: 3 for
    // this name, 1 for the others in the list.
    int const kind = QByteArray(name) == "Dither & NoiseShaping" ? 3 : 1;
    documented = documented || key == TPluginRef::MakeKey(QString::fromLatin1(name), kind, QByteArray());
  }
  if (!documented)
    return QByteArray();
  // Works on a copy, so the reference keeps its key; "A B/C" becomes "A-B-C". An empty result
  // means there is no help for the plug-in.
  QByteArray help = key;
  for (char& c : help)
    if (c == '/' || c == '\\' || c == ' ')
      c = '-';
  return help;
}

// A record whose reference is empty counts as absent. On failure out is left as it was, and it may
// be null when just the presence matters.
bool TPluginRegistry::Find(QByteArray const& key, TPluginInfo* out) const
{
  if (key.isEmpty())
    return false;
  auto it = m_entries.constFind(key);
  if (it == m_entries.constEnd() || it->ref.IsEmpty())
    return false;
  if (out)
    *out = it.value();
  return true;
}

TPluginRef TPluginRegistry::GetRef(QByteArray const& key) const
{
  TPluginInfo info;
  return Find(key, &info) ? info.ref : TPluginRef();
}

void TPluginRegistry::RegisterBuiltIn(TPluginRef const& ref, QString const& vendor, QString const& category,
                                      FnCreateElement element, FnCreateEditor editor, FnCreateOpcodes opcodes,
                                      QString const& group)
{
  TPluginInfo info;
  info.createElement = std::move(element);
  info.createEditor = std::move(editor);
  info.createOpcodes = std::move(opcodes);
  info.group = group;
  info.vendor = vendor.isEmpty() ? DefaultVendorText() : vendor;
  // The kind supplies a missing category before normalising, so both sources pass through the same
  // rule.
  info.category =
      NormalizePluginCategory(category.isEmpty() ? GetPluginKindCategory(ref.GetKind()) : category);
  info.ref = ref;
  m_entries.insert(ref.GetKey(), info);
}

void TPluginRegistry::RegisterModulePlugin(TPluginRef const& ref, QString const& modulePath,
                                           QString const& vendor, QString const& category,
                                           QString const& group, bool shellMember, bool isNew,
                                           FnCreateModuleElement element, FnCreateModuleOpcodes opcodes)
{
  // A bridge that runs 32-bit plug-ins marks their vendor; we show the mark in our own words.
  static QString const bridge = QStringLiteral("[jbridge]");
  QString shownVendor = vendor;
  if (shownVendor.contains(QLatin1String("Tolvarine Media"), Qt::CaseInsensitive))
  {
    shownVendor = QStringLiteral("Tolvarine");
    // Looks in the original vendor, because shownVendor has just been replaced and no longer
    // carries the mark.
    if (vendor.contains(bridge, Qt::CaseInsensitive))
      shownVendor += QLatin1String(" [32]");
  }
  else if (shownVendor.contains(bridge, Qt::CaseInsensitive))
    shownVendor = shownVendor.remove(bridge, Qt::CaseInsensitive).trimmed() + QLatin1String(" [32]");
  // Must come before the general default, which would fill the empty vendor and hide the folder's
  // meaning.
  if (shownVendor.isEmpty() && IsLegacyPluginFolder(modulePath))
    shownVendor = QStringLiteral("Tolvarine");
  if (shownVendor.isEmpty())
    shownVendor = DefaultVendorText();

  TPluginInfo info;
  info.modulePath = modulePath;
  info.group = group;
  info.vendor = shownVendor;
  info.category =
      NormalizePluginCategory(category.isEmpty() ? GetPluginKindCategory(ref.GetKind()) : category);
  info.ref = ref;
  info.shellMember = shellMember;
  // While g_pluginCacheExisted is false no plug-in is flagged as new, whatever the caller passes.
  info.isNew = isNew && g_pluginCacheExisted;
  info.createModuleElement = std::move(element);
  info.createModuleOpcodes = std::move(opcodes);
  m_entries.insert(ref.GetKey(), info);
}

// Gives back the registered reference when one can be found, otherwise one built from the stored
// data, so a project can still name a plug-in that is not registered. Callers that need to know
// which it was can ask Find.
TPluginRef TPluginRegistry::ResolveStoredRef(QByteArray const& key, QString const& name, int kind,
                                             QByteArray const& id) const
{
  // Stored data may name the built-in resampler so.
  bool const oldResampler = name == QLatin1String("Prismal Resampler");
  TPluginInfo info;
  if (!key.isEmpty())
  {
    // With a stored key the registry is asked before the old resampler name is considered, and the
    // kind 7 search further down is not reached.
    if (Find(key, &info))
      return info.ref;
    if (oldResampler)
      return TPluginRef(QStringLiteral("Resampler"), 1);
    // The stored key replaces the one Create would derive, so the reference can still match under
    // it later.
    return TPluginRef::Create(name, kind, id).WithKey(key);
  }
  if (oldResampler)
    return TPluginRef(QStringLiteral("Resampler"), 1);
  TPluginRef const ref = TPluginRef::Create(name, kind, id);
  if (Find(ref.GetKey(), &info))
    return info.ref;
  if (kind == 7)
  {
    // Two passes, so that an equal id anywhere wins over an equal name met earlier. Names are
    // compared without regard to case, as the second choice.
    for (auto const& entry : m_entries)
      if (entry.ref.GetKind() == 7 && entry.ref.GetId() == id)
        return entry.ref;
    for (auto const& entry : m_entries)
      if (entry.ref.GetKind() == 7 && entry.ref.GetName().compare(name, Qt::CaseInsensitive) == 0)
        return entry.ref;
  }
  return ref;
}

QString TPluginRegistry::GetPluginDisplayName(TPluginRef const& ref) const
{
  TPluginInfo info;
  // Members of a shell show their vendor first, as in "Acme: Delay"; an unregistered reference
  // shows its plain name.
  if ((ref.GetKind() == 5 || ref.GetKind() == 7) && Find(ref.GetKey(), &info) && info.shellMember &&
      !info.vendor.isEmpty())
    return info.vendor + QLatin1String(": ") + ref.GetName();
  return ref.GetName();
}
