// Messages the user can silence: the box carries "Do not show this message again", and the answer is
// kept under the message's option key in the application's start-up settings (group "Messages").
// Without a user interface the message is logged as by InfoMessage, and nothing is kept. Main thread
// only; from another thread the message goes to InfoMessage. Questions carry a TMessageOption; only
// one flagged suppressible can be silenced, and then it answers OK unasked.
#pragma once

#include <QString>

#include <utility>

class QWidget;

// A question's option: the key names it; with kMessageOptionSuppressible the box offers "Do not ask
// again", and an OK given with it checked is kept under the key.
constexpr int kMessageOptionSuppressible = 0x10000;
struct TMessageOption
{
  explicit TMessageOption(QString optionKey, int optionFlags = 0)
      : key(std::move(optionKey)), flags(optionFlags)
  {
  }
  bool IsSuppressible() const { return (flags & kMessageOptionSuppressible) != 0 && !key.isEmpty(); }

  QString key;
  int flags;
};

// True for OK, as OkCancel; a silenced suppressible question answers true without a box.
bool OkCancel(QString const& text, TMessageOption const& option, int defaultButton = 0,
              QWidget* parent = nullptr);

// True for Continue: a question with the buttons "Continue" and "Cancel" (default button 0 is
// Continue); a silenced suppressible question answers true without a box.
bool ContinueCancel(QString const& text, TMessageOption const& option, int defaultButton = 0,
                    QWidget* parent = nullptr);

// Nothing when the key is silenced; an empty key can never be silenced.
void InfoMessageWithOption(QString const& text, QString const& optionKey, QWidget* parent = nullptr);

bool IsMessageSilenced(QString const& optionKey);
void SetMessageSilenced(QString const& optionKey, bool silenced);
// Every silenced message shows again.
void ResetMessageBoxOptions();
