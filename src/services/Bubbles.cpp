/*
 * Packs greedily: the first circle sits at the origin, the second touches it on the right, and
 * each later one takes the free spot nearest the origin among those touching two placed circles.
 * Placements are final, so the order of the radii shapes the result.
 */
#include "services/Bubbles.h"

#include <cmath>
#include <limits>

namespace kelvra::Bubbles {

std::vector<Bubble> packBubbles(const std::vector<double>& radii)
{
    std::vector<Bubble> placed;
    placed.reserve(radii.size());
    for (const double r : radii) {
        if (placed.empty()) {
            placed.push_back({0, 0, r});
            continue;
        }
        if (placed.size() == 1) {
            placed.push_back({placed[0].r + r, 0, r});
            continue;
        }
        double bestCost = std::numeric_limits<double>::infinity();
        bool found = false;
        double bx = 0, by = 0;
        for (const Bubble& A : placed) {
            // Both orders of a pair are tried, since the formula below yields one of the two
            // touching positions and the swapped pair yields the other.
            for (const Bubble& B : placed) {
                if (&A == &B)
                    continue;
                const double dx = B.x - A.x, dy = B.y - A.y;
                const double D2 = dx * dx + dy * dy;
                if (!(D2 > 0))
                    continue;
                const double D = std::sqrt(D2);
                const double a = A.r + r, b = B.r + r;
                if (a + b < D)
                    continue;
                // Radii 1, 1, 1: D = 2 and a = b = 2 give t = 1 and h2 = 3, so the third centre is
                // (1, 1.73).
                const double t = (D2 + a * a - b * b) / (2 * D);
                const double h2 = a * a - t * t;
                if (h2 < 0)
                    continue;
                const double h = std::sqrt(h2);
                const double px = A.x + t * dx / D - h * dy / D;
                const double py = A.y + t * dy / D + h * dx / D;
                const double cost = std::sqrt(px * px + py * py);
                // Strict, so the earlier pair wins a tie; tested here to spare the overlap scan
                // below.
                if (!(cost < bestCost))
                    continue;
                bool clear = true;
                for (const Bubble& c : placed) {
                    // The slack keeps rounding from making circles that just touch count as
                    // overlapping.
                    const double reach = c.r + r - 0.000001;
                    const double ex = c.x - px, ey = c.y - py;
                    if (reach * reach > ex * ex + ey * ey) {
                        clear = false;
                        break;
                    }
                }
                if (!clear)
                    continue;
                bestCost = cost;
                bx = px;
                by = py;
                found = true;
            }
        }
        if (found)
            placed.push_back({bx, by, r});
    }
    return placed;
}

} // namespace kelvra::Bubbles
