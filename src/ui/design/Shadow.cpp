#include "ui/design/Shadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvra::Shadow {

namespace {

// Divides by a box's width with a multiply and a shift: exact for every sum a box of up to
// maxWindow pixels of 8-bit channels can reach (255 * window³ < 2^40).
struct Divider {
    static constexpr int maxWindow = 1600;
    static constexpr int shift = 40;
    explicit Divider(int window) : m((std::uint64_t(1) << shift) / std::uint64_t(window) + 1) {}
    quint32 operator()(quint32 sum) const { return quint32((std::uint64_t(sum) * m) >> shift); }
    std::uint64_t m;
};

// One box pass of half-width r over a line of len pixels, from `in` to `out`; outside the
// line counts as transparent.
void boxLine(const quint32* in, quint32* out, int len, int r, const Divider& divide)
{
    quint32 sum[4] = {0, 0, 0, 0};
    auto add = [&](quint32 v) {
        sum[0] += v >> 24;
        sum[1] += (v >> 16) & 0xff;
        sum[2] += (v >> 8) & 0xff;
        sum[3] += v & 0xff;
    };
    auto remove = [&](quint32 v) {
        sum[0] -= v >> 24;
        sum[1] -= (v >> 16) & 0xff;
        sum[2] -= (v >> 8) & 0xff;
        sum[3] -= v & 0xff;
    };
    for (int i = 0; i <= r && i < len; ++i)
        add(in[i]);
    for (int i = 0; i < len; ++i) {
        out[i] = (divide(sum[0]) << 24) | (divide(sum[1]) << 16) | (divide(sum[2]) << 8) | divide(sum[3]);
        if (i - r >= 0)
            remove(in[i - r]);
        if (i + r + 1 < len)
            add(in[i + r + 1]);
    }
}

// `passes` box passes along every row of a w × h image of `stride` pixels a row.
void rowPasses(quint32* pixels, int w, int h, qsizetype stride, int r, int passes)
{
    const Divider divide(2 * r + 1);
    std::vector<quint32> a(static_cast<size_t>(w)), b(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        quint32* row = pixels + y * stride;
        std::copy(row, row + w, a.begin());
        for (int pass = 0; pass < passes; ++pass) {
            boxLine(a.data(), b.data(), w, r, divide);
            a.swap(b);
        }
        std::copy(a.begin(), a.end(), row);
    }
}

// Copies a w × h image (`inStride` pixels a row) into `out` as its transpose (h × w, rows of
// `outStride`), in small tiles so both sides stay in the cache.
void transpose(const quint32* in, qsizetype inStride, quint32* out, qsizetype outStride, int w, int h)
{
    constexpr int tile = 32;
    for (int y0 = 0; y0 < h; y0 += tile)
        for (int x0 = 0; x0 < w; x0 += tile)
            for (int y = y0; y < std::min(h, y0 + tile); ++y)
                for (int x = x0; x < std::min(w, x0 + tile); ++x)
                    out[x * outStride + y] = in[y * inStride + x];
}

// The slow, exact way for boxes wider than a Divider takes; never met by the shadows drawn.
void boxPassByDivision(QImage& img, int r, bool horizontal)
{
    const int w = img.width(), h = img.height();
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    std::vector<quint32> line(static_cast<size_t>(len));
    const int win = 2 * r + 1;
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int l = 0; l < lines; ++l) {
        auto px = [&](int i) -> quint32& {
            return horizontal ? reinterpret_cast<quint32*>(bits + l * stride)[i]
                              : reinterpret_cast<quint32*>(bits + i * stride)[l];
        };
        for (int i = 0; i < len; ++i)
            line[size_t(i)] = px(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](quint32 v, int sign) {
            sum[0] += sign * int(v >> 24);
            sum[1] += sign * int((v >> 16) & 0xff);
            sum[2] += sign * int((v >> 8) & 0xff);
            sum[3] += sign * int(v & 0xff);
        };
        for (int i = 0; i <= r && i < len; ++i)
            add(line[size_t(i)], 1);
        for (int i = 0; i < len; ++i) {
            px(i) = (quint32(sum[0] / win) << 24) | (quint32(sum[1] / win) << 16)
                    | (quint32(sum[2] / win) << 8) | quint32(sum[3] / win);
            const int out = i - r, in = i + r + 1;
            if (out >= 0)
                add(line[size_t(out)], -1);
            if (in < len)
                add(line[size_t(in)], 1);
        }
    }
}

} // namespace

void blurSigma(QImage& image, qreal sigma)
{
    if (sigma <= 0.2 || image.isNull())
        return;
    // Three box passes whose combined variance matches sigma².
    const int r = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 1.0 / 3.0) - 0.5)));
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    if (2 * r + 1 > Divider::maxWindow) {
        for (int pass = 0; pass < 3; ++pass) {
            boxPassByDivision(image, r, true);
            boxPassByDivision(image, r, false);
        }
        return;
    }
    // Box passes commute: the rows' three, then the columns' three as rows of the transposed
    // image, so every pass reads memory in order.
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    rowPasses(pixels, w, h, stride, r, 3);
    std::vector<quint32> turned(static_cast<size_t>(w) * static_cast<size_t>(h));
    transpose(pixels, stride, turned.data(), h, w, h);
    rowPasses(turned.data(), h, w, h, r, 3);
    transpose(turned.data(), h, pixels, stride, h, w);
}

void blur(QImage& image, qreal radius) { blurSigma(image, radius / 2.0 * image.devicePixelRatio()); }

namespace {

// Pixels per logical unit of the offscreen image for a blur of `radius`: the painter's own,
// lowered for wide blurs so the blur spans a few pixels (a wide blur has no detail to lose,
// and drawing it scaled up is far cheaper than blurring at full resolution).
qreal blurRatio(QPainter& p, qreal radius)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QTransform& t = p.worldTransform();
    const qreal scale = std::sqrt(std::abs(t.determinant()));
    qreal ratio = std::max(1.0, dpr * std::max(scale, 1.0));
    const qreal sigma = radius / 2 * ratio;
    if (sigma > 3)
        ratio *= 3 / sigma;
    return ratio;
}

// Fills `area` (logical units) into an offscreen image with `fill`, blurs it and draws it
// back moved by `offset`, clipped to `clip` when one is given.
template <typename Fill>
void blurred(QPainter& p, const QRectF& area, qreal radius, QPointF offset, const QPainterPath* clip, Fill fill)
{
    const qreal ratio = blurRatio(p, radius);
    const QSize px(int(std::ceil(area.width() * ratio)) + 1, int(std::ceil(area.height() * ratio)) + 1);
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.scale(ratio, ratio);
        ip.translate(-area.topLeft());
        fill(ip);
    }
    blurSigma(img, radius / 2 * ratio);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (clip)
        p.setClipPath(*clip, Qt::IntersectClip);
    p.drawImage(QRectF(area.topLeft() + offset, QSizeF(px) / ratio), img);
    p.restore();
}

} // namespace

void drop(QPainter& p, const QPainterPath& shape, const QColor& color, qreal radius, QPointF offset)
{
    if (color.alpha() == 0)
        return;
    const qreal margin = radius * 1.6 + 2;
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    blurred(p, area, radius, offset, nullptr, [&](QPainter& ip) { ip.fillPath(shape, color); });
}

void inner(QPainter& p, const QPainterPath& shape, const QColor& color, qreal radius, QPointF offset)
{
    if (color.alpha() == 0)
        return;
    const qreal margin = radius * 1.6 + std::max(std::abs(offset.x()), std::abs(offset.y())) + 2;
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    blurred(p, area, radius, offset, &shape, [&](QPainter& ip) {
        QPainterPath outside;
        outside.addRect(area.adjusted(-1, -1, 1, 1));
        ip.fillPath(outside.subtracted(shape), color);
    });
}

} // namespace kelvra::Shadow
