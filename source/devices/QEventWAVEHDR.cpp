#include "source/devices/QEventWAVEHDR.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"

namespace
{
int s_eventType = -1;
} // namespace

QEvent::Type QEventWAVEHDR::EventType()
{
  return static_cast<QEvent::Type>(RegisterNewCustomEventType(&s_eventType, "QEventWAVEHDR"));
}

QEventWAVEHDR::QEventWAVEHDR(wavehdr_tag const& header) : QEvent(EventType()), wavehdr_tag(header) {}
