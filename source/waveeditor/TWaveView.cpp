#include "source/waveeditor/TWaveView.h"

TWaveView::TWaveView(QWidget* parent) : QWidget(parent) {}

TWaveView::~TWaveView() = default;
