#include "source/audiofile/SampleRateMenu.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/audiofile/AudioFileOptions.h"

#include <algorithm>

namespace
{
char const* const kGroup = "SampleRateMenuEditor";

// Starts as the defaults, so that settings that could not be read still offer the usual rates.
QList<int>& Menu()
{
  static QList<int> menu = DefaultSampleRateMenuRates();
  return menu;
}

bool IsMenuRate(int rate)
{
  return rate > 0 && rate < kCustomizeSampleRateItem;
}
} // namespace

QList<int> GetSampleRateMenuRates()
{
  return Menu();
}

QList<int> DefaultSampleRateMenuRates()
{
  return {22050, 44100, 48000, 88200, 96000};
}

void EnsureSampleRateInMenu(int rate)
{
  QList<int>& menu = Menu();
  if (IsMenuRate(rate) && !menu.contains(rate))
    menu.append(rate);
  std::sort(menu.begin(), menu.end());
}

void SetSampleRateMenuRates(QList<int> const& rates)
{
  QList<int> menu;
  for (int rate : rates)
    if (IsMenuRate(rate))
      menu.append(rate);
  std::sort(menu.begin(), menu.end());
  Menu() = menu;
}

QList<int> TelephonySampleRates()
{
  return {6000, 8000, -6053, -8117, g_audioFileOptions.DefSampleRate};
}

void ReadSampleRateMenu(TTaggedInputStream& stream)
{
  QList<int>& menu = Menu();
  menu.clear();
  {
    TTaggedInputStream::TScopedGroup group(stream, kGroup, 0);
    if (group.Exists())
    {
      int const count = stream.GetValue(0, "cnt");
      // A count is only a bound: a damaged one must not loop 2^31 look-ups.
      for (int i = 0; i < count && stream.ExistKey("itm", i, 0); ++i)
      {
        int const rate = stream.GetValue(0, "itm", i);
        if (IsMenuRate(rate))
          menu.append(rate);
      }
    }
  }
  if (menu.isEmpty())
    menu = DefaultSampleRateMenuRates();
}

void WriteSampleRateMenu(TTaggedOutputStream& stream)
{
  QList<int> const& menu = Menu();
  if (menu.isEmpty())
    return;
  TTaggedOutputStream::TScopedGroup group(stream, kGroup, 0);
  stream.SetValue(int(menu.size()), "cnt");
  for (int i = 0; i < menu.size(); ++i)
    stream.SetValue(menu[i], "itm", i);
}

namespace
{
TAutoSetting s_sampleRateMenuSetting(kGroup, &ReadSampleRateMenu, &WriteSampleRateMenu);
} // namespace
