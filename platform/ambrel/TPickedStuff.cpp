#include "platform/ambrel/TPickedStuff.h"

#include <QMetaObject>

#include <utility>

TPickedStuffDelivery::TPickedStuffDelivery(QObject* receiver, TReceive receive)
    : m_receiver(receiver), m_receive(std::move(receive))
{
}

void TPickedStuffDelivery::Post(TPickedStuff const& picked) const
{
  if (!IsValid())
    return;
  // Queued on the receiver: Qt drops the call when the receiver is deleted first.
  QMetaObject::invokeMethod(
      m_receiver.data(), [receive = m_receive, picked] { receive(picked); }, Qt::QueuedConnection);
}
