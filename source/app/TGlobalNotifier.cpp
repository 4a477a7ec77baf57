/*
 * Supplies the global notifier's storage and fixes the arguments its publisher base receives.
 */
#include "source/app/TGlobalNotifier.h"

#include <QByteArray>

TGlobalNotifier g_globalNotifier;

TGlobalNotifier::TGlobalNotifier() : TEventPublisher(QByteArray("GlobalNotifier"), 0, false) {}

TGlobalNotifier::~TGlobalNotifier() = default;
