// TAppMainWindow: the framework's main window base. While the main window shows its start-up choice
// (how the session begins) it holds the start-up request that the choice fills; closing the start-up
// dialog ends the choice and hands the request on, so that the start-up continues with it. One per
// process, main thread only. The start-up dialog itself is not here yet: BeginStartupChoice only holds
// the request.
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QStringList>

struct TStartupRequest
{
  enum EKind : int
  {
    EKindNone = 0,
    EKindOpenFiles = 6
  };

  int kind = EKindNone;
  QByteArray data; // what the kind needs beside the files
  QStringList files;
};

class TAppMainWindow : public QMainWindow
{
  Q_OBJECT

public:
  explicit TAppMainWindow(QWidget* parent = nullptr);
  ~TAppMainWindow() override;

  // The main window, or null.
  static TAppMainWindow* GetAppMainWindow();

  // The request while the start-up choice is shown, else null.
  TStartupRequest* GetStartupRequest();
  void BeginStartupChoice(TStartupRequest const& request);
  // Ends the start-up choice (nothing when none is shown) and emits the request as it stands.
  void CloseStartupDialog();

signals:
  void SignalStartupChoiceMade(TStartupRequest const& request);

private:
  TStartupRequest m_startupRequest;
  bool m_showsStartupChoice = false;
};
