// The application object's own actions, its picker menu of montage audio files, its answers to the
// framework's questions about actions, menus and tool windows, and view activation.
#include "source/app/TVarneloApplication.h"

#include "platform/ambrel/DocumentLists.h"
#include "platform/ambrel/DocumentNames.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/app/AudioFilePickerMenu.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TPodcastSignaler.h"
#include "source/podcast/views/TPodcastView.h"
#include "source/variables/ui/VariablesAndSnippets.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"

#include "core/files/TFile.h"

#include <QAction>
#include <QApplication>
#include <QSplitter>

namespace
{
// Builds the application's named actions on first request and answers lookups for them from a map,
// while fixed tables supply tool window ids and positions. Documents are sorted into kinds by the
// strings "Wave", "AudioMontage" and "Podcast", which DocumentKindOf and LastViewOfKind must spell
// alike. ActivateView and RememberViewOfKind pass a view to the wave, montage and podcast
// signallers. ActivateDocumentOfKind later reads the last view back from the signaller of the
// wanted kind to return to its document.
struct TApplicationActionSeed
{
  char const* name;
  char const* icon; // null: a separator
  // Null for a separator too. Otherwise it is the untranslated source text, marked for the same
  // context that tr() uses when the action is built.
  char const* text;
};

// Each name becomes the key in m_applicationActions and the action's object name, so names must be
// unique.
TApplicationActionSeed const kApplicationActions[] = {
    {"ActEditCustomVariables", "pen 16", QT_TRANSLATE_NOOP("TVarneloApplication", "Edit...")},
    {"ActEditAutoVariables", "pen 16", QT_TRANSLATE_NOOP("TVarneloApplication", "Edit...")},
    {"ActEditTextSnippets", "pen 16", QT_TRANSLATE_NOOP("TVarneloApplication", "Edit...")},
    {"ActSeparator", nullptr, nullptr},
};

// Short id of each tool window and the action that shows it.
struct TToolWindowId
{
  char const* id;
  char const* action;
};

TToolWindowId const kToolWindowIds[] = {
    {"cw1", "ActControlWindow1"},        {"cw2", "ActControlWindow2"},
    {"cw3", "ActControlWindow3"},        {"cw4", "ActControlWindow4"},
    {"master", "ActShowMasterSection"},  {"filebrowser", "ActShowFileBrowser"},
    {"markers", "ActShowMarkerControl"}, {"metadata", "ActShowMetaData"},
    {"clips", "ActShowClipList"},        {"monnotes", "ActShowNotes"},
};

// Floating tool windows; the index is the position.
char const* const kFloatingToolWindows[] = {
    "LevelMeterWindow",    "LoudnessMeterWindow",  "PhasescopeWindow",   "SpectroscopeWindow",
    "SpectrometerWindow",  "BitMeterWindow",       "OscilloscopeWindow", "WavescopeWindow",
    "MasterSectionWindow", "BackgroundTaskWindow", "TimeCodeWindow",     "LogWindow",
};

// Tests the type with qobject_cast, so a null document falls through to the empty kind, just like
// a document of another type.
QByteArray DocumentKindOf(TDocument const* document)
{
  if (qobject_cast<TWave const*>(document))
    return QByteArrayLiteral("Wave");
  if (qobject_cast<TMontage const*>(document))
    return QByteArrayLiteral("AudioMontage");
  if (qobject_cast<TPodcastDoc const*>(document))
    return QByteArrayLiteral("Podcast");
  return QByteArray();
}

// The last view that the document signaller of the kind remembers; null for other kinds.
TView* LastViewOfKind(QByteArray const& kind)
{
  if (kind == "Wave")
    return g_waveSignaler.GetLastView();
  if (kind == "AudioMontage")
    return g_montageSignaler.GetLastView();
  if (kind == "Podcast")
    return g_podcastSignaler.GetLastView();
  return nullptr;
}
} // namespace

// Runs its body once: a filled map means the actions exist already, and building them again would
// leave a second set of children on the application.
void TVarneloApplication::BuildApplicationActions()
{
  if (!m_applicationActions.isEmpty())
    return;
  for (TApplicationActionSeed const& seed : kApplicationActions)
  {
    QByteArray const name(seed.name);
    auto* const action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    // The separator gets neither text, icon nor connection, so its null text never reaches tr().
    if (!seed.icon)
    {
      action->setSeparator(true);
    }
    else
    {
      action->setText(tr(seed.text));
      action->setIcon(Icon(QString::fromLatin1(seed.icon)));
      // The dialog opens over the window that is active when the user asks for it.
      connect(action, &QAction::triggered, this,
              [name] { ShowVariablesAndSnippetsDialog(QApplication::activeWindow(), name); });
    }
    m_applicationActions.insert(name, action);
  }
}

void TVarneloApplication::FillHintMenu(QWidget*, THintMenu*, int, ShAbstractContextData*) {}

// Returns null for an unknown name. The const_cast lets this const getter fill the map on the
// first call; later calls find it filled and only look up.
QAction* TVarneloApplication::GetApplicationAction(QByteArray const& name) const
{
  // A start without windows builds them when first asked for: their icons and fonts cost the start.
  const_cast<TVarneloApplication*>(this)->BuildApplicationActions();
  return m_applicationActions.value(name, nullptr);
}

// Actions are allowed unless listed here. The two layout actions are refused only below the
// workspace layout submenu; since the path is compared by its start, deeper submenus there are
// covered as well, while the same actions stay allowed in other menus.
bool TVarneloApplication::IsActionAllowedInMenu(QByteArray const& actionName,
                                                QByteArray const& menuPath) const
{
  if (actionName == "ActRenovator" || actionName == "ActEasyRenovator")
    return false;
  if ((actionName == "ActViewSaveAsDefaultLayout" || actionName == "ActViewRestoreDefaultLayout") &&
      menuPath.startsWith("MenuBarMain/MenuWorkspace/SubMenuWorkspaceLayout"))
    return false;
  return true;
}

// Entries of the caller win over the table: if ids already holds "cw1", its action is kept, and
// "cw2" is added as ActControlWindow2 if it is absent.
QMap<QString, QByteArray>
TVarneloApplication::CompleteToolWindowIds(QMap<QString, QByteArray> const& ids) const
{
  QMap<QString, QByteArray> completed = ids;
  for (TToolWindowId const& entry : kToolWindowIds)
  {
    QString const id = QString::fromLatin1(entry.id);
    if (!completed.contains(id))
      completed.insert(id, QByteArray(entry.action));
  }
  return completed;
}

// The comparison is exact and case-sensitive: "SpectrometerWindow" gives 4. A name that is not in
// the table gives 0, the position of the first entry, so the result alone does not tell whether
// the name was found.
int TVarneloApplication::FindToolWindowIndex(QString const& windowName) const
{
  int index = 0;
  for (char const* name : kFloatingToolWindows)
  {
    if (windowName == QLatin1String(name))
      return index;
    ++index;
  }
  return 0;
}

// The offer depends on the number of picked items. One item can give the montage, batch and data
// CD actions, two items the batch and data CD actions, and none or more than two give an empty
// list. The workspace must exist because its registry supplies the actions.
QList<QAction*> TVarneloApplication::GetAddToActions(TPickedStuff const& picked, TDocument* document,
                                                     QWidget* parent)
{
  QList<QAction*> actions;
  int const count = picked.Count();
  TMainWorkspace* const workspace = GetMainWorkspace();
  if (count == 0 || !workspace)
    return actions;
  TActionRegistry& registry = workspace->GetActionRegistry();
  if (count == 1)
    if (QAction* const action = registry.UpdateAction("ActAddToMontage"))
      actions << action;
  if (count > 2)
    return actions;
  if (QAction* const action = registry.UpdateAction("ActAddToBatch"))
    actions << action;
  // Asked before the separator is made, so that no separator is added without an action after it.
  // It also guards the use of dataCd below, which is not tested for null.
  if (registry.HasAction("ActAddToDataCd"))
  {
    // Without a widget the separator would have no owner.
    auto* const separator = new QAction(parent ? static_cast<QObject*>(parent) : workspace);
    separator->setSeparator(true);
    actions << separator;
    QAction* const dataCd = registry.UpdateAction("ActAddToDataCd");
    // The action stays in the menu but is greyed out unless there is a document with a user file
    // name. The null test comes first because the document is dereferenced for the name.
    dataCd->setEnabled(document && HasUserFileName(*document));
    actions << dataCd;
  }
  return actions;
}

// Offers files only for the kind "Wave" and returns null for other kinds. It makes one entry per
// montage in the document list, titled like the document, and leaves the menu itself and the
// delivery to the picker.
TMenu* TVarneloApplication::BuildMontageAudioFileMenu(QWidget* parent, QByteArray const& kind,
                                                      int selectionMode, TPickedStuffDelivery const& delivery)
{
  if (kind != "Wave")
    return nullptr;
  QList<TMontageAudioFiles> montages;
  for (TDocument* document :
       BuildDocumentList(GetDocManager(), TMontage::staticMetaObject, EDocumentListWithViewOnly))
  {
    // Used without a null test: this relies on the list having been requested for the TMontage
    // meta object.
    auto* const montage = qobject_cast<TMontage*>(document);
    TMontageAudioFiles entry;
    entry.title = GetDocumentTitle(*montage);
    for (TAudioFile* file : montage->GetReferencedAudioFiles())
      // Only a file on disk can be offered and delivered.
      if (file && file->GetFile())
        entry.files << file->GetFile()->GetName();
    // A montage is added even when none of its files qualified, so an entry may have an empty file
    // list.
    montages << entry;
  }
  return BuildAudioFilePickerMenu(parent, montages, selectionMode, delivery);
}

// The clipboard audio is refreshed first, and even without a main workspace; the paste actions are
// updated after it.
void TVarneloApplication::OnClipboardChanged()
{
  RefreshSystemClipboardAudio();
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    workspace->UpdatePasteActions();
}

// Handles or drops some links and passes the rest to the base class. A link whose widget has been
// destroyed is dropped, since QPointer then reads as null.
void TVarneloApplication::_LinkActivated(QString const& link, QPointer<QWidget> const& widget,
                                         QString const& extra)
{
  if (!widget || link == QLatin1String("_EditFx_"))
    return;
  if (link == QLatin1String("_OpenAudioRegions_"))
  {
    // QSplitter treats the sizes as relative weights when they do not add up to its own size, so
    // the first pane gets about twice the space of the second: 600 free pixels become roughly 400
    // and 200, within the panes' size limits.
    if (auto* const splitter = qobject_cast<QSplitter*>(widget.data()))
      splitter->setSizes({200, 100});
    // The link ends here even when the widget is no splitter, so the base class does not see it.
    return;
  }
  TGuiApplication::_LinkActivated(link, widget, extra);
}

void TVarneloApplication::AddAppMiscMenuReference(TMenuReferenceList& references)
{
  references.append(TMenuReference{QByteArrayLiteral("InvisibleMenuAppMisc"), 16});
}

// Each cast gives null for a view of another type, so activating a wave view passes null to the
// montage and podcast signallers. The general signal goes out last, when the active view and all
// three signallers have been told.
void TVarneloApplication::ActivateView(TView* view)
{
  ::SetActiveView(view);
  g_waveSignaler.ActivateView(qobject_cast<TWaveView*>(view));
  g_montageSignaler.ActivateView(qobject_cast<TMontageView*>(view));
  g_podcastSignaler.SetActiveView(qobject_cast<TPodcastView*>(view));
  emit GetViewNotifier().SignalNewActiveView(view);
}

void TVarneloApplication::RememberViewOfKind(TView* view)
{
  g_waveSignaler.SetLastView(qobject_cast<TWaveView*>(view));
  g_montageSignaler.SetCandidateView(qobject_cast<TMontageView*>(view));
  g_podcastSignaler.SetRecentView(qobject_cast<TPodcastView*>(view));
}

// Tries the cheapest way first: the active document, then the last view of the kind, then any
// document of that type from the project.
bool TVarneloApplication::ActivateDocumentOfKind(QByteArray const& kind)
{
  TDocument* const active = GetActiveDocument();
  // The test for an empty kind matters because DocumentKindOf also returns an empty string for
  // other document types, which would otherwise count as a match.
  if (active && !kind.isEmpty() && DocumentKindOf(active) == kind)
    return true;
  TView* const last = LastViewOfKind(kind);
  // The remembered pointer may outlive its view, so IsExistingView has to come before the call to
  // GetDocument.
  if (last && IsExistingView(last) && last->GetDocument())
    return GetProject().ActivateViewOf(last->GetDocument());
  return GetProject().InstantiateAnyDocOfType(kind);
}
