#include "source/AudioEngine/TPluginRegistry.h"

#include <QCoreApplication>

QString DefaultVendorText()
{
  return QCoreApplication::translate("Plugins", "Other vendor");
}

QString DefaultCategoryText()
{
  return QCoreApplication::translate("Plugins", "Other category");
}

QString GetPluginCategoryText(int kind)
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
  default:
    return QString();
  }
}

bool TPluginRegistry::Find(QByteArray const& key, TPluginInfo* out) const
{
  if (key.isEmpty())
    return false;
  auto it = m_entries.constFind(key);
  if (it == m_entries.constEnd())
    return false;
  if (out)
    *out = it.value();
  return true;
}

QString TPluginRegistry::CategoryFor(QString const& category, int kind)
{
  if (category.isEmpty())
    return GetPluginCategoryText(kind);
  if (category.startsWith(QLatin1String("Fx|")))
    return category.mid(3);
  if (category.startsWith(QLatin1String("Fx")))
    return DefaultCategoryText();
  return category;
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
  info.category = CategoryFor(category, ref.GetKind());
  info.ref = ref;
  m_entries.insert(ref.GetKey(), info);
}

void TPluginRegistry::RegisterVst(TPluginRef const& ref, QString const& modulePath, QString const& vendor,
                                  QString const& category, QString const& group, int value, bool flag)
{
  TPluginInfo info;
  info.modulePath = modulePath;
  info.group = group;
  info.vendor = vendor.isEmpty() ? DefaultVendorText() : vendor;
  info.category = CategoryFor(category, ref.GetKind());
  info.ref = ref;
  info.value = value;
  info.flags = flag ? 1 : 0;
  m_entries.insert(ref.GetKey(), info);
}
