#include "platform/ambrel/TAppMainWindow.h"

namespace
{
TAppMainWindow* s_mainWindow = nullptr;
} // namespace

TAppMainWindow::TAppMainWindow(QWidget* parent) : QMainWindow(parent)
{
  s_mainWindow = this;
}

TAppMainWindow::~TAppMainWindow()
{
  if (s_mainWindow == this)
    s_mainWindow = nullptr;
}

TAppMainWindow* TAppMainWindow::GetAppMainWindow()
{
  return s_mainWindow;
}

TStartupRequest* TAppMainWindow::GetStartupRequest()
{
  return m_showsStartupChoice ? &m_startupRequest : nullptr;
}

void TAppMainWindow::BeginStartupChoice(TStartupRequest const& request)
{
  m_startupRequest = request;
  m_showsStartupChoice = true;
}

void TAppMainWindow::CloseStartupDialog()
{
  if (!m_showsStartupChoice)
    return;
  m_showsStartupChoice = false;
  TStartupRequest const request = m_startupRequest;
  m_startupRequest = TStartupRequest();
  emit SignalStartupChoiceMade(request);
}
