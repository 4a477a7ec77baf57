// The backstage's framework widgets: the navigator opens a folder once and picks the child it last
// stored, else its first enabled checkable one; a page's navigator column is as wide as the
// navigator; the action list skips unknown names and never runs a header or a disabled command.
#include "platform/ambrel/TActionListBox.h"
#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TNavigatorMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(TNavigatorMenuTest, FoldersOpenOnceAndTheLastOrFirstEnabledChildIsTriggered)
{
  TNavigatorMenu menu;
  QList<int> triggered;
  int opened = 0;
  auto open = [&](QByteArray const& key)
  {
    ++opened;
    int const base = key == "Wave" ? 256 : 512;
    QList<QAction*> children;
    for (int n : {0, 1, 3})
    {
      QAction* const child =
          menu.CreateActionAndButton(base + n, QIcon(), QString::number(n), TGroupSpec(41, 1), n != 3);
      QObject::connect(child, &QAction::triggered,
                       [&triggered, child]() { triggered << child->data().toInt(); });
      children << child;
    }
    menu.AddChildActions(key, children, false);
    menu.TriggerCheckableChildAction(QVariant());
  };
  menu.AddStableFolder("Wave", QIcon(), "Audio File", TGroupSpec(21, 1), open);
  menu.AddStableFolder("AudioMontage", QIcon(), "Audio Montage", TGroupSpec(21, 1), open);
  menu.SetLastChildIds({{"AudioMontage", 513}});

  struct Step
  {
    char const* folder;
    int expected;
    int opened;
  };
  // No memory for "Wave": its first enabled checkable child; the montage's remembered one.
  Step const steps[] = {{"Wave", 256, 1}, {"AudioMontage", 513, 2}, {"Wave", 256, 2}};
  for (Step const& step : steps)
  {
    triggered.clear();
    ASSERT_TRUE(menu.TriggerFolderAction(step.folder, false));
    EXPECT_EQ(triggered, QList<int>{step.expected}) << step.folder;
    EXPECT_EQ(opened, step.opened);
    EXPECT_EQ(menu.GetActiveFolder(), QByteArray(step.folder));
  }
  EXPECT_FALSE(menu.TriggerFolderAction("Podcast", false));

  // A stored child wins; a disabled one gives way to the first enabled; a non-checkable never.
  menu.StoreLastChildId(257);
  EXPECT_EQ(menu.GetLastChildIds().value("Wave").toInt(), 257);
  triggered.clear();
  menu.TriggerCheckableChildAction(QVariant());
  EXPECT_EQ(triggered, QList<int>{257});
  menu.EnableChildAction(257, false);
  menu.EnableChildAction(256, false);
  triggered.clear();
  EXPECT_FALSE(menu.TriggerCheckableChildAction(QVariant()));
  EXPECT_TRUE(triggered.isEmpty());
  menu.EnableChildAction(256, true);
  // 259 is not checkable: the first enabled checkable child instead.
  EXPECT_TRUE(menu.TriggerCheckableChildAction(259));
  EXPECT_EQ(triggered, QList<int>{256});
}

TEST(TNavigatorMenuTest, ParentAndChildOpenTheFolderOnThatChildOnce)
{
  TNavigatorMenu menu;
  QList<int> triggered;
  auto open = [&](QByteArray const& key)
  {
    QList<QAction*> children;
    for (int n : {0, 1})
    {
      QAction* const child =
          menu.CreateActionAndButton(n + 10, QIcon(), QString::number(n), TGroupSpec(41, 1), true);
      QObject::connect(child, &QAction::triggered,
                       [&triggered, child]() { triggered << child->data().toInt(); });
      children << child;
    }
    menu.AddChildActions(key, children, false);
    menu.TriggerCheckableChildAction(QVariant());
  };
  menu.AddStableFolder("Render", QIcon(), "Render", TGroupSpec(21, 1), open);
  menu.AddStableFolder("Other", QIcon(), "Other", TGroupSpec(21, 1), [](QByteArray const&) {});
  // First opening: the folder is populated on the wanted child.
  ASSERT_TRUE(menu.TriggerParentAndChild("Render", 11, false));
  EXPECT_EQ(triggered, QList<int>{11});
  EXPECT_EQ(menu.GetActiveFolder(), QByteArray("Render"));
  // Open again from another folder, on the other child.
  ASSERT_TRUE(menu.TriggerFolderAction("Other", false));
  triggered.clear();
  ASSERT_TRUE(menu.TriggerParentAndChild("Render", 10, false));
  EXPECT_EQ(triggered, QList<int>{10});
  EXPECT_FALSE(menu.TriggerParentAndChild("Missing", 10, false));
}

TEST(TActionListBoxTest, UnknownNamesSkippedHeadersAndDisabledCommandsNeverRun)
{
  QListWidget list;
  QPushButton button;
  TActionListBox box(&list, &button);
  QAction copy("Copy As Is", nullptr);
  QAction mono("Copy to Mono", nullptr);
  mono.setEnabled(false);
  int copies = 0;
  QObject::connect(&copy, &QAction::triggered, [&copies]() { ++copies; });
  auto find = [&](QByteArray const& name) -> QAction*
  {
    if (name == "ActWaveCopyAsIs")
      return &copy;
    if (name == "ActWaveCopyToMono")
      return &mono;
    return nullptr;
  };
  box.SetActionNames({"ActWaveEmptyCopy", "-", "ActWaveCopyAsIs", "NoSuchAction", "-", "ActWaveCopyToMono"},
                     find);
  ASSERT_EQ(list.count(), 4);
  // The first enabled command is current and the button runs it.
  EXPECT_EQ(box.GetCurrentAction(), &copy);
  EXPECT_TRUE(button.isEnabled());
  button.click();
  EXPECT_EQ(copies, 1);
  // A header is no command; a disabled command leaves the button off.
  list.setCurrentRow(0);
  EXPECT_EQ(box.GetCurrentAction(), nullptr);
  EXPECT_FALSE(box.RunCurrent());
  list.setCurrentRow(3);
  EXPECT_EQ(box.GetCurrentAction(), &mono);
  EXPECT_FALSE(button.isEnabled());
  EXPECT_FALSE(box.RunCurrent());
  // Nothing known: an empty list, nothing to run.
  box.SetActionNames({"Unknown"}, find);
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(button.isEnabled());
}

// A page's navigator column is as wide as its navigator asks, beside a part that would take all the
// room, and never narrower than 100.
TEST(TBackstagePageTest, TheNavigatorColumnTakesTheNavigatorsWidth)
{
  class TPage : public TBackstagePage
  {
  public:
    TPage() : TBackstagePage(nullptr, true)
    {
      auto* const layout = new QHBoxLayout(this);
      QWidget* place = nullptr;
      column = CreateMenuColumn(this, &place);
      layout->addWidget(column);
      auto* const rest = new QWidget(this);
      rest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      layout->addWidget(rest, 1);
      SetupPageMenu(place, 202);
    }
    QWidget* column = nullptr;
  };
  TPage page;
  page.resize(300, 300);
  page.show();
  QCoreApplication::processEvents();
  EXPECT_GE(page.column->width(), 100) << "the floor of an empty navigator";
  TNavigatorMenu* const navigator = page.GetNavigator();
  navigator->AddStableFolder("Wave", QIcon(), "An audio file kind with a rather long name", TGroupSpec(21, 1),
                             [](QByteArray const&) {});
  navigator->UpdateMenuWidth(true);
  page.resize(300, 300);
  QCoreApplication::processEvents();
  ASSERT_GT(navigator->minimumWidth(), 100);
  EXPECT_GE(page.column->width(), navigator->minimumWidth());
  EXPECT_GE(navigator->width(), navigator->minimumWidth());
  EXPECT_GE(page.minimumSizeHint().width(), navigator->minimumWidth());
}
