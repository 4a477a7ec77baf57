#include "source/render/TRenderingOpcodes.h"

IRenderCompletionReceiver::~IRenderCompletionReceiver() = default;

TRenderingOpcodes::TRenderingOpcodes() = default;

TRenderingOpcodes::~TRenderingOpcodes() = default;
