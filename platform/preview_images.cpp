// The print preview's images, averaged down to the screen's pixels over Qt's page items.
#include "platform/preview_images.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSemaphore>
#include <QStyleOptionGraphicsItem>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {
namespace {

// Runs part(y0, y1) over the rows [0, rows), in parts on the application's thread pool beside this
// thread where the work (`pixels` read in all) is large enough for it, some 64K pixels a part; a
// part the pool has no free thread for runs here.
template <typename Part>
void over_rows(int rows, long long pixels, const Part& part) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const long long most = pool ? pool->maxThreadCount() + 1 : 1;
  const int parts = static_cast<int>(std::clamp<long long>(std::min(pixels >> 16, most), 1, std::max(rows, 1)));
  if (parts <= 1 || pool->contains(QThread::currentThread())) {
    part(0, rows);
    return;
  }
  QSemaphore done;
  int y = 0, started = 0;
  for (int i = 0; i < parts - 1; ++i) {
    const int next = y + (rows - y) / (parts - i);
    if (pool->tryStart([&part, &done, y, next] {
          part(y, next);
          done.release();
        }))
      ++started;
    else
      part(y, next);
    y = next;
  }
  part(y, rows);
  done.acquire(started);
}

// Along one axis, for each of n device pixels from `from`: the pixels it covers of a level of the
// image (the image's pixels, or those of one of its halvings, each `factor` of the image's), the
// first, how many, and their shares of the device pixel, `whole` parts making one, in groups of
// four (none past those it covers), one device pixel's after another's. The image, `size` pixels
// long, is spread over the device pixels from `start`, `length` of them.
struct Taps {
  std::vector<int> first, count;
  std::vector<std::uint16_t> share;
  int lo = 0, hi = 0;  // the level's pixels read, in whole groups: [lo, hi)
  int most = 0;        // the most pixels a device pixel covers
};

int groups(int n) { return (n + 3) / 4; }

Taps taps(int from, int n, double start, double length, int size, int factor, int level_size, int whole) {
  Taps t;
  t.first.assign(n, 0);
  t.count.assign(n, 0);
  t.lo = level_size;
  const double per = size / (factor * length);            // the level's pixels a device pixel
  const double end = static_cast<double>(size) / factor;  // the image's far edge on the level
  for (int k = 0; k < n; ++k) {
    const double a = (from + k - start) * per, b = a + per;
    const double lo = std::max(a, 0.0);
    // Where the level's last pixel reaches past the image (its mean is over clear there), the
    // device pixel at the image's edge takes all of it: its ink is the image's.
    const double hi = b >= end ? static_cast<double>(level_size) : b;
    if (!(hi > lo) || !(a < end)) continue;
    const int i0 = std::clamp(static_cast<int>(std::floor(lo)), 0, level_size - 1);
    const int i1 = std::clamp(static_cast<int>(std::ceil(hi)), i0 + 1, level_size);
    t.first[k] = i0;
    t.count[k] = i1 - i0;
    const std::size_t at = t.share.size();
    std::size_t largest = at;
    int sum = 0;
    for (int i = i0; i < i1; ++i) {
      const double covered = std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i));
      const int share = std::clamp(static_cast<int>(std::lround(covered / per * whole)), 0, whole);
      t.share.push_back(static_cast<std::uint16_t>(share));
      if (t.share.back() > t.share[largest]) largest = t.share.size() - 1;
      sum += share;
    }
    // A device pixel inside the image covers it whole: its shares make one, rounded as they are.
    if (a >= 0 && b <= end)
      t.share[largest] = static_cast<std::uint16_t>(std::clamp(t.share[largest] + whole - sum, 0, whole));
    t.share.resize(at + 4 * groups(i1 - i0), 0);
    t.lo = std::min(t.lo, i0);
    t.hi = std::max(t.hi, i0 + 4 * groups(i1 - i0));
    t.most = std::max(t.most, i1 - i0);
  }
  if (t.hi == 0) t.lo = 0;
  return t;
}

// The shares of a row in 65535ths, of a column in 4096ths: a row's multiply a pixel's channels in
// 256ths, their sum kept in 16 bits; a column's multiply those sums, in 128ths, in 32 bits.
constexpr int kRowWhole = 65535, kColumnWhole = 4096;

// The shares of a row as SSE2 takes them: one eight times.
struct alignas(16) Spread {
  std::uint16_t share[8];
};

// The level's rows `from` (`count` of them, weighed by `share`) averaged down onto one device row,
// over the level's pixels [lo, lo + n): each pixel's channels (blue, green, red, alpha) in 128ths.
// `spread` has room for `count` shares.
void down(const QRgb* const* from, const std::uint16_t* share, int count, int lo, int n, std::uint16_t* to,
          [[maybe_unused]] Spread* spread) {
  int x = 0;
#if defined(__SSE2__)
  // Eight pixels at a time, each channel in the high byte of 16 bits, times the share: the high 16
  // bits of the product.
  auto* s = reinterpret_cast<__m128i*>(spread);
  for (int j = 0; j < count; ++j) s[j] = _mm_set1_epi16(static_cast<short>(share[j]));
  const __m128i zero = _mm_setzero_si128();
  for (; x + 8 <= n; x += 8) {
    __m128i sums[4] = {zero, zero, zero, zero};  // two pixels each
    for (int j = 0; j < count; ++j) {
      const auto* p = reinterpret_cast<const __m128i*>(from[j] + lo + x);
      const __m128i first = _mm_loadu_si128(p), last = _mm_loadu_si128(p + 1);
      sums[0] = _mm_adds_epu16(sums[0], _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, first), s[j]));
      sums[1] = _mm_adds_epu16(sums[1], _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, first), s[j]));
      sums[2] = _mm_adds_epu16(sums[2], _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, last), s[j]));
      sums[3] = _mm_adds_epu16(sums[3], _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, last), s[j]));
    }
    for (int k = 0; k < 4; ++k)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * x + 8 * k), _mm_srli_epi16(sums[k], 1));
  }
#endif
  for (; x < n; ++x)
    for (int c = 0; c < 4; ++c) {
      std::uint32_t sum = 0;
      for (int j = 0; j < count; ++j)
        sum = std::min<std::uint32_t>(sum + ((((from[j][lo + x] >> (8 * c)) & 0xff) << 8) * share[j] >> 16), 0xffff);
      to[4 * x + c] = static_cast<std::uint16_t>(sum >> 1);
    }
}

// For each group of four column shares, as _mm_madd_epi16 takes them over the group's pixels paired
// first with third and second with fourth: the first and third shares side by side four times, then
// the second and fourth.
std::vector<std::uint32_t> paired(const Taps& columns) {
  std::vector<std::uint32_t> out;
  out.reserve(2 * columns.share.size());
  for (std::size_t g = 0; 4 * g < columns.share.size(); ++g) {
    const std::uint16_t* s = &columns.share[4 * g];
    out.insert(out.end(), 4, s[0] | static_cast<std::uint32_t>(s[2]) << 16);
    out.insert(out.end(), 4, s[1] | static_cast<std::uint32_t>(s[3]) << 16);
  }
  return out;
}

// A row averaged down (`row`, from the level's pixel `lo`, none after it for whole groups)
// averaged across onto the device's columns, each channel rounded to the nearest. A colour stays
// within its alpha, as every sum and rounding on the way keeps it. `pairs` is paired(columns).
void across(const std::uint16_t* row, int lo, const Taps& columns, [[maybe_unused]] const std::uint32_t* pairs,
            QRgb* to) {
  const int w = static_cast<int>(columns.first.size());
#if defined(__SSE2__)
  const auto* share = reinterpret_cast<const __m128i*>(pairs);
  const __m128i round = _mm_set1_epi32(1 << 18);
  const auto pixel = [&](int x) {
    __m128i sum = _mm_setzero_si128();
    const std::uint16_t* p = row + 4 * (columns.first[x] - lo);
    for (int g = groups(columns.count[x]); g > 0; --g, p += 16, share += 2) {
      // Four pixels' channels, the first and third paired, the second and fourth, each pair
      // weighed by its two shares at once.
      const __m128i one_two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i three_four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(one_two, three_four), _mm_loadu_si128(share)));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpackhi_epi16(one_two, three_four), _mm_loadu_si128(share + 1)));
    }
    return _mm_srai_epi32(_mm_add_epi32(sum, round), 19);
  };
  int x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m128i a = pixel(x), b = pixel(x + 1), c = pixel(x + 2), d = pixel(x + 3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  }
  for (; x < w; ++x) {
    const __m128i a = pixel(x);
    to[x] = static_cast<QRgb>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(a, a), a)));
  }
#else
  const std::uint16_t* share = columns.share.data();
  for (int x = 0; x < w; ++x) {
    const std::uint16_t* p = row + 4 * (columns.first[x] - lo);
    std::int32_t sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 * groups(columns.count[x]); ++i)
      for (int c = 0; c < 4; ++c) sum[c] += share[i] * static_cast<std::int32_t>(p[4 * i + c]);
    share += 4 * groups(columns.count[x]);
    QRgb v = 0;
    for (int c = 0; c < 4; ++c) v |= static_cast<QRgb>(std::min((sum[c] + (1 << 18)) >> 19, 255)) << (8 * c);
    to[x] = v;
  }
#endif
}

// average_onto_pixels from a level of the image: `level` holds the image of `size` pixels halved
// until each of its pixels is `factor` of the image's, in ARGB32 premultiplied. Each device row is
// the level's rows it covers averaged down, over the columns read, then averaged across.
QImage average_level(const QImage& level, int factor, QSize size, const QRectF& box, const QRect& pixels) {
  if (pixels.isEmpty() || level.isNull() || size.isEmpty() || !(box.width() > 0) || !(box.height() > 0))
    return QImage();
  QImage out(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return out;
  out.fill(Qt::transparent);
  const Taps columns = taps(pixels.left(), pixels.width(), box.left(), box.width(), size.width(), factor,
                            level.width(), kColumnWhole);
  const Taps rows = taps(pixels.top(), pixels.height(), box.top(), box.height(), size.height(), factor,
                         level.height(), kRowWhole);
  if (columns.most == 0 || rows.most == 0) return out;
  const std::vector<std::uint32_t> pairs = paired(columns);
  std::vector<std::size_t> row_share(rows.first.size(), 0);  // where each device row's shares start
  for (std::size_t y = 1; y < row_share.size(); ++y) row_share[y] = row_share[y - 1] + 4 * groups(rows.count[y - 1]);
  const int in_row = std::min(columns.hi, level.width()) - columns.lo;
  uchar* const bits = out.bits();  // detached here, once, for the rows written apart
  const qsizetype line = out.bytesPerLine();
  over_rows(pixels.height(), static_cast<long long>(in_row) * rows.most * pixels.height(), [&](int y0, int y1) {
    std::vector<std::uint16_t> row(4 * static_cast<std::size_t>(columns.hi - columns.lo), 0);
    std::vector<const QRgb*> from(rows.most);
    std::vector<Spread> spread(rows.most);
    for (int y = y0; y < y1; ++y) {
      if (rows.count[y] == 0) continue;
      for (int j = 0; j < rows.count[y]; ++j)
        from[j] = reinterpret_cast<const QRgb*>(level.constScanLine(rows.first[y] + j));
      down(from.data(), &rows.share[row_share[y]], rows.count[y], columns.lo, in_row, row.data(), spread.data());
      across(row.data(), columns.lo, columns, pairs.data(), reinterpret_cast<QRgb*>(bits + y * line));
    }
  });
  return out;
}

// The mean of every 2 x 2 pixels of an ARGB32 premultiplied image, each channel rounded to the
// nearest, an odd last row or column halved with clear beyond it; null where there is no memory.
QImage halved(const QImage& image) {
  const int w = (image.width() + 1) / 2, h = (image.height() + 1) / 2;
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return out;
  const int pairs = image.width() / 2;
  constexpr QRgb kClear = 0;
  uchar* const bits = out.bits();  // detached here, once, for the rows written apart
  const qsizetype line = out.bytesPerLine();
  over_rows(h, static_cast<long long>(image.width()) * image.height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(2 * y));
      const bool second = 2 * y + 1 < image.height();
      const auto* b = second ? reinterpret_cast<const QRgb*>(image.constScanLine(2 * y + 1)) : nullptr;
      auto* to = reinterpret_cast<QRgb*>(bits + y * line);
      int x = 0;
#if defined(__SSE2__)
      // Four pixels of the halving from eight of each row: the rows added in 16 bits a channel,
      // then each pixel to its neighbour.
      const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(2);
      const auto sums = [&](int at) {  // pixels at and at + 1 of the halving, in 16 bits a channel
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * at));
        const __m128i q = b ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * at)) : zero;
        const __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero));
        const __m128i last = _mm_add_epi16(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero));
        const __m128i both = _mm_add_epi16(_mm_unpacklo_epi64(first, last), _mm_unpackhi_epi64(first, last));
        return _mm_srli_epi16(_mm_add_epi16(both, round), 2);
      };
      for (; x + 4 <= pairs; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(sums(x), sums(x + 2)));
#endif
      for (; x < w; ++x) {
        const bool right = 2 * x + 1 < image.width();
        const QRgb quad[4] = {a[2 * x], right ? a[2 * x + 1] : kClear, b ? b[2 * x] : kClear,
                              b && right ? b[2 * x + 1] : kClear};
        QRgb v = 0;
        for (int c = 0; c < 4; ++c) {
          int sum = 2;
          for (const QRgb p : quad) sum += static_cast<int>((p >> (8 * c)) & 0xff);
          v |= static_cast<QRgb>(sum >> 2) << (8 * c);
        }
        to[x] = v;
      }
    }
  });
  return out;
}

// An image of a preview page, a child of the item that shows the page's picture, over the image's
// box of the page (the item draws the picture from the printable area's corner). It is drawn
// above everything of the page, where the calls drew it among the others: a box's image is clear
// but for its drawing, which keeps clear of the box's frame.
class PageImageItem : public QGraphicsItem {
 public:
  PageImageItem(const PaintedImage& painted, QPointF page_at, QGraphicsItem* page)
      : QGraphicsItem(page), image_(painted.image), box_(painted.box.translated(page_at)) {
    shown_ = painted.clip.isNull() ? box_ : box_ & painted.clip.translated(page_at);
    setFlag(ItemUsesExtendedStyleOption);  // the part of the box a paint is for
  }
  QRectF boundingRect() const override { return shown_; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  HalvedImage image_;
  QRectF box_, shown_;  // in the page item's coordinates; shown_ is the box within the page's clip
  // The image averaged onto the box at averaged_size_ device pixels, the part averaged_pixels_ of
  // it: what the view showed of the box when it was last drawn smaller than the image.
  QImage averaged_;
  QRect averaged_pixels_;
  QSize averaged_size_;
};

void PageImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  const QSize image = image_.image().size();
  if (image.isEmpty() || shown_.isEmpty()) return;
  painter->save();
  painter->setClipRect(shown_, Qt::IntersectClip);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The device's pixels: those of the window's backing store when the view is painted as part of
  // its window (the view's offset in the window and the screen's pixel ratio included).
  const QTransform to_device = painter->deviceTransform();
  const QRectF at = to_device.mapRect(box_);
  if (to_device.isRotating() || at.width() >= image.width() || at.height() >= image.height()) {
    averaged_ = QImage();
    painter->drawImage(box_, image_.image());
    painter->restore();
    return;
  }
  // The box on whole device pixels, half a pixel at most from where it falls: what is averaged
  // then stays right while the view scrolls, by whole pixels, until the zoom changes.
  const QPoint corner(qRound(at.left()), qRound(at.top()));
  const QSize size(std::max(1, qRound(at.width())), std::max(1, qRound(at.height())));
  const QRect frame(QPoint(0, 0), size);
  // Of it, the pixels this paint is for, counted from its corner.
  const QRect needed = to_device.mapRect(shown_ & option->exposedRect).toAlignedRect().translated(-corner) & frame;
  if (!needed.isEmpty() && !(averaged_size_ == size && averaged_pixels_.contains(needed))) {
    // What the view shows of the box, so that a paint of a part of it finds it done.
    QRectF seen = shown_ & option->exposedRect;
    if (const auto* view = widget ? qobject_cast<const QGraphicsView*>(widget->parentWidget()) : nullptr)
      seen |= shown_ & mapFromScene(view->mapToScene(widget->rect())).boundingRect();
    averaged_pixels_ = (to_device.mapRect(seen).toAlignedRect().translated(-corner) & frame) | needed;
    averaged_ = image_.average_onto(QRectF(frame), averaged_pixels_);
    averaged_size_ = size;
  }
  if (!needed.isEmpty() && !averaged_.isNull()) {
    // Pixel for pixel onto the device: the world that makes the whole transform the identity.
    painter->setWorldTransform(to_device.inverted() * painter->worldTransform());
    painter->drawImage(QPointF(averaged_pixels_.topLeft() + corner), averaged_);
  }
  painter->restore();
}

}  // namespace

QImage average_onto_pixels(const QImage& image, const QRectF& box, const QRect& pixels) {
  return average_level(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1, image.size(), box, pixels);
}

HalvedImage::HalvedImage(const QImage& image) : levels_{image.convertToFormat(QImage::Format_ARGB32_Premultiplied)} {}

QImage HalvedImage::average_onto(const QRectF& box, const QRect& pixels) {
  const QSize size = levels_.front().size();
  if (size.isEmpty() || !(box.width() > 0) || !(box.height() > 0)) return QImage();
  // The halving whose pixels are at most a quarter of a device pixel each way.
  const double per = std::min(size.width() / box.width(), size.height() / box.height());
  int level = 0;
  while (level < 30 && std::ldexp(8.0, level) <= per) ++level;
  while (halvings() < level && (levels_.back().width() > 1 || levels_.back().height() > 1)) {
    QImage next = halved(levels_.back());
    if (next.isNull()) break;  // no memory for it: a larger one is read
    levels_.push_back(std::move(next));
  }
  const int read = std::min(level, halvings());
  return average_level(levels_[read], 1 << read, size, box, pixels);
}

void show_page_images(PreviewImages& images, QPrintPreviewWidget& preview, QGraphicsScene& scene,
                      const QPrinter& printer) {
  if (!images.fresh) return;
  images.fresh = false;
  std::vector<QGraphicsItem*> pages;
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
    if (!item->parentItem()) pages.push_back(item);
  if (pages.size() != images.pages.size()) {
    images.handed = false;
    images.pages.clear();
    QTimer::singleShot(0, &preview, [&preview] { preview.updatePreview(); });
    return;
  }
  const QPointF page_at = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
  for (std::size_t i = 0; i < pages.size(); ++i)
    for (const PaintedImage& image : images.pages[i]) new PageImageItem(image, page_at, pages[i]);
  images.pages.clear();  // the items hold them now
}

}  // namespace plat
