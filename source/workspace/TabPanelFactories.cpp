/*
 * Builds the program's tool windows by name and the tab groups that hold documents. A panel
 * request first tries what the window manager has registered and only then constructs a window and
 * registers it under that name. A group request looks for an edit area around the dock space and
 * connects the new group to it. Groups made there share one style object, which is created under a
 * mutex on first use and deleted when the process exits.
 */
#include "source/workspace/TabPanelFactories.h"

#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "source/markers/ui/TMarkersControl.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/metadata/ui/TMetaDataControl.h"
#include "source/montage/ui/TClipListControl.h"
#include "source/montage/ui/TMontageNotesControl.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceApplication.h"
#include "source/workspace/filebrowser/TFileBrowserControl.h"

#include <QMutex>

#include <cstdlib>

namespace
{
QMutex s_styleMutex;
TFileTabGroupStyle* s_style = nullptr;
// Set once the style is deleted, so that Instance() answers null from then on instead of making a
// second style.
bool s_styleGone = false;

void DeleteFileTabGroupStyle()
{
  QMutexLocker const lock(&s_styleMutex);
  delete s_style;
  s_style = nullptr;
  s_styleGone = true;
}

// Without a main workspace the global manager takes over; the result can still be null, and
// CreateTabPanel then gives up.
TWindowManager* Manager()
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  return workspace ? &workspace->GetWindowManager() : g_windowManager;
}
} // namespace

TAbstractTabPanel* TTabPanelFactory::CreateTabPanel(TContent const& content, bool* notFound)
{
  // Ends up true only for document tabs: an unknown name also returns null but leaves this false.
  if (notFound)
    *notFound = false;
  TMainWorkspace* const workspace = GetMainWorkspace();
  if (content.categories.contains("File"))
  {
    // File tab groups are the edit area's own; no tool panel stands for them.
    if (notFound)
      *notFound = true;
    return nullptr;
  }
  TWindowManager* const manager = Manager();
  if (!manager)
    return nullptr;
  if (TAbstractTabPanel* const registered = manager->RegisteredTabPanel(content.name))
    return registered;
  TAbstractTabPanel* panel = nullptr;
  if (content.name == "MasterSectionWindow")
  {
    // The section and the callback for backstage pages are in place before the window's
    // constructor runs.
    CreateMasterSection();
    MasterSection::TFrame::s_backstageOpener = &ShowBackstagePage;
    panel = new MasterSection::TWindow;
    if (TWorkspaceApplication* const application = GetWorkspaceApplication())
      application->MasterSectionWindowCreated(panel);
  }
  else if (content.name == "MarkersWindow")
    panel = new TMarkersControl(workspace);
  else if (content.name == "MetaDataWindow")
    panel = new TMetaDataControl(nullptr, true);
  else if (content.name == "FileBrowserWindow")
    panel = new TFileBrowserControl(nullptr, workspace);
  else if (content.name == "ClipListWindow")
    panel = new TClipListControl;
  else if (content.name == "NotesWindow")
    panel = new TMontageNotesControl(nullptr, true);
  if (!panel)
    return nullptr;
  return manager->RegisterTabPanel(content.name, panel);
}

TTabGroup* TFileTabGroupFactory::CreateTabGroup(TDockSpace* space, QByteArray const& key,
                                                QByteArray const& name)
{
  TEditArea* area = nullptr;
  // The walk starts at the space itself and climbs, so the nearest enclosing edit area wins.
  for (QWidget* parent = space; parent && !area; parent = parent->parentWidget())
    area = qobject_cast<TEditArea*>(parent);
  if (!area)
    return TTabGroupFactory().CreateTabGroup(space, key, name);
  auto* const group = new TFileTabGroup(key, QByteArray(), space);
  group->setObjectName(QString::fromUtf8(name));
  // QWidget::setStyle does not take ownership, which lets several groups share the instance. When
  // Instance() answers null, the group keeps its default style.
  if (TFileTabGroupStyle* const style = TFileTabGroupStyle::Instance())
    group->setStyle(style);
  QObject::connect(group, &QTabWidget::currentChanged, area, &TEditArea::_SelectedFileTab);
  return group;
}

// Metrics other than the two custom ones keep the proxied style's answer.
int TFileTabGroupStyle::pixelMetric(PixelMetric metric, QStyleOption const* option,
                                    QWidget const* widget) const
{
  int const answer = QProxyStyle::pixelMetric(metric, option, widget);
  if (int(metric) == kMetricTabSpacing)
    return 5;
  if (int(metric) == kMetricTabMargin)
    return 3;
  return answer;
}

TFileTabGroupStyle* TFileTabGroupStyle::Instance()
{
  QMutexLocker const lock(&s_styleMutex);
  if (!s_style && !s_styleGone)
  {
    // Over the application's style; it lives until the process ends.
    s_style = new TFileTabGroupStyle;
    std::atexit(DeleteFileTabGroupStyle);
  }
  return s_style;
}
