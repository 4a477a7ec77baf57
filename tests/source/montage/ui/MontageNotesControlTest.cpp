// The Notes window: it shows the focused montage's notes without changing them, marks the montage
// changed at the first keystroke, writes only into the montage it shows, is read-only without one,
// fetches nothing a note's text names, and keeps the formatting typed through a save and reopen.
#include "source/montage/ui/TMontageNotesControl.h"

#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TRichTextEditor.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/MontageFile.h"
#include "source/montage/TMontage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace
{
// Types at the end of the text, or where the cursor is (keeping the format chosen there).
void Type(TMontageNotesControl& notes, QString const& text, bool atEnd = true)
{
  if (atEnd)
    notes.GetEditor()->GetTextEdit()->moveCursor(QTextCursor::End);
  for (QChar const c : text)
    notes.GetEditor()->GetTextEdit()->insertPlainText(QString(c));
}

TEST(MontageNotesControl, ShowsTheNotesAndMarksTheMontageChangedAtTheFirstKeystroke)
{
  TMontage montage;
  TMontageNotesControl notes;
  EXPECT_TRUE(notes.GetEditor()->GetTextEdit()->isReadOnly());
  EXPECT_EQ(notes.sizeHint(), QSize(500, 150));
  EXPECT_GE(notes.minimumSizeHint().width(), 300);

  notes._OnNewFocusedDocument(nullptr, &montage);
  EXPECT_FALSE(montage.IsChanged());
  EXPECT_FALSE(notes.GetEditor()->GetTextEdit()->isReadOnly());
  EXPECT_TRUE(notes.GetEditor()->Text(Qt::PlainText).isEmpty());

  Type(notes, QStringLiteral("Hi"));
  EXPECT_TRUE(montage.IsChanged());
  EXPECT_TRUE(montage.GetNotes().contains(QStringLiteral("Hi")));
  EXPECT_TRUE(Qt::mightBeRichText(montage.GetNotes()));

  // A saved montage shows its rich text again.
  montage._SetChangedStatus(false);
  montage.SetNotes(QStringLiteral("<b>bold</b> words"));
  notes._OnNewFocusedDocument(&montage, nullptr);
  notes._OnNewFocusedDocument(nullptr, &montage);
  EXPECT_EQ(notes.GetEditor()->Text(Qt::PlainText), "bold words");
  EXPECT_FALSE(montage.IsChanged());
}

TEST(MontageNotesControl, TypingWithAnotherDocumentFocusedChangesNoMontage)
{
  TMontage montage;
  montage.SetNotes(QStringLiteral("keep these"));
  TMontageNotesControl notes;
  notes._OnNewFocusedDocument(nullptr, &montage);
  // The focus goes to a document that is no montage: the editor empties, the notes stay.
  notes._OnNewFocusedDocument(&montage, nullptr);
  EXPECT_TRUE(notes.GetEditor()->Text(Qt::PlainText).isEmpty());
  EXPECT_EQ(montage.GetNotes(), "keep these");
  EXPECT_TRUE(notes.GetEditor()->GetTextEdit()->isReadOnly());
  notes.GetEditor()->GetTextEdit()->setReadOnly(false);
  Type(notes, QStringLiteral("x"));
  EXPECT_EQ(montage.GetNotes(), "keep these");
  EXPECT_FALSE(montage.IsChanged());

  // A montage that goes while shown is forgotten.
  auto gone = std::make_unique<TMontage>();
  notes._OnNewFocusedDocument(nullptr, gone.get());
  gone.reset();
  EXPECT_EQ(notes.GetShownMontage(), nullptr);
  Type(notes, QStringLiteral("y"));
}

TEST(MontageNotesControl, NotesLoadNoResourcesAndALongNoteLoads)
{
  QTemporaryDir dir;
  QString const image = dir.filePath(QStringLiteral("secret.png"));
  QImage pixel(4, 4, QImage::Format_ARGB32);
  pixel.fill(Qt::red);
  ASSERT_TRUE(pixel.save(image));
  TMontage montage;
  montage.SetNotes(
      QStringLiteral("<p>see <img src=\"file://%1\"> and <img src=\"http://192.0.2.1/x.png\"></p>")
          .arg(image));
  TMontageNotesControl notes;
  notes._OnNewFocusedDocument(nullptr, &montage);
  QTextDocument* const document = notes.GetEditor()->GetTextEdit()->document();
  EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(image)).isValid());

  // Several megabytes of rich text.
  QString big;
  for (int i = 0; big.size() < 4 * 1024 * 1024; ++i)
    big += QStringLiteral("<p>line %1 of a <i>long</i> note</p>").arg(i);
  montage.SetNotes(big);
  QElapsedTimer timer;
  timer.start();
  notes._OnNewFocusedDocument(nullptr, &montage);
  // Reported, not asserted: a loaded machine must not fail the run.
  std::printf("a %d-character note loaded in %lld ms\n", int(big.size()),
              static_cast<long long>(timer.elapsed()));
  EXPECT_TRUE(notes.GetEditor()->Text(Qt::PlainText).startsWith(QStringLiteral("line 0 of a long note")));
  EXPECT_FALSE(montage.IsChanged());
}

// The fragments of the editor's text that are shown in bold.
QStringList BoldFragments(TMontageNotesControl const& notes)
{
  QStringList bold;
  QTextDocument const* const document = notes.GetEditor()->GetTextEdit()->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
        bold << it.fragment().text();
  return bold;
}

TEST(MontageNotesControl, FormattingTypedInTheNotesSurvivesSavingAndReopeningTheMontage)
{
  QTemporaryDir dir;
  TDocManager manager;
  SetApplicationDocManager(&manager);
  TSamplePattern pattern(EFormatInt16, 2, true, 44100);
  pattern.SetNumChannels(2, 0, 0);
  auto montage = std::make_unique<TMontage>(pattern, 0, "show", &manager);
  QString const path = dir.filePath(QStringLiteral("show.mon"));
  montage->UpdateFileNameList(TFileName(path), 0);
  {
    TMontageNotesControl notes;
    notes._OnNewFocusedDocument(nullptr, montage.get());
    Type(notes, QStringLiteral("plain "));
    notes.GetEditor()->GetTextEdit()->setFontWeight(QFont::Bold);
    Type(notes, QStringLiteral("loud"), false);
    notes.GetEditor()->GetTextEdit()->setFontWeight(QFont::Normal);
    Type(notes, QStringLiteral(" end"), false);
    ASSERT_EQ(BoldFragments(notes), QStringList{QStringLiteral("loud")});
    EXPECT_TRUE(montage->IsChanged());
  }
  TFileName name(path);
  TSaveMode mode(1);
  ASSERT_TRUE(montage->SaveToFile(nullptr, nullptr, name, mode, QString()));
  EXPECT_FALSE(montage->IsChanged());
  montage.reset();

  std::unique_ptr<TMontage> const opened(OpenMontageFile(nullptr, TFileName(path), 0, nullptr, false, true));
  ASSERT_TRUE(opened);
  TMontageNotesControl notes;
  notes._OnNewFocusedDocument(nullptr, opened.get());
  EXPECT_EQ(notes.GetEditor()->Text(Qt::PlainText), "plain loud end");
  EXPECT_EQ(BoldFragments(notes), QStringList{QStringLiteral("loud")});
  EXPECT_FALSE(opened->IsChanged());
  SetApplicationDocManager(nullptr);
}
} // namespace
