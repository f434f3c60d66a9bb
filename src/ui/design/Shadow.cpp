#include "ui/design/Shadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvra::Shadow {

namespace {

// One box pass of half-width r along rows (horizontal) or columns.
void boxPass(QImage& img, int r, bool horizontal)
{
    if (r < 1)
        return;
    const int w = img.width(), h = img.height();
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    std::vector<quint32> line(static_cast<size_t>(len));
    const int win = 2 * r + 1;
    // Raw access: scanLine() per pixel would check for a detach every time.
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
        for (int i = -r; i <= r; ++i)
            if (i >= 0 && i < len)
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
    if (sigma <= 0.2)
        return;
    // Three box passes whose combined variance matches sigma².
    const int r = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 1.0 / 3.0) - 0.5)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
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
