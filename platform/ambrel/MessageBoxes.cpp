/*
 * Puts messages and questions to the user, or answers them when nobody can. The blocking boxes are
 * described by a TBox and pass through Run, which gives them to the active recorder, logs them
 * with their default answer, shows them, or hands them to the main thread. Notices and the pick
 * list take their own shorter paths, because a notice must not block and a list returns a row. The
 * core library reaches the same boxes through callbacks, which have to be installed first.
 */
#include "platform/ambrel/MessageBoxes.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/ProcessMode.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "core/runtime/TThread.h"
#include "platform/ambrel/TAmbrelText.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/UploadService.h"

#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The kind fixes what defaultButton and the answer mean: 0 or 1 for OK or Cancel, the EAnswer
// values for the Yes/No kinds, a button index for a choice, and 0 for the three message kinds.
enum EKind : int
{
  EKindInfo,
  EKindExclam,
  EKindStop,
  EKindOkCancel,
  EKindYesNoCancel,
  EKindYesNo,
  EKindChoice
};

struct TBox
{
  EKind kind;
  QString text;
  QString secondText;
  QString title;
  // Guarded: if the parent is destroyed before the box is shown, this turns null and the box opens
  // without a parent.
  QPointer<QWidget> parent;
  int defaultButton;
  // The buttons' texts of a choice, left to right.
  QStringList buttons = {};
};

char const* KindName(EKind kind)
{
  switch (kind)
  {
  case EKindInfo:
    return "Information";
  case EKindExclam:
    return "Warning";
  case EKindStop:
    return "Error";
  case EKindOkCancel:
    return "Question (OK/Cancel)";
  case EKindYesNoCancel:
    return "Question (Yes/No/Cancel)";
  case EKindYesNo:
    return "Question (Yes/No)";
  case EKindChoice:
    return "Question (choice)";
  }
  return "";
}

TAmbrelText::ETitle DefaultTitle(EKind kind)
{
  switch (kind)
  {
  case EKindInfo:
    return TAmbrelText::ETitleInformation;
  case EKindExclam:
    return TAmbrelText::ETitleWarning;
  case EKindStop:
    return TAmbrelText::ETitleError;
  default:
    return TAmbrelText::ETitleQuestion;
  }
}

// The answer of a box nobody sees: its default button (0 for the message kinds).
int DefaultAnswer(TBox const& box)
{
  // Only 0 means OK; any other default is Cancel.
  if (box.kind == EKindOkCancel)
    return box.defaultButton == 0 ? 0 : 1;
  // A default outside the range from EAnswerYes to EAnswerCancel falls back to Yes.
  if (box.kind == EKindYesNoCancel)
    return box.defaultButton >= EAnswerYes && box.defaultButton <= EAnswerCancel ? box.defaultButton
                                                                                 : int(EAnswerYes);
  if (box.kind == EKindYesNo)
    return box.defaultButton == EAnswerNo ? int(EAnswerNo) : int(EAnswerYes);
  // With three buttons, a default of 1 stays 1, while 3 or -1 becomes 0, the first button.
  if (box.kind == EKindChoice)
    return box.defaultButton >= 0 && box.defaultButton < box.buttons.size() ? box.defaultButton : 0;
  return 0;
}

void LogBox(TBox const& box, int answer, char const* why)
{
  // The pieces collect in this one object and are written as a single log entry when it goes out
  // of scope.
  QDebug line = qInfo().noquote();
  line << KindName(box.kind) << "not shown (" << why << "):" << box.title << "-" << box.text;
  if (!box.secondText.isEmpty())
    line << "-" << box.secondText;
  if (box.kind == EKindOkCancel)
    line << "-> answered" << (answer == 0 ? "OK" : "Cancel");
  else if (box.kind == EKindYesNoCancel || box.kind == EKindYesNo)
    line << "-> answered" << (answer == EAnswerYes ? "Yes" : answer == EAnswerNo ? "No" : "Cancel");
  else if (box.kind == EKindChoice)
    line << "-> answered" << box.buttons.value(answer);
}

int ShowChoiceOnMainThread(TBox const& box)
{
  QMessageBox message(QMessageBox::Question, box.title, box.text, QMessageBox::NoButton, box.parent.data());
  QList<QAbstractButton*> buttons;
  // The roles are all the same; what tells the buttons apart is their position in the list, which
  // matches box.buttons and so is the answer.
  for (QString const& text : box.buttons)
    buttons << message.addButton(text, QMessageBox::AcceptRole);
  int const defaultAnswer = DefaultAnswer(box);
  if (auto* button = qobject_cast<QPushButton*>(buttons.value(defaultAnswer)))
    message.setDefaultButton(button);
  message.exec();
  int const clicked = int(buttons.indexOf(message.clickedButton()));
  // Closed without a button: the default answer.
  return clicked >= 0 ? clicked : defaultAnswer;
}

int ShowOnMainThread(TBox const& box)
{
  // These start values already fit the message kinds in their buttons, so those cases only change
  // the icon.
  QMessageBox::Icon icon = QMessageBox::Question;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
  switch (box.kind)
  {
  case EKindInfo:
    icon = QMessageBox::Information;
    break;
  case EKindExclam:
    icon = QMessageBox::Warning;
    break;
  case EKindStop:
    icon = QMessageBox::Critical;
    break;
  case EKindOkCancel:
    buttons = QMessageBox::Ok | QMessageBox::Cancel;
    defaultButton = box.defaultButton == 0 ? QMessageBox::Ok : QMessageBox::Cancel;
    break;
  case EKindYesNoCancel:
    buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Goes through DefaultAnswer so that the highlighted button is the one an unseen box would
    // have answered with.
    defaultButton = DefaultAnswer(box) == EAnswerYes  ? QMessageBox::Yes
                    : DefaultAnswer(box) == EAnswerNo ? QMessageBox::No
                                                      : QMessageBox::Cancel;
    break;
  case EKindYesNo:
    buttons = QMessageBox::Yes | QMessageBox::No;
    defaultButton = DefaultAnswer(box) == EAnswerNo ? QMessageBox::No : QMessageBox::Yes;
    break;
  case EKindChoice:
    return ShowChoiceOnMainThread(box);
  }
  QMessageBox message(icon, box.title, box.text, buttons, box.parent.data());
  message.setDefaultButton(defaultButton);
  if (!box.secondText.isEmpty())
    message.setInformativeText(box.secondText);
  int const clicked = message.exec();
  // Whatever is not OK counts as Cancel, so closing the box never agrees to the question.
  if (box.kind == EKindOkCancel)
    return clicked == QMessageBox::Ok ? 0 : 1;
  if (box.kind == EKindYesNoCancel)
    return clicked == QMessageBox::Yes ? EAnswerYes : clicked == QMessageBox::No ? EAnswerNo : EAnswerCancel;
  if (box.kind == EKindYesNo)
    return clicked == QMessageBox::Yes ? EAnswerYes : EAnswerNo;
  return 0;
}

// Fits the signature ExecuteMainThreadProc takes; the argument must point to a TBox.
int ShowProc(void* argument)
{
  return ShowOnMainThread(*static_cast<TBox const*>(argument));
}

// The innermost living TMessageRecorder, or null. While it is set, boxes raised on the main thread
// through Run are noted instead of shown.
TMessageRecorder* s_recorder = nullptr;

// Takes the box by value, since the texts, the title and the parent are changed on the way.
int Run(TBox box)
{
  // Done before the branches, so that the recorder, the log and the visible box carry the same
  // text.
  TAmbrelText::ReplaceTokenVariables(box.text);
  TAmbrelText::ReplaceTokenVariables(box.secondText);
  if (box.title.isEmpty())
    box.title = TAmbrelText::GetTitle(DefaultTitle(box.kind));
  // Comes before the test for a user interface, so a recorder also works in a process that shows
  // no boxes.
  if (s_recorder && IsMainThread())
  {
    s_recorder->texts << box.text;
    // A recorded answer that is no valid button index gives the default instead; with two buttons,
    // 2 does.
    if (box.kind == EKindChoice)
      return s_recorder->answer >= 0 && s_recorder->answer < box.buttons.size() ? s_recorder->answer
                                                                                : DefaultAnswer(box);
    // The message kinds always yield 0; the questions return the recorder's answer unchecked.
    return box.kind == EKindInfo || box.kind == EKindExclam || box.kind == EKindStop ? 0 : s_recorder->answer;
  }
  if (!ShowsMessageBoxes())
  {
    int const answer = DefaultAnswer(box);
    LogBox(box, answer, "no user interface");
    return answer;
  }
  if (IsMainThread())
    return ShowOnMainThread(box);
  // Widgets live on the main thread; a main thread that is busy (maybe waiting for this thread)
  // must not hold the caller forever.
  box.parent.clear();
  bool executed = false;
  // Waits for the main thread up to the time limit; executed tells a real answer from a hand-over
  // that did not happen, which the returned number alone could not.
  int const answer = ExecuteMainThreadProc(ShowProc, &box, kMessageHandOverMs, &executed);
  if (executed)
    return answer;
  int const fallback = DefaultAnswer(box);
  LogBox(box, fallback, "main thread busy");
  return fallback;
}

void CoreOk(QString const& text, QString const& title)
{
  // The core's plain OK message appears as an error box.
  StopMessage(text, title);
}

bool CoreOkCancel(QString const& text, QString const& title)
{
  // The 0 makes OK the default, so where no box can be shown the core is told to go ahead.
  return OkCancel(text, 0, title);
}

int CoreYesNoCancel(QString const& text, QString const& title)
{
  return YesNoCancel(text, EAnswerYes, title);
}

bool CoreYesNo(QString const& text, QString const& title)
{
  return YesNo(text, EAnswerYes, title) == EAnswerYes;
}

// Exceptions the core library reports to the user (a failed save, say) become a warning box, or a
// log line where no box may be shown. One without a message (the user's cancel) is not shown.
void CoreWarnUser(TException const& error, bool)
{
  if (error.HasMessage())
    ExclamMessage(QString::fromUtf16(error.GetMessage()));
}
} // namespace

// Recorders nest: each remembers the one before it and puts it back when it ends, so they must be
// destroyed in reverse order of creation.
TMessageRecorder::TMessageRecorder(int answer_) : answer(answer_), m_outer(s_recorder)
{
  s_recorder = this;
}

TMessageRecorder::~TMessageRecorder()
{
  s_recorder = m_outer;
}

bool ShowsMessageBoxes()
{
  // Test mode suppresses the boxes even where a user interface exists.
  return g_testMode == 0 && HasGui();
}

void InfoMessage(QString const& text, QString const& secondText, QWidget* parent)
{
  Run({EKindInfo, text, secondText, QString(), parent, 0});
}

// Does not go through Run, which would wait for an answer; this returns as soon as the box is on
// screen. The result is null when nothing was shown.
QWidget* InfoNotice(QString const& text, QString const& secondText, QWidget* parent)
{
  // Run is not there to fill in the title and the tokens, so both are done here, ahead of the log
  // line.
  TBox box{EKindInfo, text, secondText, TAmbrelText::GetTitle(DefaultTitle(EKindInfo)), parent, 0};
  TAmbrelText::ReplaceTokenVariables(box.text);
  TAmbrelText::ReplaceTokenVariables(box.secondText);
  if (!ShowsMessageBoxes() || !IsMainThread())
  {
    LogBox(box, 0, "no user interface");
    return nullptr;
  }
  auto* message = new QMessageBox(QMessageBox::Information, box.title, box.text, QMessageBox::Ok, parent);
  if (!box.secondText.isEmpty())
    message->setInformativeText(box.secondText);
  message->setWindowModality(Qt::NonModal);
  // The box deletes itself when the user closes it, so a caller that keeps the pointer needs a
  // guarded one.
  message->setAttribute(Qt::WA_DeleteOnClose);
  message->show();
  return message;
}

void ExclamMessage(QString const& text, QString const& title, QWidget* parent)
{
  Run({EKindExclam, text, QString(), title, parent, 0});
}

void StopMessage(QString const& text, QString const& title, QWidget* parent)
{
  Run({EKindStop, text, QString(), title, parent, 0});
}

bool OkCancel(QString const& text, int defaultButton, QString const& title, QWidget* parent,
              QString const& detail)
{
  // Turns the answer into a bool: 0 is OK.
  return Run({EKindOkCancel, text, detail, title, parent, defaultButton}) == 0;
}

int YesNoCancel(QString const& text, int defaultButton, QString const& title, QWidget* parent)
{
  return Run({EKindYesNoCancel, text, QString(), title, parent, defaultButton});
}

int YesNo(QString const& text, int defaultButton, QString const& title, QWidget* parent)
{
  return Run({EKindYesNo, text, QString(), title, parent, defaultButton});
}

int ChoiceMessage(QString const& text, QStringList const& buttons, int defaultButton, QString const& title,
                  QWidget* parent)
{
  // Without buttons no index is valid; returning here also means DefaultAnswer's fallback to 0
  // names an existing button.
  if (buttons.isEmpty())
    return -1;
  TBox box{EKindChoice, text, QString(), title, parent, defaultButton};
  box.buttons = buttons;
  return Run(box);
}

int PickupList(QWidget* parent, QString const& title, QStringList const& entries, int preselected)
{
  // Another thread gets -1 at once, as for a cancelled list; there is no hand-over to the main
  // thread.
  if (entries.isEmpty() || !IsMainThread())
    return -1;
  if (s_recorder)
  {
    // The title is recorded first, then one text for each entry.
    s_recorder->texts << title;
    s_recorder->texts << entries;
    return s_recorder->answer >= 0 && s_recorder->answer < entries.size() ? s_recorder->answer : -1;
  }
  if (!ShowsMessageBoxes())
    return -1;
  QDialog dialog(parent);
  dialog.setWindowTitle(title);
  auto* const layout = new QVBoxLayout(&dialog);
  auto* const list = new QListWidget(&dialog);
  list->addItems(entries);
  // The row is forced into range: with four entries, 9 selects row 3 and -1 selects row 0. The
  // check for an empty list above keeps the upper bound from falling below 0.
  list->setCurrentRow(std::clamp(preselected, 0, int(entries.size()) - 1));
  layout->addWidget(list);
  auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A double click picks the entry and confirms it in one step.
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  if (dialog.exec() != QDialog::Accepted)
    return -1;
  return list->currentRow();
}

QWidget* AutoCloseMessage_Info(QString const& text, int milliseconds, QWidget* parent)
{
  QWidget* const message = InfoNotice(text, QString(), parent);
  // The message is the timer's context object: if the user closes it early it is deleted, and the
  // timer then does nothing. A negative time counts as 0.
  if (message)
    QTimer::singleShot(std::max(0, milliseconds), message, &QWidget::close);
  return message;
}

QWidget* AutoCloseMessage_Success(QString const& text, int milliseconds, QWidget* parent)
{
  return AutoCloseMessage_Info(text, milliseconds, parent);
}

// From this call until RemoveCoreMessageCallbacks, questions from the core library and upload
// reports arrive as boxes here.
void InstallCoreMessageCallbacks()
{
  SetMessCallbacks(CoreOk, CoreOkCancel, CoreYesNoCancel);
  SetMessYesNoCallback(CoreYesNo);
  SetWarnUserCallback(CoreWarnUser);
  // Uploads end while the user works on: success is a notice, a failure stops them.
  SetUploadReportHook(
      [](TUploadReport const& report)
      {
        if (report.m_succeeded)
          InfoNotice(UploadReportText(report));
        else
          StopMessage(UploadReportText(report));
      });
}

void RemoveCoreMessageCallbacks()
{
  // Null clears each of the hooks that InstallCoreMessageCallbacks set; a hook added there needs
  // its counterpart here.
  SetMessCallbacks(nullptr, nullptr, nullptr);
  SetMessYesNoCallback(nullptr);
  SetWarnUserCallback(nullptr);
  SetUploadReportHook(nullptr);
}
