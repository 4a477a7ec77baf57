// The save dialog of transport presets: the restore option follows the choice, the chosen values
// reach the configuration only on a save inside the preset folder, and a disabled shortcut box asks
// for no shortcut.
#include "source/transport/ui/TSaveTransportPreset.h"

#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TSavePresetBox.h"
#include "source/transport/TransportPlaySettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace
{
// Runs the action on the dialog once it is shown.
void OnDialog(std::function<void(TSaveTransportPreset&)> act)
{
  // The timer fires in the next event loop to run, which is the one the save dialog opens inside
  // PrepareTransportPresetSaveAs. OnDialog must therefore be called before that blocking call. The
  // action is captured by value, because it runs after OnDialog has returned.
  QTimer::singleShot(0,
                     [act]
                     {
                       for (QWidget* widget : QApplication::topLevelWidgets())
                         if (auto* dialog = qobject_cast<TSaveTransportPreset*>(widget))
                           if (dialog->isVisible())
                           {
                             // Returns straight after the action, since clicking Save or Cancel
                             // closes the dialog and the list of widgets may no longer hold.
                             act(*dialog);
                             return;
                           }
                       ADD_FAILURE() << "no dialog shown";
                     });
}
} // namespace

TEST(TSaveTransportPresetTest, RestoreOptionFollowsTheChoice)
{
  TTransportConfig config;
  TSaveTransportPreset dialog(&config, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Transport Bar Preset"));
  EXPECT_EQ(dialog.objectName(), QStringLiteral("TransportPreset"));
  EXPECT_TRUE(dialog.GetRadio(0)->isChecked());
  EXPECT_FALSE(dialog.GetRestoreOnStop()->isEnabled());
  // Choice 4 enables the restore box without checking it. Going back to choice 0 both unchecks and
  // disables it, so a tick set earlier cannot be saved along with a choice it does not belong to.
  dialog.GetRadio(4)->setChecked(true);
  EXPECT_TRUE(dialog.GetRestoreOnStop()->isEnabled());
  EXPECT_FALSE(dialog.GetRestoreOnStop()->isChecked());
  dialog.GetRestoreOnStop()->setChecked(true);
  dialog.GetRadio(0)->setChecked(true);
  EXPECT_FALSE(dialog.GetRestoreOnStop()->isChecked());
  EXPECT_FALSE(dialog.GetRestoreOnStop()->isEnabled());
  // GetRadio takes the value stored in actionOnSelection, and each value from 0 to 4 must have its
  // button.
  for (int value : {1, 4, 2, 3, 0})
    ASSERT_NE(dialog.GetRadio(value), nullptr) << value;
}

TEST(TSaveTransportPresetTest, SaveTakesTheChoiceAndTheFile)
{
  TTransportConfig config;
  TSavePresetHelper helper;
  OnDialog(
      [](TSaveTransportPreset& dialog)
      {
        EXPECT_EQ(dialog.GetPresetSaveBox()->GetLineEdit()->text(), QString()); // the placeholder went
        dialog.GetPresetSaveBox()->GetLineEdit()->setText("Loop Region");
        dialog.GetRadio(4)->setChecked(true);
        dialog.GetRestoreOnStop()->setChecked(true);
        dialog.GetShortcut()->setChecked(true);
        dialog.GetButtonBox()->button(QDialogButtonBox::Save)->click();
      });
  // The name typed without folder or extension comes back as a full path: "Loop Region" becomes
  // Presets/Transport/Loop Region.dat. Configuration and helper are read after the call returns,
  // when the dialog has written them.
  ASSERT_TRUE(PrepareTransportPresetSaveAs(config, nullptr, QString(), QString(), UntitledPresetPlaceholder(),
                                           helper));
  EXPECT_EQ(config.actionOnSelection, 4);
  EXPECT_TRUE(config.restoreOnStop);
  EXPECT_TRUE(helper.shortcut);
  EXPECT_TRUE(helper.fileName.endsWith("Presets/Transport/Loop Region.dat")) << helper.fileName.toStdString();

  // Cancel changes nothing.
  TTransportConfig untouched;
  TSavePresetHelper other;
  // Choice 1 is selected before cancelling, so a dialog that wrote its choices early would leave 1
  // in the configuration and not 0.
  OnDialog(
      [](TSaveTransportPreset& dialog)
      {
        EXPECT_EQ(dialog.GetPresetSaveBox()->GetLineEdit()->text(), QStringLiteral("Mine"));
        dialog.GetRadio(1)->setChecked(true);
        dialog.GetButtonBox()->button(QDialogButtonBox::Cancel)->click();
      });
  EXPECT_FALSE(PrepareTransportPresetSaveAs(untouched, nullptr, QString(), QString(), "Mine", other));
  EXPECT_EQ(untouched.actionOnSelection, 0);
  EXPECT_TRUE(other.fileName.isEmpty());

  // A disabled shortcut box asks for no shortcut.
  OnDialog(
      [](TSaveTransportPreset& dialog)
      {
        // The box is checked first and then disabled: the tick remains, but the disabled state
        // overrules it.
        dialog.GetPresetSaveBox()->GetLineEdit()->setText("Plain");
        dialog.GetShortcut()->setChecked(true);
        dialog.GetShortcut()->setEnabled(false);
        dialog.GetButtonBox()->button(QDialogButtonBox::Save)->click();
      });
  TSavePresetHelper plain;
  ASSERT_TRUE(PrepareTransportPresetSaveAs(untouched, nullptr, QString(), QString(), QString(), plain));
  EXPECT_FALSE(plain.shortcut);
}

TEST(TSaveTransportPresetTest, AFileOutsideThePresetFolderIsRefused)
{
  TTransportConfig config;
  QString const root = config.GetRootFolder().qString();
  struct TCase
  {
    QString file;
    bool valid;
  };
  // Relative names are taken from the preset folder and ".." is resolved before the comparison. So
  // root/../Transport/Mine.dat comes back into the folder and passes, while
  // root/../TransportX/Mine.dat is refused although its path begins with the same letters. The
  // empty name and "." name no file inside the folder.
  TCase const cases[] = {
      {"Mine.dat", true},
      {root + "/Sub/Mine.dat", true},
      {"../Mine.dat", false},
      {"../../Transport2/Mine.dat", false},
      {"/tmp/Mine.dat", false},
      {root + "/../Transport/Mine.dat", true},
      {root + "/../TransportX/Mine.dat", false},
      {"", false},
      {".", false},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(config.CheckValidPresetPath(c.file), c.valid) << c.file.toStdString();
}
