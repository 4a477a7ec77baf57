/*
 * Opens the template dialog on a stereo, 24 bit, 96 kHz document, whose sample pattern supplies
 * the properties line and the format's rate. Names are then typed and accepted in turn: a refused
 * one leaves the dialog visible and the template name empty, so the same dialog can take the next.
 */
#include "source/audiofile/ui/TWaveTemplateDialog.h"

#include "source/documents/TWave.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(TWaveTemplateDialogTest, RefusesANameWithNothingValidInIt)
{
  TWave document(nullptr);
  static_cast<TSamplePattern&>(document) = TSamplePattern(EFormatInt24, 2, true, 96000);
  TWaveTemplateDialog dialog(nullptr, &document);
  EXPECT_EQ(dialog.size(), QSize(472, 282));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Audio File Template"));
  EXPECT_EQ(dialog.m_buttonBox->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Save"));
  EXPECT_EQ(dialog.m_properties->text(), QStringLiteral("<b>Stereo, 24 bit, 96 kHz</b>"));
  EXPECT_EQ(dialog.GetFormat().m_sampleRate, 96000);

  dialog.show();
  for (char const* invalid : {"", "   ", "/:/", "..."})
  {
    dialog.m_name->setText(QString::fromUtf8(invalid));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << invalid;
    EXPECT_TRUE(dialog.GetTemplateName().isEmpty());
  }
  // Colon and slash each turn into a dash here, yet "/:/" above is refused rather than becoming
  // "---".
  dialog.m_name->setText(QStringLiteral("Mix: final/2"));
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetTemplateName(), QStringLiteral("Mix- final-2"));
}
