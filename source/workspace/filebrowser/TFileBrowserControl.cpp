/*
 * Puts one browser under a menu bar in a dockable panel and translates the panel's duties into
 * calls on that browser. The browser gets the workspace as its receiver, so requested files go
 * there without passing through the panel. The layout travels as an opaque byte array: WriteState
 * takes it from SaveLayout, and RestoreState hands it to RestoreLayout under the same group and
 * tag, so both sides must change together.
 */
#include "source/workspace/filebrowser/TFileBrowserControl.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocManager.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("TFileBrowserControl", text);
}
} // namespace

TFileBrowserControl::TFileBrowserControl(QWidget* parent, QObject* workspace)
    : TToolPanel(parent), m_workspace(workspace)
{
  setObjectName(QLatin1String(kPanelName));
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* const menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("MenuBarFileBrowser"));
  // The menus start empty. Their object names join the bar's name and an untranslated key, as in
  // "MenuBarFileBrowser/MenuFilter" for the menu titled "View", so finding a menu by name does not
  // depend on the language.
  for (auto const& menu : {std::pair<char const*, char const*>{"MenuFunctions", "Functions"},
                           {"MenuRecentFolders", "Recent folders"},
                           {"MenuFilter", "View"}})
    menuBar->addMenu(Tr(menu.second))->setObjectName(QStringLiteral("MenuBarFileBrowser/") + menu.first);
  layout->setMenuBar(menuBar);
  m_browser = new TFileBrowser(this, m_workspace, TDocManager::EditableDocTypeMask(),
                               TFileBrowser::EToolWindow, EFileActionOpen);
  layout->addWidget(m_browser);
  // The colour tags are part of the translated text, so a translation has to carry them too.
  SetTabPanelDescription({kPanelName, Tr("<color1>FILE</color1><color2>BROWSER</color2>"),
                          Icon(QStringLiteral("file_browser 12")), kDockFeatures});
  setWhatsThis(Tr("File browser") + QStringLiteral(" (file_browser.html)"));
}

TFileBrowserControl::~TFileBrowserControl() = default;

QSize TFileBrowserControl::sizeHint() const
{
  return QSize(900, 400);
}

// The limit itself counts as wide: 1399 gives 230, 1400 gives 500.
int TFileBrowserControl::MinimumWidthForScreen(int availableWidth)
{
  return availableWidth < 1400 ? 230 : 500;
}

QSize TFileBrowserControl::minimumSizeHint() const
{
  QSize const content = QWidget::minimumSizeHint();
  QScreen const* const shownOn = screen();
  // Without a screen the width is taken as 1400, which selects the wide floor of 500. On a screen
  // 1280 wide, content of 300 by 150 yields 300 by 200.
  int const floor = MinimumWidthForScreen(shownOn ? shownOn->availableSize().width() : 1400);
  // The content's top row continues on further lines in a narrow pane, so its minimum stays below the
  // narrow floor.
  return QSize(std::max(content.width(), floor), std::max(content.height(), 200));
}

void TFileBrowserControl::SetDefaultFocus()
{
  if (m_browser)
    m_browser->FocusFileListLater();
}

void TFileBrowserControl::WriteState(TTaggedOutputStream& stream, long, char const* name, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, name, index);
  if (!m_browser)
    return;
  QByteArray const layout = m_browser->SaveLayout();
  stream.SetBinary(layout.constData(), layout.size(), "Ds");
}

bool TFileBrowserControl::RestoreState(TTaggedInputStream& stream, long, char const* name, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, name, index);
  // The result tells whether the section exists, not whether a layout was applied: with the group
  // present it is true even if there is no browser.
  if (!group.Exists())
    return false;
  if (m_browser)
    m_browser->RestoreLayout(stream.GetBinary(QByteArray(), "Ds"));
  return true;
}

void TFileBrowserControl::_OnNewFocusedDocument(TDocument*, TDocument*)
{
  // The tool window follows no document.
}
