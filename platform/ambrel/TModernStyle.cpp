#include "platform/ambrel/TModernStyle.h"

TModernStyle::TModernStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
