/*
 * Turns an action into opened documents of one kind. The action's data is read as a path: without
 * one the open dialog takes over, with one the path has to be a regular file whose proper factory
 * has the requested type before OpenProperDocument gets it. A failed check shows a message and
 * answers 0.
 */
#include "platform/ambrel/OpenSpecifiedFile.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

int OpenSpecifiedFile(QAction const* action, int docType, QWidget* parent)
{
  TDocFactory* const factory = TDocManager::FindFactory(docType);
  if (!factory || !g_app)
    return 0;
  TDocManager& manager = g_app->GetDocManager();
  QString const file = action ? TActionRegistry::CustomActionData(action).toString() : QString();
  // A null action and data that converts to no text both lead to the dialog, whose count is passed
  // on and can exceed 1.
  if (file.isEmpty())
    return LetUserOpenDocuments(manager, parent, factory, TFileName(), nullptr, false, nullptr, true,
                                factory->CanSelectSeveral(), 1);
  QFileInfo const info(file);
  // A folder or a device cannot be opened as a file either.
  if (!info.isFile())
  {
    ExclamMessage(QCoreApplication::translate("General", "%1\n\nThe file cannot be found.")
                      .arg(QDir::toNativeSeparators(file)),
                  QString(), parent);
    return 0;
  }
  TFileName const name(info.absoluteFilePath());
  // The proper document of the file must be of this kind, not of another that claims its extension.
  TDocFactory const* const proper = TDocFactory::FindFactoryForFile(name);
  if (!proper || proper->GetDocType() != docType)
  {
    // Both texts go into one arg call, so that a "%2" inside the path is not taken for the place
    // of the kind name.
    ExclamMessage(
        QCoreApplication::translate("General", "%1\n\nThe file cannot be opened as %2.")
            .arg(QDir::toNativeSeparators(name.qString()), QString::fromUtf8(factory->GetKindName())),
        QString(), parent);
    return 0;
  }
  return OpenProperDocument(manager, parent, name, TFilePlacement::DefaultValid(), nullptr, nullptr, nullptr,
                            EVisibilityNormal)
             ? 1
             : 0;
}
