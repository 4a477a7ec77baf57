// The variables and snippets dialog offscreen: its tabs by action name, adding and removing variables
// and snippets, cancel against commit (the file written), the automatic values of the active
// document, the value cells' line edit with the dialog's context; and the hint menu of text fields
// that offers a context's variables and inserts the chosen code.
#include "platform/ambrel/THintMenu.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TLineEditItemDelegate.h"
#include "platform/ambrel/TMenu.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"
#include "source/variables/ui/TVariablesAndSnippetsDialog.h"
#include "source/variables/ui/VariablesAndSnippets.h"

#include "core/files/TAutoSetting.h"
#include "support/StartUpSettingsFolder.h"
#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The models the dialog's views show, which the user edits through them.
TUserVariablesModel& UserVariables(TVariablesAndSnippetsDialog const& dialog)
{
  // The view hands out its model as the Qt base class, hence the cast. Edits made through this
  // reference change the dialog's rows; g_textVariableSet follows only on a commit.
  return *dynamic_cast<TUserVariablesModel*>(dialog.m_userVariablesView->model());
}
TAutoVariablesModel const& AutoVariables(TVariablesAndSnippetsDialog const& dialog)
{
  return *dynamic_cast<TAutoVariablesModel*>(dialog.m_autoVariablesView->model());
}
QStringListModel& Snippets(TVariablesAndSnippetsDialog const& dialog)
{
  return *dynamic_cast<QStringListModel*>(dialog.m_snippets->model());
}
TTextVariable User(QString const& code, QString const& name, QString const& value)
{
  return TTextVariable(TTextVariable::EUser, 0, code, QString(), name, value, 0);
}

// The order of the rows is kept, so comparing the result with a list also checks the sorting.
QStringList Codes(QList<TTextVariable> const& variables)
{
  QStringList codes;
  for (TTextVariable const& variable : variables)
    codes << variable.m_code;
  return codes;
}

// g_textVariableSet as a start makes it, its file in a folder of the test's own.
class VariablesDialogTest : public testing::Test
{
protected:
  // The folder is set before the load, so that the set belongs to the test's folder from the
  // start. A failed ASSERT in SetUp makes googletest skip the test body, so no test runs with a
  // null g_textVariableSet.
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    TextVariableSetSetting().SetSettingsFolder(TFileName(m_dir.path()));
    TAutoSetting::Load("VariablesAndSnippets1");
    ASSERT_NE(nullptr, g_textVariableSet);
  }
  // TearDown runs before the fixture's members are destroyed, so the setting has left the
  // temporary folder by the time m_dir deletes it.
  void TearDown() override
  {
    TAutoSetting::Save("VariablesAndSnippets1", false);
    TextVariableSetSetting().SetSettingsFolder(StartUpSettingsFolder());
  }
  QString File() const { return m_dir.filePath(QStringLiteral("Preferences/VariablesAndSnippets.dat")); }

  // Each test gets a new fixture and with it an empty folder, so the file exists only if the test
  // itself wrote it.
  QTemporaryDir m_dir;
};

// A sox-made WAV as the active audio document while the object lives.
struct TActiveWave
{
  // When sox is missing or fails, the constructor returns early with wave still null. A test
  // therefore has to check wave before it goes on.
  explicit TActiveWave(QString const& path)
  {
    if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "48000", "-b", "16", "-c", "2", path, "synth",
                                                  "0.1", "sine", "440"}) != 0)
      return;
    file = new TAudioFile();
    file->Open(TFileName(path), false);
    wave = std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef());
    s_active = wave.get();
    // The lambda captures nothing and reaches the wave through the static s_active, so only one
    // object of this type may live at a time. The former query is kept for the destructor.
    previous = SetActiveAudioObjectQuery([]() -> TAudioObject* { return s_active; });
  }
  // The order matters: the old query comes back first, so nobody can ask for the wave while it is
  // being destroyed. The user count of the file is read only after the wave has gone, and the file
  // is deleted here only when no user is left. After an early return of the constructor, wave and
  // file are null and the query is left alone.
  ~TActiveWave()
  {
    if (wave)
      SetActiveAudioObjectQuery(previous);
    s_active = nullptr;
    wave.reset();
    if (file && file->GetUserCount() == 0)
      file->DeleteSelf();
  }
  static inline TAudioObject* s_active = nullptr;
  TAudioFile* file = nullptr;
  std::unique_ptr<TWave> wave;
  TActiveAudioObjectQuery previous = nullptr;
};

// Looks the code up in column 2 and returns the value from column 3. A code that is not listed
// gives "<no row>" and not an empty string, so a test that expects an empty value still fails when
// the row is missing.
QString AutoValue(TAutoVariablesModel const& model, QString const& code)
{
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.data(model.index(row, 2), Qt::DisplayRole).toString() == code)
      return model.data(model.index(row, 3), Qt::DisplayRole).toString();
  return QStringLiteral("<no row>");
}

// Sends the keys, one per tick, to the menu that is open at that moment; a menu still open once
// they are spent is closed, so that a wrong path fails instead of hanging.
void PressOnOpenMenus(QList<int> keys)
{
  // The timer has no parent and outlives this call; it deletes itself once the keys are spent and
  // no menu is left.
  auto* const timer = new QTimer;
  timer->setInterval(20);
  // Keys and counter are shared with the lambda because the function returns before the first
  // tick.
  auto remaining = std::make_shared<QList<int>>(std::move(keys));
  // Once the keys are spent, a menu may stay open for 200 ticks of 20 ms, about four seconds,
  // before it is closed by force.
  auto spare = std::make_shared<int>(200);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, remaining, spare]
                   {
                     // The popup is looked up anew on each tick, so after a sub-menu has opened
                     // the next key goes to that one. While keys remain and no popup is open, a
                     // tick does nothing and the key waits.
                     QWidget* const popup = QApplication::activePopupWidget();
                     if (popup && !remaining->isEmpty())
                       QTest::keyClick(popup, Qt::Key(remaining->takeFirst()));
                     else if (remaining->isEmpty() && (!popup || --*spare <= 0))
                     {
                       if (popup)
                         popup->close();
                       timer->deleteLater();
                     }
                   });
  timer->start();
}
} // namespace

TEST_F(VariablesDialogTest, TheActionNamesTheTab)
{
  // An empty or unknown action name falls back to the first tab.
  struct TCase
  {
    char const* action;
    int tab;
  } const cases[] = {{"ActEditCustomVariables", 0},
                     {"ActEditAutoVariables", 1},
                     {"ActEditTextSnippets", 2},
                     {"", 0},
                     {"ActSomethingElse", 0}};
  for (TCase const& c : cases)
  {
    TVariablesAndSnippetsDialog dialog(nullptr, EStandaloneDialog, c.action);
    EXPECT_EQ(c.tab, dialog.m_tabs->currentIndex()) << c.action;
    EXPECT_EQ(QStringLiteral("Variables"), dialog.windowTitle());
    ASSERT_EQ(3, dialog.m_tabs->count());
    EXPECT_EQ(QStringLiteral("Custom Variables"), dialog.m_tabs->tabText(0));
    EXPECT_EQ(QStringLiteral("Auto Variables"), dialog.m_tabs->tabText(1));
    EXPECT_EQ(QStringLiteral("Text Snippets"), dialog.m_tabs->tabText(2));
    // The placeholder in the label's text must have been replaced by the time the dialog is
    // constructed.
    EXPECT_FALSE(dialog.label->text().contains(QLatin1String("$APP_NAME$")));
  }
  TVariablesAndSnippetsDialog embedded(nullptr, EEmbeddedDialog, QByteArray());
  // isHidden asks whether the box itself was hidden. The dialog is never shown here, so isVisible
  // would be false for any box and prove nothing.
  EXPECT_TRUE(embedded.m_buttonBox->isHidden());
}

TEST_F(VariablesDialogTest, AnUntouchedNewRowIsNoVariableAndEveryCommitWritesTheFile)
{
  // The dialog is built from the global set, so the variable has to be there before the dialog is.
  g_textVariableSet->m_userVariables.SetVariables({User("%A%", "A", "1")});
  {
    TVariablesAndSnippetsDialog dialog(nullptr, EStandaloneDialog, "ActEditCustomVariables");
    QTest::mouseClick(dialog.m_addVariable, Qt::LeftButton);
    ASSERT_EQ(2, UserVariables(dialog).rowCount());
    // The new row goes in at the top and its name cell becomes the current one, ready for typing.
    EXPECT_EQ(0, dialog.m_userVariablesView->currentIndex().row());
    EXPECT_EQ(0, dialog.m_userVariablesView->currentIndex().column());
    dialog.CommitChanges();
  }
  // The row added by the click was never filled in, so the commit drops it and only "%A%" remains.
  EXPECT_EQ(QStringList{"%A%"}, Codes(g_textVariableSet->m_userVariables.GetVariables()));
  ASSERT_TRUE(QFile::exists(File()));
  // Nothing changed, and still the file is written.
  ASSERT_TRUE(QFile::remove(File()));
  // This dialog is opened and committed without any edit. As the file was removed just before, its
  // existence afterwards can only come from this commit.
  TVariablesAndSnippetsDialog(nullptr, EStandaloneDialog, QByteArray()).CommitChanges();
  EXPECT_TRUE(QFile::exists(File()));
}

TEST_F(VariablesDialogTest, AddedVariablesAreCommittedSortedAndTheSelectedOneIsRemoved)
{
  TVariablesAndSnippetsDialog dialog(nullptr, EStandaloneDialog, QByteArray());
  TUserVariablesModel& model = UserVariables(dialog);
  EXPECT_FALSE(dialog.m_removeVariable->isEnabled());
  for (char const* name : {"Track No", "Artist", "Gone"})
  {
    QTest::mouseClick(dialog.m_addVariable, Qt::LeftButton);
    // A new row is always row 0, so the names are set there each time and the rows end up in
    // reverse order: "Gone", "Artist", "Track No". The codes come from the names, with the blank
    // left out.
    ASSERT_TRUE(model.setData(model.index(0, 0), QString::fromLatin1(name), Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(0, 2), QStringLiteral("v"), Qt::EditRole));
  }
  EXPECT_EQ((QStringList{"%Gone%", "%Artist%", "%TrackNo%"}), Codes(model.GetVariables()));
  // Remove needs a selection.
  dialog.m_userVariablesView->clearSelection();
  EXPECT_FALSE(dialog.m_removeVariable->isEnabled());
  // The button is disabled, so the click has no effect and all three rows stay.
  QTest::mouseClick(dialog.m_removeVariable, Qt::LeftButton);
  EXPECT_EQ(3, model.rowCount());
  // One selected cell is enough to enable the button, and its whole row is removed: row 0,
  // "%Gone%".
  dialog.m_userVariablesView->selectionModel()->select(model.index(0, 1), QItemSelectionModel::Select);
  EXPECT_TRUE(dialog.m_removeVariable->isEnabled());
  QTest::mouseClick(dialog.m_removeVariable, Qt::LeftButton);
  EXPECT_EQ((QStringList{"%Artist%", "%TrackNo%"}), Codes(model.GetVariables()));
  dialog.CommitChanges();
  EXPECT_EQ((QStringList{"%Artist%", "%TrackNo%"}), Codes(g_textVariableSet->m_userVariables.GetVariables()));
}

TEST_F(VariablesDialogTest, CancelKeepsTheSetAndOkCommitsIt)
{
  g_textVariableSet->m_userVariables.SetVariables({User("%A%", "A", "1")});
  // Cancel has to come first. It leaves the set with "%A%" and no file, which is what the OK pass
  // starts from; the other way round, the file written by OK would break the check for cancel.
  for (bool const ok : {false, true})
  {
    TVariablesAndSnippetsDialog dialog(nullptr, EStandaloneDialog, QByteArray());
    QTest::mouseClick(dialog.m_addVariable, Qt::LeftButton);
    auto& model = UserVariables(dialog);
    ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Artist"), Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(0, 2), QStringLiteral("Nobody"), Qt::EditRole));
    dialog.show();
    // The dialog is shown so that the click on its button closes it as a user would, with a result
    // to check.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.m_buttonBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    EXPECT_EQ(ok ? QDialog::Accepted : QDialog::Rejected, dialog.result());
    // The new row stood at the top in the dialog, but the committed set is sorted, so "%Artist%"
    // follows "%A%".
    EXPECT_EQ(ok ? QStringList({"%A%", "%Artist%"}) : QStringList{"%A%"},
              Codes(g_textVariableSet->m_userVariables.GetVariables()))
        << ok;
    EXPECT_EQ(ok, QFile::exists(File())) << ok;
  }
  // What OK wrote comes back at the next start.
  TAutoSetting::Save("VariablesAndSnippets1", false);
  TAutoSetting::Load("VariablesAndSnippets1");
  // The global set was ended and created again before this, so "Nobody" at row 1 must have been
  // read from the file.
  TextVariableSetSetting().Load(static_cast<TTaggedInputStream*>(nullptr));
  ASSERT_EQ(2, g_textVariableSet->m_userVariables.rowCount());
  EXPECT_EQ(QStringLiteral("Nobody"), g_textVariableSet->m_userVariables.GetVariables().at(1).m_value);
}

// The preset box keeps the edited variables as a preset without committing them; loading it back
// replaces the rows.
TEST_F(VariablesDialogTest, APresetSavedAndLoadedInTheBoxReplacesTheRowsAndCommitsNothing)
{
  // Saving a preset writes a file too, and this keeps it in a configuration folder of the test's
  // own. The later check for exactly one preset file depends on that.
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TVariablesAndSnippetsDialog dialog(nullptr, EStandaloneDialog, QByteArray());
  auto& model = UserVariables(dialog);
  QTest::mouseClick(dialog.m_addVariable, Qt::LeftButton);
  ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Artist"), Qt::EditRole));
  ASSERT_TRUE(dialog.m_presetBox->SavePresetAs(QStringLiteral("Band")));
  EXPECT_EQ(0, g_textVariableSet->m_userVariables.rowCount()) << "saving a preset is no commit";
  EXPECT_FALSE(QFile::exists(File()));

  QTest::mouseClick(dialog.m_addVariable, Qt::LeftButton);
  ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Other"), Qt::EditRole));
  // Two rows are in the dialog before the preset is loaded, and one afterwards: loading replaces
  // "%Other%" along with the rest.
  ASSERT_EQ(2, model.rowCount());
  QStringList const files = dialog.m_presetBox->GetPresetFiles();
  ASSERT_EQ(1, files.size());
  ASSERT_TRUE(dialog.m_presetBox->LoadPreset(files.first()));
  EXPECT_EQ(QStringList{"%Artist%"}, Codes(model.GetVariables()));
}

TEST_F(VariablesDialogTest, SnippetsAreTrimmedAndSortedIgnoringCaseAndBlankOnesGo)
{
  TVariablesAndSnippetsDialog dialog(nullptr, EStandaloneDialog, "ActEditTextSnippets");
  auto& snippets = Snippets(dialog);
  for (char const* text : {"  Beta ", "   ", "alpha", "Gone"})
  {
    QTest::mouseClick(dialog.m_addSnippet, Qt::LeftButton);
    // Each new snippet is row 0, so the list ends up as "Gone", "alpha", the blank one and "  Beta
    // ".
    ASSERT_TRUE(snippets.setData(snippets.index(0), QString::fromLatin1(text)));
  }
  dialog.m_snippets->clearSelection();
  EXPECT_FALSE(dialog.m_removeSnippet->isEnabled());
  QTest::mouseClick(dialog.m_removeSnippet, Qt::LeftButton);
  EXPECT_EQ(4, snippets.rowCount());
  // Row 0 is "Gone", the last one added. Three rows are left, the blank one among them, since
  // blank snippets go only at the commit.
  dialog.m_snippets->selectionModel()->select(snippets.index(0), QItemSelectionModel::Select);
  ASSERT_TRUE(dialog.m_removeSnippet->isEnabled());
  QTest::mouseClick(dialog.m_removeSnippet, Qt::LeftButton);
  EXPECT_EQ(3, snippets.rowCount());
  dialog.CommitChanges();
  // The case has to be ignored for this order; compared by character codes, "Beta" would come
  // before "alpha".
  EXPECT_EQ((QStringList{"alpha", "Beta"}), g_textVariableSet->m_snippets.stringList());
}

TEST_F(VariablesDialogTest, AutoVariablesShowTheActiveDocumentsValues)
{
  // Declared before the dialog, so the wave is the active document when the dialog is built and is
  // destroyed after it.
  TActiveWave const active(m_dir.filePath(QStringLiteral("tone.wav")));
  ASSERT_TRUE(active.wave);
  TVariablesAndSnippetsDialog dialog(nullptr, EStandaloneDialog, "ActEditAutoVariables");
  TAutoVariablesModel const& model = AutoVariables(dialog);
  EXPECT_EQ(kAutoVariableCatalogueSize, model.rowCount());
  EXPECT_EQ(QStringLiteral("48000"), AutoValue(model, "@SampleRate@"));
  // The name of the source comes without folder and extension: "tone.wav" gives "tone".
  EXPECT_EQ(QStringLiteral("tone"), AutoValue(model, "@SrceName@"));
  // A plain wave has no CD data, so these rows are present with an empty value.
  for (char const* cd : {"@ISRC@", "@CdTextTitle@", "@NumCdTracks@", "@CdTrackTitle@"})
    EXPECT_EQ(QString(), AutoValue(model, cd)) << cd;
}

TEST_F(VariablesDialogTest, ValueCellsAreEditedInALineEditWithTheDialogsContext)
{
  g_textVariableSet->m_userVariables.SetVariables({User("%A%", "A", "1")});
  TVariablesAndSnippetsDialog dialog(nullptr, EStandaloneDialog, QByteArray());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* const delegate =
      qobject_cast<TLineEditItemDelegate*>(dialog.m_userVariablesView->itemDelegateForColumn(2));
  ASSERT_NE(nullptr, delegate);
  // The contexts are compared as shared pointers, so dialog, delegate and editor must hold the
  // very same object, not equal copies.
  EXPECT_EQ(dialog.GetContext(), delegate->GetContextData());
  QModelIndex const value = UserVariables(dialog).index(0, 2);
  dialog.m_userVariablesView->edit(value);
  TLineEdit* editor = nullptr;
  for (TLineEdit* const found : dialog.m_userVariablesView->viewport()->findChildren<TLineEdit*>())
    if (found->isVisible())
      editor = found;
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ(dialog.GetContext(), editor->GetContextData());
  EXPECT_TRUE(editor->property("HintButton").toBool());
  EXPECT_EQ(QStringLiteral("1"), editor->text());
}

TEST_F(VariablesDialogTest, TheHintMenuOffersTheContextsVariablesAndInsertsTheChosenCode)
{
  TActiveWave const active(m_dir.filePath(QStringLiteral("tone.wav")));
  ASSERT_TRUE(active.wave);
  g_textVariableSet->m_userVariables.SetVariables({User("%Artist%", "Artist", "Nobody")});
  g_textVariableSet->m_snippets.setStringList({"Live at"});
  ShAbstractContextData context = std::make_shared<TContextualVariableSet>(
      0, GetTextVariableSet(), active.wave.get(), nullptr, TFileName());

  QPlainTextEdit text;
  THintMenu menu(nullptr, &text);
  menu.SetContextData(context);
  // The sub-menus are prepared from the context, so the context has to be set before this and the
  // list read after it.
  menu.Prepare(1);
  QVector<THintSubMenu> const& subs = menu.GetSubMenus();
  ASSERT_EQ(3, subs.size());
  EXPECT_EQ(QStringLiteral("Custom Variables"), subs.at(0).title);
  EXPECT_EQ(QStringList{"%Artist%"}, subs.at(0).entries);
  // The entry is the text that gets inserted, the label is what the menu shows. Qt menus draw the
  // part after the tab in a column of its own, so the value stands beside the code.
  EXPECT_EQ(QStringList{"%Artist%\tNobody"}, subs.at(0).labels);
  EXPECT_EQ(QStringLiteral("Auto Variables"), subs.at(1).title);
  EXPECT_EQ(kAutoVariableCatalogueSize, subs.at(1).entries.size());
  EXPECT_TRUE(subs.at(1).labels.contains(QStringLiteral("@SampleRate@\t48000")));
  EXPECT_EQ(QStringLiteral("Text Snippets"), subs.at(2).title);
  EXPECT_EQ(QStringList{"Live at"}, subs.at(2).entries);
  TMenu shown(1, nullptr);
  menu.FillMenu(shown);
  QStringList titles;
  for (QAction* const action : shown.actions())
    titles << action->text();
  EXPECT_EQ((QStringList{"Custom Variables", "Auto Variables", "Text Snippets"}), titles);

  // The user opens the first sub-menu and picks its first entry: the code goes in at the cursor.
  text.setPlainText(QStringLiteral("By "));
  text.moveCursor(QTextCursor::End);
  text.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&text));
  // The keys must be scheduled before the menu opens, because the next call returns only when the
  // menu has closed. Down and Right lead into "Custom Variables", whose only entry Return picks.
  PressOnOpenMenus({Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return});
  ShowTextEditHintMenu(&text, &context);
  EXPECT_EQ(QStringLiteral("By %Artist%"), text.toPlainText());

  // The same menu in a line edit's hint button, and nothing at all without a context.
  TLineEdit line;
  line.SetContextData(context);
  line.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&line));
  // The earlier timer ended with its own keys, so the second menu needs a new one.
  PressOnOpenMenus({Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return});
  line.ShowHintMenu();
  EXPECT_EQ(QStringLiteral("%Artist%"), line.text());
  QPlainTextEdit bare;
  // No keys are scheduled here: without a context no menu may open, and one that did would have
  // nothing to close it.
  ShowTextEditHintMenu(&bare, nullptr);
  EXPECT_TRUE(bare.toPlainText().isEmpty());
}
