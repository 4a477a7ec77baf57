// The clip list model of a montage: rows and their texts, sorting with its comparators, names and
// comments as undo steps, the live Start, End and Length edits, row drops and the active clip's font.
#include "source/montage/MontageModels.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/ClipUtilities.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOptions.h"

#include <QFont>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;

class ClipListModelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The montage only points to the window. m_window is declared after m_montage and so destroyed
    // first, which is why TearDown detaches it.
    m_montage.SetWindow(&m_window);
    // The clips span a 0 to 999, b 2000 to 4999 and c 500 to 999, so the order by start is a, c,
    // b. Names and comments mix upper and lower case so that a case-sensitive sort would give
    // other results.
    m_a = AddClip(0, 0, 1000, "b-clip", "zeta");
    m_b = AddClip(0, 2000, 3000, "A-clip", "Alpha");
    m_c = AddClip(1, 500, 500, "c-clip", "beta");
    // Builds the rows from the clips just added; the tests count on three rows from here on.
    Model()._Reset();
  }
  void TearDown() override
  {
    // The hooks are static and may hold lambdas that refer to a finished test's locals, so they
    // are emptied each time.
    TClipListModel::SetWindowHooks({});
    m_montage.SetWindow(nullptr);
  }

  // Adds a clip to the given montage, or to the fixture's own when none is given. The end is the
  // last frame, so start 500 and length 500 give 999. The media is registered with the same
  // montage the clip goes into, since the id stored in the clip belongs to that montage's media
  // list.
  TClip* AddClip(int track, frame_t start, frame_t length, QString const& name, QString const& comment,
                 TMontage* montage = nullptr)
  {
    TMontage& into = montage ? *montage : m_montage;
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceEnd = length - 1;
    clip->m_name = name;
    clip->m_comment = comment;
    clip->m_mediaUid = into.AddMediaFile(TMediaReference(&m_media));
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    return into.AddClip(std::move(clip));
  }

  TClipListModel& Model() { return *m_montage.GetClipListModel(); }

  // Reads the clips through the model row by row, so the result is the displayed order and not the
  // montage's own.
  std::vector<TClip*> Rows()
  {
    std::vector<TClip*> rows;
    for (int row = 0; row < Model().rowCount(); ++row)
      rows.push_back(Model().ClipAt(row));
    return rows;
  }

  QString Text(int row, int column) { return Model().data(Model().index(row, column)).toString(); }

  TMontage m_montage;
  TFakeWindow m_window;
  TFakeMedia m_media{nullptr, 1000000};
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
  TClip* m_c = nullptr;
};

TEST(ClipComparators, OrderByTheirFieldAndBreakTiesByPosition)
{
  // Every tie is set up with the first clip starting earlier, and the texts differ only in case,
  // so names and comments tie only if case is ignored.
  TClip first;
  TClip second;
  first.m_start = 100;
  second.m_start = 200;
  first.m_end = second.m_end = 900;
  first.m_name = QStringLiteral("Same");
  second.m_name = QStringLiteral("sAME");
  first.m_comment = QStringLiteral("note");
  second.m_comment = QStringLiteral("NOTE");
  first.m_uid = 1;
  second.m_uid = 2;
  struct TCase
  {
    char const* name;
    int (*compare)(TClip const&, TClip const&);
  };
  // Names, comments and ends tie: the earlier clip comes first both ways round.
  for (TCase const& c : {TCase{"name", CompareClipsByName}, TCase{"end", CompareClipsByEnd},
                         TCase{"comment", CompareClipsByComment}})
  {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.compare(first, second), 0);
    EXPECT_GT(c.compare(second, first), 0);
  }
  // The later start makes the second clip shorter.
  EXPECT_GT(CompareClipsByLength(first, second), 0);
  // "able" sorts before "Same", so the name now decides although the second clip starts later.
  second.m_name = QStringLiteral("able");
  EXPECT_GT(CompareClipsByName(first, second), 0);
  // The earlier end puts the second clip first, again against the order of the starts.
  second.m_end = 800;
  EXPECT_GT(CompareClipsByEnd(first, second), 0);
  EXPECT_EQ(CompareClipsByEnd(first, first), 0);
}

TEST_F(ClipListModelTest, ListsTheClipsByStartWithTheirTextsFlagsAndRoles)
{
  EXPECT_EQ(Rows(), (std::vector<TClip*>{m_a, m_c, m_b}));
  EXPECT_EQ(Model().columnCount(), 6);
  EXPECT_EQ(Text(0, 1), "b-clip");
  EXPECT_EQ(Text(2, 2), m_montage.FormatTime(2000));
  // The end is shown as the frame after the last one: b's m_end is 4999 and the text is that of
  // 5000. The live edit of the same column works with m_end itself.
  EXPECT_EQ(Text(2, 3), m_montage.FormatTime(5000));
  // The length counts both edges: 4999 - 2000 + 1 = 3000.
  EXPECT_EQ(Text(2, 4), m_montage.GetTimeRulerFormatRecord().LengthToString(3000));
  EXPECT_EQ(Text(1, 5), "beta");
  // Right aligned (0x02) and vertically centred (0x80).
  EXPECT_EQ(Model().data(Model().index(0, 2), Qt::TextAlignmentRole).toInt(), 0x82);
  // A column outside the table gives an invalid variant.
  EXPECT_EQ(Model().data(Model().index(0, 1271), Qt::DisplayRole), QVariant());
  EXPECT_EQ(Model().data(Model().index(1, 0), TClipListModel::kClipPointerRole).value<void*>(), m_c);
  // 0x2F is selectable, editable, drag, drop and enabled. The end column lacks the editable bit,
  // which gives 0x2D, though its live edit goes through BeginEdit.
  EXPECT_EQ(static_cast<int>(Model().flags(Model().index(0, 0))), 0x2F);
  EXPECT_EQ(static_cast<int>(Model().flags(Model().index(0, 3))), 0x2D);
  // The empty area below the rows only takes drops.
  EXPECT_EQ(static_cast<int>(Model().flags(Model().index(3, 1))), 0x08);
  EXPECT_EQ(Model().headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
            "Clip start position. Double-click to play from there.");
  EXPECT_EQ(Model().mimeTypes(), QStringList{"application/MontageDropableItem"});

  // A text clip shows no end and length but still sorts by them.
  m_c->m_mediaType = 3;
  EXPECT_EQ(Text(1, 3), QString());
  EXPECT_EQ(Text(1, 4), QString());
  // Descending by length: b with 3000, a with 1000, c with 500. The text clip takes its place by
  // its real length although its cell is blank.
  Model().sort(4, Qt::DescendingOrder);
  EXPECT_EQ(Rows(), (std::vector<TClip*>{m_b, m_a, m_c}));
}

TEST_F(ClipListModelTest, SortingAnOrderedListRecordsItQuietlyAndARebuildUsesIt)
{
  // Both counters run through the whole test, so each pair of numbers compared below is a running
  // total.
  int layouts = 0;
  int sorted = 0;
  QObject::connect(&Model(), &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
  QObject::connect(&Model(), &TTableModel::SignalSorted, [&](int) { ++sorted; });
  // The list by start is in order by end too.
  Model().sort(3, Qt::AscendingOrder);
  // The ends of a and c are both 999 and the tie goes to the earlier start, so the order stays a,
  // c, b and neither signal is sent.
  EXPECT_EQ(std::make_pair(layouts, sorted), std::make_pair(0, 0));
  // Ignoring case the names run A-clip, b-clip, c-clip; a sort by start would not give this order.
  Model().sort(1, Qt::AscendingOrder);
  EXPECT_EQ(Rows(), (std::vector<TClip*>{m_b, m_a, m_c}));
  EXPECT_EQ(std::make_pair(layouts, sorted), std::make_pair(1, 1));
  // Descending by comment: zeta, beta, Alpha.
  Model().sort(5, Qt::DescendingOrder);
  EXPECT_EQ(Rows(), (std::vector<TClip*>{m_a, m_c, m_b}));
  Model()._Reset();
  EXPECT_EQ(Rows(), (std::vector<TClip*>{m_a, m_c, m_b}));
}

TEST_F(ClipListModelTest, RenamingAndCommentingAreUndoStepsThatResortWhenSortedByThem)
{
  Model().sort(1, Qt::AscendingOrder);
  ASSERT_EQ(Rows(), (std::vector<TClip*>{m_b, m_a, m_c}));
  // Row 2 is c. Its new name begins with a digit and sorts before the letters, so the row jumps to
  // the top; row numbers taken before the edit no longer fit.
  EXPECT_TRUE(Model().setData(Model().index(2, 1), QStringLiteral("0 first"), Qt::EditRole));
  EXPECT_EQ(m_c->m_name, "0 first");
  EXPECT_EQ(Rows(), (std::vector<TClip*>{m_c, m_b, m_a}));

  // Sorted by start the rows stay; only the name column changes.
  Model().sort(2, Qt::AscendingOrder);
  std::vector<int> changedColumns;
  QObject::connect(&Model(), &QAbstractItemModel::dataChanged,
                   [&](QModelIndex const& from, QModelIndex const& to)
                   {
                     // Only changes confined to a single column are recorded; a signal that spans
                     // several columns is left out.
                     if (from.column() == to.column())
                       changedColumns.push_back(from.column());
                   });
  EXPECT_TRUE(Model().setData(Model().index(0, 1), QStringLiteral("zz"), Qt::EditRole));
  EXPECT_EQ(Rows(), (std::vector<TClip*>{m_a, m_c, m_b}));
  EXPECT_EQ(changedColumns, std::vector<int>{1});
  EXPECT_TRUE(Model().setData(Model().index(0, 5), QStringLiteral("said"), Qt::EditRole));
  EXPECT_EQ(m_a->m_comment, "said");
  // The start can't be set through the edit role, and row 7 does not exist. Both calls are refused
  // and, as the undo calls below show, leave no step behind.
  EXPECT_FALSE(Model().setData(Model().index(0, 2), QStringLiteral("9"), Qt::EditRole));
  EXPECT_FALSE(Model().setData(Model().index(7, 1), QStringLiteral("x"), Qt::EditRole));

  TChiefOperator& history = m_montage.GetHistory();
  // The steps come back in reverse: a's comment, a's name, c's name. The sort between the two
  // renames is not a step of its own, or the third undo would not reach c.
  ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(m_a->m_comment, "zeta");
  ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(m_a->m_name, "b-clip");
  ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(m_c->m_name, "c-clip");
}

TEST_F(ClipListModelTest, PlayCellsPlayFromStartWithPreRollClippedAtZeroOrFromTheEnd)
{
  std::vector<frame_t> played;
  TClipListWindowHooks hooks;
  // Stands in for playback: the position is noted and nothing is played. The lambda refers to the
  // local vector, so it must not be called after this test.
  hooks.play = [&](TMontage&, frame_t position) { played.push_back(position); };
  TClipListModel::SetWindowHooks(hooks);
  // Row 0 is the clip at 0: the left half asks for pre-roll, which stops at 0.
  EXPECT_TRUE(Model().setData(Model().index(0, 0), 0.25, 257));
  // The right half of the cell plays from the clip's start exactly, 2000, without pre-roll.
  EXPECT_TRUE(Model().setData(Model().index(2, 0), 0.75, 257));
  // The same role on the name column is refused, and no position is noted for it.
  EXPECT_FALSE(Model().setData(Model().index(2, 1), 0.75, 257));
  // On the end column playback starts at 5000, the frame after b's last one. On the start column,
  // next, it starts at 2000.
  EXPECT_TRUE(Model().setData(Model().index(2, 3), QVariant(), 256));
  EXPECT_TRUE(Model().setData(Model().index(2, 2), QVariant(), 260));
  EXPECT_EQ(played, (std::vector<frame_t>{0, 2000, 5000, 2000}));
}

TEST_F(ClipListModelTest, LiveStartEditMovesTheClipAndCommitsOneUndoStep)
{
  // Counted beforehand, since just the difference matters.
  int const steps = m_montage.GetHistory().GetNumUndoableOperations();
  qint64 value = 0;
  // BeginEdit picks the clip from the row, selects it and writes the current value to the last
  // argument. The values that follow are absolute positions, not offsets.
  ASSERT_TRUE(Model().BeginEdit(nullptr, Model().index(2, 2), &value));
  EXPECT_EQ(value, 2000);
  EXPECT_TRUE(m_b->IsSelected());
  Model().EditorValueChanged(2500);
  EXPECT_EQ(m_b->m_start, 2500);
  Model().EditorValueChanged(7000);
  // The whole clip moves: the length of 3000 is kept, so the end is 7000 + 3000 - 1 = 9999.
  EXPECT_EQ(std::make_pair(m_b->m_start, m_b->m_end), std::make_pair(frame_t(7000), frame_t(9999)));
  Model().EndEdit();
  Model().EditorValueChanged(8000);
  EXPECT_EQ(m_b->m_start, 7000) << "an ended edit moves nothing";
  // Two live changes and EndEdit make a single step, and its undo goes back to 2000, not to the
  // value in between.
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), steps + 1);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_b->m_start, 2000);
}

TEST_F(ClipListModelTest, LiveEndAndLengthEditsMoveTheRightEdge)
{
  qint64 value = 0;
  ASSERT_TRUE(Model().BeginEdit(nullptr, Model().index(0, 3), &value));
  // The editor gets the last frame itself, 999, not the 1000 the cell shows.
  EXPECT_EQ(value, 999);
  Model().EditorValueChanged(1499);
  EXPECT_EQ(m_a->m_end, 1499);
  Model().EndEdit();
  EXPECT_EQ(m_a->m_end, 1499);

  ASSERT_TRUE(Model().BeginEdit(nullptr, Model().index(0, 4), &value));
  // The end edit left a at 0 to 1499, which is 1500 frames. A length of 800 then puts the end at
  // 799.
  EXPECT_EQ(value, 1500);
  Model().EditorValueChanged(800);
  EXPECT_EQ(m_a->m_end, 799);
  // Never shorter than nothing.
  Model().EditorValueChanged(-50);
  EXPECT_GE(m_a->m_end, m_a->m_start);
  Model().EndEdit();
  // The name column has no live edit, and row 9 does not exist.
  EXPECT_FALSE(Model().BeginEdit(nullptr, Model().index(0, 1), &value));
  EXPECT_FALSE(Model().BeginEdit(nullptr, Model().index(9, 2), &value));
}

TEST_F(ClipListModelTest, AnEditAfterTheEditedClipWasDeletedAndRestoredRunsClean)
{
  qint64 value = 0;
  ASSERT_TRUE(Model().BeginEdit(nullptr, Model().index(0, 2), &value));
  // Moves a to 100 and closes the edit. The single undo further down takes back just the deletion,
  // so a returns at 100 and is still row 0.
  Model().EditorValueChanged(100);
  Model().EndEdit();
  m_montage.DeselectAllClips();
  m_a->Select();
  ASSERT_TRUE(m_montage.DeleteSelectedClips(false));
  // The deletion drops the row by itself, without a rebuild.
  EXPECT_EQ(Model().rowCount(), 2);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  Model()._Reset();
  ASSERT_EQ(Model().rowCount(), 3);
  // A state left open when the clips go ends with them.
  ASSERT_TRUE(Model().BeginEdit(nullptr, Model().index(1, 3), &value));
  m_montage.DeselectAllClips();
  Model().ClipAt(1)->Select();
  ASSERT_TRUE(m_montage.DeleteSelectedClips(false));
  ASSERT_TRUE(Model().BeginEdit(nullptr, Model().index(0, 2), &value));
  Model().EditorValueChanged(value + 10);
  Model().EndEdit();
}

TEST_F(ClipListModelTest, DropsMoveOnlyThisMontagesOwnClips)
{
  // The item lives only for the one drop, as the model gets a plain pointer to it. Row is where
  // the drop lands; the parent is the root, as in any flat table.
  auto drop = [&](TClip* clip, int row)
  {
    std::unique_ptr<QMimeData> item(new TMontageDropableItem(clip));
    return Model().dropMimeData(item.get(), Qt::MoveAction, row, 0, QModelIndex());
  };
  std::vector<frame_t> const before{m_a->m_start, m_b->m_start, m_c->m_start};
  // Reads the positions afresh at each call, while "before" holds those from the beginning.
  auto starts = [&] { return std::vector<frame_t>{m_a->m_start, m_b->m_start, m_c->m_start}; };

  // Another montage's clip and a clip that is gone do nothing.
  TMontage other;
  TClip* foreign = AddClip(0, 0, 100, "x", "", &other);
  foreign->Select();
  drop(foreign, 2);
  EXPECT_EQ(starts(), before);
  {
    // The item is made while the clip is still in the list and dropped after its deletion, so it
    // refers to a clip the montage no longer lists.
    std::unique_ptr<QMimeData> item(new TMontageDropableItem(m_a));
    m_montage.DeselectAllClips();
    m_a->Select();
    ASSERT_TRUE(m_montage.DeleteSelectedClips(false));
    Model().dropMimeData(item.get(), Qt::MoveAction, 1, 0, QModelIndex());
    // Undo brings back the same object, so m_a can be read again below.
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    Model()._Reset();
  }
  EXPECT_EQ(starts(), before);
  // A plain item of the same format is not ours.
  QMimeData plain;
  // The format name alone is not enough: an item that is not a TMontageDropableItem is refused.
  plain.setData(TMontageDropableItem::MimeType(), QByteArray());
  EXPECT_FALSE(Model().dropMimeData(&plain, Qt::MoveAction, 1, 0, QModelIndex()));
  EXPECT_EQ(starts(), before);

  // Below the last row the last clip is the target.
  m_montage.DeselectAllClips();
  m_a->Select();
  int const steps = m_montage.GetHistory().GetNumUndoableOperations();
  // Row 7 lies past the three rows, so b, the last by start, is the target and a ends up behind
  // its start. The move is one undo step.
  drop(m_a, 7);
  EXPECT_NE(starts(), before);
  EXPECT_GT(m_a->m_start, m_b->m_start);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), steps + 1);
}

TEST(ClipListModel, ADropOnAnEmptyMontageDoesNothing)
{
  TMontage montage;
  TMontage source;
  // The dragged clip needs a montage of its own, since the target must have no rows.
  TClip* clip = source.AddClip(std::make_unique<TClip>());
  std::unique_ptr<QMimeData> item(new TMontageDropableItem(clip));
  TClipListModel& model = *montage.GetClipListModel();
  model._Reset();
  // With no rows there is no last clip to fall back on, so the drop is refused.
  EXPECT_FALSE(model.dropMimeData(item.get(), Qt::MoveAction, 0, 0, QModelIndex()));
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ClipListModelTest, TheActiveClipOfTheViewIsBoldAndNoneWithoutAView)
{
  m_montage.SetFocusedClip(m_c, false);
  // Row 1 is c in the order by start. Other rows give an invalid variant, which leaves the view
  // its default font.
  EXPECT_TRUE(Model().data(Model().index(1, 4), Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(Model().data(Model().index(0, 4), Qt::FontRole), QVariant());
  m_montage.SetWindow(nullptr);
  // Without a window no row is bold, even though c was focused before.
  EXPECT_EQ(Model().data(Model().index(1, 4), Qt::FontRole), QVariant());
}

TEST_F(ClipListModelTest, TheRowSelectionFollowsTheMontagesClipSelection)
{
  m_montage.DeselectAllClips();
  m_b->Select();
  m_c->Select();
  // Carries the clips' own selected state over to the rows: c is row 1 and b is row 2.
  Model()._UpdatedSourceSelection();
  QItemSelectionModel* selection = Model().GetSelectionModel(nullptr, nullptr);
  ASSERT_NE(selection, nullptr);
  EXPECT_FALSE(selection->isRowSelected(0, QModelIndex()));
  EXPECT_TRUE(selection->isRowSelected(1, QModelIndex()));
  EXPECT_TRUE(selection->isRowSelected(2, QModelIndex()));

  // With "ssc" only the selected clips are listed.
  m_montage.GetOptions().m_ssc = true;
  // The option takes effect when the rows are rebuilt; a is unselected and drops out, and the rest
  // keep their order by start.
  Model()._Reset();
  EXPECT_EQ(Rows(), (std::vector<TClip*>{m_c, m_b}));
}
} // namespace

// The list keeps every clip's pregap: measured against all tracks or only the clip's own as the
// global option says, on a rebuild and after clips moved.
TEST_F(ClipListModelTest, PregapsFollowTheOptionAndMovedClips)
{
  // The option is global, so its value is kept and put back at the end. The first expectation
  // relies on it being on at the start.
  bool const saved = GlobalMontageOptions().showPregapsGlobally;
  // The gaps come in the order a, b, c, not in row order.
  auto gaps = [&] { return std::vector<int64_t>{m_a->m_gapBefore, m_b->m_gapBefore, m_c->m_gapBefore}; };
  // a 0..999 and b 2000..2999 on track 0, c 500..999 on track 1: c overlaps a by 500 frames.
  EXPECT_EQ(gaps(), (std::vector<int64_t>{0, 1000, -500}));
  GlobalMontageOptions().showPregapsGlobally = false;
  Model()._Reset();
  // Measured on its own track c has no clip before it, so its gap counts from 0 and is 500.
  // Against all tracks it was 500 - 1000 = -500, as a ends at 999.
  EXPECT_EQ(gaps(), (std::vector<int64_t>{0, 1000, 500}));
  qint64 value = 0;
  ASSERT_TRUE(Model().BeginEdit(nullptr, Model().index(2, 2), &value));
  // Moving b to 2500 makes its gap 2500 - 1000 = 1500, and the list updates it without a rebuild.
  Model().EditorValueChanged(2500);
  Model().EndEdit();
  EXPECT_EQ(gaps(), (std::vector<int64_t>{0, 1500, 500}));
  GlobalMontageOptions().showPregapsGlobally = saved;
}
