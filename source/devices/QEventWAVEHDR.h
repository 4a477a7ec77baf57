// A record buffer with the fields of the multimedia wave header, and the event that carries a copy of
// a filled one from the streaming engine to the recorder. The event refers to the same sample memory;
// the buffer returns to the engine only through PushRecordBuffer.
#pragma once

#include <QEvent>

#include <cstdint>

struct wavehdr_tag
{
  // Interleaved samples, owned by the recorder.
  float* data = nullptr;
  // Bytes available at data.
  int32_t bufferLength = 0;
  // Set by the engine when it hands the buffer on.
  uint32_t bytesRecorded = 0;
  uint64_t user = 0;
  uint32_t flags = 0;
  uint32_t loops = 0;
  // Link of the engine's stack of free record buffers.
  wavehdr_tag* next = nullptr;
  uint64_t reserved = 0;
};

class QEventWAVEHDR : public QEvent, public wavehdr_tag
{
public:
  explicit QEventWAVEHDR(wavehdr_tag const& header);

  // The custom event type registered under "QEventWAVEHDR".
  static QEvent::Type EventType();
};
