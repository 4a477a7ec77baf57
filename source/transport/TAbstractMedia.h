// TAbstractMedia: the media interface of a playable document: an event publisher named
// "AbstractMedia" with a pointer back to its document. Event 0: the document was rebuilt, its audio
// changed or its peak progress moved; event 1: its file was renamed. Main thread.
#pragma once

#include "core/runtime/TEventPublisher.h"

class TAudioObject;

class TAbstractMedia
{
public:
  explicit TAbstractMedia(TAudioObject* document);
  virtual ~TAbstractMedia();
  TAbstractMedia(TAbstractMedia const&) = delete;
  TAbstractMedia& operator=(TAbstractMedia const&) = delete;

  TAudioObject* GetMediaDocument() const { return m_document; }
  TEventPublisher& GetMediaPublisher() { return m_publisher; }

private:
  TEventPublisher m_publisher;
  TAudioObject* m_document;
};
