#include "platform/ambrel/AsyncSlotCalls.h"

#include "core/runtime/LogCategories.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>

namespace
{
QByteArray MethodName(char const* slot)
{
  QByteArray name(slot ? slot : "");
  int const bracket = name.indexOf('(');
  if (bracket >= 0)
    name.truncate(bracket);
  return name;
}

bool HasIntMethod(QObject const* target, QByteArray const& name)
{
  QMetaObject const* meta = target->metaObject();
  for (int i = 0; i < meta->methodCount(); ++i)
  {
    QMetaMethod const method = meta->method(i);
    if (method.name() == name && method.parameterCount() == 1 && method.parameterType(0) == QMetaType::Int)
      return true;
  }
  return false;
}
} // namespace

bool CallSlotAsyncArg(QObject* target, char const* slot, int argument, int delayMs)
{
  QByteArray const name = MethodName(slot);
  if (!target || name.isEmpty() || !HasIntMethod(target, name))
  {
    qCWarning(LogEvents()).noquote() << "CallSlotAsyncArg: no slot" << name << "(int) on"
                                     << (target ? target->metaObject()->className() : "null");
    return false;
  }
  if (delayMs <= 0)
    return QMetaObject::invokeMethod(target, name.constData(), Qt::QueuedConnection, Q_ARG(int, argument));
  QTimer::singleShot(
      delayMs, target,
      [target, name, argument]
      { QMetaObject::invokeMethod(target, name.constData(), Qt::DirectConnection, Q_ARG(int, argument)); });
  return true;
}

bool CallSlotAsyncOnce(QObject* target, char const* slot, int delayMs)
{
  QByteArray const name = MethodName(slot);
  if (!target || name.isEmpty() || target->metaObject()->indexOfMethod(name + "()") < 0)
  {
    qCWarning(LogEvents()).noquote() << "CallSlotAsyncOnce: no slot" << name << "on"
                                     << (target ? target->metaObject()->className() : "null");
    return false;
  }
  static QSet<QPair<QObject*, QByteArray>> pending;
  QPair<QObject*, QByteArray> const key(target, name);
  if (pending.contains(key))
    return true;
  pending.insert(key);
  // A target destroyed first leaves no key that a new object at its address would find.
  auto const forget = std::make_shared<QMetaObject::Connection>(
      QObject::connect(target, &QObject::destroyed, [key] { pending.remove(key); }));
  // The timer's context is the target: the call goes with it.
  QTimer::singleShot(qMax(delayMs, 0), target,
                     [target, key, forget]
                     {
                       pending.remove(key);
                       QObject::disconnect(*forget);
                       QMetaObject::invokeMethod(target, key.second.constData(), Qt::DirectConnection);
                     });
  return true;
}
