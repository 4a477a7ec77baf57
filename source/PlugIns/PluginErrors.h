// The plug-in error reports: an error code of an element of an audio chain becomes a message for the
// background task that ran the chain, or a warning to the user; a plug-in that wrote outside its
// memory is warned about once per run. Any thread; everything reaches the user through the plug-in
// framework (IPluginFramework), posted, so the reporting thread never waits for the user.
#pragma once

#include <QString>

#include <functional>

class TPluginRef;

// The code's own text (translated); empty for codes without one.
QString PluginErrorMessage(int code);
// The text of error 1017: a plug-in that threw inside a call, named (or "Unknown").
QString PluginFailureText(QString const& name);
// Delivers the code's message for the element named: to the controller of the thread's task when it
// has one, else as a warning. A threadId of 0 becomes the current thread's unique id first. Nothing
// for code 1018 or while reports are suppressed. Always 0.
int ShowPluginErrorMessage(int& threadId, QString const& name, int code);
// The engine's error reporting: the observer sees the report, then ShowPluginErrorMessage has it
// (the queue's id, else the current thread's). 0.
int ReportPluginError(int const* queueId, QString const& elementName, int code, QString const& detail);
// Warns once per plug-in (by key) and run that it wrote outside the memory it was given. Off the main
// thread (the audio callback) it only marks the plug-in, without a lock or an allocation, and
// ReportPendingPluginOverruns gives the warning later.
void WarnPluginMemoryOverrun(TPluginRef const& ref);
// Gives the warnings marked off the main thread; any thread that may lock and allocate.
void ReportPendingPluginOverruns();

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
