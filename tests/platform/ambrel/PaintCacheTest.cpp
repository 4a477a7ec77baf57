// Painting kept as pixmaps: a cached group box, a cached embedded menu and a line edit on the panel
// cache style look like their plain twins (to one step of rounding), before and after the pixmap is
// made, and follow every change of what they show; once made, the pixmap spares the style's drawing.
#include "platform/ambrel/PaintCache.h"
#include "platform/ambrel/TMenu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace
{
// Counts what the widgets it is set on draw of their own.
class TCountingStyle : public QProxyStyle
{
public:
  TCountingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->objectName())) {}
  void drawComplexControl(ComplexControl control, QStyleOptionComplex const* option, QPainter* painter,
                          QWidget const* widget) const override
  {
    ++drawn;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
  void drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                   QWidget const* widget) const override
  {
    ++drawn;
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  mutable int drawn = 0;
};

QImage Pixels(QWidget& widget)
{
  return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixels of the two widgets that differ by more than one step of a channel: painted over a kept
// pixmap, an antialiased edge may round one step otherwise than painted straight.
int Differing(QWidget& a, QWidget& b)
{
  QImage const one = Pixels(a);
  QImage const other = Pixels(b);
  if (one.size() != other.size())
    return -1;
  int count = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x)
    {
      QRgb const p = one.pixel(x, y);
      QRgb const q = other.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
          std::abs(qBlue(p) - qBlue(q)) > 1 || std::abs(qAlpha(p) - qAlpha(q)) > 1)
        ++count;
    }
  return count;
}

// The first painting makes the pixmap once the events are processed.
void LetThePixmapBeMade()
{
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// Two widgets side by side in one shown window, of one size.
struct TTwins
{
  explicit TTwins(QWidget* cached, QWidget* plain)
  {
    auto* const layout = new QHBoxLayout(&window);
    layout->addWidget(cached);
    layout->addWidget(plain);
    cached->setFixedSize(220, 140);
    plain->setFixedSize(220, 140);
    window.show();
    LetThePixmapBeMade();
  }
  QWidget window;
};

// The twins set on the counting style and compared before and after the pixmap is made; answers
// what the second comparison drew.
int CompareWhileKept(QWidget& cached, QWidget& plain, TCountingStyle& style)
{
  cached.setStyle(&style);
  plain.setStyle(&style);
  EXPECT_EQ(Differing(cached, plain), 0);
  LetThePixmapBeMade();
  style.drawn = 0;
  EXPECT_EQ(Differing(cached, plain), 0);
  return style.drawn;
}

// Each change made to both twins shows alike on both, at once and once the pixmap is made again.
template<typename TWidget> struct TChange
{
  char const* what;
  void (*apply)(TWidget&);
};

template<typename T> struct TSame
{
  using type = T;
};

// The twins are taken as the changes' kind of widget.
template<typename TWidget, size_t N>
void ExpectChangesFollowed(TChange<TWidget> const (&changes)[N], typename TSame<TWidget>::type& cached,
                           typename TSame<TWidget>::type& plain)
{
  for (TChange<TWidget> const& change : changes)
  {
    SCOPED_TRACE(change.what);
    change.apply(cached);
    change.apply(plain);
    EXPECT_EQ(Differing(cached, plain), 0);
    LetThePixmapBeMade();
    EXPECT_EQ(Differing(cached, plain), 0);
  }
}
} // namespace

TEST(PaintCacheTest, ACachedGroupBoxLooksLikeAPlainOneAndFollowsItsTitleAndState)
{
  auto* const cached = new TCachedGroupBox(QStringLiteral("Part"));
  auto* const plain = new QGroupBox(QStringLiteral("Part"));
  for (QGroupBox* box : {static_cast<QGroupBox*>(cached), plain})
  {
    auto* const layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("Whole File"), box));
  }
  TTwins const twins(cached, plain);
  TCountingStyle style;
  // The plain box drew its frame; the cached one only copied its pixels.
  EXPECT_EQ(CompareWhileKept(*cached, *plain, style), 1);

  TChange<QGroupBox> const changes[] = {
      {"title", [](QGroupBox& box) { box.setTitle(QStringLiteral("Result")); }},
      {"flat", [](QGroupBox& box) { box.setFlat(true); }},
      {"disabled", [](QGroupBox& box) { box.setEnabled(false); }},
      {"alignment", [](QGroupBox& box) { box.setAlignment(Qt::AlignHCenter); }},
  };
  ExpectChangesFollowed(changes, *cached, *plain);
  cached->setStyle(nullptr);
  plain->setStyle(nullptr);
}

TEST(PaintCacheTest, ACachedMenuFollowsItsEntriesChecksAndHighlight)
{
  auto* const cached = new TMenu(2, nullptr);
  auto* const plain = new TMenu(2, nullptr);
  cached->SetPaintCached(true);
  bool flags[2][3] = {{true, false, true}, {true, false, true}};
  for (int k = 0; k < 2; ++k)
  {
    TMenu* const menu = k == 0 ? cached : plain;
    menu->setWindowFlags(Qt::Widget);
    menu->AddAndConnectCheckableAction(QStringLiteral("Bypass Master Section"), &flags[k][0]);
    menu->AddAndConnectCheckableAction(QStringLiteral("No Reverb Tail"), &flags[k][1]);
    menu->AddSeparator();
    menu->AddAndConnectCheckableAction(QStringLiteral("Copy Markers"), &flags[k][2]);
  }
  TTwins const twins(cached, plain);
  TCountingStyle style;
  int const plainOnly = CompareWhileKept(*cached, *plain, style);
  style.drawn = 0;
  Pixels(*plain);
  EXPECT_EQ(style.drawn, plainOnly) << "the cached menu drew entries";

  TChange<TMenu> const changes[] = {
      {"checked", [](TMenu& menu) { menu.actions()[1]->setChecked(true); }},
      {"disabled entry", [](TMenu& menu) { menu.actions()[0]->setEnabled(false); }},
      {"renamed",
       [](TMenu& menu) { menu.actions()[3]->setText(QStringLiteral("Copy Markers and Regions")); }},
      {"added", [](TMenu& menu) { menu.AddAction(QStringLiteral("Upload")); }},
      {"removed", [](TMenu& menu) { menu.removeAction(menu.actions()[2]); }},
      {"highlighted", [](TMenu& menu) { menu.setActiveAction(menu.actions()[0]); }},
      {"highlight gone", [](TMenu& menu) { menu.setActiveAction(nullptr); }},
  };
  ExpectChangesFollowed(changes, *cached, *plain);
  cached->setStyle(nullptr);
  plain->setStyle(nullptr);
}

TEST(PaintCacheTest, ALineEditOnThePanelCacheStyleLooksLikeAPlainOne)
{
  auto* const cached = new QLineEdit;
  auto* const plain = new QLineEdit;
  cached->setStyle(PanelCacheStyle());
  // Neither takes the focus of the window, with its blinking cursor.
  cached->setFocusPolicy(Qt::NoFocus);
  plain->setFocusPolicy(Qt::NoFocus);
  TTwins const twins(cached, plain);
  for (QString const& text : {QString(), QStringLiteral("Take 1"), QStringLiteral("Untitled 2")})
    for (bool enabled : {true, false})
    {
      SCOPED_TRACE((text + (enabled ? " enabled" : " disabled")).toStdString());
      for (QLineEdit* edit : {cached, plain})
      {
        edit->setText(text);
        edit->setEnabled(enabled);
      }
      EXPECT_EQ(Differing(*cached, *plain), 0);
      // The second painting takes the kept panel.
      EXPECT_EQ(Differing(*cached, *plain), 0);
    }
  cached->setFixedSize(300, 30);
  plain->setFixedSize(300, 30);
  LetThePixmapBeMade();
  EXPECT_EQ(Differing(*cached, *plain), 0);
}
