// TProject: the framework's project: the documents open in the main window and the views that show
// them. One per application, main thread only. A document kind registers how its view is made (the
// framework knows no kind of its own); inserting a visible document opens such a view in the main
// window's edit area (a tab per view) or, without a main window, as a window of its own. Closing the
// last view of a document closes the document when it agrees.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <functional>

class QMetaObject;
class QTabWidget;
class QWidget;
class TDocument;
class TFilePlacement;
class TView;

class TProject
{
public:
  // Visibility values of InsertDoc.
  static constexpr int kHidden = 0;
  static constexpr int kVisible = 2;

  // Makes a view of a document of the kind under the parent; null when it cannot.
  using TViewCreator = std::function<TView*(TDocument& document, QWidget* parent)>;
  // A document belongs to the kind when its factory carries the kind name, or when it is of the class.
  void RegisterViewFactory(QByteArray const& kind, QMetaObject const& documentClass, TViewCreator creator);
  void UnregisterViewFactory(QByteArray const& kind);

  // Takes the document into the project; visible (2), it also opens its view at the placement (the
  // default place when the placement is not valid for a view) unless it has one, and with operation 1
  // that view becomes the active one. False, with the document left as it was (the caller's), when a
  // visible document gets no view: no kind makes one, or the view could not be made.
  bool InsertDoc(TDocument* document, int visibility, TFilePlacement const& placement, int operation);
  bool IsInProject(TDocument const* document) const;
  QList<TDocument*> GetDocuments() const;

  // Brings the document's first view forward, gives it the focus and makes it the active view; false
  // when it has no view.
  bool ActivateViewOf(TDocument* document);
  // Creates a document of the kind, or shows one. No kind can be created yet: false.
  bool InstantiateAnyDocOfType(QByteArray const& kind);

  // What making a view active means to the application (its signalers follow the active view); without
  // one only the framework's active view is set.
  void SetViewActivationHandler(std::function<void(TView*)> handler);

  // Makes the view the active one (the application's activation handler), without raising it.
  void Activate(TView* view);

  // The edit area in the main window, once a view was placed there; null otherwise.
  QTabWidget* GetEditArea() const;
  // The main window's edit area hands over its tab group: views open there as tabs from now on.
  void SetEditArea(QTabWidget* area);

  // Closes the view as the user does: the last view of a document that may close closes the document
  // with it. False when the document refused.
  bool CloseView(TView* view);

private:
  struct TViewKind
  {
    QByteArray kind;
    QMetaObject const* documentClass;
    TViewCreator creator;
  };
  struct TEntry
  {
    QObject const* object; // the document as it was inserted, to know it at its destruction
    QPointer<TDocument> document;
  };

  TViewKind const* FindKind(TDocument const& document) const;
  QWidget* EditAreaParent();
  void Forget(QObject* document);

  QList<TViewKind> m_kinds;
  QList<TEntry> m_entries;
  QPointer<QWidget> m_editArea; // a QTabWidget
  std::function<void(TView*)> m_activation;
};

TProject& GetProject();
