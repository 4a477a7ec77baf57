// The application's own actions, its picker menu of montage audio files, its answers about actions,
// menus and tool windows, and view activation, on the application object the test entry started.
#include "source/app/TVarneloApplication.h"
#include "support/ProcessUntil.h"

#include "platform/ambrel/DocumentNames.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TView.h"
#include "source/app/AudioFilePickerMenu.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TPodcastSignaler.h"
#include "source/podcast/views/TPodcastView.h"
#include "source/variables/ui/TVariablesAndSnippetsDialog.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The visible entries of a menu: texts of actions, "[section]" for sections, "<sub-menu>" for
// sub-menus.
QStringList Entries(QMenu const& menu)
{
  QStringList entries;
  for (QAction* action : menu.actions())
  {
    // Sections are separator actions that carry a text, so a plain separator would come out as
    // "[]".
    if (action->menu())
      entries << "<" + action->text() + ">";
    else if (action->isSeparator())
      entries << "[" + action->text() + "]";
    else
      entries << action->text();
  }
  return entries;
}

// Searches the top level only, not sub-menus, and returns the first match or null.
QAction* FindEntry(QMenu const& menu, QString const& text)
{
  for (QAction* action : menu.actions())
    if (action->text() == text)
      return action;
  return nullptr;
}

// Builds names only and creates no files: "Mix" with 2 gives /audio/Mix-take1.wav and
// /audio/Mix-take2.wav. A count of 0 gives a montage with a title and an empty list.
TMontageAudioFiles Montage(QString const& title, int fileCount)
{
  TMontageAudioFiles montage;
  montage.title = title;
  for (int i = 1; i <= fileCount; ++i)
    montage.files << TFileName(QStringLiteral("/audio/%1-take%2.wav").arg(title).arg(i));
  return montage;
}

// Receives deliveries of picked files.
struct TPickedReceiver
{
  // Ties a delivery to the lifetime of the receiver: once this object is destroyed, a pending
  // delivery must not run.
  QObject context;
  QList<TPickedStuff> received;
  TPickedStuffDelivery Delivery()
  {
    // The lambda keeps the address of this receiver, so the receiver must stay in place while
    // deliveries are out.
    return TPickedStuffDelivery(&context, [this](TPickedStuff const& picked) { received << picked; });
  }
};
} // namespace

TEST(ApplicationActionsTest, OwnActionsExistOnceWithTheirTextsAndOpenTheVariablesDialog)
{
  struct TCase
  {
    char const* name;
    int tab;
  } const cases[] = {{"ActEditCustomVariables", 0}, {"ActEditAutoVariables", 1}, {"ActEditTextSnippets", 2}};
  for (TCase const& c : cases)
  {
    char const* const name = c.name;
    SCOPED_TRACE(name);
    QAction* const action = g_varneloApplication->GetApplicationAction(name);
    ASSERT_NE(nullptr, action);
    EXPECT_EQ(QStringLiteral("Edit..."), action->text());
    EXPECT_EQ(g_varneloApplication, action->parent());
    EXPECT_FALSE(action->isSeparator());
    // Looking among direct children by object name shows that the application holds a single
    // action of that name.
    EXPECT_EQ(1, g_varneloApplication->findChildren<QAction*>(name, Qt::FindDirectChildrenOnly).size());

    // The dialog opens modally on the tab the action names; the user cancels it.
    int tab = -1;
    // Queued before the trigger, because trigger() returns only after the modal dialog has closed;
    // the timer fires inside the dialog's event loop. If no such dialog is active, tab keeps -1
    // and the comparison below fails.
    QTimer::singleShot(0,
                       [&tab]
                       {
                         if (auto* const dialog = qobject_cast<TVariablesAndSnippetsDialog*>(
                                 QApplication::activeModalWidget()))
                         {
                           tab = dialog->m_tabs->currentIndex();
                           dialog->reject();
                         }
                       });
    action->trigger();
    EXPECT_EQ(c.tab, tab);
  }
  QAction* const separator = g_varneloApplication->GetApplicationAction("ActSeparator");
  ASSERT_NE(nullptr, separator);
  EXPECT_TRUE(separator->isSeparator());
  // An unknown name yields null and does not create an action.
  EXPECT_EQ(nullptr, g_varneloApplication->GetApplicationAction("ActNoSuchAction"));
}

TEST(ApplicationActionsTest, ActionsKeptOutOfMenus)
{
  struct TCase
  {
    char const* action;
    char const* menu;
    bool allowed;
  };
  // The two layout actions are refused in the layout sub-menu of the main menu bar and in what
  // lies below it. The path counts from its start: the same sub-menu under Popup is allowed, and
  // so is the parent menu. Other actions, such as ActPlay, may appear there.
  TCase const cases[] = {
      {"ActRenovator", "", false},
      {"ActEasyRenovator", "MenuBarMain/MenuEdit", false},
      {"ActViewSaveAsDefaultLayout", "MenuBarMain/MenuWorkspace/SubMenuWorkspaceLayout", false},
      {"ActViewRestoreDefaultLayout", "MenuBarMain/MenuWorkspace/SubMenuWorkspaceLayout/More", false},
      {"ActViewSaveAsDefaultLayout", "MenuBarMain/MenuWorkspace", true},
      {"ActViewRestoreDefaultLayout", "Popup/SubMenuWorkspaceLayout", true},
      {"ActPlay", "MenuBarMain/MenuWorkspace/SubMenuWorkspaceLayout", true},
      {"", "", true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(std::string(c.action) + " in " + c.menu);
    EXPECT_EQ(c.allowed, g_varneloApplication->IsActionAllowedInMenu(c.action, c.menu));
  }
}

TEST(ApplicationActionsTest, ToolWindowIdsAreCompletedWithoutOverwriting)
{
  QMap<QString, QByteArray> given;
  given.insert("master", "ActMyMaster");
  given.insert("custom", "ActCustom");
  // The ids come back as a new map. Ids already given keep their action, and ones that are not
  // known, like custom, are carried over.
  QMap<QString, QByteArray> const completed = g_varneloApplication->CompleteToolWindowIds(given);
  EXPECT_EQ(QByteArray("ActMyMaster"), completed.value("master"));
  EXPECT_EQ(QByteArray("ActCustom"), completed.value("custom"));
  EXPECT_EQ(QByteArray("ActControlWindow1"), completed.value("cw1"));
  EXPECT_EQ(QByteArray("ActControlWindow4"), completed.value("cw4"));
  EXPECT_EQ(QByteArray("ActShowFileBrowser"), completed.value("filebrowser"));
  EXPECT_EQ(QByteArray("ActShowNotes"), completed.value("monnotes"));
  // Two given ids plus nine filled in make 11, and the map passed in still has its two.
  EXPECT_EQ(11, completed.size());
  EXPECT_EQ(2, given.size());
}

TEST(ApplicationActionsTest, FloatingToolWindowIndexes)
{
  struct TCase
  {
    char const* name;
    int index;
  };
  // Names are matched with their case. A name that is not found gives 0, the same as
  // LevelMeterWindow, so a caller cannot tell a miss from the first window by the result.
  TCase const cases[] = {
      {"LevelMeterWindow", 0}, {"LoudnessMeterWindow", 1}, {"WavescopeWindow", 7}, {"MasterSectionWindow", 8},
      {"LogWindow", 11},       {"NoSuchWindow", 0},        {"logwindow", 0},       {"", 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.index, g_varneloApplication->FindToolWindowIndex(c.name));
  }
}

TEST(ApplicationActionsTest, MainWorkspaceTakesTheMiscMenuAndHoldsItsActions)
{
  // The actions are registered while the workspace is constructed; no further call is needed
  // before the registry is asked.
  auto workspace = std::make_unique<TMainWorkspace>();
  EXPECT_EQ(QApplication::applicationDisplayName(), workspace->windowTitle());
  // The actions of the application's misc menu and of the invisible menus of audio files and montages.
  for (char const* name : {"ActPasteWave", "ActPasteInMontage", "ActAddToMontage", "ActAddToBatch",
                           "ActAddToDataCd", "ActAudioStreamingSettings"})
    EXPECT_TRUE(workspace->GetActionRegistry().HasAction(name)) << name;
}

TEST(ApplicationActionsTest, AddToActionsDependOnHowManyItemsArePicked)
{
  auto workspace = std::make_unique<TMainWorkspace>();
  TActionRegistry& registry = workspace->GetActionRegistry();
  int updates = 0;
  // Registers the same action again with a counting callback, which reveals whether building the
  // list brings the action up to date.
  registry.Register("ActAddToBatch", registry.GetAction("ActAddToBatch"),
                    [&updates](QAction&) { ++updates; });
  QWidget parent;
  // Starts without a file name, which matters for the data CD entry below.
  TWave document(nullptr);

  auto picked = [](int count)
  {
    TPickedStuff stuff;
    for (int i = 0; i < count; ++i)
      stuff.files << TFileName(QStringLiteral("/audio/%1.wav").arg(i));
    return stuff;
  };
  // Turns a list into object names with "|" for a separator, so that content and order can be
  // compared in one step.
  auto names = [](QList<QAction*> const& actions)
  {
    QStringList list;
    for (QAction* action : actions)
      list << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return list;
  };

  // Nothing picked and three files picked both give an empty list. One file gives the full list,
  // and two files lose the montage entry.
  EXPECT_TRUE(g_varneloApplication->GetAddToActions(picked(0), &document, &parent).isEmpty());
  EXPECT_TRUE(g_varneloApplication->GetAddToActions(picked(3), &document, &parent).isEmpty());
  // Drops updates counted so far, so the 1 expected below belongs to the next call alone.
  updates = 0;
  QList<QAction*> const one = g_varneloApplication->GetAddToActions(picked(1), &document, &parent);
  EXPECT_EQ(QStringList({"ActAddToMontage", "ActAddToBatch", "|", "ActAddToDataCd"}), names(one));
  EXPECT_EQ(1, updates);
  // Index 2 is the separator, which is made for this list and owned by the widget passed in.
  EXPECT_EQ(&parent, one.at(2)->parent());
  // An untitled document cannot go to a data CD.
  EXPECT_FALSE(one.at(3)->isEnabled());

  // Giving the document a name is the only change that bears on the data CD entry, which is
  // enabled afterwards.
  document.UpdateFileNameList(TFileName("/audio/named.wav"), 0);
  QList<QAction*> const two = g_varneloApplication->GetAddToActions(picked(2), &document, &parent);
  EXPECT_EQ(QStringList({"ActAddToBatch", "|", "ActAddToDataCd"}), names(two));
  EXPECT_TRUE(two.at(2)->isEnabled());

  // Without the workspace there is nothing to add to.
  workspace.reset();
  EXPECT_TRUE(g_varneloApplication->GetAddToActions(picked(1), &document, &parent).isEmpty());
}

TEST(ApplicationActionsTest, PickerMenuLimitsEntriesAndOffersMore)
{
  struct TCase
  {
    int files;
    int selectionMode;
    int entries;
    QStringList tail;
  };
  // At most 20 files are listed; with 21 the last one is reachable through "More...". Mode 1 adds
  // "Select All" from two files on, and "Select from List..." from three on as long as "More..."
  // is not there. So 21 files in mode 1 give 20 entries, "More..." and "Select All", and a single
  // file gets no extras.
  TCase const cases[] = {
      {20, 0, 20, {}},
      {21, 0, 20, {"More..."}},
      {21, 1, 20, {"More...", "Select All"}},
      {3, 1, 3, {"Select All", "Select from List..."}},
      {2, 1, 2, {"Select All"}},
      {1, 1, 1, {}},
      {3, 0, 3, {}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(QStringLiteral("%1 files, mode %2").arg(c.files).arg(c.selectionMode).toStdString());
    TPickedReceiver receiver;
    // Built without a parent, so the unique_ptr is the only owner.
    std::unique_ptr<TMenu> menu(
        BuildAudioFilePickerMenu(nullptr, {Montage("Mix", c.files)}, c.selectionMode, receiver.Delivery()));
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(QStringLiteral("Audio Files inside Audio Montages"), menu->title());
    EXPECT_TRUE(menu->isEnabled());
    QStringList const entries = Entries(*menu);
    // One montage: a section, then the entries in the menu itself.
    ASSERT_EQ(1 + c.entries + c.tail.size(), entries.size()) << entries.join(", ").toStdString();
    EXPECT_EQ(QStringLiteral("[Mix]"), entries.first());
    // Entries show the file name without its folder.
    EXPECT_EQ(QStringLiteral("Mix-take1.wav"), entries.at(1));
    EXPECT_EQ(c.tail, entries.mid(1 + c.entries));
  }
}

TEST(ApplicationActionsTest, PickerMenuDeliversWhatIsPicked)
{
  TPickedReceiver receiver;
  // With 25 files, more than the 20 entries shown, "Select All" can be told apart from selecting
  // just the visible ones.
  std::unique_ptr<TMenu> menu(
      BuildAudioFilePickerMenu(nullptr, {Montage("Mix", 25)}, 1, receiver.Delivery()));
  ASSERT_NE(nullptr, menu);

  FindEntry(*menu, "Mix-take2.wav")->trigger();
  // Delivery waits for the event loop, when the menu has closed.
  EXPECT_TRUE(receiver.received.isEmpty());
  ASSERT_TRUE(ProcessUntil([&] { return receiver.received.size() == 1; }));
  ASSERT_EQ(1, receiver.received.first().Count());
  EXPECT_EQ(QStringLiteral("/audio/Mix-take2.wav"), receiver.received.first().files.first().qString());

  FindEntry(*menu, "Select All")->trigger();
  ASSERT_TRUE(ProcessUntil([&] { return receiver.received.size() == 2; }));
  // The count includes the five files that have no entry of their own.
  EXPECT_EQ(25, receiver.received.last().Count());

  // The selection list needs a user interface to ask on; here nothing is picked.
  FindEntry(*menu, "More...")->trigger();
  // Gives a delivery the chance to arrive; without this the unchanged count would prove nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(2, receiver.received.size());

  // A receiver that is gone gets nothing.
  auto gone = std::make_unique<TPickedReceiver>();
  std::unique_ptr<TMenu> other(BuildAudioFilePickerMenu(nullptr, {Montage("Mix", 2)}, 0, gone->Delivery()));
  FindEntry(*other, "Mix-take1.wav")->trigger();
  // The pick is already pending when the receiver goes. The delivery has to notice that its
  // context is destroyed, or the lambda would append to a list that no longer exists.
  gone.reset();
  QCoreApplication::processEvents();
}

TEST(ApplicationActionsTest, PickerMenuGroupsSeveralMontagesInSubMenus)
{
  TPickedReceiver receiver;
  // Declared before the menu, so the menu is deleted first and detaches itself from its parent. In
  // the opposite order the parent would delete it and the unique_ptr would do so again.
  QWidget parent;
  std::unique_ptr<TMenu> menu(BuildAudioFilePickerMenu(
      &parent, {Montage("First", 2), Montage("Empty", 0), Montage("Second", 3)}, 0, receiver.Delivery()));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(&parent, menu->parent());
  // A montage without files gets no sub-menu, so "Second" sits at index 1 although it was passed
  // third.
  EXPECT_EQ(QStringList({"<First>", "<Second>"}), Entries(*menu));
  EXPECT_FALSE(menu->actions().first()->icon().isNull());
  QMenu* const second = menu->actions().at(1)->menu();
  // Inside a sub-menu there is no section heading, unlike the menu built for a single montage,
  // since the sub-menu already bears the title.
  EXPECT_EQ(QStringList({"Second-take1.wav", "Second-take2.wav", "Second-take3.wav"}), Entries(*second));

  // A single montage in the list, but without files: nothing to pick.
  std::unique_ptr<TMenu> none(
      BuildAudioFilePickerMenu(nullptr, {Montage("Empty", 0)}, 1, receiver.Delivery()));
  ASSERT_NE(nullptr, none);
  // The result is a disabled, empty menu rather than null, so a caller can still insert it and
  // show its title.
  EXPECT_FALSE(none->isEnabled());
  EXPECT_TRUE(none->actions().isEmpty());
  EXPECT_EQ(QStringLiteral("Audio Files inside Audio Montages"), none->title());
}

TEST(ApplicationActionsTest, MontageAudioFileMenuOnlyForAudioFiles)
{
  TPickedReceiver receiver;
  auto montage = std::make_unique<TMontage>();
  TMontageView view(montage.get());
  // For a kind other than audio files the answer is null, not a disabled menu, and callers have to
  // tell the two apart.
  EXPECT_EQ(nullptr,
            g_varneloApplication->BuildMontageAudioFileMenu(nullptr, "AudioMontage", 0, receiver.Delivery()));
  // Montages hold no clips yet, so no audio files.
  std::unique_ptr<TMenu> menu(
      g_varneloApplication->BuildMontageAudioFileMenu(nullptr, "Wave", 1, receiver.Delivery()));
  ASSERT_NE(nullptr, menu);
  EXPECT_FALSE(menu->isEnabled());
}

TEST(ApplicationActionsTest, SystemClipboardWithAudioOrFilesReplacesTheInternalClipboards)
{
  // A real audio file that another application offers; a web link or a file that is not there leaves
  // the user's clipboards alone.
  QTemporaryDir folder;
  QString const take = folder.filePath("take.wav");
  {
    QFile file(take);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four bytes are enough for the cases below: a region or URL that names this file makes the
    // internal clipboards give way.
    file.write(QByteArray("RIFF"));
  }
  auto workspace = std::make_unique<TMainWorkspace>();
  TActionRegistry& registry = workspace->GetActionRegistry();
  QStringList refreshed;
  // Replaces the update callbacks with ones that record the action's name. The name is captured by
  // value because the loop variable changes, the list by reference because it is read later.
  for (char const* name : {"ActPasteWave", "ActPasteInMontage"})
    registry.Register(name, registry.GetAction(name),
                      [&refreshed, name](QAction&) { refreshed << QString::fromLatin1(name); });

  struct TCase
  {
    char const* what;
    // A factory rather than a ready object, since the system clipboard takes ownership of the data
    // it is given; each case builds its own when its turn comes.
    std::function<QMimeData*()> data;
    bool givesWay;
  };
  TCase const cases[] = {
      {"plain text",
       []
       {
         auto* data = new QMimeData;
         data->setText("just words");
         return data;
       },
       false},
      {"another application's region",
       [take]
       {
         auto* data = new QMimeData;
         // Imitates a region from another program: an XML text with the expected head that refers
         // to the existing file by its path.
         data->setText("<?xml version=\"1.0\"?>\n" + QString::fromLatin1(kAudioRangeXmlHead) +
                       "<region><filename>" + take +
                       "</filename><start>0</start><end>10</end></region></vst-xml>");
         return data;
       },
       true},
      {"a file URL",
       [take]
       {
         auto* data = new QMimeData;
         data->setUrls({QUrl::fromLocalFile(take)});
         return data;
       },
       true},
      {"a missing file",
       []
       {
         auto* data = new QMimeData;
         // This path does not exist, so the case differs from the one before only in the file
         // being absent.
         data->setUrls({QUrl::fromLocalFile("/audio/take.wav")});
         return data;
       },
       false},
      {"a web link",
       []
       {
         auto* data = new QMimeData;
         data->setUrls({QUrl("https://example.org/page")});
         return data;
       },
       false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    g_audioClipboard = new TWave(nullptr);
    // Becomes null when the document is deleted, which is how the test sees that the internal
    // clipboard was given up, without touching the freed object.
    QPointer<TWave> const clipboardDocument(g_audioClipboard);
    // A marker value: it stays 3 when the montage clipboard is kept and turns to -1 when it is
    // given up.
    g_montageClipboardTrackIndex = 3;
    refreshed.clear();

    QGuiApplication::clipboard()->setMimeData(c.data());
    // Both paste actions are refreshed whether or not the internal clipboards give way, so waiting
    // for the two also ensures that the change has been handled before the checks.
    ASSERT_TRUE(ProcessUntil([&] { return refreshed.size() == 2; }));
    EXPECT_EQ(QStringList({"ActPasteWave", "ActPasteInMontage"}), refreshed);
    EXPECT_EQ(c.givesWay, clipboardDocument.isNull());
    EXPECT_EQ(c.givesWay ? -1 : 3, g_montageClipboardTrackIndex);
    // Called in each case, also where the document is already gone, before the next one assigns a
    // new TWave.
    FreeAudioClipboard();
  }
  // Leaves neither clipboard data nor the marker index behind for later tests in the same process.
  QGuiApplication::clipboard()->clear();
  g_montageClipboardTrackIndex = -1;
}

TEST(ApplicationActionsTest, LinksOfTheProgram)
{
  auto splitter = std::make_unique<QSplitter>();
  splitter->addWidget(new QWidget);
  splitter->addWidget(new QWidget);
  splitter->resize(600, 300);
  // Sizes of 50 and 500 are far from the ratio the region link sets, so a change cannot go
  // unnoticed.
  splitter->setSizes({50, 500});
  // Read back rather than assumed, because a splitter fits requested sizes to the space it has.
  QList<int> const before = splitter->sizes();
  QPointer<QWidget> widget(splitter.get());
  g_varneloApplication->_LinkActivated("_EditFx_", widget, QString());
  // This link is not about the splitter, so its sizes have to stay.
  EXPECT_EQ(before, splitter->sizes());
  g_varneloApplication->_LinkActivated("_OpenAudioRegions_", widget, QString());
  // If 594 pixels remain beside the handle, 200 to 100 gives 396 and 198, and twice 198 is 396.
  // One pixel shifted by rounding, 397 and 197, makes a difference of 3, the tolerance used below.
  QList<int> const sizes = splitter->sizes();
  ASSERT_EQ(2, sizes.size());
  // Distributed over the space the splitter has, in the ratio 200 to 100 (give or take the rounding).
  EXPECT_NEAR(2 * sizes.at(1), sizes.at(0), 3) << sizes.at(0) << " " << sizes.at(1);

  // A widget that is gone takes no link, and another kind of widget ignores the region link.
  splitter.reset();
  // The pointer turned null when the splitter was destroyed, so the call must cope with having no
  // widget.
  g_varneloApplication->_LinkActivated("_OpenAudioRegions_", widget, QString());
  QWidget plain;
  g_varneloApplication->_LinkActivated("_OpenAudioRegions_", QPointer<QWidget>(&plain), QString());
}

TEST(ApplicationActionsTest, ActivatingAViewTellsTheFrameworkAndItsSignaller)
{
  // Documents are declared before their views, so the views are destroyed first and do not outlive
  // what they show.
  TWave wave(nullptr);
  TMontage montage;
  TPodcastDoc podcast;
  auto waveView = std::make_unique<TWaveView>(&wave);
  auto montageView = std::make_unique<TMontageView>(&montage);
  auto podcastView = std::make_unique<TPodcastView>(&podcast);
  // Has to exist before the first activation, as it records only signals emitted after its
  // creation.
  QSignalSpy announced(&GetViewNotifier(), &TViewNotifier::SignalNewActiveView);

  g_varneloApplication->ActivateView(waveView.get());
  EXPECT_EQ(waveView.get(), GetActiveView());
  EXPECT_EQ(waveView.get(), g_waveSignaler.GetActiveView());
  EXPECT_EQ(nullptr, g_montageSignaler.GetActiveView());
  EXPECT_EQ(nullptr, g_podcastSignaler.GetActiveView());

  g_varneloApplication->ActivateView(montageView.get());
  // Activating a view of one kind clears the active view of the kind that had it before, so at
  // most one of the three signallers has an active view at a time here.
  EXPECT_EQ(nullptr, g_waveSignaler.GetActiveView());
  EXPECT_EQ(montageView.get(), g_montageSignaler.GetActiveView());
  // The last view of each kind stays.
  EXPECT_EQ(waveView.get(), g_waveSignaler.GetLastView());

  g_varneloApplication->ActivateView(podcastView.get());
  EXPECT_EQ(podcastView.get(), g_podcastSignaler.GetActiveView());
  // The active document follows from the active view; it is not set separately.
  EXPECT_EQ(&podcast, GetActiveDocument());

  g_varneloApplication->ActivateView(nullptr);
  // Passing null deactivates without a successor, yet the last podcast view is still remembered.
  EXPECT_EQ(nullptr, GetActiveView());
  EXPECT_EQ(nullptr, g_podcastSignaler.GetActiveView());
  EXPECT_EQ(podcastView.get(), g_podcastSignaler.GetLastView());

  // One announcement per activation, the null one included. This is asserted because the lines
  // below index into the list.
  ASSERT_EQ(4, announced.size());
  // The first index picks the emission, the second its argument.
  EXPECT_EQ(waveView.get(), announced.at(0).at(0).value<TView*>());
  EXPECT_EQ(nullptr, announced.at(3).at(0).value<TView*>());
}

TEST(ApplicationActionsTest, RememberedViewsFollowOnlyRealChanges)
{
  TWave wave(nullptr);
  auto first = std::make_unique<TWaveView>(&wave);
  auto second = std::make_unique<TWaveView>(&wave);
  TMontage montage;
  TMontageView montageView(&montage);

  // Picks the signaller by the kind of view and records the view there as the last one, without a
  // call to ActivateView.
  g_varneloApplication->RememberViewOfKind(first.get());
  EXPECT_EQ(first.get(), g_waveSignaler.GetLastView());
  // A view of another kind, or none, leaves the audio file view as it is.
  g_varneloApplication->RememberViewOfKind(&montageView);
  g_varneloApplication->RememberViewOfKind(nullptr);
  EXPECT_EQ(first.get(), g_waveSignaler.GetLastView());
  // The montage view went to its own signaller, and the null passed after it did not clear that
  // either.
  EXPECT_EQ(&montageView, g_montageSignaler.GetLastView());
  g_varneloApplication->RememberViewOfKind(second.get());
  EXPECT_EQ(second.get(), g_waveSignaler.GetLastView());
  second.reset();
  // A destroyed view is forgotten at once. The signaller does not fall back to the first view,
  // although that one still exists.
  EXPECT_EQ(nullptr, g_waveSignaler.GetLastView());
}

TEST(ApplicationActionsTest, ActivatingADocumentKindPrefersTheActiveThenTheLastView)
{
  TWave wave(nullptr);
  TMontage montage;
  auto waveView = std::make_unique<TWaveView>(&wave);
  auto montageView = std::make_unique<TMontageView>(&montage);

  // The order matters: the montage ends up active, and the audio file view is left as the last one
  // of its kind.
  g_varneloApplication->ActivateView(waveView.get());
  g_varneloApplication->ActivateView(montageView.get());
  // The montage is active already.
  EXPECT_TRUE(g_varneloApplication->ActivateDocumentOfKind("AudioMontage"));
  // The last audio file view is brought forward.
  EXPECT_TRUE(g_varneloApplication->ActivateDocumentOfKind("Wave"));
  // The test never shows the view itself.
  EXPECT_TRUE(waveView->isVisible());

  // Without a view of the kind a document would be created, which no kind can do yet.
  waveView.reset();
  EXPECT_FALSE(g_varneloApplication->ActivateDocumentOfKind("Wave"));
  EXPECT_FALSE(g_varneloApplication->ActivateDocumentOfKind("Podcast"));
  // A kind that is not known gives the same false as a known kind without a view.
  EXPECT_FALSE(g_varneloApplication->ActivateDocumentOfKind("NoSuchKind"));
  // Ends with no active view before the montage view goes out of scope, so the next test does not
  // start with this one's.
  g_varneloApplication->ActivateView(nullptr);
}
