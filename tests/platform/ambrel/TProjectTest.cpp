/*
 * Checks how the shared project opens, finds and closes views for documents, and how it picks file
 * items out of its groups. The fixture registers a view factory for one document class and records
 * the views reported as activated; the tests insert documents and compare views, tabs and items.
 * Because GetProject() outlives a test, whatever is registered or created there has to be taken
 * back at the end. Documents are made on the heap where the project closes them or the test
 * deletes them midway, and as locals otherwise.
 */
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/ViewList.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// A document whose consent to closing the test can switch. The factory is registered for this
// class's meta object, which is why it needs Q_OBJECT.
class TSheetDocument : public TDocument
{
  Q_OBJECT

public:
  using TDocument::TDocument;
  int CanCloseDocument(QObject*, int, bool) override { return mayClose ? 1 : 0; }
  bool mayClose = true;
};

// Has a meta object of its own, unrelated to the sheet's, so the registered factory does not apply
// to it.
class TOtherDocument : public TDocument
{
  Q_OBJECT

public:
  using TDocument::TDocument;
};

// The sheet kind's views, and every activation the project reports.
class TProjectTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The factory counts its calls in made, including those where it refuses and returns null.
    // Both this function and the activation handler capture the fixture, so they must not stay
    // registered after it.
    GetProject().RegisterViewFactory("Sheet", TSheetDocument::staticMetaObject,
                                     [this](TDocument& document, QWidget* parent) -> TView*
                                     {
                                       ++made;
                                       return refuseViews ? nullptr : new TView(&document, parent);
                                     });
    GetProject().SetViewActivationHandler([this](TView* view) { activated << view; });
  }
  void TearDown() override
  {
    GetProject().UnregisterViewFactory("Sheet");
    GetProject().SetViewActivationHandler(nullptr);
    // The active view is shared state as well; without this the next test would start with a
    // leftover one.
    SetActiveView(nullptr);
  }

  TDocManager manager;
  int made = 0;
  bool refuseViews = false;
  QList<TView*> activated;
};
} // namespace

// No main window exists here, so there is no tab area and the view becomes a window itself.
TEST_F(TProjectTest, VisibleDocumentOpensItsKindsViewInAWindowOfItsOwn)
{
  auto* document = new TSheetDocument(&manager);
  ASSERT_TRUE(GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  QList<TView*> const views = GetViewsOf(document);
  ASSERT_EQ(views.size(), 1);
  // A QPointer turns null when its object is destroyed, which lets the test see below that the
  // view went with the document.
  QPointer<TView> const view = views.first();
  EXPECT_TRUE(view->isWindow());
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(activated, QList<TView*>({view.data()}));
  EXPECT_TRUE(GetProject().IsInProject(document));

  // Inserting again opens no second view; activating any view finds the one there is.
  EXPECT_TRUE(GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement(), 0));
  // The second insertion succeeds too, but the factory was called just once.
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(document->ActivateAnyView());

  // The view goes with its document, and the project forgets it.
  delete document;
  EXPECT_TRUE(view.isNull());
  EXPECT_TRUE(GetProject().GetDocuments().isEmpty());
}

// A failed insertion leaves no item in the project and no view behind. A hidden document is
// inserted without the factory being needed for a view. In all three cases the caller's unique_ptr
// still deletes the document.
TEST_F(TProjectTest, DocumentsWithoutAViewStayTheCallers)
{
  struct TCase
  {
    char const* what;
    bool sheet;
    bool refuse;
    int visibility;
    bool inserted;
  };
  TCase const cases[] = {
      {"no kind makes a view of it", false, false, TProject::kVisible, false},
      {"the kind made no view", true, true, TProject::kVisible, false},
      {"hidden: no view is wanted", true, false, TProject::kHidden, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    refuseViews = c.refuse;
    std::unique_ptr<TDocument> document(c.sheet ? static_cast<TDocument*>(new TSheetDocument(&manager))
                                                : new TOtherDocument(&manager));
    EXPECT_EQ(GetProject().InsertDoc(document.get(), c.visibility, TFilePlacement::DefaultValid(), 1),
              c.inserted);
    EXPECT_EQ(GetProject().IsInProject(document.get()), c.inserted);
    EXPECT_TRUE(GetViewsOf(document.get()).isEmpty());
    EXPECT_FALSE(document->ActivateAnyView());
    EXPECT_TRUE(activated.isEmpty());
  }
  // The hidden document was in the project until its unique_ptr deleted it at the end of its turn;
  // the project dropped it then.
  EXPECT_TRUE(GetProject().GetDocuments().isEmpty());
}

// With a main window alive the project has an edit area, and views become its tabs instead of
// windows.
TEST_F(TProjectTest, MainWindowShowsViewsAsTabsAndClosingTheLastClosesTheDocument)
{
  TAppMainWindow window;
  auto* first = new TSheetDocument(&manager);
  auto* second = new TSheetDocument(&manager);
  ASSERT_TRUE(GetProject().InsertDoc(first, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  ASSERT_TRUE(GetProject().InsertDoc(second, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  QTabWidget* const area = GetProject().GetEditArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(window.centralWidget(), area);
  ASSERT_EQ(area->count(), 2);
  TView* const secondView = GetViewsOf(second).first();
  EXPECT_EQ(area->currentWidget(), secondView);
  EXPECT_EQ(activated.last(), secondView);

  // Bringing the first forward selects its tab.
  EXPECT_TRUE(first->ActivateAnyView());
  EXPECT_EQ(area->currentWidget(), GetViewsOf(first).first());
  EXPECT_EQ(activated.last(), GetViewsOf(first).first());

  // A document that refuses keeps its view; one that agrees goes with it.
  QPointer<TSheetDocument> const watched = second;
  // CanCloseDocument answers 0 now, so CloseView fails and both tabs stay. Once it answers 1,
  // closing the document's last view deletes the document as well.
  second->mayClose = false;
  EXPECT_FALSE(GetProject().CloseView(secondView));
  EXPECT_EQ(area->count(), 2);
  second->mayClose = true;
  EXPECT_TRUE(GetProject().CloseView(secondView));
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(area->count(), 1);
  // The document is already deleted; its address is just compared here, not followed.
  EXPECT_FALSE(manager.GetDocuments().contains(second));

  delete first;
  EXPECT_EQ(area->count(), 0);
}

// Taking views down is not closing: mayClose is false, yet the views go, the document lives on and
// the other document's view is untouched.
TEST_F(TProjectTest, DeletingADocumentsViewsLeavesTheDocumentAndOtherViews)
{
  auto* document = new TSheetDocument(&manager);
  auto* other = new TSheetDocument(&manager);
  ASSERT_TRUE(GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  ASSERT_TRUE(GetProject().InsertDoc(other, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  QPointer<TSheetDocument> const watched = document;
  // A document that takes its views down asks no question and stays.
  document->mayClose = false;
  document->DeleteViews(false);
  EXPECT_TRUE(GetViewsOf(document).isEmpty());
  EXPECT_FALSE(watched.isNull());
  EXPECT_EQ(GetViewsOf(other).size(), 1);
  delete document;
  delete other;
  EXPECT_TRUE(GetViewList().isEmpty());
}

// The window's own close() asks the document first and returns false when it refuses, leaving the
// view visible.
TEST_F(TProjectTest, ClosingAWindowOfItsOwnClosesTheDocumentAfterwards)
{
  auto* document = new TSheetDocument(&manager);
  ASSERT_TRUE(GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  QPointer<TSheetDocument> const watched = document;
  TView* const view = GetViewsOf(document).first();
  document->mayClose = false;
  EXPECT_FALSE(view->close());
  EXPECT_TRUE(view->isVisible());
  document->mayClose = true;
  EXPECT_TRUE(view->close());
  // The window and the document go on the next pass of the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_TRUE(watched.isNull());
  EXPECT_TRUE(GetViewList().isEmpty());
}

namespace
{
// Two file groups of the test's own (removed afterwards) and the context key put back.
class FunctionTargetTest : public TProjectTest
{
protected:
  void SetUp() override
  {
    TProjectTest::SetUp();
    m_active = GetProject().GetActiveFileGroupKey();
    // Created before group on purpose: a search through the groups in order meets this one first,
    // so a test can tell such a search from one that starts at the active group.
    other = GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), false);
    group = GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), false);
  }
  void TearDown() override
  {
    // The key is cleared and the groups removed before the base fixture is torn down, so no later
    // test finds a target in them.
    GetProject().SetContextFileItemKey(QUuid());
    GetProject().RemoveFileGroup(group->GetKey());
    GetProject().RemoveFileGroup(other->GetKey());
    GetProject().SetActiveFileGroup(m_active);
    TProjectTest::TearDown();
  }

  TFileGroup* other = nullptr;
  TFileGroup* group = nullptr;
  QUuid m_active;
};
} // namespace

// The order of choice is the item of the context key, then the active document's item in the
// active group. A key that fits no item counts as no key.
TEST_F(FunctionTargetTest, TheTabMenusFileElseTheActiveOneInTheActiveGroupFirst)
{
  TSheetDocument a(&manager), b(&manager);
  TView viewA(&a), viewB(&b);
  // a is in both groups; the group created first is found first by a plain search.
  TFileItem* const aElsewhere = other->AddFileItem(&a, true, 0);
  // Document a now has two items, so a wrong choice of group shows up as aElsewhere instead of
  // aHere.
  TFileItem* const aHere = group->AddFileItem(&a, true, 0);
  TFileItem* const bHere = group->AddFileItem(&b, true, 0);
  // The cases below rest on this: the group created last is the active one.
  ASSERT_EQ(GetProject().GetActiveFileGroup(), group);
  struct TCase
  {
    char const* what;
    TFileItem* context; // the file tab's menu runs for it
    QUuid contextKey;   // else this key
    TView* active;
    TFileItem* target;
  };
  TCase const cases[] = {
      {"nothing active, no menu", nullptr, QUuid(), nullptr, nullptr},
      {"the active file", nullptr, QUuid(), &viewB, bHere},
      {"the menu's file over the active one", aHere, QUuid(), &viewB, aHere},
      {"the menu's file in another group", aElsewhere, QUuid(), &viewB, aElsewhere},
      {"a menu for an item that is gone", nullptr, QUuid::createUuid(), &viewB, bHere},
      {"the active document's item of the active group", nullptr, QUuid(), &viewA, aHere},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    SetActiveView(c.active);
    // A case gives either an item, whose key is used, or a bare key. The null key means that no
    // menu is running.
    GetProject().SetContextFileItemKey(c.context ? c.context->GetKey() : c.contextKey);
    EXPECT_EQ(GetProject().FileItemAsFunctionTarget(), c.target);
  }
  // The menu's key is put back when it ends.
  QUuid const outer = GetProject().SetContextFileItemKey(bHere->GetKey());
  EXPECT_EQ(GetProject().SetContextFileItemKey(outer), bHere->GetKey());
  EXPECT_EQ(GetProject().SetContextFileItemKey(outer), outer);
}

TEST_F(FunctionTargetTest, TheTabSelectionsItemsComeInTabOrder)
{
  TSheetDocument a(&manager), b(&manager), c(&manager);
  // The views go before the group that holds them as tabs.
  TFileTabGroup tabs("tabs", QByteArray());
  TView viewA(&a), viewB(&b), viewC(&c);
  tabs.SetFileGroupKey(group->GetKey());
  QList<TFileItem*> items;
  for (TSheetDocument* document : {&a, &b, &c})
  {
    items << group->AddFileItem(document, true, 0);
    // Index -1 names no position; the tabs end up in the order of insertion, a, b, c, which the
    // checks below rely on.
    ASSERT_GE(tabs.InsertTab(-1, items.last()->GetKey()), 0);
  }
  EXPECT_TRUE(GetProject().FileItemsFromTabSelection(tabs).isEmpty());
  // Checked last first: the tabs' order counts.
  tabs.SetFileItemChecked(items[2]->GetKey(), true);
  tabs.SetFileItemChecked(items[0]->GetKey(), true);
  EXPECT_EQ(GetProject().FileItemsFromTabSelection(tabs), (QList<TFileItem*>{items[0], items[2]}));
  // An item that left the group drops out while its tab is still there.
  std::unique_ptr<TFileItem> const taken = group->TakeFileItem(items[0]->GetKey());
  EXPECT_EQ(GetProject().FileItemsFromTabSelection(tabs), (QList<TFileItem*>{items[2]}));
}

TEST_F(TProjectTest, ActivatingAnyViewLaterWaitsForTheEventLoopAndSkipsADocumentThatWent)
{
  auto* kept = new TSheetDocument(&manager);
  auto* gone = new TSheetDocument(&manager);
  ASSERT_TRUE(GetProject().InsertDoc(kept, TProject::kVisible, TFilePlacement::DefaultValid(), 0));
  ASSERT_TRUE(GetProject().InsertDoc(gone, TProject::kVisible, TFilePlacement::DefaultValid(), 0));
  TView* const keptView = GetViewsOf(kept).first();
  // Inserting the documents already activated views. The active view and the record are reset, so
  // that what is recorded later comes from the delayed calls.
  SetActiveView(nullptr);
  activated.clear();
  gone->ActivateAnyViewAsync();
  kept->ActivateAnyViewAsync();
  EXPECT_TRUE(activated.isEmpty()) << "not while the asking command runs";
  // The request for this document is still waiting. It must come to nothing when the event loop
  // gets to it, without touching the deleted document.
  delete gone;
  QCoreApplication::processEvents();
  // (Its window's activation reports it once more.)
  EXPECT_TRUE(activated.contains(keptView));
  // The counts are compared with each other because the view may be reported more than once; equal
  // counts mean that no other view was.
  EXPECT_EQ(activated.count(keptView), activated.size()) << "only the document that is still there";
  delete kept;
}

TEST(DocNeedsSaveWarningTest, NamesTheDocumentAndTheCommand)
{
  TDocManager manager;
  TDocument document(&manager);
  document.SetTitle(QStringLiteral("Take 3"));
  // Has to exist before the warning is raised, so that the message's text ends up in its list.
  TMessageRecorder recorder(0);
  WarnDocNeedToBeSavedBeforeCallingFunction(document, QStringLiteral("Add to Audio Montage"));
  ASSERT_EQ(recorder.texts.size(), 1);
  EXPECT_TRUE(recorder.texts[0].contains("\"Take 3\"")) << recorder.texts[0].toStdString();
  EXPECT_TRUE(recorder.texts[0].contains("\"Add to Audio Montage\"")) << recorder.texts[0].toStdString();
}

#include "TProjectTest.moc"

// The items of one kind across the groups, in their order: each document once, closed ones left out.
TEST_F(TProjectTest, FileItemsOfAKindAreCollectedOverEveryGroup)
{
  TDocFactory waveKind("Wave", QStringLiteral("1"), QStringLiteral("100"));
  TDocFactory sheetKind("Sheet", QStringLiteral("0"), QStringLiteral("sheet"));
  TDocument first(&waveKind, nullptr, QStringLiteral("first"), &manager);
  TDocument second(&waveKind, nullptr, QStringLiteral("second"), &manager);
  TDocument sheet(&sheetKind, nullptr, QStringLiteral("sheet"), &manager);
  // On the heap, unlike the others, because it is deleted midway while its item was added to a
  // group.
  auto* const closed = new TDocument(&waveKind, nullptr, QStringLiteral("closed"), &manager);
  QUuid const previous = GetProject().GetActiveFileGroupKey();
  TFileGroup* const one = GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), true);
  TFileGroup* const two = GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), true);
  TFileItem* const firstItem = one->AddFileItem(&first, true, 1);
  TFileItem* const sheetItem = one->AddFileItem(&sheet, true, 0);
  one->AddFileItem(closed, true, 1);
  TFileItem* const secondItem = two->AddFileItem(&second, false, 1);
  // The first document is now in both groups. The collection must list it once, with its item from
  // the earlier group.
  two->AddFileItem(&first, true, 1);
  delete closed;
  // The project may hold groups besides these two, so the answer is cut down to their items, with
  // the order kept.
  auto const ours = [&](QByteArray const& kind)
  {
    QList<TFileItem*> items;
    for (TFileItem* const item : GetProject().CollectFileItemSubSet(kind))
      if (item->GetFileGroup() == one || item->GetFileGroup() == two)
        items << item;
    return items;
  };
  EXPECT_EQ(ours("Wave"), (QList<TFileItem*>{firstItem, secondItem}));
  EXPECT_EQ(ours("Sheet"), QList<TFileItem*>{sheetItem});
  // A kind that no document here belongs to gives an empty list.
  EXPECT_TRUE(ours("AudioMontage").isEmpty());
  GetProject().RemoveFileGroup(two->GetKey());
  GetProject().RemoveFileGroup(one->GetKey());
  GetProject().SetActiveFileGroup(previous);
}

// A plain placement with an unknown key still inserts the document but creates no group.
// SmartNewFileGroup creates the group under the given key the first time and finds it again the
// second time. The documents are hidden, so no views are involved.
TEST_F(TProjectTest, APlacementAskingForANewGroupMakesItOnceUnderItsKey)
{
  QUuid const previous = GetProject().GetActiveFileGroupKey();
  QUuid const key = QUuid::createUuid();
  ASSERT_EQ(nullptr, GetProject().FindFileGroup(key));
  TSheetDocument first(&manager);
  TSheetDocument second(&manager);
  // A plain placement of an unknown key falls back to the active group: no group of the key.
  TSheetDocument plain(&manager);
  ASSERT_TRUE(GetProject().InsertDoc(&plain, TProject::kHidden, TFilePlacement(key), 0));
  EXPECT_EQ(nullptr, GetProject().FindFileGroup(key));
  ASSERT_TRUE(GetProject().InsertDoc(&first, TProject::kHidden, TFilePlacement::SmartNewFileGroup(key), 0));
  TFileGroup* const group = GetProject().FindFileGroup(key);
  ASSERT_NE(nullptr, group);
  EXPECT_NE(nullptr, group->FileItemOfDocument(&first));
  // The second finds the group made for the first.
  ASSERT_TRUE(GetProject().InsertDoc(&second, TProject::kHidden, TFilePlacement::SmartNewFileGroup(key), 0));
  EXPECT_EQ(group, GetProject().FindFileGroup(key));
  EXPECT_NE(nullptr, group->FileItemOfDocument(&second));
  // Removing by key suffices, since both insertions went into the same group.
  GetProject().RemoveFileGroup(key);
  GetProject().SetActiveFileGroup(previous);
}
