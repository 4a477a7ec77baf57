// The error reporter of the audio engine: turns an engine code and an element name into the message
// the user sees. Any thread; the message goes to the warn-user callback of the core library.
#pragma once

#include <QString>

#include <functional>

// The code's own text; empty for codes without one.
QString PluginErrorMessage(int code);
// The text the user sees for the element and code; empty when there is nothing to show.
QString PluginErrorReport(QString const& elementName, int code);
// 0. Nothing for code 1018 or while reports are suppressed.
int ReportPluginError(int const* queueId, QString const& elementName, int code, QString const& detail);

// Suppresses the reports of the whole process while it lives (tests, batch runs).
class TSuppressPluginErrors
{
public:
  TSuppressPluginErrors();
  ~TSuppressPluginErrors();
  TSuppressPluginErrors(TSuppressPluginErrors const&) = delete;
  TSuppressPluginErrors& operator=(TSuppressPluginErrors const&) = delete;
};

// Sees every report (queue id, element name, code) before it is shown; tests use it.
using FnPluginErrorObserver = std::function<void(int queueId, QString const& name, int code)>;
void SetPluginErrorObserver(FnPluginErrorObserver observer);
