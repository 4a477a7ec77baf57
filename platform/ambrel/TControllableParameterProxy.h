// TControllableParameterProxy: an object that changes and reports controllable parameters on their
// behalf (the main window, every document, the application, every remote device); the remote-control
// manager hands a parameter to the proxy its handler kind names. Main thread only.
#pragma once

class TControllableParameter;

class TControllableParameterProxy
{
public:
  virtual ~TControllableParameterProxy() = default;

  // A relative change: modifier 0 fine, 1 normal, 2 coarse; step signed. Default: nothing.
  virtual void OnParameterStep(TControllableParameter* parameter, int modifier, double step);
  // An absolute value. Default: nothing.
  virtual void OnParameterValue(TControllableParameter* parameter, double value);
  // The value to send back to the devices; negative for none (the default).
  virtual double GetParameterValue(TControllableParameter* parameter);
};
