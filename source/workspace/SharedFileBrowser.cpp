/*
 * Keeps one file browser behind a guarded pointer that turns null by itself when the browser is
 * destroyed, for instance along with a parent, so the next request builds a new one and restores
 * the kept layout.
 */
#include "source/workspace/SharedFileBrowser.h"

#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QLayout>
#include <QPointer>

QByteArray g_sharedFileBrowserLayout;

namespace
{
QPointer<TFileBrowser>& SharedBrowser()
{
  static QPointer<TFileBrowser> browser;
  return browser;
}
} // namespace

TFileBrowser* GetSharedFileBrowser()
{
  QPointer<TFileBrowser>& browser = SharedBrowser();
  if (!browser)
  {
    browser = new TFileBrowser(nullptr, GetMainWorkspace(), 1, TFileBrowser::EEmbedded, EFileActionOpen);
    if (QLayout* const layout = browser->layout())
      layout->setContentsMargins(0, 0, 0, 0);
    if (!g_sharedFileBrowserLayout.isEmpty())
      browser->RestoreLayout(g_sharedFileBrowserLayout);
  }
  return browser.data();
}

bool IsSharedFileBrowserCreated()
{
  return !SharedBrowser().isNull();
}

void DeleteSharedFileBrowser()
{
  // Deleting a null pointer does nothing, so a browser never built needs no test.
  delete SharedBrowser().data();
  SharedBrowser().clear();
}
