#include "source/montage/views/TMontageView.h"

#include "source/montage/TMontage.h"

TMontageView::TMontageView(TMontage* montage, QWidget* parent) : TAudioObjectWidget(montage, parent) {}

TMontageView::~TMontageView() = default;
