// TDocManager: knows the open documents, deletes condemned ones on request, keeps the list of
// document kind names, and announces every document's destruction. Main thread only; the
// documents own themselves (DeleteSelf), the manager only lists them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QCompleter;
class QUuid;
class QWidget;
class TDocFactory;
class TDocument;
class TFileName;

class TDocManager : public QObject
{
  Q_OBJECT

public:
  explicit TDocManager(QObject* parent = nullptr);
  // Documents still listed are left alone (they belong to their owners).
  ~TDocManager() override;

  QList<TDocument*> const& GetDocuments() const { return m_documents; }
  bool IsListed(TDocument const* document) const;
  // The open (not condemned) document of that kind that holds the named file, or null; any kind
  // for a null factory.
  TDocument* FindDocument(TDocFactory const* factory, TFileName const& name) const;
  // Calls visit for every open (not condemned) document of that kind (any kind for a null factory),
  // in list order, on a copy of the list, so a visit may open or close documents; a visit that
  // returns false ends the walk. Whether the walk ran to its end.
  bool ForEachDocument(TDocFactory const* factory, std::function<bool(TDocument*)> const& visit) const;
  // The listed document of that identity, or null; a condemned one only with alsoCondemned.
  TDocument* FindDocument(QUuid const& id, bool alsoCondemned) const;
  // Every open document's views show their titles again (after a change of how titles are written).
  void UpdateAllViewTitles() const;

  // The documents of that kind open now (any kind for a null factory) count as already open: whoever
  // opens documents for a moment closes only those it opened itself.
  void MarkDocumentsAsAlreadyOpen(TDocFactory const* factory) const;
  bool IsMarkedAlreadyOpen(TDocument const* document) const;

  // Marks a listed document for deletion by the next DeleteCondemned; once.
  void Condemn(TDocument& document);
  bool IsCondemned(TDocument const* document) const;
  // Deletes the condemned documents (DeleteSelf), in the order they were condemned; documents
  // condemned meanwhile wait for the next call.
  void DeleteCondemned();

  // 8-bit kind names ("Wave"), in the order they were appended.
  QList<QByteArray>& GetKindNames() { return m_kindNames; }

  // The living factory of the kind name or of the EDocType bit, or null (also for type 0).
  static TDocFactory* FindFactory(QByteArray const& kindName);
  static TDocFactory* FindFactory(int docType);
  // The EDocType bit of a kind name ("Wave" 1, "AudioMontage" 2, ..., "UnknownWave" 0x4000); 0 for
  // an unknown name.
  static int DocTypeOfKind(QByteArray const& kindName);
  // The kind name of an EDocType bit; empty for 0 and unknown types.
  static QByteArray KindOfDocType(int docType);
  // The kinds a document window edits, of the living factories: their types ORed, and the factories.
  static int EditableDocTypeMask();
  static QList<TDocFactory*> EditableDocFactories();

  // Lets the user choose files of the factory's kind in the open dialog (several with
  // multiSelection), starting in startFolder (the factory's open folder when empty): the chosen
  // paths, empty when the user cancelled or openMode is not 1. It lives on the widget side
  // (OpenDocuments.cpp), where SetOpenFilesDialog replaces the dialog.
  static QStringList LetUserSelectFileNames(QWidget* parent, QString const& caption, TDocFactory& factory,
                                            bool multiSelection, int openMode, QString const& startFolder);
  // A completer of the names of the kind's templates (any case), parented to parent; it lives on
  // the widget side (TTemplateSelectionDialog.cpp).
  static QCompleter* CreateTemplateNameCompleter(QByteArray const& kindName, QObject* parent);

  // Some open (not condemned) document has unsaved changes.
  bool ExistsAnyChangedDocument() const;
  // Finishes what the documents left pending (the condemned ones go) before a list of them is shown.
  void FlushOngoingOperations();

public slots:
  // Condemns the document of that identity (16 bytes, QUuid::toRfc4122) and deletes the condemned.
  void _DeleteDoc(QByteArray const& id);

signals:
  void SignalDestroyedDocument(TDocument& document);
  // A document's changed flag moved (its id).
  void SignalDocumentUpdatedChangeStatus(QUuid const& id);

private:
  friend class TDocument;
  void Add(TDocument* document);
  void Remove(TDocument* document);

  QList<TDocument*> m_documents;
  mutable QList<QPointer<TDocument>> m_alreadyOpen;
  QList<TDocument*> m_condemned;
  QList<QByteArray> m_kindNames;
};

// The application's document manager, which documents made without one join; set by the application
// object while it exists, null otherwise.
TDocManager* GetApplicationDocManager();
void SetApplicationDocManager(TDocManager* manager);
