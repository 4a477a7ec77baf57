// The program's own kinds of remote-controllable parameters, which act on widgets and plug-in windows
// directly: the knob that edits whatever lies under the mouse (and locks onto it), its "set default"
// button, the montage nudge knob and the band parameters of the program's own EQ plug-in. The creator
// that makes them (and the Master Section faders) for their seed names is installed into the manager
// before the tables are registered. Main thread.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class TPluginUi;
class TPluginWindow;

// A VST3 parameter of a plug-in shown in a plug-in window.
class TVst3ControllableParameter : public TControllableParameter
{
public:
  TVst3ControllableParameter();

  void SetTarget(TPluginWindow* window, uint32_t parameterId);
  void Release();
  TPluginWindow* GetWindow() const;

  void OnStepChange(double step, int modifier) override;
  void OnAbsoluteChange(double value) override;
  QByteArray CryptographicHash() const override;
  bool IsLockable() const override { return true; }

private:
  // The editor of a window that may be changed now, else null.
  TPluginUi* UsableEditor() const;

  QPointer<TPluginWindow> m_window;
  uint32_t m_parameterId = 0;
};

// Any widget, driven through emulated mouse-wheel turns.
class TWidgetControllableParameter : public TControllableParameter
{
public:
  TWidgetControllableParameter();

  void SetWidget(QWidget* widget) { m_widget = widget; }
  QWidget* GetWidget() const { return m_widget; }

  void OnStepChange(double step, int modifier) override;
  QByteArray CryptographicHash() const override;
  bool CanBeChanged() const override;
  bool IsLockable() const override { return true; }

  // The wheel delta of a step: the modifier and the held keys scale it, Alt turns it round.
  static int WheelDelta(double step, int modifier, Qt::KeyboardModifiers keys);

private:
  QPointer<QWidget> m_widget;
};

// "EditItemAtMouse": edits the parameter under the mouse, or the one it is locked onto.
class TPolymorphControllableParameter : public QObject, public TAbstractPolymorhControllableParameter
{
  Q_OBJECT

public:
  explicit TPolymorphControllableParameter(TSeed const& seed);

  int FindTarget(bool force) override;
  void ToggleLock() override;
  void SetLock(QByteArray const& hash);
  QByteArray CryptographicHash() const override;
  bool IsLockable() const override { return true; }

public Q_SLOTS:
  // A target's widget or window went: the lock on it goes too.
  void _PotentialUnlockParameter();

private:
  // The answer for the current target: 1 when it is the locked one.
  int LockState() const;

  TWidgetControllableParameter m_widgetTarget;
  TVst3ControllableParameter m_vst3Target;
  // The widget of a target that is itself a parameter: its going clears the target.
  QObject* m_ownTargetObject = nullptr;
};

// One band parameter of the program's own EQ plug-in.
class TCorvaneEqControllableParameter : public TControllableParameter
{
public:
  explicit TCorvaneEqControllableParameter(TSeed const& seed);

  // The EQ plug-in's parameter title for a band parameter name; empty for other names.
  static QString PluginParameterTitle(QByteArray const& name);

  void OnStepChange(double step, int modifier) override;
  void OnAbsoluteChange(double value) override;
  double GetValue() const override;
  bool CanBeChanged() const override;

private:
  // The window showing the EQ, its editor and the band's id; false without any of them.
  bool FindEqEditor(TPluginWindow** window, TPluginUi** editor, QByteArray* id) const;
  // As FindEqEditor, and the window enabled and visible.
  bool FindUsableEditor(TPluginUi** editor, QByteArray* id) const;
  bool IsSwitch() const { return (GetFlags() & 0x2) == 0; }

  QByteArray m_classId;
};

// The montage "Nudge" knob: nudges the montage's remote nudge target.
class TUserSelectedControllableParameter : public TControllableParameter
{
public:
  using TControllableParameter::TControllableParameter;
  void OnStepChange(double step, int modifier) override;
};

// "SetDefValueAtMouse": sets the target of the knob under the mouse to its default.
class TPolymorphDefaulter : public TControllableParameter
{
public:
  using TControllableParameter::TControllableParameter;
  void OnStepChange(double, int) override {}
  void OnAbsoluteChange(double value) override;
};

// The creation rule by seed name; null for the names the registry makes its own parameter for.
std::unique_ptr<TControllableParameter>
CreateProgramControllableParameter(TControllableParameter::TSeed const& seed);
