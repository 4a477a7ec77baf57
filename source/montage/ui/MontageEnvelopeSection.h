// The ribbon section "MontageEnvelope" (key 21) of montages. Registered once, before the ribbon is made.
#pragma once

void RegisterMontageEnvelopeSection();
