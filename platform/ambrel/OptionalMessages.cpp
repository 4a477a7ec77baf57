/*
 * Keeps a flag per option key in the application's settings and consults it before a message is
 * shown. The functions that build their own QMessageBox add a check box to it and store the flag
 * through SetMessageSilenced after the box has closed; where such a box cannot be used, the plain
 * message functions take over.
 */
#include "platform/ambrel/OptionalMessages.h"

#include "core/runtime/TThread.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelText.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TApplication.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>

namespace
{
QString SettingKey(QString const& optionKey)
{
  return QStringLiteral("Messages/") + optionKey;
}
} // namespace

bool IsMessageSilenced(QString const& optionKey)
{
  if (optionKey.isEmpty() || !g_app)
    return false;
  // The default false makes an absent entry count as not silenced, which SetMessageSilenced relies
  // on when it removes the entry instead of writing false.
  return g_app->GetAppSettings().GetSettings().value(SettingKey(optionKey), false).toBool();
}

void SetMessageSilenced(QString const& optionKey, bool silenced)
{
  if (optionKey.isEmpty() || !g_app)
    return;
  QSettings& settings = g_app->GetAppSettings().GetSettings();
  if (silenced)
    settings.setValue(SettingKey(optionKey), true);
  else
    settings.remove(SettingKey(optionKey));
}

void InfoMessageWithOption(QString const& text, QString const& optionKey, QWidget* parent)
{
  if (IsMessageSilenced(optionKey))
    return;
  if (!ShowsMessageBoxes() || !IsMainThread() || optionKey.isEmpty())
  {
    InfoMessage(text, QString(), parent);
    return;
  }
  QString shown = text;
  TAmbrelText::ReplaceTokenVariables(shown);
  QMessageBox box(QMessageBox::Information, TAmbrelText::GetTitle(TAmbrelText::ETitleInformation), shown,
                  QMessageBox::Ok, parent);
  // Belongs to the box on the stack, so its state has to be read before this function returns.
  auto* option =
      new QCheckBox(QCoreApplication::translate("TMessageBox", "Do not show this message again"), &box);
  box.setCheckBox(option);
  box.exec();
  if (option->isChecked())
    SetMessageSilenced(optionKey, true);
}

bool OkCancel(QString const& text, TMessageOption const& option, int defaultButton, QWidget* parent)
{
  if (!option.IsSuppressible())
    return OkCancel(text, defaultButton, QString(), parent);
  // Asked before the test for a user interface, so a silenced question answers true without one as
  // well.
  if (IsMessageSilenced(option.key))
    return true;
  if (!ShowsMessageBoxes() || !IsMainThread())
    return OkCancel(text, defaultButton, QString(), parent);
  QString shown = text;
  TAmbrelText::ReplaceTokenVariables(shown);
  QMessageBox box(QMessageBox::Question, TAmbrelText::GetTitle(TAmbrelText::ETitleQuestion), shown,
                  QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setDefaultButton(defaultButton == 0 ? QMessageBox::Ok : QMessageBox::Cancel);
  auto* remember = new QCheckBox(QCoreApplication::translate("TMessageBox", "Do not ask again"), &box);
  box.setCheckBox(remember);
  // Closing the box with Escape counts as Cancel and answers false.
  bool const ok = box.exec() == QMessageBox::Ok;
  // Only a confirmation is kept: a Cancel with the box checked still asks next time.
  if (ok && remember->isChecked())
    SetMessageSilenced(option.key, true);
  return ok;
}

bool ContinueCancel(QString const& text, TMessageOption const& option, int defaultButton, QWidget* parent)
{
  if (option.IsSuppressible() && IsMessageSilenced(option.key))
    return true;
  QStringList const buttons{QCoreApplication::translate("TMessageBox", "Continue"),
                            QCoreApplication::translate("TMessageBox", "Cancel")};
  // The answer is a button index: 0 is Continue, and whatever else comes back counts as Cancel.
  return ChoiceMessage(text, buttons, defaultButton == 0 ? 0 : 1, QString(), parent) == 0;
}

void ResetMessageBoxOptions()
{
  // Removing the group's name deletes every key below "Messages/" with it.
  if (g_app)
    g_app->GetAppSettings().GetSettings().remove(QStringLiteral("Messages"));
}
