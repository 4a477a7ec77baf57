/*
 * Opens files as documents of the kind that handles them and answers small questions about
 * documents, views and windows. OpenProperDocument carries the main path: it finds a factory for
 * the name, reuses a document already open, otherwise creates one, hands it to the project and
 * notes the file in the history. The other functions mostly pass the question on to the manager,
 * the document or its views.
 */
#include "platform/ambrel/DocumentServices.h"

#include "platform/ambrel/TFileHistorian.h"

#include "core/files/TFileName.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <QWidget>

TDocument* FindDocument(TDocManager const& manager, QUuid const& id, bool alsoCondemned)
{
  return manager.FindDocument(id, alsoCondemned);
}

bool IsValidDocument(TDocManager const& manager, QUuid const& id, bool alsoCondemned)
{
  return FindDocument(manager, id, alsoCondemned) != nullptr;
}

TDocument* OpenProperDocument(TDocManager& manager, QWidget* parent, TFileName const& name,
                              TFilePlacement const& placement, bool* alreadyOpen, QPoint const*,
                              bool* cancelled, EVisibility visibility)
{
  // Both flags are optional and are cleared before the first return, so a caller never reads a
  // stale value after a failure.
  if (alreadyOpen)
    *alreadyOpen = false;
  if (cancelled)
    *cancelled = false;
  QString const path = name.qString();
  TDocFactory* const factory = TDocFactory::FindFactoryForFile(name);
  if (!factory)
  {
    ExclamMessage(QCoreApplication::translate("General", "%1\n\nNo document kind opens files of this type.")
                      .arg(QDir::toNativeSeparators(path)),
                  QString(), parent);
    return nullptr;
  }
  bool const visible = visibility != EVisibilityHidden;
  // An open file answers its document, never a second one.
  if (TDocument* const open = manager.FindDocument(nullptr, name))
  {
    if (alreadyOpen)
      *alreadyOpen = true;
    if (visible)
    {
      // An open document without a view, or outside the project, is inserted to get one; otherwise
      // its present view is activated. A hidden request leaves the open document as it is.
      if (!GetProject().IsInProject(open) || GetViewsOf(open).isEmpty())
        GetProject().InsertDoc(open, TProject::kVisible, placement, 1);
      else
        GetProject().ActivateViewOf(open);
    }
    return open;
  }
  TDocument* document = nullptr;
  try
  {
    document = factory->CreateFromFile(parent, name, factory->CreateDefaultDocMemento(), true, 0, false,
                                       nullptr, nullptr, true);
  }
  catch (TException const& error)
  {
    ExclamMessage(error.HasMessage()
                      ? QString::fromUtf16(error.GetMessage())
                      : QCoreApplication::translate("General", "%1\n\nThe file cannot be opened.")
                            .arg(QDir::toNativeSeparators(path)),
                  QString(), parent);
    return nullptr;
  }
  if (!document)
    return nullptr;
  if (!GetProject().InsertDoc(document, visible ? TProject::kVisible : TProject::kHidden, placement, 1))
  {
    // The project refused the document, so it is deleted here and the caller gets null.
    document->DeleteSelf();
    return nullptr;
  }
  // Reached only for a file opened just now and inserted successfully; the branch for an open
  // document has returned earlier.
  if (document->CanAddToFileHistory(name.qString()))
    AddRecentFile(manager, name, factory->GetKindName(), QDateTime(), QDateTime::currentDateTime(), 0);
  return document;
}

bool HasAnyView(TDocument const& document)
{
  return !GetViewsOf(&document).isEmpty();
}

bool IsDocumentReferencedAnywhere(TDocument const& document, TDocument const* except)
{
  return document.IsReferenced(except);
}

void AddRecentFile(TDocManager&, TFileName const& name, QByteArray const& kind, QDateTime const& created,
                   QDateTime const& used, int context)
{
  TFileHistorian::AddRecentFile(name, TDocManager::DocTypeOfKind(kind), created, used, context);
}

void RaiseTopWindow(QWidget* window, bool activate)
{
  if (!window)
    return;
  // show alone would leave a minimised window minimised, while showNormal would shrink a maximised
  // one, so each is used only where it fits.
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  if (activate)
    window->activateWindow();
}
