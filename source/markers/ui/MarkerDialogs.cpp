/*
 * Joins the marker dialogs and the ribbon to one table, g_defaultMarkerNames: an accepted naming
 * dialog replaces it as a whole, and GetDefaultMarkerName reads it both for new regions and for
 * the creation dialog. A region takes its two names from the ribbon first and from the table
 * second, then goes to the document as one marker pair.
 */
#include "source/markers/ui/MarkerDialogs.h"

#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TAudioObject.h"
#include "source/markers/MarkersUiSettings.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/TMarkerCreationDialog.h"
#include "source/markers/ui/TMarkerNamingDialog.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"
#include "source/workspace/TMainWorkspace.h"

#include <QWidget>

QString GetDefaultMarkerName(int type, TContextualVariableSet const* context)
{
  QString text = g_defaultMarkerNames.value(type);
  if (context)
    context->ResolveText(text, 0);
  return text;
}

QObject* ShowMarkerCreationDialog(QObject* view)
{
  auto* const parent = qobject_cast<QWidget*>(view);
  if (!parent)
    return nullptr;
  // Only a direct child with this object name counts. TMarkerCreationDialog::done() clears the
  // name, so a dialog that is closed but not yet deleted is passed over and a new one is made.
  auto* dialog = parent->findChild<TMarkerCreationDialog*>(QStringLiteral("MarkerCreationDialog"),
                                                           Qt::FindDirectChildrenOnly);
  if (dialog && dialog->isVisible())
  {
    dialog->_Create();
    return dialog;
  }
  if (!dialog)
    dialog = new TMarkerCreationDialog(parent);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

void ShowMarkerNamingDialog(QWidget* parent, TAudioObject* document)
{
  auto const context =
      std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), document, nullptr, TFileName::null);
  TMarkerNamingDialog dialog(parent, g_defaultMarkerNames);
  dialog.SetHintContext(context);
  if (dialog.exec() == QDialog::Accepted)
    g_defaultMarkerNames = dialog.GetNames();
}

QPair<QString, QString> GetNewRegionMarkerNames(TAudioObject* document, int startType)
{
  // The ribbon's marker-name fields name the region; without a ribbon (or with an empty field) the
  // default names of the two types.
  TContextualVariableSet const context(0, GetTextVariableSet(), document, nullptr, TFileName::null);
  QPair<QString, QString> names;
  TMainWorkspace* const workspace = GetMainWorkspace();
  if (TRibbonControl* const ribbon = workspace ? workspace->GetRibbon() : nullptr)
    names = {ribbon->GetNextMarkerName(startType), ribbon->GetNextEndMarkerName(startType)};
  // Each name falls back on its own: if the ribbon supplies only the start name, that one is kept
  // and just the end name comes from the table, under the partner type's code.
  if (names.first.isEmpty())
    names.first = GetDefaultMarkerName(startType, &context);
  if (names.second.isEmpty())
    names.second = GetDefaultMarkerName(GetPartnerType(startType), &context);
  return names;
}

bool CreateRegionFromSelection(TAudioObject* document, int startType)
{
  // A type without a partner has a negative partner code and stops here, before that code could
  // serve as a table key or a marker type.
  if (!document || GetPartnerType(startType) < 0)
    return false;
  QPair<QString, QString> const names = GetNewRegionMarkerNames(document, startType);
  return document->CreateMarkerPair(startType, GetPartnerType(startType), names.first, names.second, true);
}
