// The variables dialog along a user's path on a real X server without GL, across a restart: with a
// sox-made file open, the user clicks the hint button of the ribbon's marker-name field; its menu
// lists the automatic variables with the file's values ("@SampleRate@" 44100). "Edit..." of "Custom
// Variables" opens the dialog on its first tab; the user adds a row, types "Artist" as its code and
// "Nobody" as its value and presses OK. After a quit (the window gone, the variables forgotten and
// read again from their file as at a start) the same path finds "%Artist%" with "Nobody" in the
// dialog; the screenshot VariablesDialogOnXvfb.png shows it with its three tabs. Skipped on other
// platforms.
#include "core/files/TAutoSetting.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/variables/TTextVariableSet.h"
#include "source/variables/ui/TVariablesAndSnippetsDialog.h"
#include "support/MainWindowHarness.h"
#include "support/StartUpSettingsFolder.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace
{
QMenu* OpenMenu()
{
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The entry of that text in the open menu, or null.
QAction* Entry(QMenu* menu, QString const& text)
{
  for (QAction* const action : menu ? menu->actions() : QList<QAction*>())
    if (action->text() == text && action->isVisible())
      return action;
  return nullptr;
}

TVariablesAndSnippetsDialog* Dialog()
{
  auto* const dialog = qobject_cast<TVariablesAndSnippetsDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

bool ClickRibbonTab(TRibbonControl* ribbon, QString const& title, QByteArray const& section)
{
  QTabBar* const tabs = ribbon->GetTabBar();
  for (int index = 0; index < tabs->count(); ++index)
    if (tabs->tabText(index) == title)
      return TMainWindowHarness::ClickWithMouse(tabs, tabs->tabRect(index).center()) &&
             TMainWindowHarness::WaitFor([&] { return ribbon->CurrentSection()->GetName() == section; });
  return false;
}

QToolButton* HintButton(TLineEdit* field)
{
  for (QToolButton* const button : field->findChildren<QToolButton*>())
    if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("hintButton"))
      return button;
  return nullptr;
}

// The marker-name field's hint button clicked, the mouse onto "Custom Variables", a click on its
// "Edit...": the dialog is open. autoLabels receives the labels of "Auto Variables" as the menu showed them.
std::vector<TMainWindowHarness::TStep> OpenTheDialogFromTheHintMenu(TLineEdit* field, QStringList* autoLabels)
{
  auto subMenu = [](QString const& title) -> QMenu*
  {
    QAction* const entry = Entry(OpenMenu(), title);
    return entry ? entry->menu() : nullptr;
  };
  return {
      {[field] { return TMainWindowHarness::ClickOn(HintButton(field)); },
       [subMenu, autoLabels]
       {
         QMenu* const autos = subMenu(QStringLiteral("Auto Variables"));
         if (!autos || !OpenMenu()->windowHandle() || !OpenMenu()->windowHandle()->isExposed())
           return false;
         for (QAction* const action : autos->actions())
           *autoLabels << action->text();
         return true;
       }},
      // Down onto the first entry, "Custom Variables", and Right into it.
      {[] {
         return QStringList{"key", "--delay", "100", "Down", "Right"};
       },
       []
       {
         QMenu* const custom = OpenMenu();
         return custom && custom->title() == QStringLiteral("Custom Variables") && custom->windowHandle() &&
                custom->windowHandle()->isExposed();
       }},
      {[]() -> QStringList
       {
         QMenu* const menu = OpenMenu();
         QAction* const edit = Entry(menu, QStringLiteral("Edit..."));
         return edit ? TMainWindowHarness::ClickOn(menu, menu->actionGeometry(edit).center()) : QStringList();
       },
       [] { return Dialog() && Dialog()->windowHandle() && Dialog()->windowHandle()->isExposed(); }},
  };
}

// A click on the cell opens its editor; the text typed and Return store it.
std::vector<TMainWindowHarness::TStep> TypeIntoCell(int column, QString const& text)
{
  auto cell = [column]
  {
    TVariablesAndSnippetsDialog* const dialog = Dialog();
    return dialog ? dialog->m_userVariablesView->model()->index(0, column) : QModelIndex();
  };
  auto editor = []() -> QLineEdit*
  { return Dialog() ? TMainWindowHarness::ShownCellEditor(Dialog()->m_userVariablesView) : nullptr; };
  return {{[cell]() -> QStringList
           {
             TVariablesAndSnippetsDialog* const dialog = Dialog();
             if (!dialog || !cell().isValid())
               return {};
             QTableView* const view = dialog->m_userVariablesView;
             return TMainWindowHarness::ClickOn(view->viewport(), view->visualRect(cell()).center());
           },
           [editor] { return editor() != nullptr; }},
          {[text] {
             return QStringList{"type", "--delay", "60", text};
           },
           [editor, text] { return editor() && editor()->text() == text; }},
          {[] {
             return QStringList{"key", "Return"};
           },
           [editor, cell, column, text]
           {
             if (!Dialog() || editor())
               return false;
             QString const stored = cell().data(Qt::DisplayRole).toString();
             return stored == (column == 1 ? QLatin1Char('%') + text + QLatin1Char('%') : text);
           }}};
}

TLineEdit* MarkerNameFieldWithFileOpen(TMainWindowHarness& harness, QString const& file)
{
  if (!harness.OpenFiles({file}))
    return nullptr;
  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  if (!ribbon || !ClickRibbonTab(ribbon, "Insert", "MontageInsert"))
    return nullptr;
  TLineEdit* const field = ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"));
  return field && TMainWindowHarness::WaitFor([field]
                                              { return TMainWindowHarness::IsSeenAt(HintButton(field)); })
             ? field
             : nullptr;
}

// For the test's life the variables' file lives in its own folder and the set starts empty; then the
// user's folder and set are back.
struct TVariablesOfTheTest
{
  explicit TVariablesOfTheTest(QString const& folder) : before(GetTextVariableSet())
  {
    TextVariableSetSetting().SetSettingsFolder(TFileName(folder));
    if (g_textVariableSet)
      g_textVariableSet->m_userVariables.SetVariables({});
  }
  ~TVariablesOfTheTest()
  {
    TextVariableSetSetting().SetSettingsFolder(StartUpSettingsFolder());
    if (g_textVariableSet)
      *g_textVariableSet = before;
  }
  TTextVariableSet const before;
};

// What a start does with the variables: the set made and its file read.
void ReadTheVariablesAsAtAStart()
{
  TAutoSetting::Save("VariablesAndSnippets1", false);
  TAutoSetting::Load("VariablesAndSnippets1");
  TextVariableSetSetting().Load(static_cast<TTaggedInputStream*>(nullptr));
}
} // namespace

TEST(VariablesDialogOnXvfb, AUserVariableAddedInTheDialogIsThereAfterARestart)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QString const sine = folder.filePath("Song.wav");
  ASSERT_EQ(0, QProcess::execute(
                   "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", sine, "synth", "1", "sine", "440"}));
  // The variables' file goes into a folder of the test's own; the user's set and folder come back.
  TVariablesOfTheTest const kept(folder.filePath("settings"));

  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    TLineEdit* const field = MarkerNameFieldWithFileOpen(harness, sine);
    ASSERT_NE(nullptr, field);
    QStringList autoLabels;
    std::vector<TMainWindowHarness::TStep> steps = OpenTheDialogFromTheHintMenu(field, &autoLabels);
    for (auto const& step : TypeIntoCell(1, QStringLiteral("Artist")))
      steps.push_back(step);
    steps.insert(steps.begin() + 3,
                 {[]
                  { return Dialog() ? TMainWindowHarness::ClickOn(Dialog()->m_addVariable) : QStringList(); },
                  [] { return Dialog() && Dialog()->m_userVariablesView->model()->rowCount() == 1; }});
    for (auto const& step : TypeIntoCell(2, QStringLiteral("Nobody")))
      steps.push_back(step);
    steps.push_back({[]() -> QStringList
                     {
                       return Dialog() ? TMainWindowHarness::ClickOn(
                                             Dialog()->m_buttonBox->button(QDialogButtonBox::Ok))
                                       : QStringList();
                     },
                     [] { return QApplication::activeModalWidget() == nullptr && !OpenMenu(); }});
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    // The hint menu showed the open file's values.
    EXPECT_TRUE(autoLabels.contains(QStringLiteral("@SampleRate@\t44100")))
        << autoLabels.join(", ").toStdString();
    EXPECT_TRUE(autoLabels.contains(QStringLiteral("@SrceName@\tSong")));
    EXPECT_TRUE(autoLabels.contains(QStringLiteral("@ISRC@\t")));
    EXPECT_TRUE(field->text().isEmpty()) << "a command inserts nothing";
    ASSERT_NE(nullptr, g_textVariableSet);
    ASSERT_EQ(1, g_textVariableSet->m_userVariables.rowCount());
    EXPECT_EQ(QStringLiteral("%Artist%"), g_textVariableSet->m_userVariables.GetVariables().at(0).m_code);
    EXPECT_EQ(QStringLiteral("Nobody"), g_textVariableSet->m_userVariables.GetVariables().at(0).m_value);
  }

  // OK wrote the file that the next start reads.
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("settings/Preferences/VariablesAndSnippets.dat")));
  ReadTheVariablesAsAtAStart();
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    TLineEdit* const field = MarkerNameFieldWithFileOpen(harness, sine);
    ASSERT_NE(nullptr, field);
    QStringList autoLabels;
    std::vector<TMainWindowHarness::TStep> steps = OpenTheDialogFromTheHintMenu(field, &autoLabels);
    QStringList row;
    steps.push_back({nullptr, [&row]
                     {
                       TVariablesAndSnippetsDialog* const dialog = Dialog();
                       if (!dialog || dialog->m_tabs->currentIndex() != 0)
                         return false;
                       QAbstractItemModel* const model = dialog->m_userVariablesView->model();
                       for (int column = 0; column < model->columnCount(); ++column)
                         row << model->index(0, column).data(Qt::DisplayRole).toString();
                       TMainWindowHarness::Screenshot("VariablesDialogOnXvfb.png");
                       return true;
                     }});
    steps.push_back({[]() -> QStringList
                     {
                       return Dialog() ? TMainWindowHarness::ClickOn(
                                             Dialog()->m_buttonBox->button(QDialogButtonBox::Cancel))
                                       : QStringList();
                     },
                     [] { return QApplication::activeModalWidget() == nullptr && !OpenMenu(); }});
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    EXPECT_EQ((QStringList{"", "%Artist%", "Nobody"}), row);
  }
}
