// The framework's text field tells typed changes apart from the program's own.
#include "platform/ambrel/TLineEdit.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(TLineEditTest, TypingIsAnEditSettingTheTextIsNot)
{
  TLineEdit field;
  QSignalSpy edited(&field, &TLineEdit::SignalTextEdited);
  QSignalSpy changed(&field, &TLineEdit::SignalTextChanged);
  field.setText(QStringLiteral("take"));
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(changed.count(), 1);
  field.setFocus();
  field.end(false);
  QTest::keyClicks(&field, QStringLiteral("s2"));
  ASSERT_EQ(edited.count(), 2);
  EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("takes2"));
  EXPECT_EQ(changed.count(), 3);
  field.SetText5(QStringLiteral("other"), 0, true, true);
  EXPECT_EQ(edited.count(), 2);
}
