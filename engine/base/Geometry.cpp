/*
 * Inverts affine transforms and finds the upright box around a transformed rectangle.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A zero determinant, as from a scale of 0, has no inverse; the identity stands in.
    if (det == 0) return Affine{};
    float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

Rect Affine::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    // Rotation or mirroring can make any corner the outermost.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
