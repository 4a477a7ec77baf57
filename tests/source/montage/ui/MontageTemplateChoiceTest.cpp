// The framework's template paths for montages: a montage saved as a template through its dialog
// (an existing name replaced only after a yes), the template choice with "No Template", a chosen
// template, a cancel, nothing to choose from, and a template file that cannot be read.
#include "platform/ambrel/TTemplateSelectionDialog.h"
#include "source/montage/ui/TMontageTemplateDialog.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocManager.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "support/ModalAnswer.h"
#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Plays the user's part against modal dialogs while templates are saved and chosen again. A test
// first queues an answer, then makes the call that opens the dialog, because that call does not
// return until the dialog closes. SaveDocumentAsTemplate stores the fixture's montage under the
// typed name, and ChooseMontageTemplate or LetUserSelectTemplate then offers it in a list. SetUp
// installs process-wide hooks and a global pointer to the fixture's factory, which TearDown must
// take back before the members are destroyed.
class MontageTemplateChoiceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_home.IsValid());
    // A file the montage reader refuses reaches the user as a box.
    InstallCoreMessageCallbacks();
    g_montageFactory = &m_factory;
    InstallMontageTemplateDialog();
    // The track name marks the stored content: a montage made from the template is recognised by
    // finding "Lead" again.
    m_montage.GetTrack(0)->m_name = "Lead";
  }
  void TearDown() override
  {
    // Both the dialog runner and the template chooser are global, so they are cleared here and do
    // not carry over into later tests.
    TMontage::SetTemplateDialogRunner(nullptr);
    SetMontageTemplateChooser(nullptr);
    g_montageFactory = nullptr;
    RemoveCoreMessageCallbacks();
  }

  // The user answers the template dialog: the name typed, markers kept, Save.
  static void AnswerTemplateDialog(QString const& name)
  {
    // A zero timer fires once an event loop runs, which here is the dialog's own. The name is
    // captured by value because this function has returned by then.
    QTimer::singleShot(0,
                       [name]
                       {
                         auto* const dialog =
                             qobject_cast<TMontageTemplateDialog*>(QApplication::activeModalWidget());
                         ASSERT_TRUE(dialog);
                         dialog->m_saveMarkers->setChecked(true);
                         dialog->m_name->setText(name);
                         dialog->accept();
                       });
  }

  // The user answers the template choice: pick gets the rows and names the row to choose, -1 to
  // cancel.
  static void AnswerTemplateChoice(std::function<int(QListWidget*)> pick)
  {
    AnswerModal<TTemplateSelectionDialog>(
        [pick](TTemplateSelectionDialog* dialog)
        {
          EXPECT_EQ(dialog->windowTitle(), "Select Template");
          int const row = pick(dialog->GetList());
          // Row 0 is a valid choice, so only a negative value means cancel; in that case the
          // list's current row is left alone and the Cancel button is clicked.
          if (row >= 0)
            dialog->GetList()->setCurrentRow(row);
          auto* const buttons = dialog->findChild<QDialogButtonBox*>();
          QTest::mouseClick(buttons->button(row < 0 ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok),
                            Qt::LeftButton);
        });
  }

  TScopedConfigHome m_home;
  TMontageFactory m_factory;
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), 0, "Show"};
};
} // namespace

TEST_F(MontageTemplateChoiceTest, ASavedTemplateReplacesOneOfItsNameOnlyAfterAYes)
{
  AnswerTemplateDialog("Live: set");
  ASSERT_TRUE(SaveDocumentAsTemplate(m_montage, m_factory, nullptr));
  // The colon typed in "Live: set" becomes a hyphen in the stored name, so the later steps look
  // for "Live- set".
  TFileName const file = m_factory.GetDocumentTemplateFileName("Live- set");
  ASSERT_TRUE(QFileInfo(file.qString()).isFile());
  // The size serves as the sign of replacement: it must stay the same after a no and differ after
  // a yes.
  qint64 const size = QFileInfo(file.qString()).size();

  // The dialog's name field proposes the names there are.
  {
    TMontageTemplateDialog dialog(nullptr, m_montage);
    ASSERT_TRUE(dialog.m_name->completer());
    // The lower-case prefix finds "Live- set", so completion ignores case.
    dialog.m_name->completer()->setCompletionPrefix("live");
    EXPECT_EQ(dialog.m_name->completer()->currentCompletion(), "Live- set");
  }

  // The longer track name makes the new template differ in size from the stored one; with content
  // of equal length the size check could not see a replacement.
  m_montage.GetTrack(0)->m_name = "A much longer name of the lead track";
  // No comes first, since a yes changes the file and the size taken above would no longer describe
  // it.
  for (int answer : {EAnswerNo, EAnswerYes})
  {
    SCOPED_TRACE(answer);
    TMessageRecorder recorder(answer);
    AnswerTemplateDialog("Live- set");
    EXPECT_EQ(SaveDocumentAsTemplate(m_montage, m_factory, nullptr), answer == EAnswerYes);
    ASSERT_EQ(recorder.texts.size(), 1);
    EXPECT_TRUE(recorder.texts[0].startsWith("A template named \"Live- set\" already exists."));
    EXPECT_EQ(QFileInfo(file.qString()).size() != size, answer == EAnswerYes);
  }
  // One first save, one refused and one replacing it leave a single template, not a second one
  // beside it.
  EXPECT_EQ(ListDocTemplates(m_factory).size(), 1);
}

TEST_F(MontageTemplateChoiceTest, TheChoiceGivesNoTemplateATemplateOrNothing)
{
  // Starts as true so that the first check for false proves the call sets it even when no dialog
  // is shown.
  bool cancelled = true;
  // Nothing stored: no question, no template.
  {
    TModalAnswerer<TTemplateSelectionDialog> cancel(
        [](TTemplateSelectionDialog* dialog)
        {
          EXPECT_EQ(dialog->GetList()->count(), 1) << "No Template alone";
          QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                            Qt::LeftButton);
        });
    // The third argument decides whether to ask when nothing is stored. With false the call
    // returns at once and the answerer counts 0 dialogs; with true the list opens with its single
    // row and the count becomes 1.
    EXPECT_EQ(ChooseMontageTemplate(nullptr, true, false, cancelled), nullptr);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(cancel.asked, 0);
    // Asked anyway, the user cancels.
    EXPECT_EQ(ChooseMontageTemplate(nullptr, true, true, cancelled), nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(cancel.asked, 1);
  }

  AnswerTemplateDialog("Band");
  ASSERT_TRUE(SaveDocumentAsTemplate(m_montage, m_factory, nullptr));
  // A null montage alone cannot tell "No Template" from a cancel: rows 0 and -1 both give null,
  // and only the cancelled flag separates them.
  struct TCase
  {
    int row; // the row the user picks; -1 cancels
    bool made, cancelled;
  } const cases[] = {{0, false, false}, {1, true, false}, {-1, false, true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.row);
    AnswerTemplateChoice(
        [&c](QListWidget* list)
        {
          EXPECT_EQ(list->count(), 2);
          EXPECT_EQ(list->item(0)->text(), "No Template");
          EXPECT_EQ(list->item(1)->text(), "Band");
          return c.row;
        });
    std::unique_ptr<TMontage> const made(ChooseMontageTemplate(nullptr, true, false, cancelled));
    EXPECT_EQ(made != nullptr, c.made);
    EXPECT_EQ(cancelled, c.cancelled);
    if (made)
    {
      EXPECT_EQ(made->GetTrack(0)->m_name, "Lead");
      EXPECT_EQ(made->m_sampleRate, 48000);
      // The new montage must not take over the template's file as its own, or a plain save would
      // overwrite the template.
      EXPECT_FALSE(made->HasUserFileName());
    }
  }
}

TEST_F(MontageTemplateChoiceTest, ATemplateThatCannotBeReadIsReportedAndGivesNoMontage)
{
  AnswerTemplateDialog("Band");
  ASSERT_TRUE(SaveDocumentAsTemplate(m_montage, m_factory, nullptr));
  TFileName const file = m_factory.GetDocumentTemplateFileName("Band");
  struct TCase
  {
    char const* what;
    QByteArray bytes; // empty: the file is gone by the time it is chosen
  } const cases[] = {{"damaged", QByteArray("not a montage at all")}, {"gone", QByteArray()}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    AnswerTemplateChoice(
        [&c, &file](QListWidget* list)
        {
          // This call offers no "No Template" row, so "Band" is at row 0 and returning 0 picks it.
          EXPECT_EQ(list->item(0)->text(), "Band");
          // The file is removed or overwritten while the dialog is already open, so the template
          // is still listed and the failure comes only when it is read.
          if (c.bytes.isEmpty())
            QFile::remove(file.qString());
          else
          {
            QFile damaged(file.qString());
            EXPECT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(c.bytes);
          }
          return 0;
        });
    TMessageRecorder recorder(0);
    TTemplateChoice const choice = LetUserSelectTemplate(nullptr, m_factory, false, false, true);
    // Failure has its own kind, apart from a cancel or "No Template". The document is null, but
    // the chosen name is still passed back.
    EXPECT_EQ(choice.kind, TTemplateChoice::EFailed);
    EXPECT_EQ(choice.document, nullptr);
    EXPECT_EQ(choice.templateName, "Band");
    // Exactly one box appears for each failure, and it names the file concerned.
    ASSERT_EQ(recorder.texts.size(), 1);
    EXPECT_TRUE(recorder.texts[0].contains(file.qString())) << recorder.texts[0].toStdString();
  }
}
