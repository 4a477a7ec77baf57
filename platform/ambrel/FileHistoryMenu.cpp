// The widget side of the file history: its entries in a menu.
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFilePlacement.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace
{
char const kRecentFileProperty[] = "_ambrel_RecentFile";
int const kMenuDocTypes[] = {1, 2, 32};
} // namespace

void TFileHistorian::UpdateFileMenu(TActionRegistry& registry, QMenu* menu, int docTypes, int cap)
{
  if (!menu)
    return;
  for (QAction* const action : menu->actions())
    if (action->property(kRecentFileProperty).isValid())
      delete action;
  QVector<TLruFile> entries;
  for (int const type : kMenuDocTypes)
    if (docTypes == -1 || (docTypes & type) != 0)
      entries += ExtractSubSet(EFileHistoryRecent, type);
  std::stable_sort(entries.begin(), entries.end(),
                   [](TLruFile const& a, TLruFile const& b) { return a.date > b.date; });
  int const count = cap < 0 ? entries.size() : std::min(cap, int(entries.size()));
  QWidget* const parent = registry.GetOwner();
  for (int i = 0; i < count; ++i)
  {
    QString const name = entries.at(i).names.section(u'|', 0, 0);
    QAction* const action = menu->addAction(QFileInfo(name).fileName());
    action->setToolTip(name);
    action->setProperty(kRecentFileProperty, name);
    QObject::connect(action, &QAction::triggered, menu,
                     [parent, name]
                     {
                       if (g_app)
                         OpenProperDocument(g_app->GetDocManager(), parent, TFileName(name),
                                            TFilePlacement::DefaultValid(), nullptr, nullptr, nullptr,
                                            EVisibilityNormal);
                     });
  }
}
