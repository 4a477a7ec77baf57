/*
 * Drives the tag dialog through EditFileTags and through VorbisCommentMetaData, and checks which
 * tag set comes back and whether a change is reported. Both calls block in a modal loop, so a zero
 * timer queued beforehand finds the open dialog, edits its table and closes it. Sets are built
 * from and turned back into plain lists of name and value pairs, which makes names, values, order
 * and repeats comparable at once. The result set starts with a marker entry, which shows whether
 * it was written at all.
 */
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TLineEditItemDelegate.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/vorbiscomments/VorbisComments.h"
#include "source/metadata/ui/TTagStringDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <utility>
#include <vector>

namespace
{
using TEntries = std::vector<std::pair<QString, QString>>;

// The pointer leads into the string's own zero-terminated buffer, so it is good only while text
// lives and stays unmodified. Callers use it within a single call.
char16_t const* Units(QString const& text)
{
  return reinterpret_cast<char16_t const*>(text.utf16());
}

// For lists in which each name occurs once. A set with a repeated name is built with
// AppendTagString, as in ARepeatedNameShowsOneRowPerValue.
TTagStringSet<char16_t> SetOf(TEntries const& entries)
{
  TTagStringSet<char16_t> set(false);
  for (auto const& entry : entries)
    set.SetTagString(Units(entry.first), Units(entry.second));
  return set;
}

// Keeps the order of the set and any repeated names, so comparing two lists also catches a
// reordered or doubled tag.
TEntries EntriesOf(TTagStringSet<char16_t> const& set)
{
  TEntries entries;
  for (int i = 0; i < set.GetCount(); ++i)
    entries.emplace_back(QString::fromUtf16(set.GetTag(i).c_str(), set.GetTag(i).GetLength()),
                         QString::fromUtf16(set.GetString(i).c_str(), set.GetString(i).GetLength()));
  return entries;
}

// A "-" entry makes a separator row and an empty name ends the table. The dialog thus shows three
// rows: Title is row 0, the separator row 1 and Artist row 2, the row numbers used by the tests
// below.
TFileTagRow const kRows[] = {{"TITLE", "s", "Title"}, {"-", "", ""}, {"ARTIST", "s", "Artist"}, {"", "", ""}};
TFileTagRow const kNoRows[] = {{"", "", ""}};

// Runs EditFileTags and, once its dialog is up, acts on it.
bool RunEdit(TFileTagRow const* rows, TTagStringSet<char16_t> const& current, TTagStringSet<char16_t>* result,
             std::function<void(TTagStringDialog*)> act)
{
  bool acted = false;
  // Queued before EditFileTags is entered, so it fires inside the dialog's modal loop. The locals
  // it captures by reference are still alive then, as this function is waiting in that call.
  QTimer::singleShot(0,
                     [&]
                     {
                       auto* const dialog =
                           qobject_cast<TTagStringDialog*>(QApplication::activeModalWidget());
                       if (!dialog)
                       {
                         // Nothing to act on: end the modal loop that is running instead.
                         if (QWidget* const other = QApplication::activeModalWidget())
                           other->close();
                         return;
                       }
                       // Set before act runs, so the check at the end fails only for a dialog that
                       // never appeared, not for a failure within act.
                       acted = true;
                       act(dialog);
                     });
  bool const changed = EditFileTags(nullptr, rows, current, result, nullptr);
  EXPECT_TRUE(acted) << "the dialog was never shown";
  return changed;
}

// Writes straight into the item of column 1, without opening a cell editor. The row counts
// separators too, so the artist in kRows is row 2.
void SetValue(TTagStringDialog* dialog, int row, QString const& text)
{
  dialog->m_list->item(row, 1)->setText(text);
}
} // namespace

TEST(TagStringDialog, FormAndRows)
{
  TTagStringSet<char16_t> target = SetOf({{"title", "Song"}, {"ARTIST", "Band"}});
  TTagStringDialog dialog(nullptr, &target, kRows, nullptr);
  EXPECT_EQ(dialog.objectName(), "GenericFileTags");
  EXPECT_EQ(dialog.windowTitle(), "File Attributes");
  EXPECT_EQ(dialog.m_list->horizontalHeaderItem(0)->text(), "Attribute");
  EXPECT_EQ(dialog.m_list->horizontalHeaderItem(1)->text(), "Value");
  EXPECT_EQ(dialog.m_autoTitle->text(), "Automatic Title");
  // The placeholder for the program's name must have been replaced in the help text.
  EXPECT_FALSE(dialog.m_autoTitle->whatsThis().contains("$APP_NAME$"));
  EXPECT_EQ(dialog.m_list->editTriggers(), QAbstractItemView::AllEditTriggers);
  EXPECT_TRUE(qobject_cast<TLineEditItemDelegate*>(dialog.m_list->itemDelegateForColumn(1)));
  // Two attributes and the separator; the end entry of kRows adds no row.
  ASSERT_EQ(dialog.m_list->rowCount(), 3);
  // The lower-case name of the set shows in the TITLE row.
  EXPECT_EQ(dialog.m_list->item(0, 0)->text(), "Title");
  EXPECT_EQ(dialog.m_list->item(0, 1)->text(), "Song");
  // Flags are compared exactly: a name can be neither selected nor edited, a value can only be
  // edited, and both cells of the separator are disabled.
  EXPECT_EQ(dialog.m_list->item(0, 0)->flags(), Qt::ItemIsEnabled);
  EXPECT_EQ(dialog.m_list->item(0, 1)->flags(), Qt::ItemIsEnabled | Qt::ItemIsEditable);
  EXPECT_EQ(dialog.m_list->item(1, 0)->flags(), Qt::NoItemFlags);
  EXPECT_EQ(dialog.m_list->item(1, 1)->flags(), Qt::NoItemFlags);
  EXPECT_TRUE(dialog.m_list->item(1, 1)->text().isEmpty());
  EXPECT_EQ(dialog.m_list->item(2, 1)->text(), "Band");
}

TEST(TagStringDialog, EditFileTagsReportsOnlyRealChanges)
{
  struct TCase
  {
    char const* what;
    TEntries current;
    std::function<void(TTagStringDialog*)> act;
    bool changed;
    TEntries result;
  };
  TEntries const both = {{"TITLE", "Song"}, {"ARTIST", "Band"}};
  // Placed in the result before each run. It must survive when no change is reported, and must be
  // gone when one is, since the set is then replaced as a whole and not merged.
  TEntries const untouched = {{"UNTOUCHED", "x"}};
  // The last case edits nothing and still counts as a change: MOOD has no row in kRows, so
  // accepting loses it and the result is shorter than the current set.
  std::vector<TCase> const cases = {
      {"accepted unchanged", both, [](TTagStringDialog* d) { d->accept(); }, false, untouched},
      {"title cleared",
       both,
       [](TTagStringDialog* d)
       {
         // An empty value removes the tag instead of storing it empty, so ARTIST alone remains.
         SetValue(d, 0, "");
         d->accept();
       },
       true,
       {{"ARTIST", "Band"}}},
      {"value changed in case only",
       both,
       [](TTagStringDialog* d)
       {
         // Values are compared with case, so "Band" to "band" is a change, although names are
         // matched without regard to case.
         SetValue(d, 2, "band");
         d->accept();
       },
       true,
       {{"TITLE", "Song"}, {"ARTIST", "band"}}},
      {"blanks and tabs trimmed, blanks only not stored",
       {},
       [](TTagStringDialog* d)
       {
         // The title is stored as "Intro". Three blanks trim to nothing, so ARTIST is treated as
         // an empty value and not stored.
         SetValue(d, 0, "  Intro\t");
         SetValue(d, 2, "   ");
         d->accept();
       },
       true,
       {{"TITLE", "Intro"}}},
      {"trimming back to the same value", both,
       [](TTagStringDialog* d)
       {
         // Shows that trimming comes before the comparison: " Song " becomes "Song" again, which
         // equals the old value, so nothing is reported.
         SetValue(d, 0, " Song ");
         d->accept();
       },
       false, untouched},
      {"cancelled", both,
       [](TTagStringDialog* d)
       {
         SetValue(d, 0, "Other");
         d->reject();
       },
       false, untouched},
      {"automatic title",
       both,
       [](TTagStringDialog* d)
       {
         // The button only fills the title cell. The text is stored as it stands once the dialog
         // is accepted.
         QTest::mouseClick(d->m_autoTitle, Qt::LeftButton);
         EXPECT_EQ(d->m_list->item(0, 1)->text(), "%FileName1%");
         d->accept();
       },
       true,
       {{"TITLE", "%FileName1%"}, {"ARTIST", "Band"}}},
      {"a name outside the table is dropped",
       {{"TITLE", "Song"}, {"MOOD", "calm"}},
       [](TTagStringDialog* d) { d->accept(); },
       true,
       {{"TITLE", "Song"}}},
  };
  for (TCase const& c : cases)
  {
    TTagStringSet<char16_t> const current = SetOf(c.current);
    TTagStringSet<char16_t> result = SetOf(untouched);
    EXPECT_EQ(RunEdit(kRows, current, &result, c.act), c.changed) << c.what;
    EXPECT_EQ(EntriesOf(result), c.result) << c.what;
    // The current set must come through every case as it went in, cancelled or not.
    EXPECT_EQ(EntriesOf(current), c.current) << c.what;
  }
}

// A name the set holds twice (two artists read from a file) shows one row per value; OK keeps both,
// an emptied row removes its value, and changing only the second value counts as a change.
TEST(TagStringDialog, ARepeatedNameShowsOneRowPerValue)
{
  // The second artist is appended under a lower-case name, so the test also covers repeats that
  // differ in the case of their name.
  TTagStringSet<char16_t> current(false);
  for (auto const& entry : TEntries{{"TITLE", "Song"}, {"ARTIST", "A"}, {"artist", "B"}})
    current.AppendTagString(Units(entry.first), Units(entry.second));
  struct TCase
  {
    char const* what;
    std::function<void(TTagStringDialog*)> act;
    bool changed;
    TEntries result;
  };
  TEntries const untouched = {{"UNTOUCHED", "x"}};
  std::vector<TCase> const cases = {
      {"both rows shown, accepted unchanged",
       [](TTagStringDialog* d)
       {
         // Title, separator and two Artist rows. The repeated value gets its own row next to the
         // first, which moves any later row down by one.
         ASSERT_EQ(d->m_list->rowCount(), 4);
         EXPECT_EQ(d->m_list->item(2, 0)->text(), "Artist");
         EXPECT_EQ(d->m_list->item(3, 0)->text(), "Artist");
         EXPECT_EQ(d->m_list->item(2, 1)->text(), "A");
         EXPECT_EQ(d->m_list->item(3, 1)->text(), "B");
         d->accept();
       },
       false, untouched},
      {"second value changed",
       [](TTagStringDialog* d)
       {
         // The value read under "artist" comes back under "ARTIST", the name in the table. That
         // difference in case alone is no change, as the case before this one shows.
         SetValue(d, 3, "C");
         d->accept();
       },
       true,
       {{"TITLE", "Song"}, {"ARTIST", "A"}, {"ARTIST", "C"}}},
      {"first value emptied",
       [](TTagStringDialog* d)
       {
         // Only the value of the emptied row goes. B stays, though it shares its name with the
         // removed A.
         SetValue(d, 2, "");
         d->accept();
       },
       true,
       {{"TITLE", "Song"}, {"ARTIST", "B"}}},
  };
  for (TCase const& c : cases)
  {
    TTagStringSet<char16_t> result = SetOf(untouched);
    EXPECT_EQ(RunEdit(kRows, current, &result, c.act), c.changed) << c.what;
    EXPECT_EQ(EntriesOf(result), c.result) << c.what;
  }
}

TEST(TagStringDialog, EmptyTableEmptiesTheSet)
{
  TTagStringSet<char16_t> const current = SetOf({{"TITLE", "Song"}});
  TTagStringSet<char16_t> result = SetOf({{"UNTOUCHED", "x"}});
  // With no rows at all, TITLE has no place to be kept, so accepting gives an empty set and counts
  // as a change.
  bool const changed = RunEdit(kNoRows, current, &result,
                               [](TTagStringDialog* d)
                               {
                                 EXPECT_EQ(d->m_list->rowCount(), 0);
                                 // There is no title row to fill here, and the click has to pass
                                 // without effect.
                                 QTest::mouseClick(d->m_autoTitle, Qt::LeftButton);
                                 d->accept();
                               });
  EXPECT_TRUE(changed);
  EXPECT_TRUE(EntriesOf(result).empty());
}

TEST(TagStringDialog, AnOpenCellEditorIsCommittedByOk)
{
  TTagStringSet<char16_t> const current = SetOf({{"TITLE", "Song"}});
  TTagStringSet<char16_t> result(false);
  bool const changed = RunEdit(kRows, current, &result,
                               [](TTagStringDialog* d)
                               {
                                 // The window has to be on screen before a cell editor is opened
                                 // and typed into.
                                 EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
                                 d->m_list->editItem(d->m_list->item(2, 1));
                                 // The open editor is the widget set on the cell's index. It is a
                                 // TLineEdit because column 1 uses TLineEditItemDelegate.
                                 auto* const editor = qobject_cast<TLineEdit*>(
                                     d->m_list->indexWidget(d->m_list->model()->index(2, 1)));
                                 ASSERT_TRUE(editor);
                                 QTest::keyClicks(editor, "Typed");
                                 // The typed text is still in the editor and not yet in the item.
                                 // The result can contain "Typed" only if OK commits the open
                                 // editor before the table is read.
                                 d->m_buttonBox->button(QDialogButtonBox::Ok)->click();
                               });
  EXPECT_TRUE(changed);
  EXPECT_EQ(EntriesOf(result), (TEntries{{"TITLE", "Song"}, {"ARTIST", "Typed"}}));
}

TEST(TagStringDialog, VorbisCommentEditShowsUnknownNamesAfterOneSeparator)
{
  TCodecDialogs& dialogs = CodecDialogs();
  // The hook sits in an object shared by the whole program, so its old value is kept and put back
  // after the call.
  auto const before = dialogs.editFileTags;
  dialogs.editFileTags = EditFileTagsOfWindow;
  TTagStringSet<char16_t> const tags = SetOf({{"TITLE", "Song"}, {"Mood", "calm"}, {"PLACE", "Hall"}});
  TFIO_FileProperties properties;
  properties.metaData = tags.Externalize();
  bool acted = false;
  // RunEdit can't be used, as VorbisCommentMetaData opens the dialog itself through the hook.
  QTimer::singleShot(0,
                     [&]
                     {
                       auto* const d = qobject_cast<TTagStringDialog*>(QApplication::activeModalWidget());
                       ASSERT_TRUE(d);
                       acted = true;
                       QTableWidget* const list = d->m_list;
                       // Rows 0 to 22 are the known names, row 23 is the separator, and rows 24
                       // and 25 hold Mood and PLACE in the order of the set, 26 rows in all.
                       ASSERT_EQ(list->rowCount(), 23 + 1 + 2);
                       EXPECT_EQ(list->item(0, 1)->text(), "Song");
                       EXPECT_EQ(list->item(23, 0)->flags(), Qt::NoItemFlags);
                       EXPECT_EQ(list->item(24, 0)->text(), "Mood");
                       EXPECT_EQ(list->item(24, 1)->text(), "calm");
                       EXPECT_EQ(list->item(25, 0)->text(), "PLACE");
                       list->item(25, 1)->setText("Studio");
                       d->accept();
                     });
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 0, 0, nullptr), 0);
  EXPECT_TRUE(acted);
  dialogs.editFileTags = before;

  // The edited set is read back from the block in properties. Unlike with kRows, names outside the
  // known ones are kept, with their own spelling, because they had rows of their own.
  EXPECT_EQ(EntriesOf(TagStringSetOfBlock(properties.metaData)),
            (TEntries{{"TITLE", "Song"}, {"Mood", "calm"}, {"PLACE", "Studio"}}));
}
