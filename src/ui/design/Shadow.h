#pragma once
// Blurred shadows for QPainter, which has no blur of its own: shapes are drawn into an
// offscreen image, blurred there and composited. "radius" is the platform's shadow radius;
// the blur's standard deviation is half of it.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace kelvra::Shadow {

// Blurs an ARGB32 premultiplied image in place (three box passes ≈ a Gaussian).
void blur(QImage& image, qreal radius);

// Draws `shape` filled with `color`, blurred by `radius` and moved by `offset`, under
// whatever comes next (a drop shadow). Coordinates are the painter's.
void drop(QPainter& p, const QPainterPath& shape, const QColor& color, qreal radius,
          QPointF offset = {});

// An inner shadow: the outside of `shape` in `color`, blurred and moved by `offset`,
// clipped to the inside of `shape`.
void inner(QPainter& p, const QPainterPath& shape, const QColor& color, qreal radius,
           QPointF offset);

} // namespace kelvra::Shadow
