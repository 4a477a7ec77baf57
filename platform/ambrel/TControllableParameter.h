// TControllableParameter: a parameter that a remote device can drive, as the framework declares it:
// the seed record of the static tables a program registers its parameters from, the parameter object
// made for a seed (identity, kinds, flags, the ids of the controls bound to it) with the virtual
// operations a program overrides, and TParameterAddress, the name by which a control designates a
// parameter from outside. Values are normalised (0-1). Main thread.
#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;
class TControllableParameter;

// Names one parameter from outside: its identifier text (context followed directly by name), its
// context, its name and its index. A plain value.
struct TParameterAddress
{
  QByteArray identifier;
  QByteArray context;
  QByteArray name;
  int index = 0;

  TParameterAddress() = default;
  TParameterAddress(QByteArray const& context, QByteArray const& name, int index = 0);

  bool operator==(TParameterAddress const& other) const;
  bool operator!=(TParameterAddress const& other) const { return !(*this == other); }

  // The group (tag, index) with "Context", "Name" and "Index". RestoreState answers false, with the
  // address untouched, when the group is absent or names no parameter.
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index);
};

class TControllableParameter
{
public:
  // One row of a parameter table; a table ends with a row whose context is null. The three integers
  // pass unchanged to the registry, which gives them their meaning.
  struct TSeed
  {
    // "|" joins several contexts ("Wave|AudioMontage").
    char const* context = nullptr;
    char const* name = nullptr;
    int32_t index = 0;
    char const* group = nullptr;
    // "$ShiftKey$" and its kind stand for the platform's key names.
    char const* label = nullptr;
    int32_t handlerKind = 0;
    int32_t controlKind = 0;
    int32_t flags = 0;
  };

  TControllableParameter() = default;
  explicit TControllableParameter(TSeed const& seed);
  virtual ~TControllableParameter() = default;

  TSeed const& GetSeed() const { return m_seed; }
  QByteArray const& GetIdentifierText() const { return m_identifier; }
  QByteArray GetContext() const { return QByteArray(m_seed.context); }
  QByteArray GetName() const { return QByteArray(m_seed.name); }
  int GetIndex() const { return m_seed.index; }
  int GetHandlerKind() const { return m_seed.handlerKind; }
  int GetControlKind() const { return m_seed.controlKind; }
  int GetFlags() const { return m_seed.flags; }

  // The ids of the bound controls, without duplicates, in binding order.
  QVector<int32_t> const& GetBoundControls() const { return m_boundControls; }
  // False when the id is bound already.
  bool BindControl(int32_t id);
  void UnbindControl(int32_t id);
  // Whether the address designates this parameter (identifier text and index).
  bool HasAddress(TParameterAddress const& address) const;
  TParameterAddress GetAddress() const;

  // A relative change: modifier 0 fine, 1 normal, 2 coarse; the step's sign gives the direction.
  virtual void OnStepChange(double step, int modifier);
  virtual void OnAbsoluteChange(double value);
  // The value for feedback; negative while there is none.
  virtual double GetValue() const;
  // The digest that identifies the parameter; empty for the framework's own.
  virtual QByteArray CryptographicHash() const;
  virtual bool CanBeChanged() const { return true; }
  virtual bool IsFrozen() const { return false; }
  virtual bool IsLockable() const { return false; }
  // The value a "set default" request restores; negative when there is none.
  virtual double GetDefaultValue() const { return -1.0; }

private:
  TSeed m_seed;
  QByteArray m_identifier;
  QVector<int32_t> m_boundControls;
};

// How the framework's own parameters reach the command of their name ("Act" followed by the name):
// the program, which owns the command registry, installs the hooks; without them those parameters
// do nothing and report no value.
struct TParameterCommandHooks
{
  // state -1 runs the command when it exists and is enabled; 0 or 1 sets the state the command holds
  // (a held modifier, a checkable command), changing nothing when it holds that state already.
  void (*run)(QByteArray const& command, int state) = nullptr;
  // 1 or 0 for a checkable command's state; negative for any other command or none.
  int (*state)(QByteArray const& command) = nullptr;
};
void SetParameterCommandHooks(TParameterCommandHooks hooks);

// A parameter the program makes nothing of its own for. A button (control kind 1) runs its command
// when pressed, a switch (control kind 2) sets the command's state to its own, a relative move runs
// the command once; the value is the command's checked state.
class TFrameworkControllableParameter : public TControllableParameter
{
public:
  using TControllableParameter::TControllableParameter;

  void OnStepChange(double step, int modifier) override;
  void OnAbsoluteChange(double value) override;
  double GetValue() const override;

private:
  QByteArray Command() const { return QByteArrayLiteral("Act") + GetName(); }
};

// The parameter that acts on whatever target it finds (the knob that edits what lies under the mouse):
// its current target (null when none) and the lock hash (empty when not locked).
class TAbstractPolymorhControllableParameter : public TControllableParameter
{
public:
  using TControllableParameter::TControllableParameter;

  TControllableParameter* GetTarget() const { return m_target; }
  bool IsLocked() const { return !m_lockHash.isEmpty(); }
  // Looks for the target anew (force: also while locked): 0 none, 1 the locked target, 2 another
  // one. The base finds none.
  virtual int FindTarget(bool force);
  // Locks onto the target under the mouse, or releases the lock; the base does nothing.
  virtual void ToggleLock() {}

  // Forwarded to the target found (not forced) while it may be changed; the absolute value -1 asks
  // for the target's default value, and does nothing for a target without one.
  void OnStepChange(double step, int modifier) override;
  void OnAbsoluteChange(double value) override;

protected:
  TControllableParameter* m_target = nullptr;
  QByteArray m_lockHash;
};
