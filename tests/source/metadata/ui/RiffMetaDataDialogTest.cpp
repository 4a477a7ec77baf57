// The meta-data editor's form, dialog, INFO table and showing of a loaded block, offscreen: the
// controls as the form builds them, the dialog's modes and reset, and every page filled from blocks
// built here and from a Wave file that sox writes and other programs tag.
#include "source/metadata/ui/RiffChunkOf.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/ItemViewEditing.h"
#include "platform/ambrel/TLineEdit.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/metadata/id3/FixedTextFields.h"
#include "source/metadata/ui/TPictureLabel.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>

namespace
{
// An INFO entry is four id characters, the size of the data and the data. The size counts the data
// alone: data of odd length is followed by a zero byte that the size leaves out. "Name" gives size
// 4 and 12 bytes in all, "First" gives size 5 and 14 bytes.
QByteArray SubChunk(char const* id, QByteArray const& data)
{
  // With the length given, exactly four characters are taken, so an id must have at least four.
  QByteArray entry(id, 4);
  Riff::AppendU32(entry, uint32_t(data.size()));
  entry.append(data);
  if (data.size() & 1)
    entry.append('\0');
  return entry;
}

// Takes entries already joined by the caller, in the order in which they are to stand in the LIST
// chunk. The order matters to the tests, since a later entry wins over an earlier one of the same
// id.
QByteArray InfoBlock(QByteArray const& entries)
{
  return MakeMetaDataChunk(entries, "LIST", "INFO");
}

// A bext chunk of the size given, from the default record with the fields set.
QByteArray Bext(int size, QByteArray const& reference = {}, int version = 2)
{
  TBextRecord record;
  DefaultBextRecord(record);
  record.SetVersion(uint16_t(version));
  CopyToFixedField(QByteArray("Desc"), record.Description(), 256);
  CopyToFixedField(reference, record.OriginatorReference(), 32);
  // Five different values, -2300 to -2296. The bext chunk keeps loudness in hundredths, so -2300
  // means -23.00.
  for (int i = 0; i < 5; ++i)
    record.SetLoudness(i, int16_t(-2300 + i));
  QByteArray data = MakeBextData(record, "A=PCM\r\n");
  // The size is forced last, whatever the record and its coding history take up. The fixed part of
  // a bext chunk is 602 bytes: 602 keeps the record and drops the history, 601 cuts into the
  // record itself.
  data.resize(size);
  return data;
}

// The preset the dialog edits, which its preset box loads into: where a preset's block arrives before
// the load.
TPseudoConfig& PresetOf(TRiffMetaDataDialog& dialog)
{
  // ASSERT macros need a function that returns nothing, so the check for a preset of another type
  // is an EXPECT.
  auto* const preset = dynamic_cast<TPseudoConfig*>(dialog.GetEditedPreset());
  EXPECT_NE(preset, nullptr);
  return *preset;
}

// What the dialog's commit writes into the chunk of the id.
QByteArray Committed(TRiffMetaDataDialog& dialog, char const* id)
{
  // A commit leaves the dialog usable, so a test may call this before and after a change and
  // compare the two results.
  return ChunkOf(dialog.CommitMetaDataDialog(), id);
}

// A dialog together with the objects it works on. The dialog gets the addresses of the config, the
// block and the options, so an editor has to stay where it was built and must not be moved while
// its dialog is in use.
struct TEditor
{
  explicit TEditor(QByteArray const& block = {}, int kinds = MetaDataPageSet, bool id3Only = false,
                   int sampleRate = 44100)
      : block(block)
  {
    // The parameter hides the member of the same name. Without this-> the dialog would get the
    // address of the caller's argument, often a temporary that is gone after the constructor, and
    // OK would not write into the member that the tests read.
    dialog = std::make_unique<TRiffMetaDataDialog>(nullptr, &config, &this->block, kinds, id3Only, &options,
                                                   sampleRate, nullptr);
    // The tests read every page's controls: all pages are made, as if each had been shown.
    dialog->EnsurePagesBuilt();
  }

  // Members are destroyed in reverse order. The dialog is declared last so that it goes first,
  // while the config, block and options it points to still exist.
  TAudioFileFormatConfig config;
  QByteArray block;
  TMetaDataOptions options;
  std::unique_ptr<TRiffMetaDataDialog> dialog;
};

QString Cell(QTableWidget const* table, int row, int column)
{
  QTableWidgetItem const* const item = table->item(row, column);
  return item ? item->text() : QStringLiteral("<none>");
}
} // namespace

// The page indices here are the positions in the tab bar. Code that turns a kind of meta-data into
// a page relies on them, so a page that is added or moved has to change both the tab texts and the
// index checks.
TEST(RiffMetaDataFormTest, PagesAndSubPagesStandInTheirOrderWithTheirTexts)
{
  TEditor editor;
  TRiffMetaDataDialog& d = *editor.dialog;
  EXPECT_EQ(d.objectName(), QStringLiteral("WaveAttributes"));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Meta-Data"));
  EXPECT_EQ(d.property("WhatsThisButton").toByteArray(), QByteArray("topRight"));
  QStringList tabs;
  for (int i = 0; i < d.m_tabs->count(); ++i)
    tabs << d.m_tabs->tabText(i);
  EXPECT_EQ(tabs, QStringList({"RIFF", "BWF", "iXML", "AXML", "CART", "Extra", "ID3 / iTunes"}));
  EXPECT_EQ(d.m_bwfTabGroup->tabText(1), QStringLiteral("Unique Material Identifier (UMID)"));
  EXPECT_EQ(d.m_bwfTabGroup->tabText(2), QStringLiteral("Loudness (EBU R-128)"));
  EXPECT_EQ(d.m_id3Tabs->count(), 4);
  EXPECT_EQ(d.m_id3Tabs->currentIndex(), 1);
  EXPECT_EQ(d.m_labId3Comment->text(), QStringLiteral("Comment (i)"));
  EXPECT_TRUE(d.m_id3ReplayGain->isHidden());
  for (int i = 0; i < 7; ++i)
    EXPECT_TRUE(d.m_tabs->widget(i)->isEnabled()) << i;
  EXPECT_EQ(MetaDataPageIndex(EMetaDataInfo), 0);
  EXPECT_EQ(MetaDataPageIndex(EMetaDataCart), 4);
  EXPECT_EQ(MetaDataPageIndex(EMetaDataId3), 6);
  // The UMID has no page of its own. It is a sub-page of the BWF page, so there is no index in the
  // main tab bar for it.
  EXPECT_EQ(MetaDataPageIndex(EMetaDataUmid), -1);
}

TEST(RiffMetaDataFormTest, TextFieldsCarryTheFrameworkSwitchesAndLabelsTheirBuddies)
{
  TEditor editor;
  // The search goes through the whole tree of children, but finds just the widgets that exist. It
  // depends on the editor having built its pages beforehand.
  QList<TLineEdit*> const fields = editor.dialog->findChildren<TLineEdit*>();
  ASSERT_EQ(fields.size(), 16);
  int variables = 0;
  for (TLineEdit const* field : fields)
  {
    SCOPED_TRACE(field->objectName().toStdString());
    EXPECT_TRUE(field->property("HintButton").toBool());
    EXPECT_TRUE(field->property("EraseButton").toBool());
    bool const isPicture = field->objectName() == QLatin1String("m_pictureDescription");
    EXPECT_EQ(field->property("CanVariables").toBool(), !isPicture);
    variables += field->property("CanVariable").toBool() ? 1 : 0;
  }
  EXPECT_EQ(variables, 15);
  int buddies = 0;
  // A buddy is the control that gets the focus when the label's shortcut is pressed. The loop
  // counts the labels that have one, and one pair is then checked by name.
  for (QLabel const* label : editor.dialog->findChildren<QLabel*>())
    buddies += label->buddy() ? 1 : 0;
  EXPECT_EQ(buddies, 16);
  EXPECT_EQ(editor.dialog->m_2017->buddy(), editor.dialog->m_ebuTimeRef);
  EXPECT_EQ(editor.dialog->m_ebuTimeRef->GetValueKind(), TTimeEditControl::k_audioPosition);
  EXPECT_FALSE(editor.dialog->m_ebuOriginator->whatsThis().isEmpty());
  EXPECT_TRUE(editor.dialog->m_uuid->whatsThis().isEmpty());
}

// While the automatic UUID is on, the material fields are locked but not cleared, so switching it
// on and off again loses nothing that was entered. The USID switch works the other way round for
// its button: on enables it, off disables it.
TEST(RiffMetaDataFormTest, AutoUuidSwitchesTheMaterialFieldsKeepingTheirTexts)
{
  TEditor editor;
  TRiffMetaDataDialog& d = *editor.dialog;
  EXPECT_TRUE(d.m_autoUuid->isChecked());
  EXPECT_FALSE(d.m_uuid->isEnabled());
  EXPECT_FALSE(d.m_umidInstance->isEnabled());
  // The fields are disabled at this point. That stops the user's input, not setText or
  // SetInitValue, so the values arrive and can be looked for after both switches.
  d.m_uuid->setText("{uuid}");
  d.m_umidInstance->SetInitValue(12);
  d.m_autoUuid->setChecked(false);
  EXPECT_TRUE(d.m_uuid->isEnabled());
  EXPECT_TRUE(d.m_umidInstance->isEnabled());
  d.m_autoUuid->setChecked(true);
  EXPECT_FALSE(d.m_uuid->isEnabled());
  EXPECT_FALSE(d.m_umidInstance->isEnabled());
  EXPECT_EQ(d.m_uuid->text(), QStringLiteral("{uuid}"));
  EXPECT_EQ(d.m_umidInstance->GetIntValue(), 12);

  EXPECT_FALSE(d.toolButton->isEnabled());
  d.m_usid->setChecked(true);
  EXPECT_TRUE(d.toolButton->isEnabled());
  d.m_usid->setChecked(false);
  EXPECT_FALSE(d.toolButton->isEnabled());
}

TEST(RiffMetaDataFormTest, FieldsKeepTheirLimits)
{
  TEditor editor;
  TRiffMetaDataDialog& d = *editor.dialog;
  // A UUID has 36 characters with its hyphens, and the braces around it make 38.
  EXPECT_EQ(d.m_uuid->maxLength(), 38);
  EXPECT_EQ(d.m_organization->maxLength(), 4);
  EXPECT_EQ(d.m_originator->maxLength(), 4);
  // The control shows the UMID as hexadecimal digits, two for a byte, so 128 characters hold the
  // 64 bytes of a full one.
  EXPECT_EQ(d.m_umidControl->maxLength(), 128);
  EXPECT_EQ(d.m_cartUrl->maxLength(), 64);
  EXPECT_EQ(d.m_cartCategory->lineEdit()->maxLength(), 64);
  struct TCase
  {
    TDecimalNumberEditControl* control;
    double min, max;
    int decimals;
  };
  TCase const cases[] = {{d.m_longitude, -180, 180, 5},
                         {d.m_latitude, -90, 90, 5},
                         {d.m_umidInstance, 0, 999, 0},
                         {d.m_altitude, 0, 100000000, 0}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.control->objectName().toStdString());
    EXPECT_EQ(c.control->GetMin(), c.min);
    EXPECT_EQ(c.control->GetMax(), c.max);
    EXPECT_EQ(c.control->GetNumDecimals(), c.decimals);
    // One above the maximum has to come back as the maximum: a longitude set to 181 reads as 180,
    // an instance set to 1000 reads as 999.
    c.control->SetInitValue(c.max + 1);
    EXPECT_EQ(c.control->GetSafeValue(), c.max);
  }
  EXPECT_EQ(d.m_cartCategory->count(), 30);
  // The category list holds the same text at two positions. A search by text stops at the first,
  // so the index of the second cannot be recovered from its text.
  EXPECT_EQ(d.m_cartCategory->itemText(7), d.m_cartCategory->itemText(22));
  EXPECT_EQ(d.m_country->count(), 249);
  // The item data is the three-letter country code and the text is the name for the user. Code
  // that needs the country has to take the data, not the text.
  EXPECT_EQ(d.m_country->itemData(0).toString(), QStringLiteral("AFG"));
  EXPECT_EQ(d.m_country->itemText(0), QStringLiteral("Afghanistan"));
}

TEST(RiffMetaDataFormTest, DateTimesShowTheirFormatInTheirTimeZone)
{
  TEditor editor;
  TRiffMetaDataDialog& d = *editor.dialog;
  EXPECT_EQ(d.m_umidDateTime->timeSpec(), Qt::UTC);
  EXPECT_EQ(d.m_ebuDate->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(d.m_umidDateTime->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  EXPECT_EQ(d.m_ebuDate->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  EXPECT_EQ(d.m_cartStartDate->displayFormat(), QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(d.m_cartEndTime->displayFormat(), QStringLiteral("HH:mm:ss"));
  // The date starts far in the past, so the check after the click can pass just when the button
  // has set the current time.
  d.m_ebuDate->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
  // The control shows whole seconds. The second of margin on either side lets a time that lost its
  // milliseconds still pass.
  QDateTime const before = QDateTime::currentDateTime().addSecs(-1);
  QTest::mouseClick(d.m_ebuAutoDate, Qt::LeftButton);
  EXPECT_GE(d.m_ebuDate->dateTime(), before);
  EXPECT_LE(d.m_ebuDate->dateTime(), QDateTime::currentDateTime().addSecs(1));
}

// Each case changes one control and looks at the chunk the control belongs to. A control whose
// signal isn't connected would leave the commit as it was, and the comparison would fail. The
// short fields go to the ID3v1 record in "id31", the long texts to the frames in "id3 ", whose
// fourth character is a space.
TEST(RiffMetaDataFormTest, ChangeSignalsReachTheirSlots)
{
  struct TCase
  {
    char const* name;
    std::function<void(TRiffMetaDataDialog&)> change;
    // The chunk the change reaches when the dialog commits.
    char const* chunk;
    // The block opened: a genre alone makes no record, it changes one.
    QByteArray block;
  };
  TCase const cases[] = {
      {"title", [](TRiffMetaDataDialog& d) { d.m_title->setText("t"); }, "id31", {}},
      {"album", [](TRiffMetaDataDialog& d) { d.m_album->setText("a"); }, "id31", {}},
      {"artist", [](TRiffMetaDataDialog& d) { d.m_artist->setText("a"); }, "id31", {}},
      {"year", [](TRiffMetaDataDialog& d) { d.m_year->setText("1999"); }, "id31", {}},
      {"comments", [](TRiffMetaDataDialog& d) { d.m_comments->setText("c"); }, "id31", {}},
      {"genre", [](TRiffMetaDataDialog& d) { d.m_genre->setCurrentIndex(d.m_genre->currentIndex() + 1); },
       "id31", MakeMetaDataChunk(QByteArray("TAGOld").leftJustified(127, '\0') + char(0xFF), "id31")},
      {"lyrics", [](TRiffMetaDataDialog& d) { d.m_lyrics->setPlainText("l"); }, "id3 ", {}},
      {"comment", [](TRiffMetaDataDialog& d) { d.m_id3v2Comment->setPlainText("c"); }, "id3 ", {}},
      {"iXML user text",
       [](TRiffMetaDataDialog& d) { d.m_iXmlUserTextControl->setPlainText("u"); },
       "iXML",
       {}},
      {"iXML original", [](TRiffMetaDataDialog& d) { d.m_iXmlOriginal->setPlainText("o"); }, "iXML", {}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TEditor editor(c.block);
    // The first commit comes from the same dialog, before the change. Whatever the commit does to
    // an untouched block is in both results, so a difference can come from the change alone.
    QByteArray const before = Committed(*editor.dialog, c.chunk);
    c.change(*editor.dialog);
    EXPECT_NE(Committed(*editor.dialog, c.chunk), before);
  }
}

// The editor helper passes no context, so this test builds its dialog itself. The same shared
// object has to come back from the fields that take variables, while the picture description,
// which takes none, stays without one.
TEST(RiffMetaDataFormTest, FieldsThatTakeVariablesOfferTheDialogsContext)
{
  TAudioFileFormatConfig config;
  QByteArray block;
  TMetaDataOptions options;
  ShAbstractContextData const context =
      std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), nullptr, nullptr, TFileName::null);
  TRiffMetaDataDialog d(nullptr, &config, &block, MetaDataPageSet, false, &options, 44100, context);
  d.EnsurePagesBuilt();
  EXPECT_EQ(d.m_cartTitle->GetContextData(), context);
  EXPECT_EQ(d.m_ebuOriginator->GetContextData(), context);
  EXPECT_EQ(d.m_pictureDescription->GetContextData(), nullptr);
}

TEST(RiffMetaDataFormTest, TheAutoTitleButtonPutsTheFileNameVariableIntoTheTitle)
{
  TEditor editor;
  TRiffMetaDataDialog& d = *editor.dialog;
  d.m_title->setText("Old");
  QTest::mouseClick(d.m_autoTitle, Qt::LeftButton);
  EXPECT_EQ(d.m_title->text(), QStringLiteral("%FileName1%"));
  // The commit stores the variable as it was typed: the title follows the three characters "TAG"
  // directly, and no file name has been put in its place.
  EXPECT_TRUE(Committed(d, "id31").startsWith("TAG%FileName1%"));
}

TEST(RiffMetaDataFormTest, TheButtonRowStaysVisibleOnEveryPage)
{
  TEditor editor;
  TRiffMetaDataDialog& d = *editor.dialog;
  // A widget counts as visible just when its window is shown, so the dialog has to be on screen
  // before the pages are gone through.
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  QDialogButtonBox::StandardButtons const buttons =
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help | QDialogButtonBox::Reset;
  EXPECT_EQ(d.m_buttonBox->standardButtons(), buttons);
  for (int i = 0; i < d.m_tabs->count(); ++i)
  {
    d.m_tabs->setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_TRUE(d.m_buttonBox->isVisible()) << i;
    EXPECT_TRUE(d.m_presetBox->isVisible()) << i;
  }
  d.reject();
}

// The editor writes into the caller's block when OK is pressed and not before. Both cases make the
// same edit and differ in the button alone, so the block shows which of them took it over.
TEST(RiffMetaDataDialogTest, OkCommitsTheEditAndCancelLeavesTheBlock)
{
  QByteArray const block = InfoBlock(SubChunk("INAM", "Name"));
  struct TCase
  {
    QDialogButtonBox::StandardButton button;
    int result;
    QByteArray expected;
  };
  // An edited text is stored with its closing zero: "Edited" has 6 characters, the literal's zero
  // makes 7, and the odd length brings a padding byte that the size does not count. The opened
  // "Name" had no closing zero, and Cancel leaves it so.
  TCase const cases[] = {
      {QDialogButtonBox::Ok, QDialog::Accepted, InfoBlock(SubChunk("INAM", QByteArray("Edited", 7)))},
      {QDialogButtonBox::Cancel, QDialog::Rejected, block}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.result);
    TEditor editor(block);
    TRiffMetaDataDialog& d = *editor.dialog;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // INAM is the first of the known rows, so row 0 holds the name, and column 2 is the value.
    d.m_infoTable->item(0, 2)->setText("Edited");
    QTest::mouseClick(d.m_buttonBox->button(c.button), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), c.result);
    EXPECT_EQ(editor.block, c.expected);
  }
}

// With the ID3 switch set, the mask still names all kinds, but the other pages are disabled and
// left unfilled: the iXML chunk in the block does not show up in its page. The two controls for
// the default are hidden as well.
TEST(RiffMetaDataDialogTest, Id3OnlyModeShowsTheId3PageFirstAndDisablesTheOthers)
{
  TEditor editor(MakeMetaDataChunk("<X/>", "iXML"), MetaDataPageSet, true);
  TRiffMetaDataDialog& d = *editor.dialog;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_EQ(d.m_tabs->currentWidget(), d.m_id3Tab);
  for (QWidget* page : {d.m_riffTab, d.m_bwfTab, d.m_iXmlTab, d.m_aXmlTab, d.m_cartTab, d.m_extraTab})
    EXPECT_FALSE(page->isEnabled()) << page->objectName().toStdString();
  EXPECT_TRUE(d.m_id3Tab->isEnabled());
  EXPECT_TRUE(d.m_useAsDefault->isHidden());
  EXPECT_TRUE(d.m_loadDefault->isHidden());
  EXPECT_TRUE(d.m_iXmlOriginal->toPlainText().isEmpty());
  d.reject();
}

// The mask takes away one kind though the block holds data for it. The page has to stay in the tab
// bar, as the page indices count on seven tabs, and its neighbour with the axml text is filled as
// usual.
TEST(RiffMetaDataDialogTest, AMaskWithoutAKindLeavesItsPagePresentDisabledAndEmpty)
{
  QByteArray const block =
      MakeMetaDataChunk("<X/><USER>u</USER>", "iXML") + MakeMetaDataChunk("<A/>", "axml");
  TEditor editor(block, MetaDataPageSet & ~EMetaDataIXml);
  TRiffMetaDataDialog& d = *editor.dialog;
  EXPECT_EQ(d.m_tabs->count(), 7);
  EXPECT_FALSE(d.m_iXmlTab->isEnabled());
  EXPECT_TRUE(d.m_iXmlOriginal->toPlainText().isEmpty());
  EXPECT_TRUE(d.m_iXmlUserTextControl->toPlainText().isEmpty());
  EXPECT_TRUE(d.m_aXmlTab->isEnabled());
  EXPECT_EQ(d.m_aXmlTextEditor->toPlainText(), QStringLiteral("<A/>"));
  EXPECT_FALSE(d.m_useAsDefault->isHidden());
}

TEST(RiffMetaDataDialogTest, TheResetEmptiesThePagesButKeepsLevelMarkersAndUsid)
{
  QByteArray const block = InfoBlock(SubChunk("INAM", "Name")) + MakeMetaDataChunk(Bext(700), "bext") +
                           MakeMetaDataChunk("<X/>", "iXML") +
                           MakeMetaDataChunk(QByteArray(16, '\1'), "MD5 ");
  TEditor editor(block);
  TRiffMetaDataDialog& d = *editor.dialog;
  // The block has no cart chunk, so these values are put straight into the controls. The first
  // three have to survive the reset, the title must not.
  d.m_levelReference->setText("32768");
  d.m_generateCartMarkers->setChecked(true);
  d.m_usid->setChecked(true);
  d.m_cartTitle->setText("Title");
  ASSERT_EQ(d.m_ebuDesc->toPlainText(), QStringLiteral("Desc"));
  d.ResetAllTabs();
  EXPECT_EQ(d.m_levelReference->text(), QStringLiteral("32768"));
  EXPECT_TRUE(d.m_generateCartMarkers->isChecked());
  EXPECT_TRUE(d.m_usid->isChecked());
  EXPECT_TRUE(d.m_cartTitle->text().isEmpty());
  EXPECT_TRUE(d.m_ebuDesc->toPlainText().isEmpty());
  EXPECT_TRUE(d.m_loudnessValue->text().isEmpty());
  EXPECT_TRUE(d.m_iXmlOriginal->toPlainText().isEmpty());
  EXPECT_TRUE(d.m_md5.isEmpty());
  // After a reset the cart's period is as wide as it can be: from the start of 1900 to the last
  // second of 2999. A newly opened editor without a cart chunk starts with today's date instead.
  EXPECT_EQ(QDateTime(d.m_cartStartDate->date(), d.m_cartStartTime->time()),
            QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0)));
  EXPECT_EQ(QDateTime(d.m_cartEndDate->date(), d.m_cartEndTime->time()),
            QDateTime(QDate(2999, 12, 31), QTime(23, 59, 59)));
  EXPECT_EQ(Cell(d.m_infoTable, 0, 2), QString());
}

// The limit of the time reference is a number of samples: the rate times the 86400 seconds of a
// day. At 48000 that is 4147200000. A rate of 0 is replaced by 44100, so the limit never becomes
// zero.
TEST(RiffMetaDataDialogTest, TheTimeReferenceHoldsAtMostOneDayAtTheSampleRate)
{
  struct TCase
  {
    int given, rate;
  };
  TCase const cases[] = {{48000, 48000}, {0, 44100}, {96000, 96000}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.given);
    TEditor editor({}, MetaDataPageSet, false, c.given);
    EXPECT_EQ(editor.dialog->GetSampleRate(), c.rate);
    // The rate is made a double before the multiplication, as the product for each of these rates
    // is beyond a 32-bit int.
    EXPECT_EQ(editor.dialog->m_ebuTimeRef->GetMax(), double(c.rate) * 86400);
    editor.dialog->m_ebuTimeRef->SetInitValue(double(c.rate) * 86400 + 1);
    EXPECT_EQ(editor.dialog->m_ebuTimeRef->GetSafeValue(), double(c.rate) * 86400);
  }
}

TEST(RiffMetaDataDialogTest, ALoadedPresetBecomesTheBlockAndFollowsLaterEdits)
{
  TEditor editor;
  TRiffMetaDataDialog& d = *editor.dialog;
  QByteArray const preset = InfoBlock(SubChunk("INAM", "From preset"));
  // The block has to be in the preset before _LoadedPreset runs, because that call takes it from
  // there into the editor's block and the controls.
  PresetOf(d).SetBlock(preset);
  d._LoadedPreset();
  EXPECT_EQ(editor.block, preset);
  EXPECT_EQ(Cell(d.m_infoTable, 0, 2), QStringLiteral("From preset"));
  d._LoadedPreset();
  // From then on the preset follows the controls, so that the box can tell an edited preset.
  d.m_infoTable->item(0, 2)->setText(QStringLiteral("Edited"));
  // The preset is not checked at once but waited for, with the event loop running. The wait ends
  // as soon as the edit has arrived and gives up after 10 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return PresetOf(d).GetBlock().contains("Edited"); }, 10000));
}

TEST(RiffMetaDataInfoTest, KnownRowsComeFirstAndUnknownIdsFollowReadOnly)
{
  // The block mixes the cases on purpose: unknown ids before and between the known ones, INAM
  // twice, and a comment with a zero inside. The later INAM wins, and the comment ends at its
  // zero, so "after" is not shown.
  QByteArray const block = InfoBlock(
      SubChunk("IDIT", "Wed Dec 30 10:11:12 2026") + SubChunk("INAM", "First") + SubChunk("ITRK", "3") +
      SubChunk("INAM", "Later") + SubChunk("ICMT", QByteArray("cut\0after", 9)));
  TEditor editor(block);
  QTableWidget const* const table = editor.dialog->m_infoTable;
  // The 18 known ids have a row each, with or without a value, and IDIT and ITRK add one each.
  // INAM stays one row although it comes twice.
  ASSERT_EQ(table->rowCount(), 20);
  QList<QByteArray> const order = InfoChunkFieldOrder();
  for (int row = 0; row < 18; ++row)
  {
    EXPECT_EQ(Cell(table, row, 0), QString::fromLatin1(order.at(row)));
    EXPECT_EQ(Cell(table, row, 1), InfoChunkFieldName(order.at(row)));
    EXPECT_TRUE(table->item(row, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table->item(row, 0)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable));
    // In the weight scale used here, 75 is bold.
    EXPECT_EQ(table->item(row, 1)->font().weight(), 75);
  }
  EXPECT_EQ(Cell(table, 0, 2), QStringLiteral("Later"));
  EXPECT_EQ(Cell(table, order.indexOf("ICMT"), 2), QStringLiteral("cut"));
  EXPECT_EQ(table->item(0, 0)->toolTip(), InfoChunkFieldHelp("INAM"));
  struct TUnknown
  {
    int row;
    char const* id;
    char const* value;
  };
  // Unknown ids keep the order they have in the block. As no name is known for them, the id stands
  // in the name column too.
  TUnknown const unknown[] = {{18, "IDIT", "Wed Dec 30 10:11:12 2026"}, {19, "ITRK", "3"}};
  for (TUnknown const& u : unknown)
  {
    EXPECT_EQ(Cell(table, u.row, 0), QString(u.id));
    EXPECT_EQ(Cell(table, u.row, 1), QString(u.id));
    EXPECT_EQ(Cell(table, u.row, 2), QString(u.value));
    for (int column = 0; column < 3; ++column)
      EXPECT_FALSE(table->item(u.row, column)->flags() & Qt::ItemIsEditable);
  }
  EXPECT_EQ(InfoChunkFieldName("IMED"), QStringLiteral("Dimension"));
  EXPECT_EQ(InfoChunkFieldName("IDIT"), QString());
}

TEST(RiffMetaDataInfoTest, OnlyTheValueColumnStartsAnEditorNamedAfterItsRow)
{
  TEditor editor(InfoBlock(SubChunk("INAM", "Name")));
  TRiffMetaDataDialog& d = *editor.dialog;
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  QTableWidget* const table = d.m_infoTable;
  for (int column : {0, 1})
  {
    // The slot is called directly with an index, as a click in the view would do, so the id and
    // name columns can be tried without finding their place on screen.
    d._EditListInfo(table->model()->index(0, column));
    EXPECT_FALSE(IsItemViewEditing(table)) << column;
  }
  d._EditListInfo(table->model()->index(0, 2));
  EXPECT_TRUE(IsItemViewEditing(table));
  // The open editor is a child of the table and is named after the table and the row's id. The
  // same naming is then asked for directly, for a row of the frame table.
  auto* const field = table->findChild<TLineEdit*>(QStringLiteral("m_infoTable-INAM"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), QStringLiteral("Name"));
  QString name;
  d._ObjectName(d.m_id3v2Table, d.m_id3v2Table->model()->index(0, 2), name);
  // The frame id only, without the mark of frames that have an MP4 atom.
  EXPECT_EQ(Cell(d.m_id3v2Table, 0, 0), QStringLiteral("TIT2 (i)"));
  EXPECT_EQ(name, QStringLiteral("m_id3v2Table-TIT2"));
  d.reject();
}

TEST(RiffMetaDataInfoTest, TheResetEmptiesTheValuesOnly)
{
  TEditor editor(
      InfoBlock(SubChunk("INAM", "Name") + SubChunk("ICMT", "Comment") + SubChunk("IDIT", "Date")));
  TRiffMetaDataDialog& d = *editor.dialog;
  d.ResetAllTabs();
  QList<QByteArray> const order = InfoChunkFieldOrder();
  for (int row = 0; row < 18; ++row)
  {
    EXPECT_EQ(Cell(d.m_infoTable, row, 0), QString::fromLatin1(order.at(row)));
    EXPECT_EQ(Cell(d.m_infoTable, row, 1), InfoChunkFieldName(order.at(row)));
    EXPECT_EQ(Cell(d.m_infoTable, row, 2), QString());
  }
  // What the editor has no row for stays, as the commit keeps it.
  EXPECT_EQ(Cell(d.m_infoTable, 18, 2), QStringLiteral("Date"));
}

TEST(RiffMetaDataShowTest, EveryRiffPageShowsItsChunk)
{
  QByteArray md5;
  // Bytes 0 to 15 in rising order, so that the order in the display can be seen: the text starts
  // with 0f, hence the stored bytes are shown from the last to the first.
  for (int i = 0; i < 16; ++i)
    md5.append(char(i));
  TCartChunk cart;
  // The chunk's field has room for 1024 bytes but the control for 64 characters, so 64 of the 100
  // are shown.
  CopyToFixedField(QByteArray(100, 'u'), cart.Field(TCartChunk::kUrl), 1024);
  CopyToFixedField(QByteArray("Cart"), cart.Field(TCartChunk::kTitle), 64);
  // A start time of eight zero bytes holds no readable time and has to show as midnight.
  std::memset(cart.Field(TCartChunk::kStartTime), 0, 8);
  QByteArray const block =
      MakeMetaDataChunk("<AXML-lower/>", "axml") + MakeMetaDataChunk("<AXML-upper/>", "aXML") +
      MakeMetaDataChunk("<X><USER>a</USER><P/><USER>b</USER></X>", "iXML") + MakeMetaDataChunk(md5, "MD5 ") +
      MakeMetaDataChunk(MakeCartData(cart, "tags"), "cart");
  TEditor editor(block);
  TRiffMetaDataDialog& d = *editor.dialog;
  EXPECT_EQ(d.m_aXmlTextEditor->toPlainText(), QStringLiteral("<AXML-lower/>"));
  // The USER elements are taken out of the iXML and joined with a line break, and the rest is
  // shown without them. The commit check further down makes sure that an unedited chunk is not put
  // together again from these two parts.
  EXPECT_EQ(d.m_iXmlUserTextControl->toPlainText(), QStringLiteral("a\nb"));
  EXPECT_EQ(d.m_iXmlOriginal->toPlainText(), QStringLiteral("<X><P/></X>"));
  EXPECT_EQ(d.m_storedMd5->text(), QStringLiteral("0f0e0d0c0b0a09080706050403020100"));
  EXPECT_EQ(d.m_cartTitle->text(), QStringLiteral("Cart"));
  EXPECT_EQ(d.m_cartUrl->text(), QString(64, 'u'));
  EXPECT_EQ(d.m_cartTags->toPlainText(), QStringLiteral("tags"));
  EXPECT_EQ(d.m_cartStartTime->time(), QTime(0, 0, 0));
  // Unedited, the iXML goes back as it came.
  EXPECT_EQ(Committed(d, "iXML"), ChunkOf(block, "iXML"));

  // An empty block shows what the controls hold when there is no chunk to fill them from.
  TEditor absent;
  EXPECT_EQ(absent.dialog->m_cartStartDate->date(), QDate::currentDate());
  EXPECT_TRUE(absent.dialog->m_storedMd5->text().isEmpty());
  EXPECT_TRUE(absent.dialog->m_umidControl->text().isEmpty());
}

// The 32 characters are split into groups of 2, 3, 12, 6 and 9, and places without a character
// show an underscore. The reference counts as a USID when all 32 places are filled and fit: 31
// characters fail, and so does a letter in the last group, though its text is still shown.
TEST(RiffMetaDataShowTest, TheOriginatorReferenceShowsAsFiveGroups)
{
  struct TCase
  {
    char const* reference;
    bool usid;
    char const* shown;
  };
  TCase const cases[] = {
      {"DEABC123456789012101112123456789", true, "DE-ABC-123456789012-101112-123456789"},
      {"DEABC12345678901210111212345678", false, "DE-ABC-123456789012-101112-12345678_"},
      {"DEABC1234567890121011121234567x9", false, "DE-ABC-123456789012-101112-1234567x9"},
      {"", false, "__-___-____________-______-_________"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.reference);
    TEditor editor(MakeMetaDataChunk(Bext(610, c.reference), "bext"));
    EXPECT_EQ(editor.dialog->m_usid->isChecked(), c.usid);
    EXPECT_EQ(editor.dialog->m_usidData->text(), QString(c.shown));
  }
}

// The sizes lie on both sides of the limit: 602 bytes are a whole record, and with 601 not even
// the description, which is complete, is shown. Loudness needs version 2 as well, so a long record
// of version 1 fills the description and leaves the five loudness fields empty.
TEST(RiffMetaDataShowTest, BextFieldsShowOnlyFromAWholeRecordAndLoudnessFromVersionTwo)
{
  struct TCase
  {
    char const* name;
    int size;
    int version;
    bool desc;
    bool loudness;
  };
  TCase const cases[] = {
      {"whole, version 2", 602, 2, true, true},
      {"one byte short", 601, 2, false, false},
      {"version 1", 700, 1, true, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TEditor editor(MakeMetaDataChunk(Bext(c.size, {}, c.version), "bext"));
    TRiffMetaDataDialog& d = *editor.dialog;
    EXPECT_EQ(d.m_ebuDesc->toPlainText().isEmpty(), !c.desc);
    for (QLineEdit const* field : {d.m_loudnessValue, d.m_loudnessRange, d.m_maxShortTermLoudness,
                                   d.m_maxMomentaryLoudness, d.m_maxTruePeakLevel})
      EXPECT_EQ(field->text().isEmpty(), !c.loudness) << field->objectName().toStdString();
  }
  TEditor empty;
  TRiffMetaDataDialog& d = *empty.dialog;
  // A UMID of zeros alone counts as not set and shows nothing. Other bytes show as two small
  // digits each, with the leading zero kept: 0x06 gives "06".
  d.ShowUmidBytes(QByteArray(64, '\0'));
  EXPECT_TRUE(d.m_umidControl->text().isEmpty());
  d.ShowUmidBytes(QByteArray("\x06\x0a\x2b", 3));
  EXPECT_EQ(d.m_umidControl->text(), QStringLiteral("060a2b"));
}

// A Wave file written by sox, tagged with INFO, bext (version 2 with loudness), iXML and cart, and
// given an ID3v2.3 tag by mutagen; exiftool and mutagen say what it holds.
TEST(RiffMetaDataShowTest, ATaggedWaveFileFillsEveryPageAsOtherProgramsReadIt)
{
  // The tools may be absent on a machine, so the test is skipped rather than failed. Once they are
  // there, each step that fails is a failure of the test.
  QString const sox = QStandardPaths::findExecutable("sox");
  QString const exiftool = QStandardPaths::findExecutable("exiftool");
  if (sox.isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  if (exiftool.isEmpty())
    GTEST_SKIP() << "skipped: package libimage-exiftool-perl missing";
  QProcess check;
  check.start("/usr/bin/python3", {"-c", "import mutagen"});
  // A Python that cannot be started makes waitForFinished return false, and a missing module gives
  // an exit code other than 0. Both lead to the skip.
  if (!check.waitForFinished(30000) || check.exitCode() != 0)
    GTEST_SKIP() << "skipped: package python3-mutagen missing";
  QTemporaryDir folder;
  QString const path = folder.filePath("tagged.wav");
  // A tenth of a second of a 440 Hz tone, mono, 16 bits, made from no input file. The two switches
  // -R and -D keep random numbers and dither out, so the audio is the same in each run.
  ASSERT_EQ(QProcess::execute(sox, {"-R", "-D", "-n", "-r", "48000", "-b", "16", "-c", "1", path, "synth",
                                    "0.1", "sine", "440"}),
            0);
  QString const fixture = QStringLiteral(VARNELO_TESTS_DIR "/source/metadata/wave_metadata_fixture.py");
  ASSERT_EQ(QProcess::execute("/usr/bin/python3", {fixture, "tag", path}), 0);

  QProcess reader;
  reader.start(exiftool, {"-j", "-charset", "RIFF=UTF8", "-RIFF:All", path});
  ASSERT_TRUE(reader.waitForFinished(60000));
  // With -j exiftool prints an array with one object per file. If nothing could be parsed, the
  // object is empty, and the check after it stops the test before empty texts are compared.
  QJsonObject const tool = QJsonDocument::fromJson(reader.readAllStandardOutput()).array().at(0).toObject();
  ASSERT_FALSE(tool.isEmpty());

  TAudioFile const file(TFileName(path), false);
  // The rate passed is that of the file just written, because the limit of the time reference
  // depends on it.
  TEditor editor(file.GetMetaDataBlock(), MetaDataPageSet, false, 48000);
  TRiffMetaDataDialog& d = *editor.dialog;
  QList<QByteArray> const order = InfoChunkFieldOrder();
  EXPECT_EQ(Cell(d.m_infoTable, order.indexOf("INAM"), 2), tool.value("Title").toString());
  EXPECT_EQ(Cell(d.m_infoTable, order.indexOf("IART"), 2), tool.value("Artist").toString());
  EXPECT_EQ(Cell(d.m_infoTable, order.indexOf("ICMT"), 2), tool.value("Comment").toString());
  EXPECT_EQ(Cell(d.m_infoTable, 18, 0), QStringLiteral("IDIT"));
  // exiftool gives the recording date in its own form; the row keeps the file's text.
  EXPECT_EQ(Cell(d.m_infoTable, 18, 2), QStringLiteral("Wed Dec 30 10:11:12 2026"));
  EXPECT_EQ(d.m_ebuDesc->toPlainText(), tool.value("Description").toString());
  EXPECT_EQ(d.m_ebuOriginator->text(), tool.value("Originator").toString());
  EXPECT_TRUE(d.m_usid->isChecked());
  // The display puts hyphens between the groups and the file has none, so they are removed before
  // the comparison.
  EXPECT_EQ(d.m_usidData->text().remove('-'), tool.value("OriginatorReference").toString());
  EXPECT_EQ(d.m_ebuCodingHistory->toPlainText().trimmed(), tool.value("CodingHistory").toString().trimmed());
  // The time reference can be larger than an int, so both sides are compared as 64-bit numbers.
  EXPECT_EQ(d.m_ebuTimeRef->GetSafeValueInt64(), tool.value("TimeReference").toVariant().toLongLong());
  EXPECT_EQ(d.m_ebuDate->dateTime().toString("yyyy:MM:dd HH:mm:ss"),
            tool.value("DateTimeOriginal").toString());
  EXPECT_FALSE(d.m_umidControl->text().isEmpty());
  EXPECT_TRUE(d.m_loudnessValue->text().contains(QStringLiteral("-23.0")));
  EXPECT_TRUE(d.m_maxTruePeakLevel->text().contains(QStringLiteral("-1.0")));
  EXPECT_EQ(d.m_iXmlUserTextControl->toPlainText(), QStringLiteral("user line"));
  EXPECT_TRUE(d.m_iXmlOriginal->toPlainText().contains(QStringLiteral("<PROJECT>Project</PROJECT>")));
  EXPECT_EQ(d.m_cartTitle->text(), QStringLiteral("Cart title"));
  EXPECT_EQ(d.m_cartUrl->text(), QStringLiteral("http://example.org/cart"));
  EXPECT_EQ(d.m_cartStartDate->date(), QDate(2026, 1, 2));
  EXPECT_EQ(d.m_cartEndTime->time(), QTime(8, 9, 10));
  EXPECT_EQ(d.m_levelReference->text(), QStringLiteral("32768"));
  EXPECT_EQ(d.m_cartTags->toPlainText(), QStringLiteral("Tag text"));
  EXPECT_FALSE(d.m_id3v2.isEmpty());
}
