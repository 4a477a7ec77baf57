// The framework's radio groups: defined with the value to select, read back as values, moved to a
// value (none for an unknown one) and off a disabled button onto the first enabled one.
#include "platform/ambrel/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

TEST(RadioGroupTest, ValuesSelectReadAndFallBackToTheFirstEnabledButton)
{
  QWidget box;
  auto* a = new QRadioButton(&box);
  auto* b = new QRadioButton(&box);
  auto* c = new QRadioButton(&box);
  RadioGroup::Define(&box, 0x180002).Add(a, 961).Add(b, 0x180002).Add(c, 7);
  EXPECT_TRUE(b->isChecked());
  EXPECT_EQ(0x180002, RadioGroup::GetSelectedInt(&box));
  ASSERT_NE(nullptr, RadioGroup::GetGroup(&box));

  RadioGroup::SelectInt(&box, 7);
  EXPECT_EQ(7, RadioGroup::GetSelectedInt(&box));
  RadioGroup::SelectInt(&box, 12345);
  EXPECT_EQ(-2, RadioGroup::GetSelectedInt(&box, -2));

  struct TCase
  {
    int checked;
    bool aOn, bOn, cOn;
    int expected;
  };
  TCase const cases[] = {
      {961, true, true, true, 961}, // an enabled choice stays
      {961, false, true, true, 0x180002},   {7, false, false, true, 7},
      {12345, false, true, true, 0x180002}, // none checked
      {961, false, false, false, -1},
  };
  for (TCase const& t : cases)
  {
    RadioGroup::SelectInt(&box, t.checked);
    a->setEnabled(t.aOn);
    b->setEnabled(t.bOn);
    c->setEnabled(t.cOn);
    EXPECT_EQ(t.expected, RadioGroup::SelectFirstEnabled(&box)) << t.checked;
    if (t.expected != -1)
    {
      EXPECT_EQ(t.expected, RadioGroup::GetSelectedInt(&box));
    }
  }

  QWidget plain;
  EXPECT_EQ(5, RadioGroup::GetSelectedInt(&plain, 5));
  EXPECT_EQ(-1, RadioGroup::SelectFirstEnabled(&plain));
  RadioGroup::SelectInt(nullptr, 1);
}
