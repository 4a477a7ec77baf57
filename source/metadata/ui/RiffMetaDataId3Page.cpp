// The ID3 page of the meta-data editor; placeholder bodies until the page lands.
#include "source/metadata/ui/TPictureLabel.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"

namespace
{
bool g_fitToWindow = true;
} // namespace

bool TRiffMetaDataDialog::IsFitToWindow()
{
  return g_fitToWindow;
}
void TRiffMetaDataDialog::SetUpId3Page() {}
void TRiffMetaDataDialog::ShowId3Metadata(bool) {}
void TRiffMetaDataDialog::ShowId3FrameRow(int, QByteArray const&, QByteArray const&) {}
void TRiffMetaDataDialog::EnsureEmptyTxxxRow() {}
void TRiffMetaDataDialog::UpdatePictureControls() {}
void TRiffMetaDataDialog::LoadPictureFromFile(bool) {}
void TRiffMetaDataDialog::ShowPictureInLabel(TPictureLabel*, QPixmap const&, bool, QScrollArea*) {}
QByteArray TRiffMetaDataDialog::Id3TableRowFrameId(int) const
{
  return {};
}
void TRiffMetaDataDialog::_EditId3Text(QModelIndex) {}
void TRiffMetaDataDialog::_Id3TextChanged(int, int) {}
void TRiffMetaDataDialog::_UpdatePixmap() {}
void TRiffMetaDataDialog::_SwapPicture() {}
void TRiffMetaDataDialog::_AddPicture() {}
void TRiffMetaDataDialog::_RemovePicture() {}
void TRiffMetaDataDialog::_NewPicture(int) {}
void TRiffMetaDataDialog::_NewPicture() {}
void TRiffMetaDataDialog::_FitToWindow(bool on)
{
  g_fitToWindow = on;
}
void TRiffMetaDataDialog::_NewPictureInfo() {}
