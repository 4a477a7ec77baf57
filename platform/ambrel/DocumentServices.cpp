#include "platform/ambrel/DocumentServices.h"

#include "platform/ambrel/TFileHistorian.h"

#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TView.h"

#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace
{
// Kept on the document itself, so that they go with it.
char const kEditBarsProperty[] = "ambrelEditBars";
char const kLockCountProperty[] = "ambrelLockCount";

qlonglong EditBarKey(int editingType, int threadId)
{
  return (static_cast<qlonglong>(editingType) << 32) | static_cast<quint32>(threadId);
}
} // namespace

TDocument* FindDocument(TDocManager const& manager, QUuid const& id, bool alsoCondemned)
{
  return manager.FindDocument(id, alsoCondemned);
}

bool IsValidDocument(TDocManager const& manager, QUuid const& id, bool alsoCondemned)
{
  return FindDocument(manager, id, alsoCondemned) != nullptr;
}

TDocument* OpenProperDocument(TDocManager&, QWidget*, TFileName const&, TFilePlacement const&,
                              bool* alreadyOpen, QPoint const*, bool* cancelled, EVisibility)
{
  if (alreadyOpen)
    *alreadyOpen = false;
  if (cancelled)
    *cancelled = false;
  return nullptr;
}

void EnableDocumentEdit(TDocument& document, bool enable, int editingType, int threadId)
{
  QVariantList bars = document.property(kEditBarsProperty).toList();
  qlonglong const key = EditBarKey(editingType, threadId);
  if (enable)
    bars.removeOne(key);
  else
    bars.append(key);
  document.setProperty(kEditBarsProperty, bars);
}

bool IsDocumentEditEnabled(TDocument const& document)
{
  return !document.IsEditLocked();
}

void LockDocument(TDocument& document)
{
  document.setProperty(kLockCountProperty, document.property(kLockCountProperty).toInt() + 1);
}

void ReleaseDocumentLock(TDocument& document)
{
  int const count = document.property(kLockCountProperty).toInt();
  if (count > 0)
    document.setProperty(kLockCountProperty, count - 1);
}

void AsyncReleaseDocumentLock(TDocument& document)
{
  // The document as context: the call is dropped when the document goes first.
  TDocument* const target = &document;
  QTimer::singleShot(0, target, [target]() { ReleaseDocumentLock(*target); });
}

bool IsDocumentLocked(TDocument const& document)
{
  return document.property(kLockCountProperty).toInt() > 0;
}

bool HasAnyView(TDocument const& document)
{
  return !GetViewsOf(&document).isEmpty();
}

bool IsDocumentReferencedAnywhere(TDocument const&, TDocument const*)
{
  return false;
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
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  if (activate)
    window->activateWindow();
}
