#include "source/codecs/wavpack/ui/TWavPackEncodingDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

// Level 2 puts the slider at its top, beside "Slowest mode, highest compression"; Cancel keeps the
// caller's level, OK takes the slider's.
TEST(WavPackEncodingDialogTest, SliderShowsTheLevelAndOnlyOkChangesIt)
{
  qint32 level = 2;
  {
    TWavPackEncodingDialog dialog(nullptr, &level);
    dialog.show();
    ASSERT_EQ(dialog.m_encodingLevel->value(), dialog.m_encodingLevel->maximum());
    EXPECT_LT(dialog.label_2->geometry().bottom(),
              dialog.m_encodingLevel->parentWidget()->geometry().top() + 1);
    EXPECT_EQ(dialog.label_2->text(), QStringLiteral("Slowest mode, highest compression"));
    dialog.m_encodingLevel->setValue(0);
    dialog.m_buttonBox->button(QDialogButtonBox::Cancel)->click();
  }
  EXPECT_EQ(level, 2);
  {
    TWavPackEncodingDialog dialog(nullptr, &level);
    dialog.m_encodingLevel->setValue(0);
    dialog.m_buttonBox->button(QDialogButtonBox::Ok)->click();
  }
  EXPECT_EQ(level, 0);
}
