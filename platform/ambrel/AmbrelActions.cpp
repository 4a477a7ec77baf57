/*
 * Lists the seed rows of the framework's commands and binds handlers to those carried out here.
 * CreateAmbrelActions first has the registry make the actions of g_ambrelActionNames, then sets
 * the handlers, twin commands sharing one. A handler typically looks up its target when it is
 * called (active document, active view or owner window), passes IsExecuteContext whether the
 * command can run, and does its work only when that returns true. Undo and redo try the active
 * view's own slots first, then the document's TUndoable history.
 */
#include "platform/ambrel/AmbrelActions.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/RevealInExplorer.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"

#include "core/runtime/TUndoable.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QWhatsThis>
#include <QWidget>

namespace
{
constexpr int kApp = kContextApplication;

// Fills a TActionSeed by position, so it must follow the order of that struct's fields: the five
// nulls after the text are shortText, altText, unused, whatsThis and icon. A row that needs one of
// these, or a second key stroke, is written out in full, as ActOpenClipboardFiles is for its icon.
// As whatsThis stays null, SeedWhatsThis falls back to the text: "Delete File..." gives "Delete
// File".
#define AMBREL_SEED(name, group, options, text, key)                                                         \
  {                                                                                                          \
    name, nullptr, kApp, group, -1, text, nullptr, nullptr, nullptr, nullptr, nullptr, {key, 0, 0, 0},       \
        options, 0                                                                                           \
  }
} // namespace

// Groups: 1 file, 2 edit, 5 window, 9 help. Keys with option 0x100 are Qt standard keys.
TActionSeed const g_ambrelActionSeeds[] = {
    AMBREL_SEED("MenuBarMain/MenuFile", 1, kSeedMenuTitle, QT_TRANSLATE_NOOP("TAction", "File"), 0),
    AMBREL_SEED("ActSave", 1, kSeedStandardKey, QT_TRANSLATE_NOOP("TAction", "Save"), QKeySequence::Save),
    AMBREL_SEED("ActRevertToSavedDoc", 1, 0, QT_TRANSLATE_NOOP("TAction", "Revert to Saved File"), 0),
    {"ActOpenClipboardFiles",
     nullptr,
     kApp,
     1,
     -1,
     QT_TRANSLATE_NOOP("TAction", "Open Files from Clipboard"),
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     "paste",
     {0, 0, 0, 0},
     0,
     0},
    AMBREL_SEED("ActExitApp", 1, kSeedStandardKey, QT_TRANSLATE_NOOP("TAction", "Exit"), QKeySequence::Quit),
    AMBREL_SEED("ActCopyPathAndName", 1, 0, QT_TRANSLATE_NOOP("TAction", "Copy Path and Name"), 0),
    AMBREL_SEED("ActCopyPath", 1, 0, QT_TRANSLATE_NOOP("TAction", "Copy Path"), 0),
    AMBREL_SEED("ActCopyName", 1, 0, QT_TRANSLATE_NOOP("TAction", "Copy Name"), 0),
    AMBREL_SEED("ActCopyNameNoExt", 1, 0, QT_TRANSLATE_NOOP("TAction", "Copy Name without Extension"), 0),
    AMBREL_SEED("ActAddFavouriteFile", 1, 0, QT_TRANSLATE_NOOP("TAction", "Add to Favorites"), 0),
    AMBREL_SEED("ActDeleteDoc", 1, 0, QT_TRANSLATE_NOOP("TAction", "Delete File..."), 0),
    AMBREL_SEED("ActOpenDocFolder", 1, 0, QT_TRANSLATE_NOOP("TAction", "Open Containing Folder"), 0),
    AMBREL_SEED("ActFolderPref", 1, 0, QT_TRANSLATE_NOOP("TAction", "Folders"), 0),
    AMBREL_SEED("ActUndo", 2, kSeedStandardKey, QT_TRANSLATE_NOOP("TAction", "Undo"), QKeySequence::Undo),
    AMBREL_SEED("ActUndo2", 2, 0, QT_TRANSLATE_NOOP("TAction", "Undo"), 0),
    // Not the standard Redo: on some platforms that is Ctrl+Y, which the podcast's duplicate holds.
    AMBREL_SEED("ActRedo", 2, 0, QT_TRANSLATE_NOOP("TAction", "Redo"), kShift | kCtrl | Qt::Key_Z),
    AMBREL_SEED("ActRedo2", 2, 0, QT_TRANSLATE_NOOP("TAction", "Redo"), 0),
    AMBREL_SEED("ActNextTabWin", 5, 0, QT_TRANSLATE_NOOP("TAction", "Next Tab Group"), 0),
    AMBREL_SEED("ActPrevTabWin", 5, 0, QT_TRANSLATE_NOOP("TAction", "Previous Tab Group"), 0),
    AMBREL_SEED("ActNextTab", 5, kSeedStandardKey, QT_TRANSLATE_NOOP("TAction", "Next Tab"),
                QKeySequence::NextChild),
    AMBREL_SEED("ActPrevTab", 5, kSeedStandardKey, QT_TRANSLATE_NOOP("TAction", "Previous Tab"),
                QKeySequence::PreviousChild),
    AMBREL_SEED("ActToggleEditedFile", 5, 0, QT_TRANSLATE_NOOP("TAction", "Toggle Last Edited Files"), 0),
    AMBREL_SEED("ActLastEditedFile", 5, 0, QT_TRANSLATE_NOOP("TAction", "Last Edited File"), 0),
    AMBREL_SEED("ActCloseWindow", 5, kSeedStandardKey, QT_TRANSLATE_NOOP("TAction", "Close"),
                QKeySequence::Close),
    AMBREL_SEED("ActCloseWindow2", 5, 0, QT_TRANSLATE_NOOP("TAction", "Close"), 0),
    AMBREL_SEED("ActViewFullScreen", 5, kSeedStandardKey | kSeedCheckable,
                QT_TRANSLATE_NOOP("TAction", "Full Screen"), QKeySequence::FullScreen),
    AMBREL_SEED("ActActivateMainWindow", 5, 0, QT_TRANSLATE_NOOP("TAction", "Activate Main Window"), 0),
    AMBREL_SEED("ActHelpAboutCurrentWindow", 9, 0, QT_TRANSLATE_NOOP("TAction", "Help About Current Window"),
                0),
    AMBREL_SEED("ActHelpAboutWindow", 9, 0, QT_TRANSLATE_NOOP("TAction", "Help"), 0),
    AMBREL_SEED("ActShowContents", 9, kSeedStandardKey, QT_TRANSLATE_NOOP("TAction", "Contents"),
                QKeySequence::HelpContents),
    AMBREL_SEED("ActShowIndex", 9, 0, QT_TRANSLATE_NOOP("TAction", "Index"), 0),
    AMBREL_SEED("ActShowSearch", 9, 0, QT_TRANSLATE_NOOP("TAction", "Search"), 0),
    AMBREL_SEED("ActShowBookmarks", 9, 0, QT_TRANSLATE_NOOP("TAction", "Bookmarks"), 0),
    AMBREL_SEED("ActWhatsThis", 9, kSeedStandardKey, QT_TRANSLATE_NOOP("TAction", "What's This?"),
                QKeySequence::WhatsThis),
    AMBREL_SEED("ActQuickStartGuide", 9, 0, QT_TRANSLATE_NOOP("TAction", "Quick Start Guide"), 0),
    AMBREL_SEED("ActPdfDoc", 9, 0, QT_TRANSLATE_NOOP("TAction", "Operation Manual (PDF)"), 0),
    AMBREL_SEED("ActShortcutMap", 9, 0, QT_TRANSLATE_NOOP("TAction", "Shortcut Map"), 0),
    AMBREL_SEED("ActTest1", 9, 0, QT_TRANSLATE_NOOP("TAction", "Test 1"), 0),
    AMBREL_SEED("ActTest2", 9, 0, QT_TRANSLATE_NOOP("TAction", "Test 2"), 0),
    AMBREL_SEED("ActTest3", 9, 0, QT_TRANSLATE_NOOP("TAction", "Test 3"), 0),
    AMBREL_SEED("ActAbout", 9, 0, QT_TRANSLATE_NOOP("TAction", "About $APP_NAME$"), 0),
    {},
};

// The names of the seed rows above in the same order, without "MenuBarMain/MenuFile", which is a
// menu title. A command added to the seeds must be added here too if CreateAmbrelActions is to
// make it.
char const* const g_ambrelActionNames[] = {
    "ActSave",
    "ActRevertToSavedDoc",
    "ActOpenClipboardFiles",
    "ActExitApp",
    "ActCopyPathAndName",
    "ActCopyPath",
    "ActCopyName",
    "ActCopyNameNoExt",
    "ActAddFavouriteFile",
    "ActDeleteDoc",
    "ActOpenDocFolder",
    "ActFolderPref",
    "ActUndo",
    "ActUndo2",
    "ActRedo",
    "ActRedo2",
    "ActNextTabWin",
    "ActPrevTabWin",
    "ActNextTab",
    "ActPrevTab",
    "ActToggleEditedFile",
    "ActLastEditedFile",
    "ActCloseWindow",
    "ActCloseWindow2",
    "ActViewFullScreen",
    "ActActivateMainWindow",
    "ActHelpAboutCurrentWindow",
    "ActHelpAboutWindow",
    "ActShowContents",
    "ActShowIndex",
    "ActShowSearch",
    "ActShowBookmarks",
    "ActWhatsThis",
    "ActQuickStartGuide",
    "ActPdfDoc",
    "ActShortcutMap",
    "ActTest1",
    "ActTest2",
    "ActTest3",
    "ActAbout",
    nullptr,
};

namespace
{
// Null without an active document, for one locked against editing, and for one whose class does
// not also derive from TUndoable. The cast asks the object itself, since TDocument alone does not
// tell.
TUndoable* ActiveUndoable()
{
  TDocument* const document = GetActiveDocument();
  return document && !document->IsEditLocked() ? dynamic_cast<TUndoable*>(document) : nullptr;
}

// A document with a history of its own (not the framework's mementos) is stepped by its active
// view's slot "_ActUndo" or "_ActRedo"; false when the view has none.
bool StepViewHistory(TActionRegistry& registry, bool redo)
{
  TView* const view = GetActiveView();
  TDocument* const document = view ? view->GetDocument() : nullptr;
  // A TUndoable document is left to StepHistory. A locked one is refused here, and ActiveUndoable
  // applies the same test to the active document, so falling through does not get round the lock.
  if (!document || document->IsEditLocked() || dynamic_cast<TUndoable*>(document))
    return false;
  QMetaObject const* const meta = view->metaObject();
  // The slot is found by its text signature, so a view offers it just by declaring it as an
  // invokable method. The strings must stay in Qt's normalized form, without extra blanks; a slot
  // renamed or given another parameter is simply not found, with no compile error.
  int const index =
      meta->indexOfMethod(redo ? "_ActRedo(const TActionRegistry*)" : "_ActUndo(const TActionRegistry*)");
  if (index < 0)
    return false;
  // Q_ARG passes the address of this variable, whose type must match the slot's parameter. The
  // direct connection runs the slot before invoke returns, so the local lives long enough. True
  // means that the slot was called, not that a step was taken.
  TActionRegistry const* const argument = &registry;
  return meta->method(index).invoke(view, Qt::DirectConnection, Q_ARG(const TActionRegistry*, argument));
}

// The active document when it has a file of the user's (not an untitled one).
TDocument* ActiveDocumentWithFile()
{
  TDocument* const document = GetActiveDocument();
  return document && document->HasUserFileName() ? document : nullptr;
}

enum ECopiedName
{
  ECopyPathAndName,
  ECopyPath,
  ECopyName,
  ECopyNameNoExt
};

// For "/a/b/take.01.wav" the four kinds give, with "/" turned into the platform's separator in the
// first two, "/a/b/take.01.wav", "/a/b", "take.01.wav" and "take.01": completeBaseName cuts only
// the last suffix.
QString CopiedName(TFileName const& name, ECopiedName what)
{
  QFileInfo const info(name.qString());
  switch (what)
  {
  case ECopyPathAndName:
    return QDir::toNativeSeparators(info.absoluteFilePath());
  case ECopyPath:
    return QDir::toNativeSeparators(info.absolutePath());
  case ECopyName:
    return info.fileName();
  case ECopyNameNoExt:
    return info.completeBaseName();
  }
  return QString();
}

// A document of several files (a dual mono pair) copies one line per file.
void CopyDocumentNames(TDocument const& document, ECopiedName what)
{
  QStringList lines;
  for (int i = 0; i < document.GetFileNameCount(); ++i)
    lines << CopiedName(document.GetFileName(i), what);
  // Two files of one folder give the same line for ECopyPath, which is then copied once. The order
  // of the remaining lines is kept.
  lines.removeDuplicates();
  QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// The favourites keep a document of several files as one entry, its names joined by "|".
void AddToFavourites(TDocument const& document)
{
  QStringList names;
  for (int i = 0; i < document.GetFileNameCount(); ++i)
    names << document.GetFileName(i).qString();
  TLruFile entry;
  entry.names = names.join(QLatin1Char('|'));
  entry.date = QDateTime::currentDateTime();
  // Favourites are read and written back per document type; a document without a factory goes
  // under type 0. The same type must be used for both calls, or one list would overwrite another.
  int const type = document.GetFactory() ? document.GetFactory()->GetDocType() : 0;
  QVector<TLruFile> list = TFileHistorian::ExtractSubSet(EFileHistoryFavourites, type);
  // Adding a favourite again moves it to the front with a new date instead of listing it twice.
  // The loop runs backwards so that removing an entry does not shift those still to be visited.
  // The joined names are compared as one text, so the same files in another order count as another
  // entry.
  for (int i = list.size() - 1; i >= 0; --i)
    if (list[i].names == entry.names)
      list.removeAt(i);
  list.prepend(entry);
  TFileHistorian::UpdateList(EFileHistoryFavourites, list, type);
}

void StepHistory(TActionRegistry& registry, bool redo)
{
  // When the view's slot was called, it has received the registry and the command is finished
  // here; going on would handle it a second time.
  if (StepViewHistory(registry, redo))
    return;
  TUndoable* const undoable = ActiveUndoable();
  // An empty list disables the command just as a missing or locked document does. The calls below
  // use undoable unchecked, so they rely on IsExecuteContext returning false for a false argument.
  bool const enabled = undoable && !(redo ? undoable->GetRedoList() : undoable->GetUndoList()).IsEmpty();
  if (!registry.IsExecuteContext(enabled))
    return;
  if (redo)
    undoable->RedoLastUndoneState();
  else
    undoable->UndoCurrentState();
}
} // namespace

void CreateAmbrelActions(TActionRegistry& registry)
{
  registry.CreateActionsFromArray(g_ambrelActionNames);
  // The lambdas capture nothing and work on the registry they are handed, so both names of a pair
  // step the same history.
  for (char const* name : {"ActUndo", "ActUndo2"})
    registry.SetHandler(name, [](TActionRegistry& r) { StepHistory(r, false); });
  for (char const* name : {"ActRedo", "ActRedo2"})
    registry.SetHandler(name, [](TActionRegistry& r) { StepHistory(r, true); });
  // The files copied in the file manager (the Open page's entry runs this command too).
  registry.SetHandler("ActOpenClipboardFiles",
                      [](TActionRegistry& r)
                      {
                        // IsExecuteContext comes first so that it is called even without g_app;
                        // swapping the operands would skip it then.
                        if (r.IsExecuteContext(true) && g_app)
                          OpenClipboardFiles(g_app->GetDocManager(), r.GetOwner());
                      });
  registry.SetHandler("ActExitApp",
                      [](TActionRegistry& r)
                      {
                        if (r.IsExecuteContext(true))
                          if (g_app)
                            g_app->QuitApplication();
                      });
  registry.SetHandler("ActRevertToSavedDoc",
                      [](TActionRegistry& r)
                      {
                        TDocument* const document = ActiveDocumentWithFile();
                        // False also covers a null document, so the call below is reached only
                        // with a document, provided IsExecuteContext never returns true for false.
                        bool const can =
                            document && !document->IsEditLocked() && document->CanRevertToSaved();
                        if (r.IsExecuteContext(can))
                          document->RevertToSaved(false);
                      });
  struct TCopyCommand
  {
    char const* name;
    ECopiedName what;
  };
  // One handler serves four commands. The kind is captured by value because command is gone when
  // the loop ends, long before a handler is called.
  for (TCopyCommand const command :
       {TCopyCommand{"ActCopyPathAndName", ECopyPathAndName}, TCopyCommand{"ActCopyPath", ECopyPath},
        TCopyCommand{"ActCopyName", ECopyName}, TCopyCommand{"ActCopyNameNoExt", ECopyNameNoExt}})
    registry.SetHandler(command.name,
                        [what = command.what](TActionRegistry& r)
                        {
                          TDocument* const document = ActiveDocumentWithFile();
                          if (r.IsExecuteContext(document != nullptr))
                            CopyDocumentNames(*document, what);
                        });
  registry.SetHandler("ActAddFavouriteFile",
                      [](TActionRegistry& r)
                      {
                        TDocument* const document = ActiveDocumentWithFile();
                        if (r.IsExecuteContext(document != nullptr))
                          AddToFavourites(*document);
                      });
  registry.SetHandler("ActOpenDocFolder",
                      [](TActionRegistry& r)
                      {
                        TDocument* const document = ActiveDocumentWithFile();
                        // For a document of several files, only the first one is revealed.
                        if (r.IsExecuteContext(document != nullptr))
                          RevealInExplorer(document->GetFileName(0).qString());
                      });
  registry.SetHandler("ActAbout",
                      [](TActionRegistry& r)
                      {
                        // The application draws its own about picture.
                        auto* const application =
                            qobject_cast<TGuiApplication*>(QCoreApplication::instance());
                        // The cast gives null when the running application object is of another
                        // class; the command is then passed as not available.
                        if (r.IsExecuteContext(application != nullptr) && application)
                          application->ShowAboutBox(r.GetOwner());
                      });
  registry.SetHandler("ActWhatsThis",
                      [](TActionRegistry& r)
                      {
                        if (r.IsExecuteContext(true))
                          QWhatsThis::enterWhatsThisMode();
                      });
  for (char const* name : {"ActCloseWindow", "ActCloseWindow2"})
    registry.SetHandler(name,
                        [](TActionRegistry& r)
                        {
                          TView* const view = GetActiveView();
                          if (r.IsExecuteContext(view != nullptr))
                            GetProject().CloseView(view);
                        });
  registry.SetHandler("ActViewFullScreen",
                      [](TActionRegistry& r)
                      {
                        QWidget* const window = r.GetOwner() ? r.GetOwner()->window() : nullptr;
                        bool const full = window && window->isFullScreen();
                        // Set before the execute test, so the check mark follows the window's real
                        // state even on calls that do not execute, for instance after full screen
                        // was left by other means.
                        if (QAction* action = r.GetAction("ActViewFullScreen"))
                          action->setChecked(full);
                        if (!r.IsExecuteContext(window != nullptr))
                          return;
                        // Uses the state read at the start, so the check mark set in between has
                        // no influence on the direction of the switch.
                        if (full)
                          window->showNormal();
                        else
                          window->showFullScreen();
                      });
}
