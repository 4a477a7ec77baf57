// The montage template dialog: its form, the names it cleans or refuses, the notice about absolute
// paths when clips are included, and the answers it gives the montage.
#include "source/montage/ui/TMontageTemplateDialog.h"

#include "platform/ambrel/MessageBoxes.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// One dialog instance goes through all the checks, so the form is read first, before any click or
// typed name changes it.
TEST(TMontageTemplateDialog, FormNamesAndTheClipsNotice)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "Show");
  TMontageTemplateDialog dialog(nullptr, montage);
  EXPECT_EQ(dialog.objectName(), "AudioMontageTemplate");
  EXPECT_EQ(dialog.windowTitle(), "Audio Montage Template");
  EXPECT_EQ(dialog.size(), QSize(424, 382));
  // The button is fetched by its standard Ok role; only its text differs, so code that looks it up
  // by role still finds it.
  EXPECT_EQ(dialog.m_buttonBox->button(QDialogButtonBox::Ok)->text(), "Save");
  EXPECT_TRUE(dialog.m_saveTrackPlugins->isHidden());
  EXPECT_FALSE(dialog.m_useDefFormat->isChecked());
  EXPECT_EQ(dialog.GetRenderFormat().m_sampleRate, 44100);

  {
    // Checking "Include Clips" tells about absolute paths; unchecking says nothing.
    TMessageRecorder recorder(0);
    // The box starts unchecked: the first click checks it and records one notice, the second
    // unchecks it and must add none, hence the single text below.
    dialog.m_saveClips->click();
    dialog.m_saveClips->click();
    ASSERT_EQ(recorder.texts.size(), 1);
    EXPECT_TRUE(
        recorder.texts[0].startsWith("When this option is activated, the template stores absolute file "
                                     "paths"));
  }

  dialog.show();
  struct TCase
  {
    char const* typed;
    char const* name; // null: refused
  } const cases[] = {{"   ", nullptr}, {"", nullptr}, {"a/b:c", "a-b-c"}, {" Session ", "Session"}};
  // Typed text is trimmed and each slash or colon becomes a hyphen, so "a/b:c" gives "a-b-c".
  // Spaces alone trim to nothing and are refused like an empty field.
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.typed);
    TMessageRecorder recorder(0);
    // An accepted name hides the dialog. It is shown again for each case, or the visibility check
    // after " Session " would pass on the state left by "a/b:c".
    dialog.show();
    dialog.m_name->setText(QString::fromLatin1(c.typed));
    dialog.accept();
    if (!c.name)
    {
      EXPECT_EQ(recorder.texts, QStringList{"Please enter a valid name for the template."});
      EXPECT_TRUE(dialog.isVisible());
    }
    else
    {
      EXPECT_TRUE(recorder.texts.isEmpty());
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_EQ(dialog.GetTemplateName(), QString::fromLatin1(c.name));
    }
  }
}

TEST(TMontageTemplateDialog, TheInstalledDialogAnswersTheMontage)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "Show");
  InstallMontageTemplateDialog();
  // Queued before CreateTemplate because that call returns only once the modal dialog is closed;
  // the lambda runs inside the dialog's own event loop.
  QTimer::singleShot(0,
                     []
                     {
                       auto* const dialog =
                           qobject_cast<TMontageTemplateDialog*>(QApplication::activeModalWidget());
                       ASSERT_TRUE(dialog);
                       dialog->m_saveMarkers->setChecked(true);
                       dialog->m_useDefFormat->setChecked(true);
                       dialog->m_name->setText("Live: set");
                       dialog->accept();
                     });
  QString name;
  bool made = false;
  std::unique_ptr<TMontage> const templ(montage.CreateTemplate(nullptr, &name, &made));
  // The runner is static and outlives this montage. It is taken out before the assertion below,
  // which leaves the test at once when it fails.
  TMontage::SetTemplateDialogRunner(nullptr);
  ASSERT_TRUE(templ);
  EXPECT_TRUE(made);
  EXPECT_EQ(name, "Live- set");
  EXPECT_TRUE(montage_test::StoresOwnRenderFormat(*templ));
}
