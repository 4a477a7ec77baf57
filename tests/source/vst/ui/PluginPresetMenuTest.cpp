// The plug-in Presets menu as a user meets it, over a VST3 handle and a built-in one: saving with a
// name and again over the current file, the factory presets (loaded without becoming the current
// file), the temporary presets and the menu without plug-in. The folders are the test's own.
#include "source/vst/ui/PluginMenus.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TLineEdit.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/vst/Vst3PresetFile.h"
#include "source/vst/VstModules.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
QByteArray const kClassText = "C27B8C22A9434DE0BEFFF3FFB2BA68F1";

class TStateOpcodes : public TOpcodes
{
public:
  TStateOpcodes() : TOpcodes(1) {}
  void Release() override { delete this; }
  TRefOpcodes* Clone() override { return (new TStateOpcodes(*this))->GetRef(); }
  void CopyFrom(TRefOpcodes const* source) override { CopyParameters(source); }
  bool IsValidIndex(int index) override { return index == 0; }
  QString GetParameterName(int) override { return QString(); }
  char const* GetParameterKey(int index) override { return index == 0 ? "gain" : nullptr; }
  void GetParameterRange(int, TParameterRange* range) override { range->kind = 6; }
  double GetParameter(int index) override { return index == 0 ? gain : 0.0; }
  void SetParameter(int index, double value) override
  {
    if (index == 0)
      gain = value;
  }
  double gain = 0.0;
};

// Holds a gain and a VST3 state; gives them to blocks it fills and takes them from blocks applied.
class TStateElement : public TAbstractAudioQueueElement
{
public:
  TStateElement() : TAbstractAudioQueueElement(nullptr, nullptr, 0) {}
  int Process(TElementBuffers*, int) override { return 0; }
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes* r) override
  {
    auto* block = static_cast<TStateOpcodes*>(r->opcodes);
    gain = block->gain;
    state = block->chunk;
    ++applied;
  }
  void GetOpcodes(TRefOpcodes* r) override
  {
    auto* block = static_cast<TStateOpcodes*>(r->opcodes);
    block->gain = gain;
    block->chunk = state;
  }
  int OnInsertElement(int&, int&, int&, int&) override { return 0; }
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override { return 0; }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int channels, int* out, int*, int*, int*) override
  {
    *out = channels;
    return 0;
  }
  int GetDelay() override { return 0; }

  double gain = 0.0;
  QByteArray state;
  int applied = 0;
};

class TTwoRootFramework : public THeadlessPluginFramework
{
public:
  TFileName GetSettingFile(QString const& relativePath, int scope) override
  {
    return TFileName(GetSettingPath(scope).qString() + relativePath);
  }
  TFileName GetSettingPath(int scope) override
  {
    return TFileName((scope == IPluginFramework::kFactoryScope ? factory : user) + QLatin1Char('/'));
  }
  QString user;
  QString factory;
};

// What the menu showed below its caption: "text" per entry, "(text)" when disabled, sub-menus as
// "text>".
struct TMenuSeen
{
  bool shown = false;
  QStringList entries;
};

class PluginPresetMenuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    framework.user = dir.filePath(QStringLiteral("settings"));
    framework.factory = dir.filePath(QStringLiteral("factory"));
    savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    savedRoots = SystemVst3PresetRoots();
    SystemVst3PresetRoots() = QStringList{dir.filePath(QStringLiteral("usr/share/vst3/presets"))};
    element.handle.params = block.GetRef();
  }
  void TearDown() override
  {
    element.handle.params = nullptr;
    qputenv("HOME", savedHome);
    SystemVst3PresetRoots() = savedRoots;
  }

  void MakeVst3()
  {
    element.handle.ref = TPluginRef::Create(QStringLiteral("Studio: Shimmer"), 5, kClassText);
    block.SetPluginRef(element.handle.ref);
    block.chunkMode = true;
  }
  QString UserFolder() const { return dir.filePath(QStringLiteral("home/.vst3/presets/Shimmer")); }
  QByteArray Vst3File(QByteArray const& state) const
  {
    return BuildVst3PresetBytes(Vst3ClassIdFromText(kClassText), state, QByteArray());
  }
  void Write(QString const& path, QByteArray const& bytes) const
  {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  static QByteArray Read(QString const& path)
  {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  // Runs the menu; once it is up its entries are noted and the entry of that object name is chosen
  // as a user does (into its sub-menu, then Return); an empty or missing choice closes it.
  void Run(TPlugin* plugin, QString const& choice, TMenuSeen* seen = nullptr, TLineEdit* field = nullptr)
  {
    TMenuSeen local;
    if (!seen)
      seen = &local;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]
                     {
                       auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       if (!menu)
                       {
                         timer.start(10);
                         return;
                       }
                       seen->shown = true;
                       QAction* chosen = nullptr;
                       QMenu* holder = nullptr;
                       std::function<void(QMenu*)> scan = [&](QMenu* m)
                       {
                         for (QAction* action : m->actions())
                         {
                           if (action->isSeparator() || action->text().isEmpty())
                             continue;
                           QString text = action->text() + (action->menu() ? QStringLiteral(">") : QString());
                           seen->entries
                               << (action->isEnabled() ? text : QLatin1Char('(') + text + QLatin1Char(')'));
                           if (action->menu())
                             scan(action->menu());
                           else if (!choice.isEmpty() && action->objectName() == choice)
                           {
                             chosen = action;
                             holder = m;
                           }
                         }
                       };
                       scan(menu);
                       if (!chosen || !chosen->isEnabled())
                       {
                         menu->close();
                         return;
                       }
                       if (holder != menu)
                       {
                         menu->setActiveAction(holder->menuAction());
                         QTest::keyClick(menu, Qt::Key_Right);
                       }
                       holder->setActiveAction(chosen);
                       QTest::keyClick(holder, Qt::Key_Return);
                     });
    timer.start(0);
    ShowPluginPresetMenu(&parent, plugin, nullptr, field ? -1 : 0, QRect(10, 10, 20, 20), field);
    timer.stop();
  }

  // The next name prompt is answered with the text.
  static void AnswerName(QString const& name)
  {
    QTimer::singleShot(0,
                       [name]
                       {
                         for (QWidget* widget : QApplication::topLevelWidgets())
                         {
                           if (auto* dialog = qobject_cast<QInputDialog*>(widget))
                           {
                             dialog->setTextValue(name);
                             dialog->accept();
                             return;
                           }
                         }
                         AnswerName(name);
                       });
  }

  QTemporaryDir dir;
  TTwoRootFramework framework;
  TScopedPluginFramework scoped{&framework};
  QByteArray savedHome;
  QStringList savedRoots;
  QWidget parent;
  TStateOpcodes block;
  TStateElement element;
};
} // namespace

TEST_F(PluginPresetMenuTest, AVst3PresetSavedWithANameIsSavedAgainInPlace)
{
  MakeVst3();
  element.state = "first";
  TMenuSeen seen;
  Run(&element.handle, QString(), &seen);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.entries.mid(0, 3),
            (QStringList{"(Save Preset)", "Save Preset As...", "Organize Presets..."}));
  EXPECT_TRUE(seen.entries.contains(QStringLiteral("(Temporary #1)")));
  EXPECT_FALSE(seen.entries.contains(QStringLiteral("Factory Presets>")));

  AnswerName(QStringLiteral("Warm"));
  Run(&element.handle, QStringLiteral("SavePresetAs"));
  // The VST3 folder leaves out the name's prefix; the file is the plain ".vstpreset".
  QString const warm = UserFolder() + QStringLiteral("/Warm.vstpreset");
  EXPECT_EQ(Read(warm), Vst3File("first"));
  EXPECT_EQ(element.handle.name.qString(), warm);

  element.state = "second";
  seen = TMenuSeen();
  Run(&element.handle, QStringLiteral("SavePreset"), &seen);
  EXPECT_TRUE(seen.entries.contains(QStringLiteral("Save Preset")));
  EXPECT_TRUE(seen.entries.contains(QStringLiteral("Warm")));
  EXPECT_EQ(Read(warm), Vst3File("second"));

  // Choosing the user preset applies it.
  element.state = "changed";
  Run(&element.handle, QStringLiteral("ActPluginPreset0"));
  EXPECT_EQ(element.state, QByteArray("second"));
  // A slot without editor has no name to show.
  EXPECT_TRUE(element.handle.presetName.isEmpty());
}

TEST_F(PluginPresetMenuTest, AFactoryPresetLoadsWithoutBecomingTheFileThatSavePresetWrites)
{
  MakeVst3();
  QString const warm = UserFolder() + QStringLiteral("/Warm.vstpreset");
  Write(warm, Vst3File("mine"));
  element.handle.name = TFileName(warm);
  // The system's folder counts only while the application's own factory folder has none.
  Write(dir.filePath(QStringLiteral("usr/share/vst3/presets/Shimmer/System.vstpreset")), Vst3File("system"));
  TMenuSeen seen;
  Run(&element.handle, QStringLiteral("ActPluginPreset100000"), &seen);
  EXPECT_TRUE(seen.entries.contains(QStringLiteral("Factory Presets>")));
  EXPECT_TRUE(seen.entries.contains(QStringLiteral("System")));
  EXPECT_EQ(element.state, QByteArray("system"));

  Write(dir.filePath(QStringLiteral("factory/Plugins/Shimmer/Bright.vstpreset")), Vst3File("bright"));
  seen = TMenuSeen();
  Run(&element.handle, QStringLiteral("ActPluginPreset100000"), &seen);
  EXPECT_TRUE(seen.entries.contains(QStringLiteral("Bright")));
  EXPECT_FALSE(seen.entries.contains(QStringLiteral("System")));
  EXPECT_EQ(element.state, QByteArray("bright"));
  EXPECT_EQ(element.handle.name.qString(), warm);

  // "Save Preset" still writes the user's file, now with the factory preset's state.
  Run(&element.handle, QStringLiteral("SavePreset"));
  EXPECT_EQ(Read(warm), Vst3File("bright"));
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("factory/Plugins/Shimmer/Bright.vstpreset"))),
            Vst3File("bright"));
}

TEST_F(PluginPresetMenuTest, ATemporaryPresetComesBackUnderItsNumber)
{
  element.handle.ref = TPluginRef(QStringLiteral("Leveler"), 1);
  // Built-ins and VST2 plug-ins have no factory presets, whatever folders exist.
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("factory/Plugins/Leveler"))));
  element.gain = -6.0;
  Run(&element.handle, QStringLiteral("StoreTemp0"));
  element.gain = 0.0;
  TLineEdit field;
  TMenuSeen seen;
  Run(&element.handle, QStringLiteral("RestoreTemp0"), &seen, &field);
  EXPECT_FALSE(seen.entries.contains(QStringLiteral("Factory Presets>")));
  EXPECT_TRUE(seen.entries.contains(QStringLiteral("Temporary #1")));
  EXPECT_TRUE(seen.entries.contains(QStringLiteral("(Temporary #2)")));
  EXPECT_DOUBLE_EQ(element.gain, -6.0);
  EXPECT_EQ(field.text(), QStringLiteral("Temporary #1"));
  // A temporary preset is no current file and no user preset.
  EXPECT_TRUE(element.handle.name.IsEmpty());
  EXPECT_FALSE(seen.entries.contains(QStringLiteral("Temporary 1")));
}

TEST_F(PluginPresetMenuTest, WithoutPluginTheCommandsAreDisabled)
{
  TMenuSeen seen;
  Run(nullptr, QString(), &seen);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.entries, (QStringList{"(Save Preset)", "(Save Preset As...)", "(Organize Presets...)"}));
}

// A name typed for "Save Preset As..." that climbs out of the plug-in's folder writes nothing there or
// anywhere else, and says so; the current preset file stays.
TEST_F(PluginPresetMenuTest, ANameThatLeavesThePresetFolderIsRefused)
{
  MakeVst3();
  element.state = "mine";
  TMessageRecorder messages(0);
  AnswerName(QStringLiteral("../../Escape"));
  Run(&element.handle, QStringLiteral("SavePresetAs"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("home/.vst3/Escape.vstpreset"))));
  EXPECT_FALSE(QFileInfo::exists(UserFolder()));
  EXPECT_EQ(messages.texts.size(), 1);
  EXPECT_TRUE(element.handle.name.IsEmpty());
}

// An editor with a presets menu of its own (a VST2 plug-in's programs) is asked first; when it
// handles the request the host's menu does not open.
TEST_F(PluginPresetMenuTest, AnEditorsOwnMenuComesFirst)
{
  class TOwnMenuEditor : public TPluginUi
  {
  public:
    bool ShowOwnPresetMenu(int slot, QWidget*, QRect*) override
    {
      asked.push_back(slot);
      return handles;
    }
    std::vector<int> asked;
    bool handles = true;
  };
  TOwnMenuEditor editor;
  element.handle.ref = TPluginRef(QStringLiteral("Leveler"), 1);
  element.handle.observer = &editor;
  TMenuSeen seen;
  Run(&element.handle, QString(), &seen);
  EXPECT_FALSE(seen.shown);
  editor.handles = false;
  Run(&element.handle, QString(), &seen);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(editor.asked, (std::vector<int>{0, 0}));
  element.handle.observer = nullptr;
}
