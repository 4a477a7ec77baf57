#include "platform/ambrel/TProject.h"

#include "platform/ambrel/TView.h"

#include <QLoggingCategory>

bool TProject::ActivateViewOf(TDocument* document)
{
  QList<TView*> const views = GetViewsOf(document);
  if (views.isEmpty())
    return false;
  TView* const view = views.first();
  QWidget* const window = view->window();
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  view->show();
  window->raise();
  window->activateWindow();
  view->setFocus(Qt::OtherFocusReason);
  return true;
}

bool TProject::InstantiateAnyDocOfType(QByteArray const& kind)
{
  qInfo().noquote() << "No document of the kind" << kind << "can be created yet";
  return false;
}

TProject& GetProject()
{
  static TProject project;
  return project;
}
