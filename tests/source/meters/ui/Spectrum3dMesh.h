// What a 3D analysis window draws below its controls: two windows of equal size show the same mesh
// when their analyses, angles and display settings agree. Main thread.
#pragma once

#include "source/meters/ui/TFrequencRangeDialog.h"
#include "source/meters/ui/TSpectrum3dView.h"

#include "support/ModalAnswer.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <QTest>

inline QImage Spectrum3dMesh(QWidget& view)
{
  int const top = view.height() / 4;
  return view.grab(QRect(0, top, view.width(), view.height() - top)).toImage();
}

// A window of the size of view drawing a copy of analysis, as the program's own window draws it.
inline QImage Spectrum3dMeshOf(TSpectrum3dAnalysis const& analysis, QWidget const& view)
{
  TSpectrum3dView reference(nullptr, new TSpectrum3dAnalysis(analysis), QString(), nullptr);
  reference.setAttribute(Qt::WA_DeleteOnClose, false);
  reference.resize(view.size());
  return Spectrum3dMesh(reference);
}

// The window's options button, and its dialog as a user fills it: it shows the bottom frequency in
// use and takes a new one.
inline void ChooseBottomFrequency(TSpectrum3dView& view, int shown, int bottom)
{
  AnswerModal<TFrequencRangeDialog>(
      [shown, bottom](TFrequencRangeDialog* dialog)
      {
        EXPECT_EQ(dialog->windowTitle(), "3D Analysis Options");
        EXPECT_EQ(dialog->m_bottomFreq->GetSafeValueInt(), shown);
        dialog->m_bottomFreq->LimitAndUpdateCurrentValue(bottom);
        QTest::mouseClick(dialog->m_buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
      });
  QTest::mouseClick(view.findChild<QPushButton*>(), Qt::LeftButton);
}
