// The framework's text field tells typed changes apart from the program's own.
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/THintMenu.h"
#include "support/HintMenuLook.h"

#include <memory>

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

namespace
{
struct TFieldContext : TAbstractContextData
{
  void Update() override {}
  QList<THintSubMenu> GetHintSubMenus() const override
  {
    THintSubMenu sub;
    sub.title = QStringLiteral("Field");
    return {sub};
  }
};
} // namespace

// Before its hint menu opens the field asks its own listeners: the context and the target they give
// are the menu's; a field nobody listens to keeps the context it was given.
TEST(TLineEditTest, HintMenuAsksTheFieldsListeners)
{
  TLineEdit field;
  auto const given = std::make_shared<TFieldContext>();
  auto const answered = std::make_shared<TFieldContext>();
  field.SetContextData(given);
  THintMenu menu(&field);
  test_support::THintTargetWatch const answeredTarget(menu);
  menu.Prepare();
  EXPECT_EQ(menu.GetContextData(), given);
  EXPECT_EQ(answeredTarget.target, nullptr);

  QObject target;
  int asked = 0;
  QObject::connect(&field, &TLineEdit::SignalWantHintMenu, &target,
                   [&](TLineEdit* le, THintMenu* hints, ShAbstractContextData* context, QObject** to)
                   {
                     ++asked;
                     EXPECT_EQ(le, &field);
                     EXPECT_EQ(hints, &menu);
                     EXPECT_EQ(*context, given);
                     *context = answered;
                     *to = &target;
                   });
  menu.Prepare();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(menu.GetContextData(), answered);
  EXPECT_EQ(answeredTarget.target, &target);
  ASSERT_EQ(menu.GetSubMenus().size(), 1);
  EXPECT_EQ(menu.GetSubMenus().first().title, QStringLiteral("Field"));
}
