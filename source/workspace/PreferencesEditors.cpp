/*
 * Builds a non-modal dialog around the editor of one entry and routes OK to the editor's Commit
 * and Cancel to its page's RevertConfig. The window deletes itself on closing, and the guarded
 * pointer to it then turns null, so no caller sees a dead window.
 */
#include "source/workspace/PreferencesEditors.h"

#include "platform/ambrel/TDialog.h"
#include "source/preferences/ui/TMainPreferencesDialog.h"
#include "source/preferences/ui/TMontageColorDialog.h"
#include "source/preferences/ui/TWavePreferencesDialog.h"
#include "source/workspace/TMainWorkspace.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QVBoxLayout>

namespace
{

QPointer<QDialog> s_window;

TDialogAdapter* CreateEditor(int entry, QWidget* parent)
{
  switch (entry)
  {
  case 11:
    return CreateGeneralPreferencesEditor(parent);
  case 19:
    return CreateWavePreferencesEditor(parent, -1);
  case 20:
    return CreateMontageColorsEditor(parent);
  default:
    return nullptr;
  }
}

} // namespace

QDialog* GetPreferencesEditorWindow()
{
  return s_window.data();
}

bool ShowPreferencesEditor(int entry)
{
  // Tested before the delete, so an unknown entry leaves the open editor alone. The numbers must
  // match the cases of CreateEditor, whose null result would be dereferenced below.
  if (entry != 11 && entry != 19 && entry != 20)
    return false;
  // Deleting null does nothing; an open window goes at once, without either button's handler
  // running.
  delete s_window.data();
  auto* window = new QDialog(GetMainWorkspace());
  window->setObjectName(QStringLiteral("PreferencesEditor"));
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(window);
  TDialogAdapter* adapter = CreateEditor(entry, window);
  layout->addWidget(adapter, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, window);
  layout->addWidget(buttons);
  if (TDialog* page = adapter->GetDialog())
    window->setWindowTitle(page->windowTitle());
  QPointer<TDialogAdapter> const held(adapter);
  // Commit comes first, because accept() also disposes of the window and the editor in it.
  QObject::connect(buttons, &QDialogButtonBox::accepted, window,
                   [window, held]
                   {
                     if (held)
                       held->Commit();
                     window->accept();
                   });
  QObject::connect(buttons, &QDialogButtonBox::rejected, window,
                   [window, held]
                   {
                     if (held && held->GetDialog())
                       held->GetDialog()->RevertConfig();
                     window->reject();
                   });
  s_window = window;
  window->show();
  return true;
}
