// The names of modifier keys: fixed order, "+" between them, and nothing for keys that are not
// modifiers.
#include "platform/ambrel/KeyboardState.h"

#include <gtest/gtest.h>

TEST(ModifiersToText, NamesTheModifiersInOrder)
{
  struct TCase
  {
    Qt::KeyboardModifiers modifiers;
    char const* text;
  } const cases[] = {
      {Qt::NoModifier, ""},
      {Qt::ShiftModifier, "Shift"},
      {Qt::AltModifier, "Alt"},
      {Qt::ControlModifier, "Ctrl"},
      {Qt::MetaModifier, "Meta"},
      {Qt::MetaModifier | Qt::ShiftModifier | Qt::ControlModifier, "Ctrl+Shift+Meta"},
      {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, "Ctrl+Alt+Shift+Meta"},
      {Qt::KeypadModifier | Qt::AltModifier, "Alt"},
  };
  for (TCase const& c : cases)
  {
    EXPECT_EQ(ModifiersToText(c.modifiers, false).toStdString(), c.text);
    // No translator is installed: the translated names are the same.
    EXPECT_EQ(ModifiersToText(c.modifiers, true).toStdString(), c.text);
  }
}
