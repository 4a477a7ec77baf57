// TView: the framework's base of a window that shows a document. The framework knows every view
// (per document, in creation order) and which one is active; views belong to their Qt parents and
// leave the framework's lists when they are destroyed. Main thread only.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class TDocument;

class TView : public QWidget
{
  Q_OBJECT

public:
  // The document (may be null) is only pointed to; it may go before the view.
  explicit TView(TDocument* document, QWidget* parent = nullptr);
  ~TView() override;

  TDocument* GetDocument() const;
  // The view is the front view of the main window (the active document's) or no longer is.
  virtual void SetFrontView(bool front) { m_front = front; }
  // The widget inside the view that had the focus last.
  void SetFocusWidget(QWidget* widget) { m_focusWidget = widget; }
  // The icon of the view's tab; none by default.
  virtual QIcon TabIcon() const { return QIcon(); }
  // Puts TabIcon on the view's tab in the edit area, when it has one there.
  void UpdateTabIcon();

private:
  QPointer<TDocument> m_document;
  QPointer<QWidget> m_focusWidget;
  bool m_front = false;
};

// Announces the changes of the active view.
class TViewNotifier : public QObject
{
  Q_OBJECT

signals:
  // The view that became active, or null.
  void SignalNewActiveView(TView* view);
};
TViewNotifier& GetViewNotifier();

// The views of a document, in creation order; empty for null.
QList<TView*> GetViewsOf(TDocument const* document);
// The view exists (was created and not yet destroyed).
bool IsExistingView(TView const* view);

// The framework's active view; null clears it. Cleared by itself when the view is destroyed.
void SetActiveView(TView* view);
TView* GetActiveView();
// The document of the active view, or null.
TDocument* GetActiveDocument();
