#include "platform/ambrel/TControllableParameter.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TParameterAddress::TParameterAddress(QByteArray const& context_, QByteArray const& name_, int index_)
    : identifier(context_ + name_), context(context_), name(name_), index(index_)
{
}

bool TParameterAddress::operator==(TParameterAddress const& other) const
{
  return index == other.index && identifier == other.identifier && context == other.context &&
         name == other.name;
}

void TParameterAddress::WriteState(TTaggedOutputStream& stream, char const* tag, int index_) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index_);
  stream.SetValue(QString::fromUtf8(context), "Context");
  stream.SetValue(QString::fromUtf8(name), "Name");
  stream.SetValue(index, "Index");
}

bool TParameterAddress::RestoreState(TTaggedInputStream& stream, char const* tag, int index_)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index_);
  if (!group.Exists())
    return false;
  QByteArray const readContext = stream.GetValue(QString(), "Context").toUtf8();
  QByteArray const readName = stream.GetValue(QString(), "Name").toUtf8();
  if (readContext.isEmpty() || readName.isEmpty())
    return false;
  *this = TParameterAddress(readContext, readName, stream.GetValue(0, "Index"));
  return true;
}

TControllableParameter::TControllableParameter(TSeed const& seed)
    : m_seed(seed), m_identifier(QByteArray(seed.context) + QByteArray(seed.name))
{
}

bool TControllableParameter::BindControl(int32_t id)
{
  if (m_boundControls.contains(id))
    return false;
  m_boundControls.append(id);
  return true;
}

void TControllableParameter::UnbindControl(int32_t id)
{
  m_boundControls.removeAll(id);
}

bool TControllableParameter::HasAddress(TParameterAddress const& address) const
{
  return address.index == m_seed.index && address.identifier == m_identifier;
}

TParameterAddress TControllableParameter::GetAddress() const
{
  return TParameterAddress(GetContext(), GetName(), m_seed.index);
}

void TControllableParameter::OnStepChange(double, int) {}

void TControllableParameter::OnAbsoluteChange(double) {}

double TControllableParameter::GetValue() const
{
  return -1.0;
}

QByteArray TControllableParameter::CryptographicHash() const
{
  return {};
}

namespace
{
// Installed once at start-up, before any event is applied; read on the thread that applies them.
TParameterCommandHooks s_commandHooks;
} // namespace

void SetParameterCommandHooks(TParameterCommandHooks hooks)
{
  s_commandHooks = hooks;
}

void TFrameworkControllableParameter::OnStepChange(double step, int)
{
  if (step != 0 && s_commandHooks.run)
    s_commandHooks.run(Command(), -1);
}

void TFrameworkControllableParameter::OnAbsoluteChange(double value)
{
  if (!s_commandHooks.run)
    return;
  bool const on = value >= 0.5;
  // A switch holds the command's state; a button acts when pressed, its release does nothing.
  if (GetControlKind() == 2)
    s_commandHooks.run(Command(), on ? 1 : 0);
  else if (on)
    s_commandHooks.run(Command(), -1);
}

double TFrameworkControllableParameter::GetValue() const
{
  int const state = s_commandHooks.state ? s_commandHooks.state(Command()) : -1;
  return state < 0 ? -1.0 : double(state);
}

int TAbstractPolymorhControllableParameter::FindTarget(bool)
{
  m_target = nullptr;
  return 0;
}

void TAbstractPolymorhControllableParameter::OnStepChange(double step, int modifier)
{
  if (FindTarget(false) == 0 || !m_target || !m_target->CanBeChanged() || m_target->IsFrozen())
    return;
  m_target->OnStepChange(step, modifier);
}

void TAbstractPolymorhControllableParameter::OnAbsoluteChange(double value)
{
  if (FindTarget(false) == 0 || !m_target || !m_target->CanBeChanged() || m_target->IsFrozen())
    return;
  if (value == -1.0)
  {
    double const defaultValue = m_target->GetDefaultValue();
    if (defaultValue >= 0)
      m_target->OnAbsoluteChange(defaultValue);
    return;
  }
  m_target->OnAbsoluteChange(value);
}
