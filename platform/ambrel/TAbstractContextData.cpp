#include "platform/ambrel/TAbstractContextData.h"

TAbstractContextData::~TAbstractContextData() = default;
