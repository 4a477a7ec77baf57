// Messages the user can silence: the box carries "Do not show this message again", and the answer is
// kept under the message's option key in the application's start-up settings (group "Messages").
// Without a user interface the message is logged as by InfoMessage, and nothing is kept. Main thread
// only; from another thread the message goes to InfoMessage.
#pragma once

#include <QString>

class QWidget;

// Nothing when the key is silenced; an empty key can never be silenced.
void InfoMessageWithOption(QString const& text, QString const& optionKey, QWidget* parent = nullptr);

bool IsMessageSilenced(QString const& optionKey);
void SetMessageSilenced(QString const& optionKey, bool silenced);
// Every silenced message shows again.
void ResetMessageBoxOptions();
