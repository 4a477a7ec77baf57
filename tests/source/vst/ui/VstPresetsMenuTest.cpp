// The VST2 Presets menu with the test modules, as a user meets it: its entries and the ticked
// program, the file dialogs answered or cancelled, the default bank missing, saved and loaded, a
// module the module list does not know, and saves that cannot be made, which leave no file or the
// old one whole.
#include "source/vst/ui/VstPresetsMenu.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/PlugIns/TPlugInDLL.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/TVstOpcodes.h"
#include "source/vst/Vst2Programs.h"
#include "source/vst/ui/TGenericVstPluginUi.h"
#include "source/vst/ui/TVstPluginUi.h"
#include "support/SmallTmpfs.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <functional>

using namespace Tolvarine::Vst2;

namespace
{
// What the menu showed: its entries as "text" (a program item "text|number", a ticked one
// "[text]|number", a disabled entry "(text)").
struct TMenuSeen
{
  // Stays false when no popup is up as the timer fires, which tells "no menu at all" from a menu
  // with no entries.
  bool shown = false;
  // Entries are appended and not cleared, so a test that compares them needs a fresh object for
  // each run of the menu.
  QStringList entries;
};

// Drives modal menus from inside their own event loop: a timer started before the blocking call
// reads and answers the menu. Open or RegisterTestVst2 must come first, because both set the
// module path that the menu and the name list are asked with.
class TVstPresetsMenuTest : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    // The module list lives from the global objects' load on; a second load keeps it.
    TAutoSetting::Load("PluginDllList");
    InstallCoreMessageCallbacks();
  }
  void TearDown() override
  {
    // The runner set by AnswerDialogs holds this fixture's pointer, so it must go before the
    // fixture does.
    TFileSelector::SetDialogRunner(nullptr);
    RemoveCoreMessageCallbacks();
    TTestModulesFixture::TearDown();
  }

  void Open(TVstShell& shell, char const* name, char const* id, bool listed = true)
  {
    module = TFileName(TestVst2Module(name));
    // Several tests open the same module more than once; the lookup keeps it from being added to
    // the list twice. With listed false the module stays unknown to the list.
    if (listed && !FindPluginDll(module))
      AddPluginDll(module, id);
    shell.InitVstPlugin(TPluginRef::Create(QString::fromLatin1(name), 7, id), TestVst2Module(name), 512, 0);
    ASSERT_TRUE(shell.GetEffect());
  }

  // The file dialogs answer with the path (cancel when empty); the chosen paths are kept.
  void AnswerDialogs(QString const& path)
  {
    // The path is captured by value because the runner is called long after this method has
    // returned. A later call replaces the runner but keeps the folders noted so far.
    TFileSelector::SetDialogRunner(
        [this, path](QWidget*, QString const&, QString const& folder, QString const&, int mode, bool)
        {
          dialogFolders << folder;
          dialogModes << mode;
          return path.isEmpty() ? QStringList() : QStringList{path};
        });
  }

  // Runs the menu and, once it is up, notes its entries and chooses the entry of that object name
  // (or program number, as text); an empty choice closes it.
  int Run(TVstShell& shell, QString const& choice, TMenuSeen* seen)
  {
    QWidget parent;
    // The menu gets the instance's mutex along with the effect, so the shell must hold a loaded
    // plug-in here.
    return WhileMenuRuns(
        choice, seen,
        [&] { return ExecVstPresetsMenu(&parent, module, shell.GetEffect(), &shell.instance->mutex); });
  }
  // Run blocks while the menu is up, so the menu cannot be answered after the call. The zero timer
  // fires in the menu's event loop instead, notes the entries and then either picks one or closes
  // the menu, which lets run return.
  int WhileMenuRuns(QString const& choice, TMenuSeen* seen, std::function<int()> const& run)
  {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]
                     {
                       auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       if (!menu)
                         return;
                       seen->shown = true;
                       QAction* chosen = nullptr;
                       for (QAction* action : menu->actions())
                       {
                         // Separators and entries without text are left out, so expected lists
                         // hold just the readable entries.
                         if (action->isSeparator() || action->text().isEmpty())
                           continue;
                         QString text = action->text();
                         // The marks are put on from the inside out: tick, then disabled, then the
                         // number outside both. A ticked program 1 named Fresh becomes
                         // "[Fresh]|1"; a ticked and disabled one would be "([Fresh])|1".
                         if (action->isChecked())
                           text = QLatin1Char('[') + text + QLatin1Char(']');
                         if (!action->isEnabled())
                           text = QLatin1Char('(') + text + QLatin1Char(')');
                         if (action->data().isValid())
                           text += QLatin1Char('|') + action->data().toString();
                         seen->entries << text;
                         // Commands are found by object name and programs by their number as text,
                         // so "SaveBank" and "2" both work as a choice.
                         if (!choice.isEmpty() &&
                             (action->objectName() == choice ||
                              (action->data().isValid() && action->data().toString() == choice)))
                           chosen = action;
                       }
                       // A choice that matches nothing closes the menu too; otherwise run would
                       // wait for ever.
                       if (!chosen)
                       {
                         menu->close();
                         return;
                       }
                       // Return triggers the active entry, so the chosen one has to be made active
                       // before the key is sent.
                       menu->setActiveAction(chosen);
                       QTest::keyClick(menu, Qt::Key_Return);
                     });
    timer.start(0);
    int const result = run();
    // If run came back without an event loop, the shot is still pending; it is dropped here and
    // seen->shown stays false.
    timer.stop();
    return result;
  }

  QString Root() const { return m_framework.root; }

  // The test plug-in, known to the plug-in list, for an editor of its own.
  TPluginRef RegisterTestVst2()
  {
    module = TFileName(TestVst2Module("TestVst2"));
    if (!FindPluginDll(module))
      AddPluginDll(module, "1414755890");
    return TPluginRef::Create(QStringLiteral("TestVst2"), 7, "1414755890");
  }

  TFileName module;
  // One folder for each dialog asked for, in order; a menu action that needs no dialog adds none.
  QStringList dialogFolders;
  QList<int> dialogModes;
};

// In menu order. The rename command must stay last and seventh: the tests put it in parentheses
// through last() or mid(0, 6) when there is no program to rename.
QStringList const kCommands = {"Load Bank...",
                               "Save Bank...",
                               "Load Default Bank",
                               "Save Default Bank",
                               "Load Effect...",
                               "Save Effect...",
                               "Edit Name of Current Program..."};
} // namespace

// Each case loads the plug-in afresh, changes its programs and compares the whole menu text, so a
// wrong order, tick or disabled state fails as well as a wrong name.
TEST_F(TVstPresetsMenuTest, TheMenuListsTheCommandsAndTicksTheCurrentProgramWithItsFreshName)
{
  struct Case
  {
    char const* what;
    char const* module;
    char const* id;
    // Runs once the plug-in is loaded and before the menu is built.
    std::function<void(TVstShell&)> prepare;
    // The program entries expected after the commands; an empty list also means that the rename
    // command is expected disabled.
    QStringList programs;
  };
  Case const cases[] = {
      {"no programs", "OverrunOneSample", "1331578195", [](TVstShell&) {}, {}},
      {"a current program outside the list",
       "TestVst2",
       "1414755890",
       [this](TVstShell& shell)
       {
         AEffect* const effect = shell.GetEffect();
         // Cuts the list the menu reads from three names to two, so program 2, made current next,
         // has no entry. Neither a tick nor the name "Unseen" may then show up.
         GetVstProgramNameList(module, effect, true)->names.removeLast();
         effect->dispatcher(effect, effSetProgram, 0, 2, nullptr, 0.0f);
         SetVst2ProgramName(effect, QStringLiteral("Unseen"));
       },
       {"Init|0", "Bright|1"}},
      {"the current program, renamed",
       "TestVst2",
       "1414755890",
       [](TVstShell& shell)
       {
         AEffect* const effect = shell.GetEffect();
         // The program is selected before the renaming because the new name goes to the current
         // program, here number 1.
         effect->dispatcher(effect, effSetProgram, 0, 1, nullptr, 0.0f);
         // Nothing here touches the name list, so the expected "[Fresh]|1" shows that the menu
         // picks up the current program's new name by itself.
         SetVst2ProgramName(effect, QStringLiteral("Fresh"));
       },
       {"Init|0", "[Fresh]|1", "Dark|2"}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TVstShell shell;
    Open(shell, c.module, c.id);
    c.prepare(shell);
    TMenuSeen seen;
    EXPECT_EQ(Run(shell, QString(), &seen), kVstPresetsNothing);
    ASSERT_TRUE(seen.shown);
    QStringList expected = kCommands;
    if (c.programs.isEmpty())
      expected.last() = QLatin1Char('(') + expected.last() + QLatin1Char(')');
    EXPECT_EQ(seen.entries, expected + c.programs);
  }
  // A program chosen is the result.
  TVstShell shell;
  Open(shell, "TestVst2", "1414755890");
  TMenuSeen seen;
  // The entry carrying the number 2 is picked, and the same number comes back as the result.
  EXPECT_EQ(Run(shell, QStringLiteral("2"), &seen), 2);
  TMenuSeen renamed;
  // The menu reports the wish to rename and returns; asking for the new name is left to its
  // caller.
  EXPECT_EQ(Run(shell, QStringLiteral("EditName"), &renamed), kVstPresetsRename);
}

// One plug-in and one set of files serve all the cases, so their order matters: the banks must be
// saved before they are loaded, and the default bank must be missing until the case that saves it.
TEST_F(TVstPresetsMenuTest, FilesAndDefaultBanksFromTheMenu)
{
  TVstShell shell;
  Open(shell, "TestVst2Bank", "1414755901");
  AEffect* const effect = shell.GetEffect();
  // Gives the saved files a known content. Both 0.5 and the 0.25 used later are exact as floats,
  // so plain equality is enough in the checks.
  for (int i = 0; i < effect->numParams; ++i)
    effect->setParameter(effect, i, 0.5f);
  QString const bank = m_dir.filePath(QStringLiteral("saved.fxb"));
  QString const program = m_dir.filePath(QStringLiteral("saved.fxp"));
  // The default bank is named after the module, TestVst2Bank, with "_def.fxb" added, and lies in
  // one folder shared by all plug-ins instead of the plug-in's own.
  QString const defaultBank =
      Root() + QStringLiteral("/Presets/Plugins/Default VST Banks/TestVst2Bank_def.fxb");

  struct Case
  {
    char const* what;
    QString choice;
    // Empty cancels the dialog; the default bank cases leave it empty because they ask for no
    // file.
    QString dialogAnswer;
    // The answer given to a message box: for the default bank's confirmation 0 goes ahead and 1
    // cancels.
    int messageAnswer;
    // Loading a chosen file gives kVstPresetsLoaded, while loading the default bank gives
    // kVstPresetsNothing although the parameters change.
    int result;
    QStringList messages;
    std::function<void()> check;
  };
  // The last case uses the bank file saved earlier as if it were a folder: "saved.fxb/inside.fxb"
  // cannot be made, and the message names "saved.fxb", the folder that failed.
  Case const cases[] = {
      {"save bank, cancelled",
       "SaveBank",
       QString(),
       0,
       kVstPresetsNothing,
       {},
       [&] { EXPECT_FALSE(QFileInfo::exists(bank)); }},
      {"save bank",
       "SaveBank",
       bank,
       0,
       kVstPresetsNothing,
       {},
       [&] { EXPECT_TRUE(QFileInfo::exists(bank)); }},
      {"save effect",
       "SaveEffect",
       program,
       0,
       kVstPresetsNothing,
       {},
       [&] { EXPECT_TRUE(QFileInfo::exists(program)); }},
      {"load bank, cancelled", "LoadBank", QString(), 0, kVstPresetsNothing, {}, [] {}},
      {"load bank",
       "LoadBank",
       bank,
       0,
       kVstPresetsLoaded,
       {},
       [&] { EXPECT_EQ(effect->getParameter(effect, 3), 0.5f); }},
      {"load effect",
       "LoadEffect",
       program,
       0,
       kVstPresetsLoaded,
       {},
       [&] { EXPECT_EQ(effect->getParameter(effect, 3), 0.5f); }},
      {"load a file that is not there",
       "LoadBank",
       m_dir.filePath(QStringLiteral("gone.fxb")),
       0,
       kVstPresetsNothing,
       {"Error: this VST effect file is not valid for this plug-in!"},
       [] {}},
      {"load the default bank, none saved",
       "LoadDefaultBank",
       QString(),
       0,
       kVstPresetsNothing,
       {QStringLiteral("No default bank could be found!\n\n\"%1\"").arg(defaultBank)},
       [] {}},
      {"save the default bank, cancelled",
       "SaveDefaultBank",
       QString(),
       1,
       kVstPresetsNothing,
       {"Please confirm you want to save the default bank."},
       [&] { EXPECT_FALSE(QFileInfo::exists(defaultBank)); }},
      {"save the default bank",
       "SaveDefaultBank",
       QString(),
       0,
       kVstPresetsNothing,
       {"Please confirm you want to save the default bank."},
       [&] { EXPECT_TRUE(QFileInfo::exists(defaultBank)); }},
      {"load the default bank",
       "LoadDefaultBank",
       QString(),
       0,
       kVstPresetsNothing,
       {},
       [&] { EXPECT_EQ(effect->getParameter(effect, 3), 0.5f); }},
      {"save a bank into a folder that cannot be made",
       "SaveBank",
       bank + QStringLiteral("/inside.fxb"),
       0,
       kVstPresetsNothing,
       {QStringLiteral("Error: the bank could not be saved.\n\n") + bank},
       [&] { EXPECT_FALSE(QFileInfo(bank).isDir()); }},
  };
  for (Case const& c : cases)
  {
    // For a load, parameter 3 is set to 0.25 so that finding 0.5 afterwards proves the file was
    // read; for a save it is set to 0.5, the value the later loads look for.
    SCOPED_TRACE(c.what);
    // What a load must bring back is changed first.
    effect->setParameter(effect, 3, c.choice.startsWith(QLatin1String("Load")) ? 0.25f : 0.5f);
    // Cleared for each case so that the folder check below looks at this case's dialogs alone.
    dialogFolders.clear();
    AnswerDialogs(c.dialogAnswer);
    TMessageRecorder recorder(c.messageAnswer);
    TMenuSeen seen;
    EXPECT_EQ(Run(shell, c.choice, &seen), c.result);
    QStringList messages = recorder.texts;
    // The notice of a loaded default bank is taken out before comparing, which is why that case
    // lists no messages.
    messages.removeAll(QStringLiteral("The default bank has been loaded."));
    EXPECT_EQ(messages, c.messages);
    c.check();
    // The dialogs open in the plug-in's own preset folder.
    for (QString const& folder : dialogFolders)
      EXPECT_EQ(folder, Root() + QStringLiteral("/Presets/Plugins/Test Vendor/TestVst2Bank"));
  }
}

// The first request for a module the module list does not know shows no menu; later ones show the
// commands without program items.
TEST_F(TVstPresetsMenuTest, AnUnknownModuleShowsNoMenuFirstThenNoPrograms)
{
  TVstShell shell;
  // The last argument keeps the module out of the list, the condition this test is about.
  Open(shell, "TestVst2Chunks", "1414755891", false);
  TMenuSeen first;
  EXPECT_EQ(Run(shell, QString(), &first), kVstPresetsNothing);
  EXPECT_FALSE(first.shown);
  // The same shell is used again, since the difference lies in the repeated request and not in a
  // newly loaded plug-in.
  TMenuSeen second;
  EXPECT_EQ(Run(shell, QString(), &second), kVstPresetsNothing);
  EXPECT_TRUE(second.shown);
  // Six commands stay enabled without a program list; only the rename is disabled.
  EXPECT_EQ(second.entries, kCommands.mid(0, 6) + QStringList{"(Edit Name of Current Program...)"});
}

// A full disk, then a read-only one: the save is refused with the message and the bank saved before
// stays whole.
TEST_F(TVstPresetsMenuTest, ASaveOnAFullOrReadOnlyDiskKeepsTheOldFileWhole)
{
  TSmallTmpfs const disk(m_dir.filePath(QStringLiteral("small")), QStringLiteral("64k"));
  // Mounting may not be possible where the tests run; the test is then skipped, not failed.
  if (!disk.IsMounted())
    GTEST_SKIP() << "skipped: no tmpfs: " << disk.GetError().toStdString();
  TVstShell shell;
  Open(shell, "TestVst2Bank", "1414755901");
  QString const bank = disk.GetPath() + QStringLiteral("/kept.fxb");
  // All three saves go to this one path, so the second and third would have to replace the good
  // bank.
  AnswerDialogs(bank);
  TMenuSeen seen;
  {
    TMessageRecorder recorder(0);
    EXPECT_EQ(Run(shell, QStringLiteral("SaveBank"), &seen), kVstPresetsNothing);
    EXPECT_TRUE(recorder.texts.isEmpty());
  }
  QByteArray old;
  {
    QFile file(bank);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    old = file.readAll();
  }
  // The rest of the disk filled.
  {
    QFile fill(disk.GetPath() + QStringLiteral("/fill"));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    QByteArray const block(4096, 'x');
    // The flush is part of the condition because QFile buffers: a write can seem to succeed while
    // the full disk shows only when the buffer goes out.
    while (fill.write(block) == block.size() && fill.flush())
    {
    }
  }
  TMessageRecorder recorder(0);
  EXPECT_EQ(Run(shell, QStringLiteral("SaveBank"), &seen), kVstPresetsNothing);
  // The count is asserted, not just expected, because the next line reads the first text.
  ASSERT_EQ(recorder.texts.size(), 1);
  EXPECT_TRUE(recorder.texts[0].startsWith(QStringLiteral("Error: the bank could not be saved.")))
      << recorder.texts[0].toStdString();
  QFile file(bank);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
  // The two are kept.fxb and fill. Hidden files are counted as well, so a temporary file left by
  // the refused save would make it three.
  EXPECT_EQ(QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no file left behind";
  // The same QFile is opened again further down, and an open one cannot be opened a second time.
  file.close();

  // Room is made again, so the next refusal comes from the read-only mount and not from the full
  // disk. It must happen before the remount, after which nothing can be removed.
  QFile::remove(disk.GetPath() + QStringLiteral("/fill"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-o"), QStringLiteral("remount,ro"), disk.GetPath()}),
            0);
  TMessageRecorder readOnly(0);
  EXPECT_EQ(Run(shell, QStringLiteral("SaveBank"), &seen), kVstPresetsNothing);
  ASSERT_EQ(readOnly.texts.size(), 1);
  EXPECT_TRUE(readOnly.texts[0].startsWith(QStringLiteral("Error: the bank could not be saved.")))
      << readOnly.texts[0].toStdString();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), old);
}

// The plug-in's own editor acts on the menu: a chosen program becomes current and names the editor's
// preset; a confirmed new name reaches the plug-in and its name list.
TEST_F(TVstPresetsMenuTest, TheEditorSelectsAndRenamesPrograms)
{
  TPluginRef const ref = RegisterTestVst2();
  TVstOpcodes block(ref, module.qString(), nullptr, 1, 0);
  TVstPluginUi editor(ref, QStringLiteral("TestVst2"), block.RefOpcodes(), nullptr, 0);
  AEffect* const effect = editor.GetVst2Effect();
  ASSERT_TRUE(effect);
  QWidget parent;
  TMenuSeen seen;
  // The 1 is the editor's own answer that it handled the menu, not the program number, which is
  // checked next.
  EXPECT_EQ(WhileMenuRuns(QStringLiteral("2"), &seen,
                          [&] { return editor.ShowOwnPresetMenu(0, &parent, nullptr); }),
            1);
  EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f), 2);
  EXPECT_EQ(editor.GetPresetName(), QStringLiteral("Dark"));

  // The rename box comes up once the menu is gone: answered when it is seen.
  QTimer answer;
  // This timer repeats, unlike the menu's: its ticks find no visible box until the menu has closed
  // and the rename box has opened, and they go on looking until then.
  QObject::connect(&answer, &QTimer::timeout,
                   [&answer]
                   {
                     for (QWidget* widget : QApplication::topLevelWidgets())
                       if (widget->objectName() == QLatin1String("EditTextAtMouse") && widget->isVisible())
                         if (auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("m_text")))
                         {
                           // Stopped before the text is typed, so no further tick can answer the
                           // box a second time.
                           answer.stop();
                           edit->setText(QStringLiteral("Warm"));
                           QTest::keyClick(edit, Qt::Key_Return);
                         }
                   });
  answer.start(10);
  TMenuSeen renaming;
  EXPECT_EQ(WhileMenuRuns(QStringLiteral("EditName"), &renaming,
                          [&] { return editor.ShowOwnPresetMenu(0, &parent, nullptr); }),
            1);
  EXPECT_EQ(GetVst2ProgramName(effect, -1), QStringLiteral("Warm"));
  // Program 2 is still current from the first half, so its list entry must change. Reading with
  // value() gives an empty text if the list is too short, which fails the comparison instead of
  // the test program.
  EXPECT_EQ(GetVstProgramNameList(module, effect, false)->names.value(2), QStringLiteral("Warm"));
}

// The host-drawn editor of a VST2 plug-in serves the same program menu: a chosen program becomes
// current and names the preset of the editor's element; a closed menu changes nothing.
TEST_F(TVstPresetsMenuTest, TheHostDrawnEditorSelectsProgramsToo)
{
  TPluginRef const ref = RegisterTestVst2();
  TVstOpcodes block(ref, module.qString(), nullptr, 1, 0);
  TGenericVstPluginUi editor(ref, block.RefOpcodes());
  AEffect* const effect = editor.GetVst2Effect();
  ASSERT_TRUE(effect);
  TPlugin element;
  // The element is declared after the editor and so is destroyed first; the editor has to be given
  // a null element before the test ends.
  editor.SetElement(&element);
  QWidget parent;
  TMenuSeen closed;
  // The answer is converted to int because WhileMenuRuns takes a function returning int.
  EXPECT_TRUE(
      WhileMenuRuns(QString(), &closed, [&] { return int(editor.ShowOwnPresetMenu(0, &parent, nullptr)); }));
  EXPECT_TRUE(closed.shown);
  // Program 0 was current from the start, and a menu closed without a choice must leave it so.
  EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f), 0);
  TMenuSeen seen;
  EXPECT_TRUE(WhileMenuRuns(QStringLiteral("2"), &seen,
                            [&] { return int(editor.ShowOwnPresetMenu(0, &parent, nullptr)); }));
  EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f), 2);
  EXPECT_EQ(element.presetName, QStringLiteral("Dark"));
  editor.SetElement(nullptr);
}

// The dialogs' first folder is made of the plug-in's own texts: they never lead out of the preset
// folder, and a missing name is the module's.
TEST_F(TVstPresetsMenuTest, ThePresetFolderStaysBelowThePluginPresets)
{
  struct Case
  {
    char const* vendor;
    char const* name;
    char const* folder;
  };
  // A text of dots alone becomes "_", and "/" and ":" become "-", so "a/b:c" stays one folder,
  // "a-b-c". An empty name gives way to "Scripted" from the module's file name, while an empty
  // vendor adds no level: "" and ".." give just "_".
  Case const cases[] = {{"Test Vendor", "Room", "Test Vendor/Room"},
                        {"..", "a/b:c", "_/a-b-c"},
                        {"...", "", "_/Scripted"},
                        {"", "..", "_"}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.vendor);
    // The dispatcher is a plain function pointer, so its lambda cannot capture the case; the
    // static pointer passes it in and is set anew on each round.
    static Case const* current = nullptr;
    current = &c;
    AEffect effect{};
    effect.dispatcher = [](AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) -> intptr_t
    {
      // Just the vendor and the name are answered; other requests leave the buffer untouched and
      // return 0.
      if (opcode == effGetVendorString)
        std::strcpy(static_cast<char*>(ptr), current->vendor);
      else if (opcode == effGetEffectName)
        std::strcpy(static_cast<char*>(ptr), current->name);
      return 0;
    };
    EXPECT_EQ(GetVstPresetFolder(&effect, TFileName(QStringLiteral("/vst/Scripted.so"))).qString(),
              Root() + QStringLiteral("/Presets/Plugins/") + QLatin1String(c.folder));
  }
  // Without a plug-in there are no texts to build a folder from, and the user's documents folder
  // is the answer.
  EXPECT_EQ(GetVstPresetFolder(nullptr, TFileName(QStringLiteral("/vst/Scripted.so"))).qString(),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
