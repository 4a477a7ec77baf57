/*
 * Keeps the rates in one list for the whole process; readers get a copy, so later changes do not
 * reach a list already handed out.
 */
#include "source/audiofile/SampleRateMenu.h"

#include <algorithm>

namespace
{

QList<int>& Menu()
{
  static QList<int> menu = {6000,  8000,  -6053, -8117, 11025, 16000,  22050,  24000,  32000,
                            44100, 48000, 64000, 88200, 96000, 176400, 192000, 352800, 384000};
  return menu;
}

} // namespace

QList<int> GetSampleRateMenuRates()
{
  return Menu();
}

void EnsureSampleRateInMenu(int rate)
{
  QList<int>& menu = Menu();
  if (rate > 0 && !menu.contains(rate))
    menu.append(rate);
  // Sorts even when nothing was appended, and moves the negative rates to the front: -8117, -6053,
  // 6000.
  std::sort(menu.begin(), menu.end());
}

void SetSampleRateMenuRates(QList<int> const& rates)
{
  Menu() = rates;
}
