#include "platform/ambrel/TMenu.h"

TMenu::TMenu(QString const& title, QWidget* parent) : QMenu(title, parent) {}

TMenu::~TMenu() = default;
