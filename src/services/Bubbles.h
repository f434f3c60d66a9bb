#pragma once
// Packs circles of given radii into a cluster of touching circles around the first one,
// for the space lens's bubble map. Abstract units; the caller scales the bounding box.

#include <vector>

namespace kelvra {

struct Bubble {
    double x = 0;   // centre
    double y = 0;
    double r = 0;   // radius, exactly as given

    bool operator==(const Bubble&) const = default;
};

namespace Bubbles {

// Places the circles in input order, each touching two already placed, overlapping none and
// as close to the origin as possible. A circle with no such position is left out, so the
// result can be shorter than the input; its order is the input order. Meant for a handful
// of circles: the work grows with the cube of the count per circle.
std::vector<Bubble> packBubbles(const std::vector<double>& radii);

} // namespace Bubbles
} // namespace kelvra
