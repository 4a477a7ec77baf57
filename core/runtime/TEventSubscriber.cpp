#include "core/runtime/TEventSubscriber.h"

TEventObject::~TEventObject() = default;

TEventSubscriber::TEventSubscriber(QByteArray const& name) : m_name(name) {}

TEventSubscriber::~TEventSubscriber() = default;

void TEventSubscriber::OnNotification(int, long, double, void*, TEventPublisher*, int) {}

void TEventSubscriber::OnObjectNotification(TEventObject const&) {}
