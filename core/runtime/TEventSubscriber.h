// The receiving side of notifications: a TEventSubscriber gets the notifications of the publishers
// it subscribed to through its two virtual handlers, on the thread that sends them. A
// TEventObject carries a notification defined by its caller instead of the four plain values.
#pragma once

#include <QByteArray>

#include <cstdint>

#pragma GCC visibility push(default)

class TEventPublisher;

class TEventObject
{
public:
  explicit TEventObject(int event) : eventId(event) {}
  virtual ~TEventObject();

  int32_t eventId;
};

class TEventSubscriber
{
public:
  explicit TEventSubscriber(QByteArray const& name);
  virtual ~TEventSubscriber();

  virtual void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                              int extra);
  virtual void OnObjectNotification(TEventObject const& object);

  QByteArray const& GetName() const { return m_name; }

private:
  QByteArray m_name;
};

#pragma GCC visibility pop
