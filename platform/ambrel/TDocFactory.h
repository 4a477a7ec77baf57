// TDocFactory: the framework's factory base of one document kind: its kind name ("Wave"), the
// document type shown to the user and its id or file extension. The document manager asks a kind's
// factory to create its documents; documents point to the factory that made them. Every factory is
// listed from construction to destruction, so that TDocManager::FindFactory finds it by kind name
// or by type. Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"

#include <QIcon>

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QObject;
class TDocMemento;
class TViewMemento;
class TDocument;
class TTaggedInputStream;
class TTaggedOutputStream;
struct TOpenArguments;

class TDocFactory
{
public:
  TDocFactory(QByteArray const& kindName, QString const& documentType, QString const& idOrExtension);
  virtual ~TDocFactory();
  TDocFactory(TDocFactory const&) = delete;
  TDocFactory& operator=(TDocFactory const&) = delete;

  QByteArray const& GetKindName() const { return m_kindName; }
  QString const& GetDocumentType() const { return m_documentType; }
  QString const& GetIdOrExtension() const { return m_idOrExtension; }
  // The kind's EDocType bit (TDocManager::DocTypeOfKind of the kind name); 0 for an unknown kind.
  int GetDocType() const;
  // The kind's icon (the ribbon's logo while a document of the kind is active); null when none.
  // Without one set, the icon of the kind's icon name, made through the installed icon maker.
  QIcon const& GetIcon() const;
  void SetIcon(QIcon const& icon) { m_icon = icon; }
  // The name of the kind's pictures in the resources ("wave").
  void SetIconName(QString const& name);
  // The widget side installs how an icon is made of a name: this layer reads no picture.
  using TIconMaker = QIcon (*)(QString const& name);
  static void SetIconMaker(TIconMaker maker);
  // Whether the user may pick several files of this kind at once.
  virtual bool CanSelectSeveral() const;

  // The document of a file, or null (the user was told why when asked to be).
  virtual TDocument* CreateFromFile(QObject* parent, TFileName const& name,
                                    QSharedPointer<TDocMemento> const& memento, bool warnOnError,
                                    int templateMode, bool canOpenDuplicate, TOpenArguments const* arguments,
                                    bool* outFlag, bool canConvert);
  virtual QSharedPointer<TDocMemento> CreateDefaultDocMemento() const;
  virtual QSharedPointer<TViewMemento> CreateDefaultViewMemento() const;
  // A new document of the kind (workspace: the window that receives it); with fromTemplate the user
  // picks a template first. Null when the kind makes none this way or the user cancelled.
  virtual TDocument* CreateEmpty(QObject* parent, QObject* workspace, bool fromTemplate);
  // Shows the document: its view brought forward, or a new one made (through the installed view
  // opener) when it has none. False when no view could be shown.
  virtual bool OpenView(QObject* parent, TDocument& document);
  // The widget side installs how a new view of a document is made and shown.
  using TViewOpener = bool (*)(QObject* parent, TDocument& document);
  static void SetViewOpener(TViewOpener opener);
  // Makes and shows a new view through the opener; false without one.
  static bool OpenNewView(QObject* parent, TDocument& document);

  // The state kept between runs, in a group of the key: the folders of the file dialogs.
  virtual void WriteState(TTaggedOutputStream& stream, char const* key) const;
  virtual void RestoreState(TTaggedInputStream& stream, char const* key);

  // The file dialogs' folders: the known ones (each once), where opening and saving start.
  QStringList const& GetFolders() const { return m_folders; }
  void AddFolder(QString const& folder);
  QString const& GetOpenFolder() const { return m_openFolder; }
  void SetOpenFolder(QString const& folder) { m_openFolder = folder; }
  void SetSaveFolder(QString const& folder) { m_saveFolder = folder; }
  // The open folder as a file name, for the file browsers that follow it.
  TFileName GetOpenPath() const { return TFileName(m_openFolder); }
  void UpdateOpenPath(TFileName const& folder) { m_openFolder = folder.qString(); }

  // The open filter of the file dialogs ("{key}Title (*.a;*.b)|*.a;*.b|..."); empty by default.
  virtual QString GetOpenFilterText() const;
  // The extensions the open filter names, lower case, without the dot.
  QStringList GetFileExtensions() const;
  // Whether the file's extension is one of them (case-insensitive).
  bool IsSupportedFile(TFileName const& name) const;
  // Whether the file may be inserted into a document of the kind; by default the files it opens.
  virtual bool IsInsertableFileName(TFileName const& name) const { return IsSupportedFile(name); }
  // The user's template file of that name (the name is used as it is: callers clean it first).
  TFileName GetDocumentTemplateFileName(QString const& name) const;
  // Whether some living factory opens each of the local files the URLs name.
  static bool AreSupportedUrls(QList<QUrl> const& urls);
  // The oldest living factory that opens the file, or null.
  static TDocFactory* FindFactoryForFile(TFileName const& name);
  // The file browsers' favourite folders of this kind, in their order.
  TFileNameList const& GetFavoriteFolders() const { return m_favoriteFolders; }
  void SetFavoriteFolders(TFileNameList const& folders) { m_favoriteFolders = folders; }

  // Every factory alive, oldest first.
  static QList<TDocFactory*> const& AllFactories();

private:
  QByteArray m_kindName;
  QString m_documentType;
  mutable QIcon m_icon;
  QString m_iconName;
  QString m_idOrExtension;
  QStringList m_folders;
  QString m_openFolder;
  QString m_saveFolder;
  TFileNameList m_favoriteFolders;
};
