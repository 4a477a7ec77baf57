// TGlobalNotifier: the process-wide notification source "GlobalNotifier", built when the program is
// loaded and destroyed at exit. It works like any TEventPublisher (not thread-safe: main thread).
#pragma once

#include "core/runtime/TEventPublisher.h"

class TGlobalNotifier : public TEventPublisher
{
public:
  TGlobalNotifier();
  ~TGlobalNotifier() override;
};

extern TGlobalNotifier g_globalNotifier;
