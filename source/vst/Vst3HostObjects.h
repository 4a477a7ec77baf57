// The host-side objects handed to VST3 plug-ins. TVstHostApplication is the one host application
// object every factory, component and controller gets as its host context; it lives for the whole
// process and is not reference counted (addRef and release only answer). Any thread.
#pragma once

#include "platform/tolvarine/Vst3Interfaces.h"

class TVstHostApplication final : public Tolvarine::Vst::IHostApplication
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  // "Varnelo 4".
  Tolvarine::tresult getName(Tolvarine::Vst::String128 name) override;
  // No host object can be created yet.
  Tolvarine::tresult createInstance(Tolvarine::TUID cid, Tolvarine::TUID iid, void** obj) override;
};

// The process-wide host application object.
TVstHostApplication* GetVstHostApplication();
