/*
 * Derives the help cache folder from the help id, and records a request for a page as two dynamic
 * properties on the asking window, which needs nothing from the object's own texts.
 */
#include "platform/ambrel/TAssistant.h"

#include "platform/ambrel/TAppSettings.h"

#include <QObject>
#include <QVariant>

TAssistant::TAssistant(QString const& maker, QString const& product, QString const& majorVersion,
                       QString const& helpId, QString const& productTitle, QString const& guideTitle)
    : m_maker(maker), m_product(product), m_majorVersion(majorVersion), m_helpId(helpId),
      m_productTitle(productTitle), m_guideTitle(guideTitle)
{
}

TFileName TAssistant::GetCacheFolder() const
{
  TFileName const folder = GetSettingFile("Cache/Assistant", ESettingScopeActive);
  // An empty id gives no element to append, so the common folder itself is the answer.
  if (m_helpId.isEmpty())
    return folder;
  QString component = m_helpId;
  TFileName::ImposeGoodElementFormat(component, true, true, '-');
  return TFileName(folder, component);
}

void TAssistant::ShowPage(QString const& page, int, QObject* window, bool, QString const& title)
{
  if (!window)
    return;
  window->setProperty("_ambrel_HelpShown", page);
  window->setProperty("_ambrel_HelpTitle", title);
}
