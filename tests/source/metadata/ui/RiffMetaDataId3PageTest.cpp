// The ID3 page of the meta-data editor: the ID3v1 fields, the frame table and its edits, the
// pictures and their view, over blocks built here.
#include "platform/ambrel/ItemViewEditing.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/metadata/id3/Id3FrameTable.h"
#include "source/metadata/id3/Id3TagWriting.h"
#include "source/metadata/ui/RiffChunkOf.h"
#include "source/metadata/ui/TPictureLabel.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

namespace
{
// The size and colour of the image let a test tell which picture is shown after decoding. QImage
// opens the buffer for writing itself.
QByteArray Png(int width, int height, Qt::GlobalColor colour)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  image.save(&buffer, "PNG");
  return bytes;
}

// The pictures are 4 x 3 pixels, a size that the tests look for once one is decoded. Type,
// description and colour can differ, so two bodies are told apart even before their pixels are
// read.
QByteArray Picture(int type, QString const& description, Qt::GlobalColor colour = Qt::red)
{
  return BuildId3PictureBody("image/png", type, description, Png(4, 3, colour));
}

// Frames and pictures go into one tag, as the dialog keeps them apart too: the frames in a map by
// id, the pictures in a list whose order is the order of browsing.
QByteArray Id3Block(TId3FrameMap const& frames, QList<QByteArray> const& pictures = {})
{
  return MakeMetaDataChunk(WriteId3v2Frames(frames, pictures), "id3 ");
}

// What the dialog's commit writes into the chunk of the id.
QByteArray Committed(TRiffMetaDataDialog& dialog, char const* id)
{
  return ChunkOf(dialog.CommitMetaDataDialog(), id);
}

// Holds one dialog at a time with the objects it points to. The helpers act on the dialog opened
// last, so Open has to be called before Rows or SetCell.
class RiffMetaDataId3PageTest : public testing::Test
{
protected:
  // Opening again replaces the dialog, and the reference returned before must not be used after
  // that. The block is set first because the new dialog reads it while it is built.
  TRiffMetaDataDialog& Open(QByteArray const& block, bool id3Only = false)
  {
    m_block = block;
    m_dialog = std::make_unique<TRiffMetaDataDialog>(nullptr, &m_config, &m_block, MetaDataPageSet, id3Only,
                                                     &m_options, 48000, nullptr);
    // The tests read every page's controls: all pages are made, as if each had been shown.
    m_dialog->EnsurePagesBuilt();
    return *m_dialog;
  }

  // The rows of the table whose code starts with the id.
  QList<int> Rows(QByteArray const& id) const
  {
    // The first column may hold a mark after the id, as in "TIT2 (i)", so four characters are
    // compared. The rows come in rising order, and a row inserted later makes the numbers out of
    // date.
    QList<int> rows;
    for (int row = 0; row < m_dialog->m_id3v2Table->rowCount(); ++row)
      if (m_dialog->m_id3v2Table->item(row, 0)->text().left(4).toLatin1() == id)
        rows.append(row);
    return rows;
  }

  void SetCell(int row, int column, QString const& text)
  {
    // Setting the text makes the table report a changed item, which is how an edit by the user
    // reaches the dialog too.
    m_dialog->m_id3v2Table->item(row, column)->setText(text);
  }

  // The next file dialog answers with the path.
  void ChooseFile(QString const& path)
  {
    // The runner stands in for the file dialog, so no window waits for input. It keeps its own
    // copy of the path and stays in place until another is set.
    TFileSelector::SetDialogRunner([path](QWidget*, QString const&, QString const&, QString const&, int, bool)
                                   { return QStringList{path}; });
  }

  // The runner belongs to the class and not to one dialog. Left in place, it would answer the file
  // dialogs of later tests.
  void TearDown() override { TFileSelector::SetDialogRunner({}); }

  TAudioFileFormatConfig m_config;
  TMetaDataOptions m_options;
  QByteArray m_block;
  // Declared last and so destroyed first, before the config, options and block whose addresses the
  // dialog holds.
  std::unique_ptr<TRiffMetaDataDialog> m_dialog;
};
} // namespace

TEST_F(RiffMetaDataId3PageTest, WithoutId3DataTheFieldsShowTheDefaultRecordAndEveryTableIdHasAnEmptyRow)
{
  TRiffMetaDataDialog& dialog = Open(QByteArray());
  for (QLineEdit* field :
       {static_cast<QLineEdit*>(dialog.m_title), static_cast<QLineEdit*>(dialog.m_artist),
        static_cast<QLineEdit*>(dialog.m_album), static_cast<QLineEdit*>(dialog.m_comments), dialog.m_year})
    EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
  EXPECT_EQ(dialog.m_title->maxLength(), 30);
  EXPECT_EQ(dialog.m_year->maxLength(), 4);
  EXPECT_EQ(dialog.m_genre->currentIndex(), 0);
  // The first genre item stands for no genre and carries 255, the value of an ID3v1 record without
  // one. With it the 148 genres make 149 items, and the item of a genre is one place further down
  // than its number.
  EXPECT_EQ(dialog.m_genre->currentData().toInt(), 255);
  EXPECT_EQ(dialog.m_genre->count(), 149);
  EXPECT_EQ(dialog.m_pictureType->count(), 20);
  // ID3 has the picture types 0 to 20. Type 2 is not offered, which leaves 20 items, and from
  // there on the item index no longer equals the type. Items are therefore found by their data.
  EXPECT_EQ(dialog.m_pictureType->findData(2), -1);
  EXPECT_EQ(dialog.m_pictureType->itemText(dialog.m_pictureType->findData(20)), "Publisher/Studio Logo");

  for (QByteArray const& id : Id3FrameTable().keys())
  {
    SCOPED_TRACE(id.constData());
    QList<int> const rows = Rows(id);
    ASSERT_FALSE(rows.isEmpty() && id != "COMM"); // the empty comment is the main comment field
    for (int row : rows)
      EXPECT_TRUE(dialog.m_id3v2Table->item(row, 2)->text().isEmpty());
  }
  // The empty rows are not just for show: each row has its frame among the known frames, so the
  // two counts have to agree.
  EXPECT_EQ(dialog.m_id3v2Table->rowCount(), dialog.m_id3Tag.knownFrames.size());
  EXPECT_TRUE(dialog.m_lyrics->toPlainText().isEmpty());
  EXPECT_TRUE(dialog.m_id3v2Comment->toPlainText().isEmpty());
  EXPECT_FALSE(dialog.m_removePicture->isEnabled());
  EXPECT_FALSE(dialog.m_pictureType->isEnabled());
  EXPECT_TRUE(dialog.GetPixmap().isNull());
  // Nothing edited: no tag is written.
  EXPECT_TRUE(Committed(dialog, "id31").isEmpty());
  EXPECT_TRUE(Committed(dialog, "id3 ").isEmpty());
}

// A record has exactly 128 bytes. With one byte less it is taken as absent, so title, year and
// genre stay at their defaults.
TEST_F(RiffMetaDataId3PageTest, TheId3v1RecordFillsItsFieldsAndAShortOneIsAbsent)
{
  TId3v1Tag v1;
  TextToId3v1Field("Old title", v1.bytes + TId3v1Tag::kTitle, 30);
  TextToId3v1Field("Old artist", v1.bytes + TId3v1Tag::kArtist, 30);
  TextToId3v1Field("1999", v1.bytes + TId3v1Tag::kYear, 4);
  struct TCase
  {
    char const* name;
    int genre;
    int size;
    QString title;
    int genreIndex;
  };
  // Genre 17 is item 18, as the first item means none. Genre 200 has no item and shows the first
  // one, yet the unedited commit has to keep the 200 and not replace it by what the box shows.
  TCase const cases[] = {
      {"genre 17", 17, 128, "Old title", 18},
      {"genre 200 has no item", 200, 128, "Old title", 0},
      {"127 bytes are no record", 17, 127, "", 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    v1.bytes[TId3v1Tag::kGenre] = char(c.genre);
    TRiffMetaDataDialog& dialog = Open(MakeMetaDataChunk(QByteArray(v1.bytes, c.size), "id31"));
    EXPECT_EQ(dialog.m_title->text(), c.title);
    EXPECT_EQ(dialog.m_year->text(), c.title.isEmpty() ? "" : "1999");
    EXPECT_EQ(dialog.m_genre->currentIndex(), c.genreIndex);
    // Unedited, the record goes back as it came.
    EXPECT_EQ(Committed(dialog, "id31"), ChunkOf(m_block, "id31"));
  }
}

TEST_F(RiffMetaDataId3PageTest, FrameRowsMarkAtomsAndEditsChangeOnlyTheirFrame)
{
  TId3FrameMap frames;
  frames.insert("TIT2", BuildId3FrameBody("TIT2", QString(), "Song"));
  frames.insert("TXXX", BuildId3FrameBody("TXXX", "Mood", "Calm"));
  frames.insert("WXXX", BuildId3FrameBody("WXXX", "Site", "http://a.example"));
  frames.insert("USLT", BuildId3CommentBody("la la"));
  frames.insert("COMM", BuildId3CommentBody("Main comment"));
  TRiffMetaDataDialog& dialog = Open(Id3Block(frames));
  QTableWidget* const table = dialog.m_id3v2Table;
  EXPECT_EQ(dialog.m_lyrics->toPlainText(), "la la");
  EXPECT_EQ(dialog.m_id3v2Comment->toPlainText(), "Main comment");

  // A missing row gives -1, which the check catches before the number is used as a row.
  int const title = Rows("TIT2").value(0, -1);
  ASSERT_GE(title, 0);
  EXPECT_EQ(table->item(title, 0)->text(), "TIT2 (i)");
  EXPECT_EQ(table->item(title, 1)->text(), Id3FrameDisplayName("TIT2"));
  EXPECT_TRUE(table->item(title, 1)->font().bold());
  // The flags are compared as a whole: the name of a title row can be neither edited nor selected.
  EXPECT_EQ(table->item(title, 1)->flags(), Qt::ItemIsEnabled);
  EXPECT_EQ(table->item(title, 2)->text(), "Song");
  // The display order puts the title before the user texts.
  EXPECT_LT(title, Rows("TXXX").value(0));

  QList<int> txxx = Rows("TXXX");
  // The tag has one user text, and the table adds an empty one for a new entry. Which of the two
  // comes first is not fixed here, so the described row is found by its text.
  ASSERT_EQ(txxx.size(), 2);
  int const mood = table->item(txxx[0], 1)->text() == "Mood" ? txxx[0] : txxx[1];
  int const empty = mood == txxx[0] ? txxx[1] : txxx[0];
  EXPECT_TRUE(table->item(mood, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(table->item(mood, 1)->font().bold());
  EXPECT_TRUE(table->item(empty, 1)->text().isEmpty());

  // A title edit changes the title frame only.
  SetCell(title, 2, "New song");
  EXPECT_TRUE(Committed(dialog, "id3 ").contains("New song"));
  EXPECT_EQ(DecodeId3FrameText("TIT2", dialog.m_id3Tag.knownFrames.value("TIT2")), "New song");
  // Role 256 is Qt::UserRole. The value cell carries the bytes of its frame, and they have to be
  // renewed with each edit, or the cell and the stored frame would no longer match.
  EXPECT_EQ(table->item(title, 2)->data(256).toByteArray(), dialog.m_id3Tag.knownFrames.value("TIT2"));

  // Describing the empty user text adds a new empty one above the first user text row.
  int const rowCount = table->rowCount();
  // Taken before the edit, because the new row goes in at this place and moves the rows below it
  // down by one.
  int const firstTxxx = Rows("TXXX").first();
  SetCell(empty, 1, "Tempo");
  ASSERT_EQ(table->rowCount(), rowCount + 1);
  txxx = Rows("TXXX");
  ASSERT_EQ(txxx.size(), 3);
  EXPECT_EQ(txxx.first(), firstTxxx);
  EXPECT_TRUE(table->item(firstTxxx, 1)->text().isEmpty());
  EXPECT_EQ(dialog.m_id3Tag.knownFrames.values("TXXX").size(), 3);

  // A URL row gets no replacement row.
  int const wxxx = Rows("WXXX").last();
  SetCell(Rows("WXXX").first(), 1, "Other");
  SetCell(wxxx, 2, "http://b.example");
  // One more than at the start is still the row added for the user text, so neither URL edit has
  // added one.
  EXPECT_EQ(table->rowCount(), rowCount + 1);
}

// The limit is applied to the stored frame and written back into the cell, so 12 reads as 10 in
// both places.
TEST_F(RiffMetaDataId3PageTest, ARatingAboveTenIsStoredAsTen)
{
  TRiffMetaDataDialog& dialog = Open(QByteArray());
  int const row = Rows("POPM").value(0, -1);
  ASSERT_GE(row, 0);
  SetCell(row, 2, "12");
  EXPECT_EQ(dialog.m_id3v2Table->item(row, 2)->text(), "10");
  EXPECT_EQ(DecodeId3FrameText("POPM", dialog.m_id3Tag.knownFrames.value("POPM")), "10");
}

// Decoding pictures takes time, so opening the editor fills in the type and description and leaves
// the pixels for later. The test asks the label directly, because asking the dialog for the pixmap
// would decode it and hide the difference.
TEST_F(RiffMetaDataId3PageTest, APictureIsDecodedWhenItsPageShowsItAndAnUnshownPageCommitsTheBlockAsOpened)
{
  QByteArray const block = Id3Block({}, {Picture(3, "front", Qt::red), Picture(4, "back", Qt::green)});
  for (bool const id3Only : {false, true})
  {
    SCOPED_TRACE(id3Only ? "ID3 only" : "every page");
    TRiffMetaDataDialog& dialog = Open(block, id3Only);
    TPictureLabel* const label = dialog.findChild<TPictureLabel*>();
    // Type and description are shown at once; the pixels wait for the page.
    EXPECT_EQ(dialog.m_pictureDescription->text(), "front");
    EXPECT_EQ(dialog.m_pictureType->currentData().toInt(), 3);
    EXPECT_TRUE(label->pixmap(Qt::ReturnByValue).isNull());
    if (!id3Only)
    {
      // The commit is compared as a whole block while the page has not been shown, and again after
      // browsing. Neither the delay nor the viewing may change a byte.
      EXPECT_EQ(dialog.CommitMetaDataDialog(), block);
      dialog.show();
      // The page is filled when the show events are handled, so they have to be run before the
      // label is looked at.
      QApplication::processEvents();
      EXPECT_TRUE(label->pixmap(Qt::ReturnByValue).isNull()) << "the first page is not the ID3 page";
      dialog.m_tabs->setCurrentWidget(dialog.m_id3Tab);
    }
    else
      dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(4, 3));
    // While the page shows, browsing shows the next picture at once.
    dialog.m_pictureScrollBar->setValue(1);
    // The second picture is green, so the colour of one pixel proves that the view has changed and
    // not just the text beside it.
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).toImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(dialog.CommitMetaDataDialog(), block);
    dialog.hide();
  }
  // Asked for, the picture is decoded without its page.
  TRiffMetaDataDialog& dialog = Open(block);
  EXPECT_EQ(dialog.GetPixmap().size(), QSize(4, 3));
}

TEST_F(RiffMetaDataId3PageTest, BrowsingAndRemovingPictures)
{
  // The types and descriptions all differ, so each check shows which picture is meant. The scroll
  // bar counts from 0, hence the maximum of 2 for three pictures.
  QList<QByteArray> const pictures = {Picture(3, "front", Qt::red), Picture(4, "back", Qt::green),
                                      Picture(8, "artist", Qt::blue)};
  TRiffMetaDataDialog& dialog = Open(Id3Block({}, pictures));
  EXPECT_EQ(dialog.m_pictureScrollBar->maximum(), 2);
  EXPECT_TRUE(dialog.m_pictureScrollBar->isEnabled());
  EXPECT_EQ(dialog.m_pictureDescription->text(), "front");
  EXPECT_EQ(dialog.m_pictureType->currentData().toInt(), 3);
  EXPECT_FALSE(dialog.GetPixmap().isNull());

  // Browsing shows each picture and changes none.
  for (int i : {1, 2})
  {
    dialog.m_pictureScrollBar->setValue(i);
    EXPECT_EQ(dialog.m_pictureDescription->text(), i == 1 ? "back" : "artist");
    EXPECT_EQ(dialog.m_pictureType->currentData().toInt(), i == 1 ? 4 : 8);
  }
  // Browsing sets the type and description controls, the same ones through which the user edits a
  // picture. If that were taken for an edit, the pictures would be written anew, so both the list
  // and the commit are compared.
  EXPECT_EQ(dialog.m_id3Tag.pictures, pictures);
  EXPECT_EQ(Committed(dialog, "id3 "), ChunkOf(m_block, "id3 "));

  // Removing the third shows the second.
  dialog.m_removePicture->click();
  EXPECT_EQ(dialog.m_id3Tag.pictures, pictures.mid(0, 2));
  EXPECT_EQ(dialog.m_pictureScrollBar->value(), 1);
  EXPECT_EQ(dialog.m_pictureDescription->text(), "back");
  EXPECT_FALSE(Committed(dialog, "id3 ").contains("artist"));
  // With one picture left there is nothing to browse, so the scroll bar is switched off. Removing
  // that one as well also disables the controls that need a picture.
  dialog.m_removePicture->click();
  EXPECT_EQ(dialog.m_pictureDescription->text(), "front");
  EXPECT_FALSE(dialog.m_pictureScrollBar->isEnabled());
  dialog.m_removePicture->click();
  EXPECT_TRUE(dialog.m_id3Tag.pictures.isEmpty());
  EXPECT_TRUE(dialog.GetPixmap().isNull());
  for (QWidget* control :
       {static_cast<QWidget*>(dialog.m_removePicture), static_cast<QWidget*>(dialog.m_fitToWindow),
        static_cast<QWidget*>(dialog.m_pictureDescription), static_cast<QWidget*>(dialog.m_pictureType)})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

// A picture body holds type, description, format and image bytes together, so a new type means
// building the whole body again. The image has to come through that byte for byte, and the other
// picture must not be touched.
TEST_F(RiffMetaDataId3PageTest, ChangingTheTypeOrDescriptionRewritesTheShownPictureOnly)
{
  QList<QByteArray> const pictures = {Picture(3, "front"), Picture(4, "back")};
  TRiffMetaDataDialog& dialog = Open(Id3Block({}, pictures));
  dialog.m_pictureType->setCurrentIndex(dialog.m_pictureType->findData(18));
  EXPECT_NE(Committed(dialog, "id3 "), ChunkOf(m_block, "id3 "));
  int type = -1;
  QString description;
  QByteArray mime, bytes;
  DecodeId3Picture(dialog.m_id3Tag.pictures[0], &type, &description, &mime, &bytes);
  EXPECT_EQ(type, 18);
  EXPECT_EQ(description, "front");
  EXPECT_EQ(mime, QByteArray("image/png"));
  EXPECT_EQ(bytes, Png(4, 3, Qt::red));
  EXPECT_EQ(dialog.m_id3Tag.pictures[1], pictures[1]);
}

TEST_F(RiffMetaDataId3PageTest, PictureFilesAreStoredWithTheirBytesAndTheTypeOfTheirExtension)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A 1 x 1 GIF, which Qt reads.
  QByteArray const gif = QByteArray::fromHex(
      "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
  // Makes sure that Qt can read the GIF here. Without this, a missing image plugin would look like
  // a fault of the dialog.
  ASSERT_FALSE(QImage::fromData(gif).isNull());
  struct TFile
  {
    char const* name;
    QByteArray bytes;
  };
  // The capital extension shows that case does not matter. The third file has content but no
  // picture, and the fourth has no content.
  TFile const files[] = {{"cover.PNG", Png(5, 5, Qt::yellow)},
                         {"anim.gif", gif},
                         {"broken.png", "not a picture"},
                         {"empty.jpg", QByteArray()}};
  for (TFile const& file : files)
  {
    QFile out(dir.filePath(file.name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.bytes);
  }
  TRiffMetaDataDialog& dialog = Open(QByteArray());

  // Double-clicking the empty view adds a picture.
  ChooseFile(dir.filePath("cover.PNG"));
  dialog._SwapPicture();
  ASSERT_EQ(dialog.m_id3Tag.pictures.size(), 1);
  QByteArray mime, bytes;
  DecodeId3Picture(dialog.m_id3Tag.pictures[0], nullptr, nullptr, &mime, &bytes);
  EXPECT_EQ(mime, QByteArray("image/png"));
  EXPECT_EQ(bytes, files[0].bytes);
  EXPECT_TRUE(Committed(dialog, "id3 ").contains(files[0].bytes));
  // The folder of the chosen file is remembered under "Picture", so that the next choice can start
  // there.
  EXPECT_EQ(TFileSelector::GetRegisteredPath("Picture", QString()), dir.path());

  // With a picture shown, the double click replaces it; adding inserts after it.
  ChooseFile(dir.filePath("anim.gif"));
  // The count stays 1, as the new file takes the place of the shown picture.
  dialog._SwapPicture();
  ASSERT_EQ(dialog.m_id3Tag.pictures.size(), 1);
  DecodeId3Picture(dialog.m_id3Tag.pictures[0], nullptr, nullptr, &mime, &bytes);
  EXPECT_EQ(mime, QByteArray("image/jpeg"));
  EXPECT_EQ(bytes, gif);
  ChooseFile(dir.filePath("cover.PNG"));
  dialog.m_addPicture->click();
  ASSERT_EQ(dialog.m_id3Tag.pictures.size(), 2);
  // The new picture goes behind the shown one at position 0 and becomes the shown one itself.
  EXPECT_EQ(dialog.m_pictureScrollBar->value(), 1);

  // Files that are empty or no picture change nothing.
  QList<QByteArray> const kept = dialog.m_id3Tag.pictures;
  // The third name was never written to the folder, which adds a file that cannot be opened to the
  // two that cannot be used.
  for (char const* name : {"broken.png", "empty.jpg", "missing.png"})
  {
    ChooseFile(dir.filePath(name));
    dialog.m_addPicture->click();
    EXPECT_EQ(dialog.m_id3Tag.pictures, kept) << name;
  }
}

TEST_F(RiffMetaDataId3PageTest, FitToWindowReducesALargePictureAndNeverEnlarges)
{
  QScrollArea area;
  area.resize(300, 200);
  auto* const label = new TPictureLabel;
  // The scroll area takes over the label and deletes it, so the label needs no delete of its own.
  area.setWidget(label);
  QPixmap large(2000, 2000);
  large.fill(Qt::gray);
  // The smaller ratio decides: 300 / 2000 is 0.15 and 200 / 2000 is 0.1, so the picture becomes
  // 200 x 200 and keeps its shape. When fitted, the area sizes the label, and at full size the
  // label takes the size of the picture so that it can be scrolled.
  TRiffMetaDataDialog::ShowPictureInLabel(label, large, true, &area);
  EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(200, 200));
  EXPECT_TRUE(area.widgetResizable());
  TRiffMetaDataDialog::ShowPictureInLabel(label, large, false, &area);
  EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(2000, 2000));
  EXPECT_EQ(label->size(), QSize(2000, 2000));
  EXPECT_FALSE(area.widgetResizable());
  QPixmap small(50, 40);
  small.fill(Qt::gray);
  // The ratio would be 5 here, 200 / 40, but a picture is not enlarged, so it stays at 50 x 40.
  TRiffMetaDataDialog::ShowPictureInLabel(label, small, true, &area);
  EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(50, 40));
  // While a placing is under way, nothing is placed again.
  label->m_busy = 1;
  // Placed now, the large picture would show at 200 x 200. The old size proves that the call
  // returned without doing anything.
  TRiffMetaDataDialog::ShowPictureInLabel(label, large, true, &area);
  EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(50, 40));
  label->m_busy = 0;
  TRiffMetaDataDialog::ShowPictureInLabel(label, QPixmap(), true, &area);
  EXPECT_TRUE(label->pixmap(Qt::ReturnByValue).isNull());
}

// The switch outlives its dialog, so a second editor starts with what the first has set. The value
// found at the start is put back at the end, as later tests in the same run share it.
TEST_F(RiffMetaDataId3PageTest, TheFitSwitchIsSharedByEveryEditorOfTheRun)
{
  TRiffMetaDataDialog& first = Open(QByteArray());
  bool const before = first.m_fitToWindow->isChecked();
  first._FitToWindow(!before);
  // This destroys the first dialog, which is why its value was read before and the reference is
  // not used again.
  TRiffMetaDataDialog& second = Open(QByteArray());
  EXPECT_EQ(second.m_fitToWindow->isChecked(), !before);
  second._FitToWindow(before);
  EXPECT_EQ(Open(QByteArray()).m_fitToWindow->isChecked(), before);
}

// The title belongs to the ID3 page, so the button has to work in the mode for ID3 alone too. The
// variable is committed as text, right after the record's "TAG".
TEST_F(RiffMetaDataId3PageTest, TheAutoButtonPutsTheFileNameVariableIntoTheTitle)
{
  TRiffMetaDataDialog& dialog = Open(QByteArray(), true);
  dialog.m_autoTitle->click();
  EXPECT_EQ(dialog.m_title->text(), "%FileName1%");
  EXPECT_TRUE(Committed(dialog, "id31").startsWith("TAG%FileName1%"));
}

TEST_F(RiffMetaDataId3PageTest, OnlyValuesAndUserTextDescriptionsStartAnEditor)
{
  TId3FrameMap frames;
  frames.insert("TIT2", BuildId3FrameBody("TIT2", QString(), "Song"));
  TRiffMetaDataDialog& dialog = Open(Id3Block(frames), true);
  dialog.show();
  dialog.m_id3Tabs->setCurrentWidget(dialog.m_id3v2Tab);
  QTableWidget* const table = dialog.m_id3v2Table;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The tag has no user text. The row comes from the empty one that the table adds.
  int const title = Rows("TIT2").value(0), user = Rows("TXXX").value(0);
  struct TCase
  {
    int row, column;
    bool editing;
  };
  // The same column gives different answers: the name of a title row is fixed, while the
  // description of a user text can be edited. Values can be edited in both rows, ids in neither.
  TCase const cases[] = {{title, 0, false}, {title, 1, false}, {user, 0, false},
                         {user, 1, true},   {title, 2, true},  {user, 2, true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    QModelIndex const index = table->model()->index(c.row, c.column);
    // The view places an editor on the cell's area, so the cell is brought into sight first.
    table->scrollTo(index);
    dialog._EditId3Text(index);
    EXPECT_EQ(IsItemViewEditing(table), c.editing);
    if (IsItemViewEditing(table))
    {
      // A second activation while editing starts nothing else.
      dialog._EditId3Text(table->model()->index(title, 2));
      // Returns the editor open at this index, so it also proves that the second activation has
      // not moved the editing to the title.
      QWidget* const editor = table->indexWidget(index);
      ASSERT_NE(editor, nullptr);
      // closeEditor is a protected slot, so it is called by its name. The hint asks for no further
      // item to be edited, and the view is out of editing for the next case.
      QMetaObject::invokeMethod(table, "closeEditor", Q_ARG(QWidget*, editor),
                                Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    ASSERT_FALSE(IsItemViewEditing(table));
  }
}
