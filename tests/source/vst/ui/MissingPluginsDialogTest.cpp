// The missing plug-ins dialog over a remapping table: its rows and the details of each missing
// plug-in's usages, the replacements proposed from the history, a replacement or the removal chosen
// from the montage plug-in menu of the usage's context, the question when plug-ins stay unreplaced,
// and when the history file is written.
#include "platform/ambrel/MessageBoxes.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/vst/MontageMissingPlugins.h"
#include "source/vst/ui/TMissingPluginsDialog.h"
#include "source/vst/ui/TPluginMenuRegistry.h"
#include "tests/support/MenuEntries.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using test_support::MenuEntryWithData;

using namespace MontageMissingPlugins;

namespace
{
// Puts setting files below root, which the fixture points to its temporary directory, and lets a
// test choose what HasGui() answers. The root has to be set before a path is asked for, because
// the path is put together anew at each call.
class TRootFramework : public THeadlessPluginFramework
{
public:
  // The second argument plays no part: with the root "/tmp/t", the relative path "a/b" gives
  // "/tmp/t/a/b" whatever number comes with it.
  TFileName GetSettingFile(QString const& relativePath, int) override
  {
    return TFileName(root + QLatin1Char('/') + relativePath);
  }
  bool HasGui() override { return gui; }
  QString root;
  bool gui = false;
};

// Sets up two installed plug-ins and two that the engine does not know, with the remapping and
// usage tables a dialog needs. The engine, the menu registry, the history and the save-as-default
// flag are global state, so SetUp replaces or resets them and TearDown puts them back.
class MissingPluginsDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_framework.root = m_dir.path();
    // The old pointer is kept because m_engine dies with the fixture; without the restore in
    // TearDown the global would point to a destroyed engine.
    m_previousEngine = g_audioEngine;
    g_audioEngine = &m_engine;
    // Only the gain and the delay are registered. The reverb and the chorus are left out on
    // purpose, which is what makes them missing.
    m_engine.RegisterVstPlugin(m_gain, QStringLiteral("/plugins/gain.vst3"), QStringLiteral("Tolvarine"),
                               QString(), QString(), false, false);
    m_engine.RegisterVstPlugin(m_delay, QStringLiteral("/plugins/delay.so"), QStringLiteral("Acme"),
                               QString(), QString(), false, false);
    m_previousRegistry = g_pluginMenuRegistry;
    g_pluginMenuRegistry = &m_registry;
    // The history and the flag outlive a single test, so both start from a known state here and
    // are reset again in TearDown.
    GetHistory().clear();
    SetSaveAsDefault(true);

    // An empty reference stands for "no replacement yet". Both tables use the key of the missing
    // plug-in, so a row finds its usages by the same key as its replacement.
    m_remapping.insert(m_reverb.GetKey(), TPluginRef());
    m_remapping.insert(m_chorus.GetKey(), TPluginRef());
    // The number in each usage is its context: the details name 5 a track, 4 a clip and 6 the
    // montage output. The first usage decides which menu is offered, so the track has to stay
    // first here. The tags in "Intro <b>1</b>" are part of the clip's name.
    m_usage.insert(m_reverb.GetKey(), {{m_reverb, 5, QStringLiteral("Drums")},
                                       {m_reverb, 4, QStringLiteral("Intro <b>1</b>")},
                                       {m_reverb, 4, QStringLiteral("Outro")}});
    m_usage.insert(m_chorus.GetKey(), {{m_chorus, 6, QString()}});
  }
  void TearDown() override
  {
    GetHistory().clear();
    SetSaveAsDefault(true);
    g_pluginMenuRegistry = m_previousRegistry;
    g_audioEngine = m_previousEngine;
  }

  TFileName HistoryFile() const { return GetHistoryFile(); }
  bool HistoryFileExists() const { return QFile::exists(HistoryFile().qString()); }

  // Clicks the row's replacement cell and, once the menu is up, chooses the entry with that data.
  void Choose(TMissingPluginsDialog& dialog, int row, QByteArray const& data)
  {
    // Set by the timer's function below and checked after the click, so a click that brings up no
    // menu fails the test instead of passing unnoticed.
    bool shown = false;
    // Queued before the click because the menu runs an event loop of its own: the timer fires
    // inside that loop, while the emit below has not returned yet.
    QTimer::singleShot(0, &dialog,
                       [&]
                       {
                         TMenu* menu = nullptr;
                         // The caller does not say which menu it expects. The first visible one is
                         // taken and the loop ends there, so the test can compare it with the
                         // registry's menus afterwards.
                         for (int i = 0; i < TPluginMenuRegistry::kMenuCount && !menu; ++i)
                           if (m_registry.GetMenu(i) && m_registry.GetMenu(i)->isVisible())
                             menu = m_registry.GetMenu(i);
                         if (!menu)
                         {
                           ADD_FAILURE() << "no menu is shown";
                           return;
                         }
                         // Set before the entry is looked up, so an entry that is not found is
                         // reported once and not also as a menu that was not shown.
                         shown = true;
                         m_shownMenu = menu;
                         QList<QMenu*> chain;
                         QAction* action = MenuEntryWithData(menu, data, nullptr, &chain);
                         if (!action)
                         {
                           ADD_FAILURE() << data.constData() << " is not in the menu";
                           // Closing the menu ends its event loop; otherwise the click would not
                           // return and the test would hang.
                           menu->close();
                           return;
                         }
                         // The chain runs from the top menu to the one that holds the entry. Each
                         // step highlights the next sub-menu and opens it with the Right key, so a
                         // chain of three menus takes two key presses and a chain of one takes
                         // none.
                         for (int i = 0; i + 1 < chain.size(); ++i)
                         {
                           chain[i]->setActiveAction(chain[i + 1]->menuAction());
                           QTest::keyClick(chain[i], Qt::Key_Right);
                         }
                         chain.last()->setActiveAction(action);
                         // Return on the highlighted entry chooses it as a user would, which also
                         // closes the menus and lets the click return.
                         QTest::keyClick(chain.last(), Qt::Key_Return);
                       });
    // Column 1 holds the replacements; a click into column 0 opens nothing.
    emit dialog.m_table->cellClicked(row, 1);
    EXPECT_TRUE(shown);
  }

  QTemporaryDir m_dir;
  TRootFramework m_framework;
  // Declared after m_framework, whose address it takes, so it is destroyed first and does not
  // outlive the framework it refers to.
  TScopedPluginFramework m_scopedFramework{&m_framework};
  TAudioEngine m_engine;
  TAudioEngine* m_previousEngine = nullptr;
  TPluginMenuRegistry m_registry;
  TPluginMenuRegistry* m_previousRegistry = nullptr;
  // The menu the last Choose() found on screen; compared with the registry's menus, it tells which
  // context was offered.
  TMenu* m_shownMenu = nullptr;
  TPluginRef const m_gain =
      TPluginRef::Create(QStringLiteral("Gain"), 5, "{31404007-0A51-4E61-8B32-F27748E7944A}");
  TPluginRef const m_delay = TPluginRef::Create(QStringLiteral("Tape Delay"), 7, "4712");
  // Listed by key: the VST2 reverb ("[old reverb/7/77]") before the VST3 chorus.
  TPluginRef const m_reverb = TPluginRef::Create(QStringLiteral("Old Reverb"), 7, "77");
  TPluginRef const m_chorus =
      TPluginRef::Create(QStringLiteral("Old Chorus"), 5, "{A0000000-0000-0000-0000-00000000000A}");
  // The dialog works on this table itself and not on a copy, so the tests read the user's choices
  // from here while the dialog is still open.
  TPluginRemapping m_remapping;
  TPluginUsageTable m_usage;
};
} // namespace

TEST_F(MissingPluginsDialog, EachMissingPlugInIsARowAndItsDetailsListWhereItIsUsed)
{
  TMissingPluginsDialog dialog(nullptr, QStringLiteral("/songs/live.mon"), m_remapping, m_usage);
  EXPECT_EQ(QStringLiteral("Missing plug-ins in /songs/live.mon"), dialog.windowTitle());
  EXPECT_EQ(QStringLiteral("MontageMissingPlugins"), dialog.objectName());
  EXPECT_TRUE(dialog.m_saveAsDefault->isChecked());
  ASSERT_EQ(2, dialog.m_table->rowCount());
  EXPECT_EQ(QStringLiteral("Original"), dialog.m_table->horizontalHeaderItem(0)->text());
  EXPECT_EQ(QStringLiteral("Replacement"), dialog.m_table->horizontalHeaderItem(1)->text());
  EXPECT_EQ(QStringLiteral("Old Reverb"), dialog.m_table->item(0, 0)->text());
  EXPECT_EQ(QStringLiteral("Old Chorus"), dialog.m_table->item(1, 0)->text());
  EXPECT_TRUE(dialog.m_table->item(0, 1)->text().isEmpty());
  // The menus exist from the dialog on; none is built before a click asks for one.
  for (int index = 0; index < TPluginMenuRegistry::kMenuCount; ++index)
  {
    ASSERT_NE(nullptr, m_registry.GetMenu(index));
    EXPECT_TRUE(m_registry.GetMenu(index)->NeedsRebuild()) << index;
  }

  // The first row is selected from the start, with its replacement cell as the current one, so the
  // details show the reverb before any click.
  EXPECT_EQ(dialog.m_table->item(0, 1), dialog.m_table->currentItem());
  EXPECT_TRUE(dialog.m_table->item(0, 0)->isSelected());
  QString const first = dialog.m_pluginInfo->toPlainText();
  // The plain text still contains the tags of the clip's name. Had the name been taken as markup,
  // the browser would have dropped them and shown "Intro 1".
  EXPECT_EQ(QStringLiteral(
                "Type: VST-2\nUsed 3 times:\nUsed by track: \"Drums\"\nUsed by clip: \"Intro <b>1</b>\"\n"
                "Used by clip: \"Outro\"\n"),
            first);
  dialog.m_table->selectRow(1);
  EXPECT_EQ(QStringLiteral("Type: VST-3\nUsed once:\nUsed by Montage Output\n"),
            dialog.m_pluginInfo->toPlainText());
  dialog.m_table->clearSelection();
  EXPECT_TRUE(dialog.m_pluginInfo->toPlainText().isEmpty());
}

TEST_F(MissingPluginsDialog, TheHistoryProposesReplacementsThatAreStillInstalled)
{
  // A well-formed key that no registered plug-in has, standing for a replacement that was
  // installed once and is gone.
  QByteArray const uninstalled = "[gone/7/1]";
  // The file has to exist before the dialog is created, since the proposals are already in the
  // table when the constructor returns.
  ASSERT_TRUE(
      SaveHistory(HistoryFile(), {{m_reverb.GetKey(), m_delay.GetKey()}, {m_chorus.GetKey(), uninstalled}}));
  TMissingPluginsDialog dialog(nullptr, QStringLiteral("a.mon"), m_remapping, m_usage);
  EXPECT_EQ(QStringLiteral("Tape Delay"), dialog.m_table->item(0, 1)->text());
  EXPECT_TRUE(dialog.m_table->item(1, 1)->text().isEmpty());
  EXPECT_EQ(m_delay, m_remapping.value(m_reverb.GetKey()));
  EXPECT_TRUE(m_remapping.value(m_chorus.GetKey()).IsEmpty());
  // The file's pair without installed replacement was not taken in.
  EXPECT_EQ((THistory{{m_reverb.GetKey(), m_delay.GetKey()}}), GetHistory());
}

TEST_F(MissingPluginsDialog, AClickIntoTheReplacementColumnOffersTheMenuOfTheFirstUsagesContext)
{
  TMissingPluginsDialog dialog(nullptr, QStringLiteral("a.mon"), m_remapping, m_usage);
  // A click on the original's name must leave all menus unbuilt, which the loop checks before any
  // replacement cell is clicked.
  emit dialog.m_table->cellClicked(0, 0);
  for (int index = 0; index < TPluginMenuRegistry::kMenuCount; ++index)
    EXPECT_TRUE(m_registry.GetMenu(index)->NeedsRebuild()) << index;

  // The reverb is first used by a track: the track menu.
  Choose(dialog, 0, m_gain.GetKey());
  EXPECT_EQ(m_registry.GetMenu(1), m_shownMenu);
  EXPECT_EQ(m_gain, m_remapping.value(m_reverb.GetKey()));
  EXPECT_EQ(QStringLiteral("Gain"), dialog.m_table->item(0, 1)->text());
  EXPECT_EQ(m_gain.GetKey(), dialog.m_table->item(0, 1)->data(Qt::UserRole).toByteArray());
  // The chorus is used by the montage output: its menu, with the removal.
  Choose(dialog, 1, "RemovePlugin");
  EXPECT_EQ(m_registry.GetMenu(2), m_shownMenu);
  // The removal is stored as a reference of its own and not as an empty one, so it counts as a
  // decision and can be told from a plug-in that is still unreplaced.
  EXPECT_EQ(g_removePluginSlotRef, m_remapping.value(m_chorus.GetKey()));
  EXPECT_EQ(QStringLiteral("Remove plug-in slot"), dialog.m_table->item(1, 1)->text());
  // Menus are built one by one on demand: the track and output menus were asked for, the clip menu
  // at index 0 was not.
  EXPECT_FALSE(m_registry.GetMenu(1)->NeedsRebuild());
  EXPECT_FALSE(m_registry.GetMenu(2)->NeedsRebuild());
  EXPECT_TRUE(m_registry.GetMenu(0)->NeedsRebuild());
}

TEST_F(MissingPluginsDialog, AcceptingAsksAboutUnreplacedPlugInsAndWritesTheHistoryOnlyWhenItChanged)
{
  // One way of accepting the dialog: what was replaced, the state of the check box and the button
  // the message box answers with (0 goes on, 1 cancels), then whether the dialog closes, the file
  // is written and how often the user is asked.
  struct TCase
  {
    char const* name;
    bool replaceChorus;
    bool saveAsDefault;
    int answer;
    bool closed;
    bool written;
    int questions;
  };
  TCase const cases[] = {
      {"unreplaced, the user cancels the question", false, true, 1, false, false, 1},
      {"unreplaced, the user goes on", false, true, 0, true, true, 1},
      {"all replaced", true, true, 0, true, true, 0},
      {"the check box cleared", true, false, 0, true, false, 0},
  };
  for (TCase const& c : cases)
  {
    // The cases share the history, its file and the flag, so each starts without what the one
    // before it left.
    GetHistory().clear();
    QFile::remove(HistoryFile().qString());
    SetSaveAsDefault(true);
    // Each case fills a copy, so the fixture's table keeps its two empty references for the next
    // one.
    TPluginRemapping remapping = m_remapping;
    TMissingPluginsDialog dialog(nullptr, QStringLiteral("a.mon"), remapping, m_usage);
    // Inserted after the dialog was created: it looks at the caller's table again when it is
    // accepted, so this counts as a choice from the menu.
    remapping.insert(m_reverb.GetKey(), m_gain);
    if (c.replaceChorus)
      remapping.insert(m_chorus.GetKey(), g_removePluginSlotRef);
    dialog.m_saveAsDefault->setChecked(c.saveAsDefault);
    // Shown without blocking, so that isVisible() can later tell a dialog that closed from one
    // that stayed open.
    dialog.show();
    // Has to exist before done(), because it answers the question that done() asks and keeps its
    // text.
    TMessageRecorder recorder(c.answer);
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(c.questions, recorder.texts.size()) << c.name;
    if (c.questions)
    {
      EXPECT_EQ(QStringLiteral("Some plug-ins have not been replaced. Continue anyway?"),
                recorder.texts.value(0))
          << c.name;
    }
    EXPECT_EQ(!c.closed, dialog.isVisible()) << c.name;
    EXPECT_EQ(c.written, HistoryFileExists()) << c.name;
    if (c.closed)
    {
      EXPECT_EQ(QDialog::Accepted, dialog.result()) << c.name;
      // Checked only for a closed dialog, since a cancelled question leaves the dialog open.
      EXPECT_EQ(c.saveAsDefault, GetSaveAsDefault()) << c.name;
    }
    if (c.written)
    {
      THistory read;
      // Read back from the file, not from the history in memory, so this proves what was written.
      // A chorus without replacement has no pair there and gives an empty key.
      LoadHistory(HistoryFile(), &LookUpInstalled, read);
      EXPECT_EQ(m_gain.GetKey(), read.value(m_reverb.GetKey())) << c.name;
      EXPECT_EQ(c.replaceChorus ? g_removePluginSlotRef.GetKey() : QByteArray(),
                read.value(m_chorus.GetKey()))
          << c.name;
    }
  }

  // Accepting with every replacement as the history has it writes nothing.
  QFile::remove(HistoryFile().qString());
  // Here the history is set in memory only. The dialog proposes both replacements from it, so
  // accepting them leaves it unchanged and no file may appear.
  GetHistory() = {{m_reverb.GetKey(), m_gain.GetKey()}, {m_chorus.GetKey(), g_removePluginSlotRef.GetKey()}};
  TPluginRemapping remapping = m_remapping;
  TMissingPluginsDialog dialog(nullptr, QStringLiteral("a.mon"), remapping, m_usage);
  EXPECT_EQ(m_gain, remapping.value(m_reverb.GetKey()));
  EXPECT_EQ(g_removePluginSlotRef, remapping.value(m_chorus.GetKey()));
  dialog.show();
  dialog.done(QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(HistoryFileExists());
}

TEST_F(MissingPluginsDialog, TheInstalledDialogAnswersTheMontageReadersQuestion)
{
  m_framework.gui = true;
  InstallMissingPluginsDialog();
  // Both plug-ins get a replacement beforehand. Accepting therefore brings no question about
  // unreplaced plug-ins, which would wait for an answer here.
  for (bool accept : {false, true})
  {
    TPluginRemapping remapping = m_remapping;
    remapping.insert(m_reverb.GetKey(), m_delay);
    remapping.insert(m_chorus.GetKey(), m_gain);
    int seen = 0;
    // Queued before the call below, which blocks in the modal dialog until this function accepts
    // or rejects it.
    QTimer::singleShot(0,
                       [&]
                       {
                         auto* dialog =
                             qobject_cast<TMissingPluginsDialog*>(QApplication::activeModalWidget());
                         if (!dialog)
                         {
                           ADD_FAILURE() << "the dialog is not shown";
                           return;
                         }
                         seen = dialog->m_table->rowCount();
                         if (accept)
                           dialog->accept();
                         else
                           dialog->reject();
                       });
    EXPECT_EQ(accept, RunMissingPluginsDialog(nullptr, QStringLiteral("a.mon"), remapping, m_usage));
    // Two rows prove that the dialog was really up and that the result above is its answer.
    EXPECT_EQ(2, seen);
  }
  // The hook is global, so it is taken out again for the tests that follow.
  SetMissingPluginsDialogHook({});
}
