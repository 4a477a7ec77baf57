// The plug-in settings dialog on a settings root and a factory folder of the test's own: what it
// shows of the settings and of the ignore list, what its commit writes (and leaves alone), the
// searched folders, the forced rescan, and its form's names and tab order.
#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFilePathControl.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/PluginScanCache.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/PlugIns/ui/TPluginSettingsDialog.h"
#include "tests/support/StartUpSettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The user's settings root and the factory's folder below one temporary folder.
class TFolderFramework : public THeadlessPluginFramework
{
public:
  explicit TFolderFramework(QString const& base) : m_base(base) {}
  TFileName GetSettingFile(QString const& relativePath, int scope) override
  {
    return TFileName(QDir(GetSettingPath(scope).qString()).filePath(relativePath));
  }
  TFileName GetSettingPath(int scope) override
  {
    return TFileName(m_base +
                     (scope == kFactoryScope ? QStringLiteral("/factory") : QStringLiteral("/user")));
  }

private:
  QString m_base;
};

// A missing file gives a marker text and not an empty array, so a test can tell it from an empty
// file.
QByteArray Bytes(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the parent folders as well, since the temporary folder starts out empty. The file is
// closed on return, so a dialog built afterwards finds the full content.
void Write(QString const& path, QByteArray const& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Fixture that gives the dialog a user root and a factory folder of its own and puts the global
// settings back afterwards. The dialog shows process-wide globals when it is built, and CommitData
// stores the controls in them and saves the file. A test therefore writes its files and sets the
// globals before it builds a dialog.
class PluginSettingsDialogTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_framework = std::make_unique<TFolderFramework>(m_dir.path());
    // The scope gets a bare pointer, so the framework is made first and is destroyed after it.
    m_scoped = std::make_unique<TScopedPluginFramework>(m_framework.get());
    PluginSettingsSetting().SetSettingsFolder(TFileName(User()));
    // The order follows the members of m_saved; two of the three bools swapped would still
    // compile.
    m_saved = {
        g_useSharedVstFolder,         g_fastVstGraphics,
        g_keepPluginsLoadedUntilExit, g_vstKnobMode,
        g_ignoredFolders64,           {g_extraVstFolder64[0], g_extraVstFolder64[1], g_extraVstFolder64[2]}};
  }
  // GoogleTest runs this after a failed ASSERT too, so a failing test doesn't hand its values to
  // the next.
  void TearDown() override
  {
    g_useSharedVstFolder = m_saved.shared;
    g_fastVstGraphics = m_saved.fast;
    g_keepPluginsLoadedUntilExit = m_saved.keep;
    g_vstKnobMode = m_saved.knobMode;
    g_ignoredFolders64 = m_saved.ignoredFolders;
    for (int i = 0; i < 3; ++i)
      g_extraVstFolder64[i] = m_saved.extra[i];
    PluginSettingsSetting().SetSettingsFolder(StartUpSettingsFolder());
    m_scoped.reset();
  }

  // The same folder that the framework gives for the user scope, so the ignore list and the
  // settings file share one root.
  QString User() const { return m_dir.filePath(QStringLiteral("user")); }
  QString UserList() const { return User() + QStringLiteral("/Preferences/Plugins to ignore.txt"); }
  QString DefaultList() const
  {
    return m_dir.filePath(QStringLiteral("factory/Plugins/Plugins to ignore.txt"));
  }
  QString SettingsFile() const { return User() + QStringLiteral("/Preferences/PluginSettings.dat"); }

  QTemporaryDir m_dir;
  std::unique_ptr<TFolderFramework> m_framework;
  std::unique_ptr<TScopedPluginFramework> m_scoped;
  struct
  {
    bool shared, fast, keep;
    int knobMode;
    QString ignoredFolders;
    QString extra[3];
  } m_saved;
};

TEST_F(PluginSettingsDialogTest, AnUnchangedListIsNotWrittenAnEditedOneIsWrittenTrimmed)
{
  // Blanks, a tab, an empty line and mixed line ends: a rewrite would even them out, so unchanged
  // bytes show that none took place.
  QByteArray const untrimmed("  Foo  \r\n\r\n\tBar\n");
  Write(UserList(), untrimmed);
  {
    TPluginSettingsDialog dialog(nullptr, EEmbeddedDialog);
    EXPECT_EQ(QStringLiteral("Foo\nBar\n"), dialog.m_ignoreList->toPlainText());
    // The dialog itself isn't shown here; isVisibleTo tells whether the box would appear along
    // with it.
    EXPECT_FALSE(dialog.m_buttonBox->isVisibleTo(&dialog));
    ASSERT_FALSE(QFile::exists(SettingsFile()));
    dialog.CommitData();
    // The settings are saved at once; the list is left as it was.
    EXPECT_TRUE(QFile::exists(SettingsFile()));
    EXPECT_EQ(untrimmed, Bytes(UserList()));
  }
  {
    TPluginSettingsDialog dialog(nullptr, EEmbeddedDialog);
    // The text shown ends with a line break, so the cursor lands on a new line and Baz becomes a
    // name of its own.
    dialog.m_ignoreList->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog.m_ignoreList, QStringLiteral("Baz"));
    dialog.CommitData();
    // An edit writes the whole list anew: trimmed, without the empty line and with CR LF
    // throughout.
    EXPECT_EQ(QByteArray("Foo\r\nBar\r\nBaz\r\n"), Bytes(UserList()));
    // What was written counts as loaded: a second commit without an edit writes nothing.
    Write(UserList(), "Other\r\n");
    // The file was replaced behind the dialog's back, so a needless write would bring back the old
    // names.
    dialog.CommitData();
    EXPECT_EQ(QByteArray("Other\r\n"), Bytes(UserList()));
  }
  // A name beyond ASCII: the file says it is UTF-8.
  {
    TPluginSettingsDialog dialog(nullptr, EEmbeddedDialog);
    dialog.m_ignoreList->setPlainText(QStringLiteral("Überb\n"));
    dialog.CommitData();
    // EF BB BF is the UTF-8 byte order mark, which the plain ASCII list above goes without. The
    // literal is split because b and e are hex digits and would be taken into the escape before
    // them.
    EXPECT_EQ(QByteArray("\xEF\xBB\xBF\xC3\x9C"
                         "berb\r\n"),
              Bytes(UserList()));
  }
}

TEST_F(PluginSettingsDialogTest, TheDefaultListIsShownAndAnEditGoesToTheUsersFile)
{
  Write(DefaultList(), "Factory1\r\nFactory2\r\n");
  {
    TPluginSettingsDialog dialog(nullptr, EEmbeddedDialog);
    EXPECT_EQ(QStringLiteral("Factory1\nFactory2\n"), dialog.m_ignoreList->toPlainText());
    dialog.CommitData();
    // Showing the default list doesn't copy it into the user's folder; that takes an edit.
    EXPECT_FALSE(QFile::exists(UserList()));
    dialog.m_ignoreList->setPlainText(QStringLiteral("Factory1\n"));
    dialog.CommitData();
  }
  EXPECT_EQ(QByteArray("Factory1\r\n"), Bytes(UserList()));
  EXPECT_EQ(QByteArray("Factory1\r\nFactory2\r\n"), Bytes(DefaultList()));
  // From now on the user's file hides the default one, for the dialog and for the scan.
  TPluginSettingsDialog again(nullptr, EEmbeddedDialog);
  EXPECT_EQ(QStringLiteral("Factory1\n"), again.m_ignoreList->toPlainText());
  // The user's file replaces the default list and isn't merged with it, or Factory2 would be back.
  EXPECT_EQ(QList<QByteArray>{"Factory1"}, ReadPluginIgnoreList(GetPluginIgnoreListFile(true)));
}

TEST_F(PluginSettingsDialogTest, WithoutAnyListTheListIsEmptyAndAnEmptyCommitWritesNone)
{
  TPluginSettingsDialog dialog(nullptr, EEmbeddedDialog);
  EXPECT_EQ(QString(), dialog.m_ignoreList->toPlainText());
  dialog.CommitData();
  EXPECT_FALSE(QFile::exists(UserList()));
  EXPECT_TRUE(QFile::exists(SettingsFile()));
}

// The controls show the settings and the commit stores them as they stand: the folder names exactly
// as typed, the folder as typed, the knob mode of the checked button; the file holds them.
TEST_F(PluginSettingsDialogTest, TheCommitStoresTheControlsAsTypedAndSavesThem)
{
  // The three switches start opposite to what the test sets later, so a commit that skipped one of
  // them would show.
  g_useSharedVstFolder = true;
  g_fastVstGraphics = false;
  g_keepPluginsLoadedUntilExit = true;
  // Mode 1 belongs to m_knobCircularRel, and the 2 expected at the end to m_knobLinear.
  g_vstKnobMode = 1;
  g_ignoredFolders64 = QStringLiteral("Ignore");
  g_extraVstFolder64[0] = QStringLiteral("/first");
  g_extraVstFolder64[1] = QStringLiteral("/second");
  g_extraVstFolder64[2] = QStringLiteral("/third");
  TPluginSettingsDialog dialog(nullptr, EStandaloneDialog);
  EXPECT_TRUE(dialog.m_useSharedVstFolder->isChecked());
  EXPECT_FALSE(dialog.m_fasterGraphics->isChecked());
  EXPECT_TRUE(dialog.m_keepUntilExit->isChecked());
  EXPECT_TRUE(dialog.m_knobCircularRel->isChecked());
  EXPECT_EQ(QStringLiteral("Ignore"), dialog.m_ignoredVstFolder->text());
  EXPECT_EQ(QStringLiteral("/first"), dialog.m_extraVstFolder->GetPath());
  // The second and third folder have values but no visible control; both must come through the
  // commit unchanged.
  EXPECT_FALSE(dialog.m_extraVstFolder2->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.m_extraVstFolder3->isVisibleTo(&dialog));

  dialog.m_ignoredVstFolder->setText(QString());
  // Outer blanks, the comma and the semicolon at the end stay as typed; the commit doesn't take
  // the names apart.
  QTest::keyClicks(dialog.m_ignoredVstFolder, QStringLiteral(" Old; Demo ,x|y ;"));
  dialog.m_extraVstFolder->GetEdit()->clear();
  // The tilde isn't expanded, and the slash and blank at the end aren't cut off.
  QTest::keyClicks(dialog.m_extraVstFolder->GetEdit(), QStringLiteral("~/my vst/ "));
  dialog.m_useSharedVstFolder->setChecked(false);
  dialog.m_fasterGraphics->setChecked(true);
  dialog.m_keepUntilExit->setChecked(false);
  dialog.m_knobLinear->setChecked(true);
  dialog.CommitData();

  // What the file holds comes back.
  g_ignoredFolders64.clear();
  g_extraVstFolder64[0].clear();
  g_extraVstFolder64[1].clear();
  // 7 is neither the starting value nor the committed one, so the 2 below can only come from the
  // file.
  g_vstKnobMode = 7;
  g_useSharedVstFolder = true;
  PluginSettingsSetting().Load(static_cast<TTaggedInputStream*>(nullptr));
  EXPECT_EQ(QStringLiteral(" Old; Demo ,x|y ;"), g_ignoredFolders64);
  EXPECT_EQ(QStringLiteral("~/my vst/ "), g_extraVstFolder64[0]);
  EXPECT_EQ(QStringLiteral("/second"), g_extraVstFolder64[1]);
  EXPECT_EQ(QStringLiteral("/third"), g_extraVstFolder64[2]);
  EXPECT_FALSE(g_useSharedVstFolder);
  EXPECT_TRUE(g_fastVstGraphics);
  EXPECT_FALSE(g_keepPluginsLoadedUntilExit);
  EXPECT_EQ(2, g_vstKnobMode);
}

// A stored knob mode no button stands for checks none, and committing keeps it.
TEST_F(PluginSettingsDialogTest, AnUnknownKnobModeChecksNoButtonAndIsKept)
{
  g_vstKnobMode = 5;
  TPluginSettingsDialog dialog(nullptr, EEmbeddedDialog);
  // With no button checked the commit has no mode to store, so the global keeps its 5; a button
  // checked as a fallback would overwrite it.
  for (QRadioButton* button : {dialog.m_knobCircular, dialog.m_knobCircularRel, dialog.m_knobLinear})
    EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
  dialog.CommitData();
  EXPECT_EQ(5, g_vstKnobMode);
}

TEST_F(PluginSettingsDialogTest, TheInfoButtonNamesTheSearchedFolders)
{
  QStringList const searched = g_searchedPluginFolders;
  g_searchedPluginFolders = QStringList{QStringLiteral("/usr/lib/vst3"), QStringLiteral("/home/u/my vst")};
  TPluginSettingsDialog dialog(nullptr, EEmbeddedDialog);
  // Has to exist before the click, as it records the message texts the button brings up.
  TMessageRecorder messages(0);
  dialog.toolButton->click();
  // Restored before the checks, since a failed ASSERT leaves the function at once.
  g_searchedPluginFolders = searched;
  ASSERT_EQ(1, messages.texts.size());
  // Each folder stands in quotation marks with a line break after it, the last one included.
  EXPECT_EQ(QStringLiteral("On startup, the following folders and subfolders were searched for plug-ins:<p>"
                           "\"/usr/lib/vst3\"<br>\"/home/u/my vst\"<br>"),
            messages.texts[0]);
}

// The rescan deletes the scan cache (read-only too) and nothing else; the list stays.
TEST_F(PluginSettingsDialogTest, ForcingTheRescanDeletesTheCacheAlone)
{
  QString const cache = PluginCacheFileName(User());
  Write(cache, "[PlugIns]\n");
  // A cache its owner may not write must go as well; if it stayed, the message would promise a new
  // search that the old cache could prevent.
  ASSERT_TRUE(QFile::setPermissions(cache, QFile::ReadOwner));
  Write(UserList(), "Keep\r\n");
  TPluginSettingsDialog dialog(nullptr, EEmbeddedDialog);
  TMessageRecorder messages(0);
  dialog.m_detectAgain->click();
  EXPECT_FALSE(QFile::exists(cache));
  EXPECT_EQ(QByteArray("Keep\r\n"), Bytes(UserList()));
  EXPECT_EQ(QStringList{QStringLiteral("Next time %1 opens, VST plug-ins will be searched again.")
                            .arg(QCoreApplication::applicationName())},
            messages.texts);
  // Without a cache the button only says so again.
  dialog.m_detectAgain->click();
  EXPECT_EQ(2, messages.texts.size());
}

TEST_F(PluginSettingsDialogTest, TheFormHasItsNamesTextsAndTabOrder)
{
  TPluginSettingsDialog dialog(nullptr, EStandaloneDialog);
  EXPECT_EQ(QStringLiteral("PluginSettings"), dialog.objectName());
  EXPECT_EQ(QStringLiteral("Plug-in Settings"), dialog.windowTitle());
  EXPECT_EQ(QStringLiteral("topRight"), dialog.property("WhatsThisButton").toString());
  EXPECT_TRUE(dialog.isSizeGripEnabled());
  EXPECT_EQ(QStringLiteral("General"), dialog.m_tabs->tabText(0));
  EXPECT_EQ(1, dialog.m_tabs->count());
  EXPECT_EQ(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
            dialog.m_buttonBox->standardButtons());
  struct TControl
  {
    char const* name;
    char const* text; // the label's, button's or box's; null for none
  } const controls[] = {
      {"gridLayout_2", nullptr},
      {"gridLayout", nullptr},
      {"m_generalTab", nullptr},
      {"m_useSharedVstFolder", "Search Standard Shared VST Plug-in Folders"},
      {"toolButton", nullptr},
      {"m_labelextraVstFolder", "Additional VST Plug-in Folders ($APP_NAME$ Specific)"},
      {"m_extraVstFolder", nullptr},
      {"m_extraVstFolder2", nullptr},
      {"m_extraVstFolder3", nullptr},
      {"m_labelignoredVstFolder",
       "Ignore Plug-ins Located in the following Subfolders (Separate Folder Names with a Semicolon)"},
      {"m_ignoredVstFolder", nullptr},
      {"m_2000", "Do Not Load the Following Plug-ins:"},
      {"m_ignoreList", nullptr},
      {"m_detectAgain", "Force Plug-in Detection at Next Launch"},
      {"m_keepUntilExit", "Keep Plug-ins in Memory until $APP_NAME$ Quits"},
      {"m_fasterGraphics", "Faster Graphics Refreshing (Consumes More Computer Power)"},
      {"m_knobMode", "VST Plug-in Knobs"},
      {"m_knobCircular", "Circular Mode"},
      {"m_knobCircularRel", "Circular Mode (Relative Movement)"},
      {"m_knobLinear", "Linear Mode"},
  };
  for (TControl const& c : controls)
  {
    // Looks for QObject and not QWidget, because the two grid layouts in the table are no widgets.
    QObject* const found = dialog.findChild<QObject*>(QLatin1String(c.name));
    ASSERT_NE(nullptr, found) << c.name;
    if (!c.text)
      continue;
    // Check boxes, radio buttons and push buttons are read as QAbstractButton. A control of none
    // of the three classes leaves the text empty and fails against the table.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(found))
      text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(found))
      text = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(found))
      text = box->title();
    EXPECT_EQ(QString::fromUtf8(c.text), text) << c.name;
  }
  for (TFilePathControl* path : {dialog.m_extraVstFolder, dialog.m_extraVstFolder2, dialog.m_extraVstFolder3})
  {
    EXPECT_EQ(QVariant(false), path->property("m_fileOutputContext"));
    EXPECT_EQ(QStringLiteral("Specify an additional folder where VST plug-ins can be found."),
              path->whatsThis());
  }
  EXPECT_TRUE(
      dialog.m_ignoreList->whatsThis().contains(QStringLiteral("<b>not</b> open.\n\nEnter the exact")));
  EXPECT_TRUE(dialog.m_keepUntilExit->whatsThis().startsWith(QStringLiteral("If this option is activated")));
  EXPECT_TRUE(dialog.m_detectAgain->whatsThis().startsWith(QStringLiteral("$APP_NAME$ updates the list")));
  // A label without help of its own shows its control's.
  EXPECT_EQ(dialog.m_ignoreList->whatsThis(), dialog.m_2000->whatsThis());

  // The order Tab walks: every control that takes the keyboard, by the named control it belongs to.
  QStringList const order = {
      "m_useSharedVstFolder", "m_extraVstFolder", "m_ignoredVstFolder", "m_ignoreList", "m_keepUntilExit",
      "m_fasterGraphics",     "m_knobCircular",   "m_knobCircularRel",  "m_knobLinear", "m_buttonBox"};
  QStringList walked;
  QWidget* widget = dialog.m_useSharedVstFolder;
  // The focus chain is a ring, so the walk ends when all ten names are found or, if one is
  // missing, after 200 steps.
  for (int steps = 0; steps < 200 && walked.size() < order.size();
       ++steps, widget = widget->nextInFocusChain())
  {
    // A widget with a focus proxy hands the focus on, so it is no stop of its own.
    if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
      continue;
    // The widget that takes the keys can be an inner part, such as the edit field of
    // m_extraVstFolder, so the search climbs to the nearest listed name. A control that meets none
    // before the dialog, like one inside m_extraVstFolder2, adds nothing.
    for (QWidget* named = widget; named && named != &dialog; named = named->parentWidget())
      if (order.contains(named->objectName()))
      {
        // Parts of one control that follow each other count once. A name met again after another
        // one is added a second time and breaks the comparison.
        if (walked.isEmpty() || walked.last() != named->objectName())
          walked << named->objectName();
        break;
      }
  }
  EXPECT_EQ(order, walked);
}
} // namespace
