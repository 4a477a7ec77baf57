// The framework's message boxes, and the core library's message callbacks built on them. With no
// user interface to show them on (no GUI, or a test run) a message is logged and a question answers
// its default button at once. From another thread a box is shown by the main thread; when the main
// thread does not take it within kMessageHandOverMs the default answer is given and logged.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

constexpr unsigned long kMessageHandOverMs = 120000;

// Answers of YesNoCancel.
enum EYesNoCancel : int
{
  EAnswerYes = 0,
  EAnswerNo = 1,
  EAnswerCancel = 2
};

// Boxes are shown only with a user interface and outside test runs.
bool ShowsMessageBoxes();

// While one lives (main thread, tests), every box of the functions below is recorded instead of shown
// or logged, and each question gets the answer given (0 is OK or Yes; see EYesNoCancel).
class TMessageRecorder
{
public:
  explicit TMessageRecorder(int answer);
  TMessageRecorder(TMessageRecorder const&) = delete;
  TMessageRecorder& operator=(TMessageRecorder const&) = delete;
  ~TMessageRecorder();

  int answer;
  QStringList texts;

private:
  TMessageRecorder* m_outer;
};

// Texts have their token variables replaced; an empty title gives the framework's title of the kind.
void InfoMessage(QString const& text, QString const& secondText = QString(), QWidget* parent = nullptr);
void ExclamMessage(QString const& text, QString const& title = QString(), QWidget* parent = nullptr);
void StopMessage(QString const& text, QString const& title = QString(), QWidget* parent = nullptr);
// An information that nothing waits for: shown without a modal loop, on top of parent, and deleted
// when it is closed; the box is returned. Without a user interface it is logged and null is returned.
// Main thread only.
QWidget* InfoNotice(QString const& text, QString const& secondText = QString(), QWidget* parent = nullptr);
// True for OK; default button 0 is OK, any other Cancel. The detail is shown below the text.
bool OkCancel(QString const& text, int defaultButton = 0, QString const& title = QString(),
              QWidget* parent = nullptr, QString const& detail = QString());
int YesNoCancel(QString const& text, int defaultButton = EAnswerYes, QString const& title = QString(),
                QWidget* parent = nullptr);
// EAnswerYes or EAnswerNo; the default button is yes unless EAnswerNo is given.
int YesNo(QString const& text, int defaultButton = EAnswerYes, QString const& title = QString(),
          QWidget* parent = nullptr);
// A question with buttons of the caller's texts, left to right: the index of the button chosen (the
// default one, clamped into the list, when nobody sees the box or it is closed without a choice); -1
// without buttons. Under a TMessageRecorder its answer is the index, when it names a button.
int ChoiceMessage(QString const& text, QStringList const& buttons, int defaultButton = 0,
                  QString const& title = QString(), QWidget* parent = nullptr);
// The user picks one of the entries in a list (the preselected one current at first): its index, or
// -1 when cancelled, the list is empty or nobody can see it. Under a TMessageRecorder the title and
// then each entry are recorded, and the answer is the recorder's answer when it names an entry, else
// -1. Main thread only.
int PickupList(QWidget* parent, QString const& title, QStringList const& entries, int preselected = 0);
// An information that closes itself after the time (ms), shown as InfoNotice shows it; the box is
// returned (null without a user interface: then it is logged). Main thread only.
QWidget* AutoCloseMessage_Info(QString const& text, int milliseconds, QWidget* parent = nullptr);
// A brief notice that something succeeded, closing itself after the time (ms), as AutoCloseMessage_Info.
QWidget* AutoCloseMessage_Success(QString const& text, int milliseconds, QWidget* parent = nullptr);

// The core library's OK, OK/Cancel, Yes/No/Cancel and Yes/No messages through the boxes above
// (defaults OK and Yes), and the upload service's reports; installed by the application base for its
// lifetime.
void InstallCoreMessageCallbacks();
void RemoveCoreMessageCallbacks();
