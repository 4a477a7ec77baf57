/*
 * Views enter the shared view list on construction and leave it on destruction, and the lookups by
 * document or by view read that list. The active view is kept apart from it in one guarded
 * pointer, from which the active document is derived.
 */
#include "platform/ambrel/TView.h"

#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/ViewList.h"

#include <QTabWidget>

namespace
{
// The QPointer turns null when the view is destroyed, so readers never get a dangling view.
QPointer<TView>& ActiveView()
{
  static QPointer<TView> view;
  return view;
}
} // namespace

// A tab widget that holds merely an ancestor of the view answers -1 to indexOf, so the walk goes
// on upwards past it.
void TView::UpdateTabIcon()
{
  // The tab widget that holds the view (a tab group of the edit area), else the edit area itself.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    if (auto* const tabs = qobject_cast<QTabWidget*>(up))
      if (int const index = tabs->indexOf(this); index >= 0)
      {
        tabs->setTabIcon(index, TabIcon());
        return;
      }
  if (QTabWidget* const area = GetProject().GetEditArea())
    if (int const index = area->indexOf(this); index >= 0)
      area->setTabIcon(index, TabIcon());
}

TView::TView(TDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
  AddToViewList(this, document);
}

TView::~TView()
{
  RemoveFromViewList(this);
}

TDocument* TView::GetDocument() const
{
  return m_document.data();
}

TViewNotifier& GetViewNotifier()
{
  static TViewNotifier notifier;
  return notifier;
}

QList<TView*> GetViewsOf(TDocument const* document)
{
  // Only views enter the list.
  QList<TView*> views;
  for (QObject* view : GetViewObjectsOf(document))
    views.append(static_cast<TView*>(view));
  return views;
}

bool IsExistingView(TView const* view)
{
  return IsInViewList(view);
}

void SetActiveView(TView* view)
{
  // Sets the pointer alone; the notifier's signal is not emitted here.
  ActiveView() = view;
}

TView* GetActiveView()
{
  return ActiveView().data();
}

TDocument* GetActiveDocument()
{
  TView* const view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}
