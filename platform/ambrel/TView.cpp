#include "platform/ambrel/TView.h"

#include "platform/ambrel/TDocument.h"

namespace
{
QList<TView*>& Views()
{
  static QList<TView*> views;
  return views;
}

QPointer<TView>& ActiveView()
{
  static QPointer<TView> view;
  return view;
}
} // namespace

TView::TView(TDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
  Views().append(this);
}

TView::~TView()
{
  Views().removeAll(this);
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
  QList<TView*> views;
  if (!document)
    return views;
  for (TView* view : Views())
    if (view->GetDocument() == document)
      views.append(view);
  return views;
}

bool IsExistingView(TView const* view)
{
  return view && Views().contains(const_cast<TView*>(view));
}

void SetActiveView(TView* view)
{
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
