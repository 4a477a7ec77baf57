// The application object's answers about icons, theme colours and its about picture.
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/fendrel/FendrelCpu.h"
#include "source/app/TSplashScreen.h"
#include "source/app/TVarneloApplication.h"
#include "source/montage/ui/FadePixmaps.h"
#include "source/preferences/StyleThemes.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QToolButton>

namespace
{
char const kExtendTransportBarButton[] = "ExtendTransportBarButton";

// The widgets asked about belong to the workspace, the backstage and the framework's tab groups;
// they are recognised by class name, which also holds for classes derived from them.
bool IsProjectTabBar(QObject const* object)
{
  return object && object->inherits("TProjectTabBar");
}

bool IsComboPushButton(QObject const* object)
{
  return object && object->inherits("TComboPushButton");
}

bool IsFileTabObject(QObject const* object)
{
  return object && (object->inherits("TFileTabGroup") || object->inherits("FileItemHelperObject"));
}

// Recognised by its object name, not its class, so the name set on the button must stay equal to
// the constant.
bool IsExtendTransportBarButton(QObject const* object)
{
  return object && object->objectName() == QLatin1String(kExtendTransportBarButton);
}

// A project tab bar, or a tool button with one among its ancestors below its window.
bool IsInProjectTabBar(QObject const* object)
{
  if (IsProjectTabBar(object))
    return true;
  QToolButton const* button = qobject_cast<QToolButton const*>(object);
  if (!button)
    return false;
  // The window test comes before the class test, so the walk ends at the button's window without
  // examining it. A button without a parent is in no tab bar.
  for (QWidget const* ancestor = button->parentWidget(); ancestor && !ancestor->isWindow();
       ancestor = ancestor->parentWidget())
  {
    if (IsProjectTabBar(ancestor))
      return true;
  }
  return false;
}

// Read from the palette on each call, so the colour follows a theme change without any refresh
// here.
QColor BrightText()
{
  return QApplication::palette().brush(QPalette::Current, QPalette::BrightText).color();
}

// Credits of the about picture, one column each: the libraries the program links or loads.
struct TCredits
{
  // Each column fills all four entries, and the painting loop visits all four. A shorter column
  // would leave null pointers, which become empty strings and draw nothing.
  char const* lines[4];
};

TCredits const kCredits[] = {
    {{"Qt 5", "libsoxr", "libmpg123", "LAME"}},
    {{"libFLAC", "libogg and libvorbis", "WavPack", "FFmpeg"}},
    {{"libcdio", "ALSA", "JACK", "RtMidi"}},
};
// Goes with kCredits entry by entry. The painting loop has its own count of 3, so a new column
// needs a change in all three places.
int const kCreditColumnsX[] = {88, 268, 448};
int const kCreditsTop = 400;
int const kCreditLineStep = 20;
int const kCreditsFont = 8;

// Draws at fixed pixel positions, so the texts fit only a picture of the expected size. The
// painter ends with the function, which leaves the picture free for the caller to use.
void PaintAboutTexts(QPixmap& picture, QString const& versionText)
{
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(QColor(50, 50, 50));
  painter.setFont(TCommonFontSet::Font(kCreditsFont, 0));
  for (int column = 0; column < 3; ++column)
  {
    int line = 0;
    for (char const* text : kCredits[column].lines)
    {
      // The point is the left end of the text's baseline. The fourth line of the second column
      // lands at x 268 and y 400 + 3 * 20 = 460.
      painter.drawText(QPoint(kCreditColumnsX[column], kCreditsTop + line * kCreditLineStep),
                       QString::fromUtf8(text));
      ++line;
    }
  }
  painter.setPen(Qt::black);
  painter.setFont(TCommonFontSet::Font(kCreditsFont, 1));
  painter.drawText(QPoint(20, 652), versionText + QStringLiteral(" - 64 bit"));
  char optimizations[256];
  // The line is left out when no text is delivered, so the buffer is read only after success.
  if (GetCpuOptimizationsAsText(optimizations, int(sizeof(optimizations))))
  {
    painter.setPen(Qt::gray);
    painter.setFont(TCommonFontSet::Font(kCreditsFont, 0));
    painter.drawText(QPoint(20, 672), QCoreApplication::translate("Audio", "Session optimized for CPU: %1")
                                          .arg(QString::fromUtf8(optimizations)));
  }
}
} // namespace

QIcon TVarneloApplication::GetApplicationIcon() const
{
  return GetAllSizeIcon(QStringLiteral("Varnelo"));
}

// The placeholder gives the same icon name that GetApplicationIcon() uses; any other name passes
// through unchanged.
QString TVarneloApplication::GetWindowIconName(QByteArray const& name) const
{
  if (name == "$ApplicationIcon$")
    return QStringLiteral("Varnelo");
  return QString::fromUtf8(name);
}

// Returns a bit mask of the states an icon is to be made for. The first match wins, so the
// transport bar button keeps its own rule even if it sits in a project tab bar.
int TVarneloApplication::GetIconStates(QObject const* object) const
{
  if (IsExtendTransportBarButton(object))
    return (DarkThemeExt() || BlackThemeExt()) ? EIconStateNormal | EIconStateOn | EIconStateSelected
                                               : EIconStateNormal;
  if (IsComboPushButton(object))
    return (LightThemeExt() || BlackThemeExt()) ? EIconStateNormal | EIconStateActive : EIconStateActive;
  if (IsFileTabObject(object))
    return EIconStateNormal | EIconStateActive;
  if (IsInProjectTabBar(object))
    return EIconStateNormal | EIconStateActive | EIconStateOn;
  return TGuiApplication::GetIconStates(object);
}

// Starts from the framework's colours and replaces the third and fourth at most. In a project tab
// bar both become the tab bar colour, and outside the black theme the third is then set to bright
// text. The transport bar button keeps the framework's colours in the light theme.
TThemeAwareColors TVarneloApplication::GetThemeAwareColors(QObject const* object) const
{
  TThemeAwareColors colors = TGuiApplication::GetThemeAwareColors(object);
  ModernStyleData const& style = GetModernStyleData();
  if (IsInProjectTabBar(object))
  {
    colors.third = colors.fourth = style.Color(EStyleTabBar);
    if (!BlackThemeExt())
      colors.third = BrightText();
  }
  else if (IsExtendTransportBarButton(object) && !LightThemeExt())
  {
    colors.third = colors.fourth = BrightText();
    // Only the third colour changes to the accent; the fourth stays bright text.
    if (DarkThemeExt())
      colors.third = style.Color(EStyleAccent);
  }
  return colors;
}

TThemeAwareColors TVarneloApplication::GetThemeAwareDualColors(QObject const* object) const
{
  TThemeAwareColors colors = TGuiApplication::GetThemeAwareDualColors(object);
  // Tests for the tab bar itself, unlike GetThemeAwareColors(), so a tool button inside it keeps
  // the framework's dual colours.
  if (IsFileTabObject(object) || IsProjectTabBar(object))
  {
    ModernStyleData const& style = GetModernStyleData();
    colors.first = style.Color(EStyleFileTabText);
    colors.second = style.Color(EStyleFileTabBackground);
    colors.third = style.Color(EStyleFileTabActiveText);
    colors.fourth = style.Color(EStyleFileTabActiveBackground);
  }
  return colors;
}

// Names with the prefix "@fade_" are drawn on request at the given size. A null pixmap tells the
// caller that the name is not known here.
QPixmap TVarneloApplication::GetNamedPixmap(QString const& name, int size) const
{
  if (name.startsWith(QLatin1String("@fade_")))
    return DrawFadeShapeIcon(name, size);
  return QPixmap();
}

void TVarneloApplication::OnModernStyleChanged()
{
  TAmbrelImage::ResetBackgroundPixmaps();
}

void TVarneloApplication::ShowAboutBox(QWidget* parent)
{
  QPixmap picture = TAmbrelImage::Load(GetApplicationId().aboutImage);
  // Without its picture there is no box at all, and nothing is painted on a null pixmap.
  if (picture.isNull())
    return;
  PaintAboutTexts(picture, GetApplicationId().fullVersionText);
  // The texts must be on the picture before it is handed over here. No pointer is kept, since the
  // window deletes itself when closed, and show() returns at once without waiting for that.
  TSplashScreen* about = new TSplashScreen(picture, parent);
  about->setProperty("_ambrel_NotGoodModalParent", true);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->show();
}

QIcon TVarneloApplication::GetTextVariablesIcon() const
{
  return GetPixmaps().applicationIcon16;
}

// The set is built on the first request and then reused. The reference points into m_pixmaps, so
// it is valid only as long as that object is.
TApplicationPixmaps const& TVarneloApplication::GetPixmaps() const
{
  if (!m_pixmaps)
    m_pixmaps = std::make_unique<TApplicationPixmaps>();
  return *m_pixmaps;
}

// The framework switches first, so the follow-up work already runs under the new theme. A result
// of -1 skips that work and is passed on to the caller.
int TVarneloApplication::ChangeTheme(ETheme theme)
{
  int const previous = TGuiApplication::ChangeTheme(theme);
  if (previous != -1)
    FollowUserInterfaceTheme(previous, theme);
  return previous;
}

// The announcement comes last, so that listeners find the framework's own update done.
void TVarneloApplication::OnEditedTheme()
{
  TGuiApplication::OnEditedTheme();
  AnnounceEditedTheme();
}
