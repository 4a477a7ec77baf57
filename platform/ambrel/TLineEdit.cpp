#include "platform/ambrel/TLineEdit.h"

TLineEdit::TLineEdit(QWidget* parent) : QLineEdit(parent) {}

TLineEdit::~TLineEdit() = default;
