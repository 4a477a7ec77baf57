// The editor's commit, offscreen: the block its controls give, chunk by chunk, the options it writes,
// and what it keeps of the block it was opened on.
#include "source/metadata/ui/TRiffMetaDataDialog.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TLineEdit.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/metadata/id3/FixedTextFields.h"
#include "source/metadata/id3/Id3TagWriting.h"
#include "source/metadata/ui/MetaDataEditing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTableWidgetItem>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

namespace
{
// Builds one RIFF chunk by hand, so that expected blocks do not depend on the helper that makes
// them elsewhere. The size field holds the length without the pad byte: "chna" with "abc" stores 3
// but takes 4 + 4 + 3 + 1 = 12 bytes.
QByteArray SubChunk(char const* id, QByteArray const& data)
{
  // Takes exactly four bytes of the id, so a shorter id has to be filled up by the caller, as "id3
  // " is with its space.
  QByteArray entry(id, 4);
  Riff::AppendU32(entry, uint32_t(data.size()));
  entry.append(data);
  if (data.size() & 1)
    entry.append('\0');
  return entry;
}

// Lists the ids of the top-level chunks in block order. It does not look inside a chunk, so INFO
// and adtl lists both show up as "LIST", and fewer than 8 bytes left at the end are ignored.
QList<QByteArray> Ids(QByteArray const& block)
{
  QList<QByteArray> ids;
  for (int at = 0; at + 8 <= block.size();)
  {
    ids << block.mid(at, 4);
    // The size is rounded up to an even number to step over the pad byte: a size of 3 moves on by
    // 8 + 4 = 12. Without the rounding the next id would be read one byte early.
    at += 8 + int((Riff::ReadU32(block.constData() + at + 4) + 1) & ~1u);
  }
  return ids;
}

// The preset the dialog edits, which its preset box loads into: where a preset's block arrives before
// the load.
TPseudoConfig& PresetOf(TRiffMetaDataDialog& dialog)
{
  auto* const preset = dynamic_cast<TPseudoConfig*>(dialog.GetEditedPreset());
  EXPECT_NE(preset, nullptr);
  return *preset;
}

// Holds a dialog together with the config, block and options it edits. The dialog gets pointers to
// these members, so they have to stay where they are for as long as it lives.
struct TEditor
{
  explicit TEditor(QByteArray const& block = {}, bool id3Only = false) : block(block)
  {
    // The parameter hides the member of the same name: this->block passes the member, which
    // outlives the constructor and is where accept leaves its result.
    dialog = std::make_unique<TRiffMetaDataDialog>(nullptr, &config, &this->block, MetaDataPageSet, id3Only,
                                                   &options, 44100, nullptr);
    // The tests read every page's controls: all pages are made, as if each had been shown.
    dialog->EnsurePagesBuilt();
  }
  TRiffMetaDataDialog& d() { return *dialog; }
  // Each call runs a whole commit, so it shows the controls as they are at that moment and also
  // writes the options again.
  QByteArray Bext() { return FindMetaDataChunk(dialog->CommitMetaDataDialog(), "bext"); }

  TAudioFileFormatConfig config;
  QByteArray block;
  TMetaDataOptions options;
  // Declared last so that it is destroyed first, while the config, block and options it points to
  // still exist.
  std::unique_ptr<TRiffMetaDataDialog> dialog;
};

// Finds the uppermost row whose first column is the id, or -1. Every row needs an item in column
// 0, and of two rows with the same id the lower one is not found.
int InfoRow(TRiffMetaDataDialog& d, QString const& id)
{
  for (int row = 0; row < d.m_infoTable->rowCount(); ++row)
    if (d.m_infoTable->item(row, 0)->text() == id)
      return row;
  return -1;
}

// Gives the data of a bext chunk without its header. The record gets its defaults before fill
// runs, so a test sets just the fields it is about.
QByteArray BextWith(std::function<void(TBextRecord&)> const& fill, QByteArray const& history = {})
{
  TBextRecord record;
  DefaultBextRecord(record);
  fill(record);
  return MakeBextData(record, history);
}
} // namespace

// With nothing entered and default options the commit writes no chunk at all, not even an empty
// "$mp$". One option that differs is enough to bring that chunk, and no other.
TEST(RiffMetaDataCommitTest, EmptyControlsGiveAnEmptyBlockAndOptionsAloneOnlyMp)
{
  TEditor empty;
  EXPECT_TRUE(empty.d().CommitMetaDataDialog().isEmpty());

  TEditor options;
  options.d().m_generateMd5->setChecked(true);
  QByteArray const block = options.d().CommitMetaDataDialog();
  EXPECT_EQ(Ids(block), QList<QByteArray>{"$mp$"});
  // The commit delivers the options twice, in the caller's object and serialised in "$mp$".
  // Reading the chunk back has to give an equal object.
  EXPECT_TRUE(options.options.Get(TMetaDataOptions::EMd5));
  TMetaDataOptions read;
  ASSERT_TRUE(read.FromByteArray(FindMetaDataChunk(block, "$mp$")));
  EXPECT_EQ(read, options.options);
}

// The field is 256 bytes and may be filled to the last one, with no terminating zero. The limit
// counts UTF-8 bytes, not characters.
TEST(RiffMetaDataCommitTest, DescriptionFillsItsFieldAndIsCutAtByte256)
{
  struct TCase
  {
    QString text;
    QByteArray field;
  };
  // 255 letters and one two-byte character make 257 bytes in 256 characters. The cut after byte
  // 256 splits the last character and leaves its first byte, 0xC3, alone at the end of the field.
  QString const accented = QString(255, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA4");
  TCase const cases[] = {{QString(256, QLatin1Char('d')), QByteArray(256, 'd')},
                         {QString(300, QLatin1Char('e')), QByteArray(256, 'e')},
                         {accented, QByteArray(255, 'a') + "\xC3"}};
  for (TCase const& c : cases)
  {
    TEditor editor;
    editor.d().m_ebuDesc->setPlainText(c.text);
    QByteArray const bext = editor.Bext();
    ASSERT_GE(bext.size(), TBextRecord::kSize);
    EXPECT_EQ(bext.left(256), c.field);
    EXPECT_NE(bext.at(256 + 0), 'd'); // the originator follows, empty
  }
}

// Three ways to a version: a UMID without loudness gives 1, loudness still to be computed gives 2,
// and loudness already stored keeps 2.
TEST(RiffMetaDataCommitTest, UmidAndLoudnessChooseTheBextVersion)
{
  TEditor umidOnly;
  // The text is read as hex digits, two to a byte: "0A0B" becomes 0x0A and 0x0B, and the rest of
  // the 64 bytes stays zero.
  umidOnly.d().m_umidControl->setText("0A0B");
  QByteArray bext = umidOnly.Bext();
  ASSERT_GE(bext.size(), TBextRecord::kSize);
  TBextRecord record;
  ReadBextRecord(bext, record);
  EXPECT_EQ(record.Version(), 1);
  EXPECT_EQ(record.Umid()[0], 0x0A);
  EXPECT_EQ(record.Umid()[1], 0x0B);
  EXPECT_EQ(record.Umid()[63], 0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(record.Loudness(i), 0);

  TEditor compute;
  compute.d().m_computeLoudness->setChecked(true);
  compute.d().m_ebuOriginator->setText("me");
  ReadBextRecord(compute.Bext(), record);
  EXPECT_EQ(record.Version(), 2);
  // While the loudness is still to be computed, all five fields hold 0x7FFF instead of the zeros
  // of the version 1 record, and the option records the request.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(record.Loudness(i), 0x7FFF);
  EXPECT_TRUE(compute.options.Get(TMetaDataOptions::ELoudness));

  QByteArray const stored = BextWith(
      [](TBextRecord& r)
      {
        // Five different values, -2300 to -2296, so that fields swapped or copied from one another
        // would show.
        for (int i = 0; i < 5; ++i)
          r.SetLoudness(i, int16_t(-2300 + i));
      });
  TEditor kept(MakeMetaDataChunk(stored, "bext"));
  // An editor without edits gives back the stored bytes, which would prove nothing here. Changing
  // another field makes the commit build the record anew, and the loudness has to come through
  // that.
  kept.d().m_ebuOriginator->setText("changed");
  ReadBextRecord(kept.Bext(), record);
  EXPECT_EQ(record.Version(), 2);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(record.Loudness(i), -2300 + i);
}

// A stored date is copied as it was written as long as its control is untouched, even when the
// rest of the record is rebuilt. Once the control changes, the date is written with dashes.
TEST(RiffMetaDataCommitTest, SlashDateStaysUntilTheDateChanges)
{
  QByteArray const stored = BextWith(
      [](TBextRecord& r)
      {
        CopyToFixedField(QByteArray("Desc"), r.Description(), 256);
        CopyToFixedField(QByteArray("2020/05/17"), r.OriginationDate(), 10);
        CopyToFixedField(QByteArray("10:11:12"), r.OriginationTime(), 8);
      });
  TEditor editor(MakeMetaDataChunk(stored, "bext"));
  // Forces a rebuilt record without touching date or time, so "2020/05/17" must survive with its
  // slashes.
  editor.d().m_ebuOriginator->setText("changed");
  TBextRecord record;
  ReadBextRecord(editor.Bext(), record);
  EXPECT_EQ(FixedFieldToText(record.OriginationDate(), 10), "2020/05/17");
  EXPECT_EQ(FixedFieldToText(record.OriginationTime(), 8), "10:11:12");

  editor.d().m_ebuDate->setDate(QDate(2021, 6, 1));
  ReadBextRecord(editor.Bext(), record);
  EXPECT_EQ(FixedFieldToText(record.OriginationDate(), 10), "2021-06-01");
}

TEST(RiffMetaDataCommitTest, OddHistoryAndTagTextArePaddedAndTagTextGetsCrLf)
{
  TEditor editor;
  editor.d().m_ebuCodingHistory->setPlainText("A=P\nB");
  editor.d().m_cartTitle->setText("t");
  editor.d().m_cartTags->setPlainText("x\nyz");
  QByteArray const block = editor.d().CommitMetaDataDialog();
  QByteArray const bext = FindMetaDataChunk(block, "bext");
  // "A=P\nB" is 5 bytes and gets one zero to reach 6. The line feed of the coding history stays
  // alone. The explicit length is needed because the literal's own zero would otherwise end the
  // array early.
  EXPECT_EQ(bext.mid(TBextRecord::kSize), QByteArray("A=P\nB\0", 6));
  QByteArray const cart = FindMetaDataChunk(block, "cart");
  // In the tag text the line feed becomes CR LF, which makes the 4 bytes of "x\nyz" 5, and the
  // padding comes after that: 6 bytes in all. Padding before the conversion would leave an odd
  // length.
  EXPECT_EQ(cart.mid(TCartChunk::kSize), QByteArray("x\r\nyz\0", 6));
  EXPECT_EQ(cart.left(4), "0101");
}

// Rows are gathered by id, so a second row of the same id replaces the text of the one above it,
// and the sub-chunks come out in the order of their ids, not of the rows.
TEST(RiffMetaDataCommitTest, InfoRowsGiveSortedSubChunksWithTheLowerRowWinning)
{
  TEditor editor;
  TRiffMetaDataDialog& d = editor.d();
  d.m_infoTable->item(InfoRow(d, "INAM"), 2)->setText("Title");
  d.m_infoTable->item(InfoRow(d, "IART"), 2)->setText("Artist");
  int const rows = d.m_infoTable->rowCount();
  // The new row has no items until they are set. Column 0 gets the id and column 2 the text, while
  // column 1 stays without an item, which the commit has to cope with.
  d.m_infoTable->setRowCount(rows + 1);
  d.m_infoTable->setItem(rows, 0, new QTableWidgetItem("INAM"));
  d.m_infoTable->setItem(rows, 2, new QTableWidgetItem("Lower"));
  QByteArray const info = FindMetaDataChunk(d.CommitMetaDataDialog(), "LIST", "INFO");
  // The lengths include the terminating zero, which counts as data: "Artist" is stored with size 7
  // and then padded to 8, "Lower" with size 6 and no pad. "Title" from the upper INAM row is gone.
  EXPECT_EQ(info, SubChunk("IART", QByteArray("Artist", 7)) + SubChunk("INAM", QByteArray("Lower", 6)));
}

// User text is wrapped in a USER element and put in front of the closing tag, or into a new
// document when the block has no iXML chunk.
TEST(RiffMetaDataCommitTest, UserIxmlTextGoesIntoTheSkeletonOrBeforeAnyClosingTag)
{
  struct TCase
  {
    char const* stored;
    QByteArray expected;
  };
  TCase const cases[] = {
      {nullptr, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BWFXML>\n\t<IXML_VERSION>1.52</IXML_VERSION>\n"
                "<USER>\nnote &amp; more\n</USER>\n</BWFXML>"},
      {"<bwfxml><A/></bwfxml>", "<bwfxml><A/><USER>\nnote &amp; more\n</USER>\n</BWFXML>"}};
  // In the second case the closing tag is found although it is in lower case, and it is written
  // back in upper case while the opening tag stays as it was.
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.expected.constData());
    TEditor editor(c.stored ? MakeMetaDataChunk(c.stored, "iXML") : QByteArray());
    // The line breaks around the text are dropped before the element adds its own, and the
    // ampersand is escaped, which keeps the XML well formed.
    editor.d().m_iXmlUserTextControl->setPlainText("\r\nnote & more\n");
    EXPECT_EQ(FindMetaDataChunk(editor.d().CommitMetaDataDialog(), "iXML"), c.expected);
  }
}

// Dates, times and the level reference do not count as cart content, so setting them alone must
// not create a chunk. Post timers are carried over from the stored chunk when another field is
// edited.
TEST(RiffMetaDataCommitTest, CartDatesAloneWriteNothingAndPostTimersStay)
{
  TEditor dates;
  dates.d().m_cartStartDate->setDate(QDate(2000, 1, 1));
  dates.d().m_cartEndTime->setTime(QTime(1, 2, 3));
  dates.d().m_levelReference->setText("12");
  EXPECT_TRUE(FindMetaDataChunk(dates.d().CommitMetaDataDialog(), "cart").isEmpty());

  TCartChunk image;
  CopyToFixedField(QByteArray("Song"), image.Field(TCartChunk::kTitle), 64);
  image.SetTimer(0, "SEG1", 4410);
  // Opened on a cart with one timer in slot 0. The artist edit below makes the commit rebuild the
  // chunk, and the 64 bytes of timers have to match the stored ones.
  TEditor timers(MakeMetaDataChunk(MakeCartData(image, {}), "cart"));
  timers.d().m_cartArtist->setText("Someone");
  QByteArray const cart = FindMetaDataChunk(timers.d().CommitMetaDataDialog(), "cart");
  ASSERT_GE(cart.size(), TCartChunk::kSize);
  EXPECT_EQ(cart.mid(TCartChunk::kTimers, 64), QByteArray(image.Field(TCartChunk::kTimers), 64));
  EXPECT_EQ(FixedFieldToText(cart.constData() + TCartChunk::kArtist, 64), "Someone");

  TEditor noTimers;
  noTimers.d().m_cartTitle->setText("t");
  // A cart made from nothing has no timers to carry over, so the same 64 bytes are zero.
  EXPECT_EQ(FindMetaDataChunk(noTimers.d().CommitMetaDataDialog(), "cart").mid(TCartChunk::kTimers, 64),
            QByteArray(64, '\0'));
}

TEST(RiffMetaDataCommitTest, Id3OnlyModeWritesOnlyId3AndOptions)
{
  TEditor editor(MakeMetaDataChunk("<X/>", "iXML"), true);
  editor.d().m_title->setText("New title");
  // The change handlers are called directly after their controls are filled, one for each of the
  // two tag versions.
  editor.d()._Id3v1Changed();
  editor.d().m_id3v2Comment->setPlainText("c");
  editor.d()._Id3v2Changed();
  // Set on the object the dialog was given, after it was opened. Default options would leave
  // "$mp$" out of the block.
  editor.options.Set(TMetaDataOptions::EMd5, true);
  QByteArray const block = editor.d().CommitMetaDataDialog();
  // The iXML chunk is not the ID3 editor's: it stays behind the edited chunks.
  EXPECT_EQ(Ids(block), (QList<QByteArray>{"id3 ", "id31", "$mp$", "iXML"}));
  TId3v1Tag v1;
  ASSERT_TRUE(v1.Read(FindMetaDataChunk(block, "id31")));
  EXPECT_EQ(Id3v1FieldToText(v1.bytes + TId3v1Tag::kTitle, 30), "New title");
}

// An editor without edits returns its block as it was opened instead of one rebuilt from the
// controls. Both the commit's result and the block after accept are compared.
TEST(RiffMetaDataCommitTest, UneditedBlocksComeBackByteForByte)
{
  TId3v2Tag tag;
  // The first byte of a text frame names its encoding, 3 being UTF-8, so the frame is 1 + 4 = 5
  // bytes.
  tag.knownFrames.insert("TIT2", QByteArray("\x03Song", 5));
  QByteArray const id3 = SerialiseId3v2Tag(tag);
  TId3v1Tag v1;
  TextToId3v1Field("Old", v1.bytes + TId3v1Tag::kTitle, 30);
  // Out of the editor's order, with chunks it does not write, an odd INFO sub-chunk and a slash date.
  QByteArray const block =
      SubChunk("chna", "abc") + MakeMetaDataChunk(QByteArray(v1.bytes, TId3v1Tag::kSize), "id31") +
      MakeMetaDataChunk(id3, "ID3 ") +
      MakeMetaDataChunk(SubChunk("IXYZ", "odd") + SubChunk("INAM", QByteArray("N", 2)), "LIST", "INFO") +
      MakeMetaDataChunk(BextWith([](TBextRecord& r)
                                 { CopyToFixedField(QByteArray("2020/01/02"), r.OriginationDate(), 10); }),
                        "bext");
  TEditor editor(block);
  EXPECT_EQ(editor.d().CommitMetaDataDialog(), block);
  editor.d().accept();
  EXPECT_EQ(editor.block, block);
}

// One edit makes the commit lay out the block anew: the editor's own chunks come first in its
// order, and the others follow in the order they had among themselves.
TEST(RiffMetaDataCommitTest, AnEditKeepsForeignChunksInOrderAndUnknownInfoAfterTheKnownIds)
{
  TId3v2Tag tag;
  tag.knownFrames.insert("TIT2", QByteArray("\x03Song", 5));
  QByteArray const id3 = SerialiseId3v2Tag(tag);
  QByteArray const umid = SubChunk("umid", QByteArray(24, 'u'));
  QByteArray const chna = SubChunk("chna", "abc");
  // It has the same "LIST" id as the INFO chunk and differs in its type alone. A match by id only
  // would lose it or take it for INFO.
  QByteArray const adtl = MakeMetaDataChunk(SubChunk("labl", "x"), "LIST", "adtl");
  QByteArray const priv = SubChunk("XPRV", "private");
  // Carries the same tag data under another id, so it counts as foreign and stays behind, next to
  // the "id3 " chunk the editor writes.
  QByteArray const id3Other = MakeMetaDataChunk(id3, "ID32");
  QByteArray const block =
      umid + MakeMetaDataChunk(id3, "id3 ") + chna +
      MakeMetaDataChunk(SubChunk("IXYZ", "odd") + SubChunk("INAM", QByteArray("N", 2)), "LIST", "INFO") +
      adtl + id3Other + priv;
  TEditor editor(block);
  TRiffMetaDataDialog& d = editor.d();
  d.m_infoTable->item(InfoRow(d, "IART"), 2)->setText("Artist");
  d.accept();
  // INFO moves to the front and gains IART. IXYZ, stored before INAM, now comes after it, its 3
  // bytes still without a terminating zero. From umid to XPRV the order is that of the opened
  // block.
  QByteArray const expected =
      MakeMetaDataChunk(SubChunk("IART", QByteArray("Artist", 7)) + SubChunk("INAM", QByteArray("N", 2)) +
                            SubChunk("IXYZ", "odd"),
                        "LIST", "INFO") +
      MakeMetaDataChunk(id3, "id3 ") + umid + chna + adtl + id3Other + priv;
  EXPECT_EQ(editor.block, expected);
}

TEST(RiffMetaDataCommitTest, GeneratedUsidAndUmid)
{
  TEditor editor;
  TRiffMetaDataDialog& d = editor.d();
  d.m_usid->setChecked(true);
  d.m_usidData->setText("DE-ABC-123456789012-000000-000000000");
  // The time of day goes into the USID: 13:14:15 replaces the group "000000" with "131415". The
  // digits after it are not compared.
  d.m_ebuDate->setDateTime(QDateTime(QDate(2020, 1, 2), QTime(13, 14, 15)));
  d._GenerateUsid();
  EXPECT_TRUE(d.m_usidData->text().startsWith("DE-ABC-123456789012-131415-"))
      << d.m_usidData->text().toStdString();
  TBextRecord record;
  ReadBextRecord(editor.Bext(), record);
  // The originator reference is the USID without its dashes. Country, owner, serial and time make
  // 2 + 3 + 12 + 6 = 23 characters, and the part that is not compared follows them.
  EXPECT_EQ(FixedFieldToText(record.OriginatorReference(), 32).left(23), "DEABC123456789012131415");

  // With the automatic UUID each call gives another UMID. It is 64 upper-case hex digits, that is
  // 32 bytes, half of the 64-byte field.
  d.m_autoUuid->setChecked(true);
  d._GenerateUmid();
  QString const first = d.m_umidControl->text();
  d._GenerateUmid();
  EXPECT_EQ(first.size(), 64);
  EXPECT_EQ(first, first.toUpper());
  EXPECT_NE(d.m_umidControl->text(), first);

  QString const uuid = QUuid::createUuid().toString();
  d.m_autoUuid->setChecked(false);
  d.m_uuid->setText(uuid);
  d._GenerateUmid();
  QString const typed = d.m_umidControl->text();
  d.m_uuid->setText(uuid);
  d._GenerateUmid();
  EXPECT_FALSE(d.m_autoUuid->isChecked());
  // With a typed UUID the last 32 digits, 16 bytes, are the same on both calls. The digits before
  // them are left out of the comparison.
  EXPECT_EQ(d.m_umidControl->text().right(32), typed.right(32));
}

namespace
{
// Runs the action on the editor once EditMetaData shows it; the action ends the dialog.
void WhenEditorShown(std::function<void(TRiffMetaDataDialog&)> action)
{
  // EditMetaData makes its dialog itself and blocks until it ends, so the action has to come from
  // its event loop. Call this first, as a timer started afterwards would come too late. The action
  // is captured by value because this function has returned by the time it runs.
  auto* const timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout,
                   [timer, action]
                   {
                     auto* const dialog =
                         qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
                     // Not shown yet: the timer keeps running and looks again 10 ms later.
                     if (!dialog || !dialog->isVisible())
                       return;
                     // Stopped before the action, so that events handled within it cannot start it
                     // a second time. The timer is in the middle of its own signal here, hence
                     // deleteLater instead of delete.
                     timer->stop();
                     timer->deleteLater();
                     dialog->EnsurePagesBuilt();
                     action(*dialog);
                   });
  timer->start(10);
}

// A reset whose question is answered by the test.
class TAnsweredDialog : public TRiffMetaDataDialog
{
public:
  using TRiffMetaDataDialog::TRiffMetaDataDialog;
  // Cancel until a test chooses otherwise, so a reset changes nothing by accident.
  int answer = QMessageBox::Cancel;

protected:
  // Stands in for the question to the user, whose modal box would stop the test.
  int AskResetScope() override { return answer; }
};
} // namespace

// The result tells whether anything changed, not which button closed the dialog: OK without an
// edit gives false, and an option alone gives true.
TEST(RiffMetaDataCommitTest, EditMetaDataReportsWhetherTheBlockOrTheOptionsChanged)
{
  QByteArray const entry =
      SubChunk("chna", "abc") + MakeMetaDataChunk(SubChunk("INAM", QByteArray("Name", 5)), "LIST", "INFO");
  struct TCase
  {
    char const* name;
    std::function<void(TRiffMetaDataDialog&)> action;
    bool changed;
    // The whole block expected when nothing changed, but only its beginning when something did, as
    // "$mp$" and the foreign chunk follow.
    QByteArray block;
  };
  QByteArray const preset = MakeMetaDataChunk(SubChunk("IART", QByteArray("P", 2)), "LIST", "INFO");
  TCase const cases[] = {{"OK unchanged", [](TRiffMetaDataDialog& d) { d.accept(); }, false, entry},
                         {"an option only",
                          [](TRiffMetaDataDialog& d)
                          {
                            // The option leaves INFO as it is but still causes a new layout: INFO,
                            // then "$mp$", with chna moved from the front to the end.
                            d.m_generateMd5->setChecked(true);
                            d.accept();
                          },
                          true, MakeMetaDataChunk(SubChunk("INAM", QByteArray("Name", 5)), "LIST", "INFO")},
                         {"cancel after a preset",
                          [preset](TRiffMetaDataDialog& d)
                          {
                            // The block has to be in the preset before _LoadedPreset puts it into
                            // the controls. The reject then shows that a loaded preset does not
                            // reach the caller's block.
                            PresetOf(d).SetBlock(preset);
                            d._LoadedPreset();
                            d.reject();
                          },
                          false, entry}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAudioFileFormatConfig config;
    QByteArray block = entry;
    TMetaDataOptions options;
    WhenEditorShown(c.action);
    EXPECT_EQ(EditMetaData(nullptr, &config, &block, MetaDataPageSet, false, &options, 0, nullptr),
              c.changed);
    if (c.changed)
    {
      EXPECT_TRUE(FindMetaDataChunk(block, "$mp$").size() > 0);
      EXPECT_TRUE(block.startsWith(c.block));
      EXPECT_TRUE(block.endsWith(SubChunk("chna", "abc")));
    }
    else
      EXPECT_EQ(block, c.block);
  }
}

// The three answers in turn: Yes resets the shown page, Cancel nothing, YesToAll all pages. INAM
// lies on another page than the cart and tells the first from the last.
TEST(RiffMetaDataCommitTest, ClearAllResetsTheShownPageOrEveryPage)
{
  TCartChunk image;
  CopyToFixedField(QByteArray("Song"), image.Field(TCartChunk::kTitle), 64);
  CopyToFixedField(QByteArray("2001-02-03"), image.Field(TCartChunk::kStartDate), 10);
  QByteArray const block = MakeMetaDataChunk(MakeCartData(image, {}), "cart") +
                           MakeMetaDataChunk(SubChunk("INAM", QByteArray("Name", 5)), "LIST", "INFO");
  TAudioFileFormatConfig config;
  QByteArray edited = block;
  TMetaDataOptions options;
  TAnsweredDialog d(nullptr, &config, &edited, MetaDataPageSet, false, &options, 44100, nullptr);
  // The page must be the current one, both to have its controls made and to be the one that Yes
  // resets.
  d.m_tabs->setCurrentIndex(MetaDataPageIndex(EMetaDataCart));
  d.answer = QMessageBox::Yes;
  d._ClearAll();
  // Reset dates are not empty: they go back to the widest range, from 1900-01-01 to 2999-12-31.
  EXPECT_EQ(d.m_cartStartDate->date(), QDate(1900, 1, 1));
  EXPECT_EQ(d.m_cartEndDate->date(), QDate(2999, 12, 31));
  EXPECT_TRUE(d.m_cartTitle->text().isEmpty());
  EXPECT_EQ(d.m_infoTable->item(InfoRow(d, "INAM"), 2)->text(), "Name");

  d.answer = QMessageBox::Cancel;
  d.m_cartTitle->setText("kept");
  d._ClearAll();
  EXPECT_EQ(d.m_cartTitle->text(), "kept");

  d.answer = QMessageBox::YesToAll;
  d._ClearAll();
  EXPECT_TRUE(d.m_cartTitle->text().isEmpty());
  EXPECT_TRUE(d.m_infoTable->item(InfoRow(d, "INAM"), 2)->text().isEmpty());
}

namespace
{
// A block whose bext, cart and iXML a rebuild from controls would change: bytes after the coding history's
// end, a cart tag text without CR LF, an iXML without a declaration.
QByteArray BlockARebuildWouldChange()
{
  TBextRecord record;
  DefaultBextRecord(record);
  CopyToFixedField(QByteArray("Take one"), record.Description(), 256);
  // The explicit length of 5 keeps the leading zero, which ends the history, and the four bytes
  // behind it.
  QByteArray const bext = MakeBextData(record, "A=PCM\r\n") + QByteArray("\0tail", 5);
  TCartChunk image;
  CopyToFixedField(QByteArray("Cart song"), image.Field(TCartChunk::kTitle), 64);
  return MakeMetaDataChunk(SubChunk("INAM", QByteArray("Name", 5)), "LIST", "INFO") +
         MakeMetaDataChunk(bext, "bext") + MakeMetaDataChunk(MakeCartData(image, "a\nb"), "cart") +
         MakeMetaDataChunk("<BWFXML><USER>u</USER></BWFXML>", "iXML") + MakeMetaDataChunk("<axml/>", "axml");
}
} // namespace

// Pages are made when they are first shown, and the chunk of a page not made yet is taken from the
// opened block. Chunks the controls could not reproduce exactly thus survive an edit elsewhere.
TEST(RiffMetaDataCommitTest, PagesNeverShownCommitTheirChunksAsOpened)
{
  QByteArray const entry = BlockARebuildWouldChange();
  struct TCase
  {
    char const* name;
    std::function<void(TRiffMetaDataDialog&)> action;
    QList<QByteArray> unchanged; // chunks that stay byte for byte
  };
  TCase const cases[] = {{"no edit", [](TRiffMetaDataDialog&) {}, {"bext", "cart", "iXML", "axml"}},
                         {"a new title on the first page",
                          [](TRiffMetaDataDialog& d)
                          { d.m_infoTable->item(InfoRow(d, "INAM"), 2)->setText("Title"); },
                          {"bext", "cart", "iXML", "axml"}},
                         {"the cart page shown later and edited",
                          [](TRiffMetaDataDialog& d)
                          {
                            d.m_tabs->setCurrentWidget(d.m_cartTab);
                            // A failed ASSERT returns from this lambda alone. The test goes on
                            // with the accept below.
                            ASSERT_TRUE(d.IsPageBuilt(EMetaDataCart));
                            EXPECT_EQ(d.m_cartTitle->text(), "Cart song");
                            d.m_cartTitle->setText("Other song");
                          },
                          {"bext", "iXML", "axml"}}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TAudioFileFormatConfig config;
    QByteArray block = entry;
    TMetaDataOptions options;
    // Made directly and not through TEditor, whose constructor would build all pages and so defeat
    // the test.
    TRiffMetaDataDialog d(nullptr, &config, &block, MetaDataPageSet, false, &options, 44100, nullptr);
    EXPECT_TRUE(d.IsPageBuilt(EMetaDataInfo));
    for (int const kind :
         {EMetaDataBwf, EMetaDataIXml, EMetaDataAXml, EMetaDataCart, EMetaDataExtra, EMetaDataId3})
      EXPECT_FALSE(d.IsPageBuilt(kind)) << kind;
    c.action(d);
    d.accept();
    if (QString(c.name) == "no edit")
    {
      EXPECT_EQ(block, entry);
    }
    for (QByteArray const& id : c.unchanged)
      EXPECT_EQ(FindMetaDataChunk(block, id.constData()), FindMetaDataChunk(entry, id.constData()))
          << id.constData();
    // Neither an edit on another page nor the accept may build the page, as that would replace the
    // stored bytes with rebuilt ones.
    EXPECT_FALSE(d.IsPageBuilt(EMetaDataBwf));
  }
  // The same edit with every page made rebuilds the bext: the pages never shown are what kept it.
  TAudioFileFormatConfig config;
  QByteArray block = entry;
  TMetaDataOptions options;
  TRiffMetaDataDialog d(nullptr, &config, &block, MetaDataPageSet, false, &options, 44100, nullptr);
  d.EnsurePagesBuilt();
  d.m_infoTable->item(InfoRow(d, "INAM"), 2)->setText("Title");
  d.accept();
  EXPECT_NE(FindMetaDataChunk(block, "bext"), FindMetaDataChunk(entry, "bext"));
}

// A preset or a full reset replaces the content of all pages, so a page not made yet must not fall
// back on the chunk of the opened file.
TEST(RiffMetaDataCommitTest, APresetReachesPagesNeverShown)
{
  TCartChunk image;
  CopyToFixedField(QByteArray("Preset song"), image.Field(TCartChunk::kTitle), 64);
  QByteArray const preset =
      MakeMetaDataChunk(MakeCartData(image, {}), "cart") + MakeMetaDataChunk("<axml>preset</axml>", "axml");
  QByteArray const entry = BlockARebuildWouldChange();
  for (bool const reset : {false, true})
  {
    SCOPED_TRACE(reset ? "reset of every page" : "preset");
    TAudioFileFormatConfig config;
    QByteArray block = entry;
    TMetaDataOptions options;
    TRiffMetaDataDialog d(nullptr, &config, &block, MetaDataPageSet, false, &options, 44100, nullptr);
    ASSERT_FALSE(d.IsPageBuilt(EMetaDataCart));
    // Both routes have to build the cart page. The preset then shows its title, and the reset
    // leaves the title empty instead of "Cart song" from the file.
    if (reset)
      d.ResetAllTabs();
    else
    {
      PresetOf(d).SetBlock(preset);
      d._LoadedPreset();
    }
    EXPECT_TRUE(d.IsPageBuilt(EMetaDataCart));
    EXPECT_EQ(d.m_cartTitle->text(), reset ? QString() : QString("Preset song"));
    QByteArray const committed = d.CommitMetaDataDialog();
    EXPECT_EQ(FindMetaDataChunk(committed, "axml"), reset ? QByteArray() : QByteArray("<axml>preset</axml>"));
    TCartChunk shown;
    GetCartChunk(FindMetaDataChunk(committed, "cart"), shown);
    EXPECT_EQ(FixedFieldToText(shown.Field(TCartChunk::kTitle), 64),
              reset ? QString() : QString("Preset song"));
    // The bext the preset lacks goes as the preset has it, not as the file had it.
    EXPECT_TRUE(FindMetaDataChunk(committed, "bext").isEmpty());
  }
}
