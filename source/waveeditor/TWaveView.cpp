/*
 * Hands the document and the parent to the base widget.
 */
#include "source/waveeditor/TWaveView.h"

#include "source/documents/TWave.h"

TWaveView::TWaveView(TWave* document, QWidget* parent) : TAudioObjectWidget(document, parent) {}

TWaveView::~TWaveView() = default;
