// TScopedMessagePost: posts a main-thread message when a block of work ends, or drops it unrun when the
// block was cancelled. It owns the message, which must be an auto-delete one (the manager deletes it
// once it has run). Lives on one thread; the message may be posted from any thread.
#pragma once

class TAbstractMainThreadVitalMessage;

class TScopedMessagePost
{
public:
  // The result value is written into the message's result; cancel non-zero drops the message at the
  // end of the scope instead of posting it.
  template<typename TMessage>
  TScopedMessagePost(TMessage* message, int result, int cancel) : m_message(message), m_cancel(cancel)
  {
    if (message)
      message->result = result;
  }
  // Posts with the highest priority (at once on the main thread), or deletes the message unrun.
  ~TScopedMessagePost();
  TScopedMessagePost(TScopedMessagePost const&) = delete;
  TScopedMessagePost& operator=(TScopedMessagePost const&) = delete;

private:
  TAbstractMainThreadVitalMessage* m_message;
  int m_cancel;
};
