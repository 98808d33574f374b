// The looks' Qt styles: bar backgrounds, grippers, separators, highlights and button borders.
#include "platform/skins/skin_styles.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include <memory>

namespace plat::skins {
namespace {

// Builds an opaque QColor from the red, green and blue parts of a Color.
QColor qc(Color c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

// Averages each channel, truncating: (255,0,10) and (0,0,5) give (127,0,7).
QColor blend(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// These are the widgets whose whole rectangle a bar gradient spans and whose palette GradientStyle
// changes.
bool is_bar(const QWidget* w) {
  return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolBar*>(w) || qobject_cast<const QStatusBar*>(w);
}

// A left-to-right gradient over a rectangle.
void fill_gradient(QPainter* p, const QRect& r, const QColor& from, const QColor& to) {
  // The gradient line runs from the left edge to the right edge, so the colour changes only along
  // x.
  QLinearGradient g(r.topLeft(), r.topRight());
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p->fillRect(r, g);
}

// A soft 3-pixel shadow right of and below a rectangle, darkest next to it.
void drop_shadow(QPainter* p, const QRect& r) {
  // Alpha falls 60, 42, 24 going outwards. The strips start 2 px below the top and 2 px right of
  // the left, so the shadow looks offset down and to the right.
  for (int i = 0; i < 3; ++i) {
    const QColor shade(0, 0, 0, 60 - i * 18);
    p->fillRect(QRect(r.right() + 1 + i, r.top() + 2 + i, 1, r.height()), shade);
    p->fillRect(QRect(r.left() + 2 + i, r.bottom() + 1 + i, r.width() - 1, 1), shade);
  }
}

// The common part of the looks: which bars get a background and how each piece is routed.
class SkinStyle : public QProxyStyle {
 public:
  // Every element a look does not paint itself is left to Fusion, which serves as the base style.
  SkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  virtual Look look() const = 0;

  // Each status bar gets this style as an event filter, removed again in unpolish.
  void polish(QWidget* w) override {
    QProxyStyle::polish(w);
    // Status bars paint no background of their own: the look paints it before their items.
    if (qobject_cast<QStatusBar*>(w)) w->installEventFilter(this);
  }
  void unpolish(QWidget* w) override {
    if (qobject_cast<QStatusBar*>(w)) w->removeEventFilter(this);
    QProxyStyle::unpolish(w);
  }
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

  // Paints the look's background first, then passes the event on, so the status bar's own painting
  // of its items lands on top.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (auto* bar = qobject_cast<QStatusBar*>(watched)) {
        QPainter p(bar);
        paint_bar(&p, bar->rect(), bar);
      }
    }
    return QProxyStyle::eventFilter(watched, event);
  }

  // Menu bar items repaint the bar under themselves first, so the bar background runs unbroken
  // behind the item texts.
  void drawControl(ControlElement element, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    switch (element) {
      case CE_ToolBar:
        paint_bar(p, opt->rect, w);
        return;
      case CE_MenuBarEmptyArea:
        paint_bar(p, opt->rect, w);
        return;
      case CE_MenuBarItem:
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
          paint_bar(p, opt->rect, w);
          // Only a selected, enabled item gets the highlight. A disabled item takes the disabled
          // text colour even when it is selected.
          const bool hot = (opt->state & State_Selected) && (opt->state & State_Enabled);
          QColor text = opt->palette.color(QPalette::ButtonText);
          if (hot) text = paint_menu_highlight(p, opt->rect, true);
          if (!(opt->state & State_Enabled)) text = opt->palette.color(QPalette::Disabled, QPalette::ButtonText);
          p->save();
          p->setPen(text);
          p->drawText(opt->rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, item->text);
          p->restore();
          return;
        }
        break;
      case CE_MenuItem:
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
          // A separator the look does not paint breaks out to Fusion.
          if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            if (paint_menu_separator(p, opt->rect, item->maxIconWidth)) return;
            break;
          }
          // The look fills the window colour and its highlight, then Fusion draws the item with
          // State_Selected cleared and the text colours replaced, so Fusion's own highlight never
          // covers the look's.
          if ((opt->state & State_Selected) && (opt->state & State_Enabled)) {
            QStyleOptionMenuItem plain(*item);
            plain.state &= ~State_Selected;
            p->fillRect(opt->rect, opt->palette.color(QPalette::Window));
            const QColor text = paint_menu_highlight(p, opt->rect, false);
            plain.palette.setColor(QPalette::Text, text);
            plain.palette.setColor(QPalette::ButtonText, text);
            plain.palette.setColor(QPalette::WindowText, text);
            QProxyStyle::drawControl(element, &plain, p, w);
            return;
          }
        }
        break;
      default:
        break;
    }
    QProxyStyle::drawControl(element, opt, p, w);
  }

  // The menu bar panel and the tab bar base are always painted by the look. The handle, separator
  // and tool button go to Fusion whenever the look's hook returns false.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    switch (element) {
      case PE_PanelMenuBar:
        paint_bar(p, opt->rect, w);
        return;
      case PE_IndicatorToolBarHandle:
        if (paint_gripper(p, opt->rect, opt->state & State_Horizontal)) return;
        break;
      case PE_IndicatorToolBarSeparator:
        if (paint_toolbar_separator(p, opt, w)) return;
        break;
      case PE_PanelButtonTool:
        if (paint_tool_button(p, opt, w)) return;
        break;
      case PE_FrameTabBarBase:
        paint_tab_area(p, opt->rect, w);
        return;
      default:
        break;
    }
    QProxyStyle::drawPrimitive(element, opt, p, w);
  }

 protected:
  // The whole bar's rectangle (so a gradient spans the bar, not each piece), or the piece's own.
  static QRect bar_rect(const QRect& piece, const QWidget* w) { return w && is_bar(w) ? w->rect() : piece; }

  // r is the piece to paint and w its widget. Looks that pass both to bar_rect place their colours
  // as if over the whole bar: a button at x 100 to 130 on a 300-wide tool bar gets the colours
  // found at that spot.
  virtual void paint_bar(QPainter* p, const QRect& r, const QWidget* w) const = 0;
  // Fills a highlighted menu item (menu bar or popup); returns its text colour.
  virtual QColor paint_menu_highlight(QPainter* p, const QRect& r, bool menu_bar) const = 0;
  // The hooks return true once they have painted the element, or when it must stay blank. False
  // leaves the element to Fusion.
  virtual bool paint_gripper(QPainter*, const QRect&, bool /*horizontal bar*/) const { return false; }
  virtual bool paint_toolbar_separator(QPainter*, const QStyleOption*, const QWidget*) const { return false; }
  virtual bool paint_menu_separator(QPainter*, const QRect&, int /*icon column*/) const { return false; }
  virtual bool paint_tool_button(QPainter*, const QStyleOption*, const QWidget*) const { return false; }
  // Unless a look overrides it, the tab area is painted like a bar.
  virtual void paint_tab_area(QPainter* p, const QRect& r, const QWidget* w) const { paint_bar(p, r, w); }
};

// The XP look: light bars, blue-framed highlights.
class XpStyle : public SkinStyle {
 public:
  Look look() const override { return Look::Xp; }

 protected:
  // The vertical gradient spans the whole bar, light at the top, but only r is filled, so the
  // pieces of one bar match.
  void paint_bar(QPainter* p, const QRect& r, const QWidget* w) const override {
    const QRect whole = bar_rect(r, w);
    QLinearGradient g(whole.topLeft(), whole.bottomLeft());
    g.setColorAt(0, qc(kXpBarLight));
    g.setColorAt(1, qc(kXpBarDark));
    p->fillRect(r, g);
  }
  QColor paint_menu_highlight(QPainter* p, const QRect& r, bool) const override {
    p->save();
    p->setPen(QColor(10, 36, 106));
    p->setBrush(QColor(182, 189, 210));
    // Shrinking by one keeps the 1-pixel frame inside r, since drawRect's outline reaches one
    // pixel past the rectangle's size.
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->restore();
    return Qt::black;
  }
  bool paint_tool_button(QPainter* p, const QStyleOption* opt, const QWidget*) const override {
    // A disabled or idle button returns true without drawing, so Fusion's bevel never appears.
    // Only a hovered or pressed button is framed, and a pressed one is darker.
    if (!(opt->state & State_Enabled)) return true;
    const bool pressed = opt->state & (State_Sunken | State_On);
    const bool hot = opt->state & State_MouseOver;
    if (!pressed && !hot) return true;
    p->save();
    p->setPen(QColor(10, 36, 106));
    p->setBrush(pressed ? QColor(133, 146, 181) : QColor(182, 189, 210));
    p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
    p->restore();
    return true;
  }
};

// The colour-gradient look: bars in pair 1, highlights in pair 2, grippers in pair 3.
class GradientStyle : public SkinStyle {
 public:
  // The colours are copied at construction. New colours take effect only through a new style from
  // apply_skin.
  explicit GradientStyle(const SkinColours& c) : colours_(c) {}
  Look look() const override { return Look::Gradient; }

  // The bars' texts stay readable on dark colours: white there, black on light ones.
  void polish(QWidget* w) override {
    SkinStyle::polish(w);
    if (!is_bar(w)) return;
    const QColor mid = blend(colour(0), colour(1));
    // qGray weights the channels 11:16:5 out of 32. Bars from (0,0,128) to (0,0,64) blend to
    // (0,0,96), which gives 480 / 32 = 15, below 110, so the text is white.
    const QColor text = qGray(mid.rgb()) < 110 ? QColor(Qt::white) : QColor(Qt::black);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    w->setPalette(p);
  }
  void unpolish(QWidget* w) override {
    // Drops the text colours set in polish by resetting the bar to a default palette.
    if (is_bar(w)) w->setPalette(QPalette());
    SkinStyle::unpolish(w);
  }
  using SkinStyle::polish;
  using SkinStyle::unpolish;

 protected:
  QColor colour(int i) const { return qc(colours_[static_cast<std::size_t>(i)]); }

  void paint_bar(QPainter* p, const QRect& r, const QWidget* w) const override {
    const QRect whole = bar_rect(r, w);
    p->save();
    // Clipping to r is needed because the gradient is filled over the whole bar; without it each
    // piece would paint the entire bar.
    p->setClipRect(r, Qt::IntersectClip);
    fill_gradient(p, whole, colour(0), colour(1));
    p->restore();
  }
  QColor paint_menu_highlight(QPainter* p, const QRect& r, bool) const override {
    // The highlight is inset 1 px at the sides and 2 px at the top and bottom. The box is grown
    // one pixel up and down before the shadow is placed against it.
    QRect inner = r.adjusted(1, 2, -1, -2);
    fill_gradient(p, inner, colour(2), colour(3));
    inner.adjust(0, -1, 0, 1);
    drop_shadow(p, inner);
    return Qt::black;
  }
  bool paint_gripper(QPainter* p, const QRect& r, bool horizontal) const override {
    // Shrunk by 3 along the bar's direction and 4 across it.
    QRect g = horizontal ? r.adjusted(3, 4, -3, -4) : r.adjusted(4, 3, -4, -3);
    // A handle of 10 by 30 on a horizontal bar shrinks to 4 by 22. A handle too small to shrink
    // draws nothing but still returns true, so Fusion draws no handle either.
    if (g.width() <= 0 || g.height() <= 0) return true;
    fill_gradient(p, g, colour(4), colour(5));
    g = horizontal ? g.adjusted(-1, 0, 1, 0) : g.adjusted(0, -1, 0, 1);
    drop_shadow(p, g);
    return true;
  }
  bool paint_toolbar_separator(QPainter* p, const QStyleOption* opt, const QWidget* w) const override {
    QStyleOption inset(*opt);
    inset.rect = opt->rect.adjusted(2, 2, -2, -2);
    // Calls the base style directly, so this hook is not entered again; the separator is only
    // inset 2 px on every side.
    QProxyStyle::drawPrimitive(PE_IndicatorToolBarSeparator, &inset, p, w);
    return true;
  }
  // The tab area is a flat fill of kSkinYellow rather than a gradient.
  void paint_tab_area(QPainter* p, const QRect& r, const QWidget*) const override { p->fillRect(r, qc(kSkinYellow)); }

 private:
  SkinColours colours_;
};

// kloma's and harlen's gradient look: the tab area in pair 1 too, from the bottom edge to the top.
class NestGradientStyle : public GradientStyle {
 public:
  using GradientStyle::GradientStyle;
  // Inherits the bar, highlight, gripper and text-colour handling of GradientStyle; only the tab
  // area differs.
  Look look() const override { return Look::NestGradient; }

 protected:
  void paint_tab_area(QPainter* p, const QRect& r, const QWidget*) const override {
    // The tab area uses pair 1 from the bottom edge to the top, a vertical gradient unlike the
    // bars' left-to-right one.
    QLinearGradient g(r.bottomLeft(), r.topLeft());
    g.setColorAt(0, colour(0));
    g.setColorAt(1, colour(1));
    p->fillRect(r, g);
  }
};

// The light-grey rounded look.
class MacStyle : public SkinStyle {
 public:
  // The shades are read from the application palette once, when the style is built. The gripper
  // cell is made last because it uses them.
  MacStyle() {
    const QPalette pal = QApplication::palette();
    face_ = qc(kMacFace);
    highlight_ = pal.color(QPalette::Light);
    shadow_ = pal.color(QPalette::Mid);
    dark_ = pal.color(QPalette::Shadow);
    blend1_ = blend(face_, shadow_);
    blend2_ = blend(shadow_, dark_);
    grip_ = make_grip_cell();
  }
  Look look() const override { return Look::Mac; }

 protected:
  // The 9 x 9 gripper cell: a raised dot.
  QImage make_grip_cell() const {
    // Three light pixels at the upper left, three mid pixels below and right of them, and one dark
    // pixel at the corner make the dot look raised.
    QImage cell(9, 9, QImage::Format_RGB32);
    cell.fill(face_);
    cell.setPixelColor(3, 3, highlight_);
    cell.setPixelColor(4, 3, highlight_);
    cell.setPixelColor(3, 4, highlight_);
    cell.setPixelColor(4, 4, shadow_);
    cell.setPixelColor(5, 4, shadow_);
    cell.setPixelColor(4, 5, shadow_);
    cell.setPixelColor(5, 5, dark_);
    return cell;
  }
  void paint_bar(QPainter* p, const QRect& r, const QWidget*) const override { p->fillRect(r, face_); }
  QColor paint_menu_highlight(QPainter* p, const QRect& r, bool) const override {
    p->fillRect(r, blend1_);
    return Qt::black;
  }
  bool paint_gripper(QPainter* p, const QRect& r, bool horizontal) const override {
    // Shrinks by 2 along the bar and by 4 across it.
    const QRect g = horizontal ? r.adjusted(2, 4, -2, -4) : r.adjusted(4, 2, -4, -2);
    if (g.width() <= 0 || g.height() <= 0) return true;
    p->save();
    p->setClipRect(g, Qt::IntersectClip);
    // Whole cells from the top left; the last row and column are cut by the clip.
    for (int y = g.top(); y <= g.bottom(); y += 9)
      for (int x = g.left(); x <= g.right(); x += 9) p->drawImage(x, y, grip_);
    p->restore();
    return true;
  }
  // Separators only in popup menus.
  bool paint_toolbar_separator(QPainter*, const QStyleOption*, const QWidget*) const override { return true; }
  bool paint_menu_separator(QPainter* p, const QRect& r, int icon_column) const override {
    p->save();
    p->setPen(shadow_);
    const int y = r.center().y();
    // The line starts icon_column pixels in from the left, so it leaves the icon column free.
    p->drawLine(r.left() + icon_column, y, r.right(), y);
    p->restore();
    return true;
  }
  bool paint_tool_button(QPainter* p, const QStyleOption* opt, const QWidget* w) const override {
    // Tool buttons on a menu bar are left to Fusion.
    if (qobject_cast<const QMenuBar*>(w)) return false;
    if (!(opt->state & State_Enabled)) return true;
    const bool pressed = opt->state & (State_Sunken | State_On);
    const bool hot = opt->state & State_MouseOver;
    if (!pressed && !hot) return true;
    // The half-pixel inset puts the 1-pixel antialiased outline on pixel centres, so it stays
    // sharp and inside the button.
    const QRectF box = QRectF(opt->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(box, 3, 3);
    p->fillPath(path, pressed ? blend1_ : face_);
    p->setPen(dark_);
    p->drawPath(path);
    p->setRenderHint(QPainter::Antialiasing, false);
    // Inner lines at the top and the left.
    p->setPen(pressed ? shadow_ : highlight_);
    const QRect r = opt->rect;
    // The inner lines begin 3 px from the ends so they clear the corners rounded with radius 3.
    p->drawLine(r.left() + 3, r.top() + 1, r.right() - 3, r.top() + 1);
    p->drawLine(r.left() + 1, r.top() + 3, r.left() + 1, r.bottom() - 3);
    p->restore();
    return true;
  }

 private:
  QColor face_, highlight_, shadow_, dark_, blend1_, blend2_;
  QImage grip_;
};

// The bitmap look: a bitmap tiled over the bars, lined up across neighbouring bars.
class ImageStyle : public SkinStyle {
 public:
  // A path that fails to load leaves image_ null, which tile_skin_bitmap handles.
  explicit ImageStyle(const std::string& path) : named_(!path.empty()) {
    // The marker is a Windows bitmap whatever its name ends with.
    if (named_) image_.load(QString::fromStdString(path), "BMP");
  }
  Look look() const override { return Look::Image; }

 protected:
  void paint_bar(QPainter* p, const QRect& r, const QWidget* w) const override { tile_skin_bitmap(p, r, w); }
  QColor paint_menu_highlight(QPainter* p, const QRect& r, bool) const override {
    const QPalette pal = QApplication::palette();
    p->fillRect(r, pal.color(QPalette::Highlight));
    return pal.color(QPalette::HighlightedText);
  }

 private:
  // The bitmap skin's fill of a bar's rectangle: the tiles start at the top-left corner of the
  // bar's window, so they line up across neighbouring bars (a floating bar is a window of its
  // own). Without a bitmap name the button face; an unreadable bitmap draws nothing, the bar keeps
  // what lies below it.
  void tile_skin_bitmap(QPainter* p, const QRect& r, const QWidget* w) const {
    if (!named_) {
      p->fillRect(r, QApplication::palette().color(QPalette::Button));
      return;
    }
    if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0) return;
    QPoint origin = r.topLeft();
    if (w) {
      const QWidget* top = w->window();
      // The origin is the window's top-left corner in w's coordinates, which is where the tiles
      // start.
      origin = -w->mapTo(top, QPoint(0, 0));
    }
    const int iw = image_.width(), ih = image_.height();
    // The double modulo keeps the offset in 0 to iw-1 even when r lies left of the origin. With iw
    // 32, origin x -50 and r.left 0, (50 % 32 + 32) % 32 = 18, so x0 = -18, one of -50 + 32k.
    int x0 = r.left() - (((r.left() - origin.x()) % iw) + iw) % iw;
    int y0 = r.top() - (((r.top() - origin.y()) % ih) + ih) % ih;
    p->save();
    p->setClipRect(r, Qt::IntersectClip);
    for (int y = y0; y <= r.bottom(); y += ih)
      for (int x = x0; x <= r.right(); x += iw) p->drawImage(x, y, image_);
    p->restore();
  }

  bool named_;
  QImage image_;
};

// Recreates a style by name, falling back to Fusion when the factory knows no style of that name.
QStyle* original_or_fusion(const QString& name) {
  if (QStyle* style = QStyleFactory::create(name)) return style;
  return QStyleFactory::create(QStringLiteral("Fusion"));
}

// The process-wide record of the look currently applied and the program's own style to return to.
struct InstalledLook {
  Look look = Look::Default;
  QString original_style;  // the program's style before the first look was installed
  bool saved = false;
};

// The state is created on first use and lives for the rest of the run.
InstalledLook& installed() {
  static InstalledLook state;
  return state;
}

}  // namespace

void apply_skin(const SkinChoice& choice, const SkinColours& colours) {
  InstalledLook& s = installed();
  // The original style's name is saved only once, before the first look goes in; later calls would
  // otherwise save a look's own style as the original.
  if (!s.saved) {
    s.original_style = QApplication::style()->name();
    s.saved = true;
  }
  QStyle* style = nullptr;
  switch (choice.look) {
    case Look::Xp: style = new XpStyle; break;
    case Look::Gradient: style = new GradientStyle(colours); break;
    case Look::NestGradient: style = new NestGradientStyle(colours); break;
    case Look::Mac: style = new MacStyle; break;
    case Look::Image: style = new ImageStyle(choice.image_path); break;
    // Default recreates the program's original style from its saved name rather than keeping a
    // pointer to it.
    case Look::Default: style = original_or_fusion(s.original_style); break;
  }
  // QApplication takes ownership of the new style and deletes the one it replaces.
  QApplication::setStyle(style);
  s.look = choice.look;
  // Asks every top-level window to repaint so the new look shows at once.
  for (QWidget* w : QApplication::topLevelWidgets()) w->update();
}

void reset_skin() {
  InstalledLook& s = installed();
  // Does nothing if apply_skin has never run, since there is then no saved original to return to.
  if (!s.saved) return;
  QApplication::setStyle(original_or_fusion(s.original_style));
  s.look = Look::Default;
}

// Returns Default until apply_skin runs, and otherwise the last look applied or reset.
Look current_look() { return installed().look; }

}  // namespace plat::skins
