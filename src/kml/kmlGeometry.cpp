/*
 * Holds point sets with join flags, lists of owned parts, and the ring sorting that polygons need
 * before they are written. TGeometry computes signed area and even-odd containment on its own
 * point vector. TPolyGeometry spreads point counts and indexed access over its parts in order.
 * ProcessIslands marks each part as a closed ring, sorts it by the sign of GetWinding, and keeps
 * pointers into the given geometry, which must outlive the island list.
 */
#include "kml/kmlGeometry.h"

#include <algorithm>
#include <cmath>

void TGeometry::ReversePoints() {
    std::reverse(fPoints.begin(), fPoints.end());
}

// Shoelace sum taken around the bounding-box centre. Example: the square (0,0),(1,0),(1,1),(0,1)
// has centre (0.5,0.5); each of its four edges adds 0.5, so the sum of 2 halves to a winding of 1.
double TGeometry::GetWinding() const {
    if (fPoints.size() < 2 || !fConnected || !fClosed)
        return 0.0;
    double minX = fPoints[0].x, maxX = minX, minY = fPoints[0].y, maxY = minY;
    for (const point3d& p : fPoints) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    double sum = 0;
    const std::size_t n = fPoints.size();
    for (std::size_t i = 0; i < n; ++i) {
        const point3d& a = fPoints[i];
        const point3d& b = fPoints[(i + 1) % n];
        sum += (a.x - cx) * (b.y - cy) - (b.x - cx) * (a.y - cy);
    }
    const double winding = sum / 2;
    // A ring that runs out and back along the same points has no area; rounding must not give it
    // a direction (it would turn an empty petal into a hole).
    const double extent = std::max(maxX - minX, maxY - minY);
    if (std::fabs(winding) <= 1e-12 * extent * extent)
        return 0.0;
    return winding;
}

double TGeometry::GetArea() const {
    return std::fabs(GetWinding());
}

bool TGeometry::ContainsPoint(const point3d& p) const {
    bool inside = false;
    const std::size_t n = fPoints.size();
    // j trails i by one and starts at the last point, so the closing edge is tested too; an empty
    // ring skips the loop and gives false.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const point3d& a = fPoints[i];
        const point3d& b = fPoints[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

int TPolyGeometry::GetPointCount() const {
    int n = 0;
    for (const auto& part : fParts)
        n += part->GetPointCount();
    return n;
}

// Subtracts each part's count until i falls inside a part; with parts of 3 and 4 points, index 5
// becomes point 2 of the second part.
point3d TPolyGeometry::GetPoint(int i) const {
    for (const auto& part : fParts) {
        const int n = part->GetPointCount();
        if (i < n)
            return part->GetPoint(i);
        i -= n;
    }
    return fPoints.at(fPoints.size()); // out of range: raises
}

TGeometry& TPolyGeometry::AddPart(std::unique_ptr<TGeometry> aPart) {
    fParts.push_back(std::move(aPart));
    return *fParts.back();
}

void TKMLMultiGeometry::ProcessIslands(TGeometry& aGeometry) {
    fIslands.clear();
    const int parts = aGeometry.GetPartCount();
    // A lone part is always an outer ring, whatever its direction, and is turned clockwise here,
    // even when it has no points.
    if (parts == 1) {
        TGeometry& ring = aGeometry.GetPart(0);
        ring.SetConnected(true);
        ring.SetClosed(true);
        if (ring.GetWinding() > 0)
            ring.ReversePoints();
        fIslands.push_back({&ring, {}});
        return;
    }
    for (int i = 0; i < parts; ++i) {
        TGeometry& ring = aGeometry.GetPart(i);
        if (ring.GetPointCount() == 0)
            continue;
        ring.SetConnected(true);
        ring.SetClosed(true);
        // Clockwise and zero-winding rings become outer rings; counter-clockwise ones wait for the
        // hole pass.
        if (ring.GetWinding() <= 0)
            fIslands.push_back({&ring, {}});
    }
    for (int i = 0; i < parts; ++i) {
        TGeometry& ring = aGeometry.GetPart(i);
        if (ring.GetPointCount() == 0 || ring.GetWinding() <= 0)
            continue;
        TIsland* best = nullptr;
        double bestArea = 0;
        // Only the hole's first point is tested, and the smallest containing ring wins; a hole
        // inside no outer ring is dropped.
        for (TIsland& island : fIslands) {
            if (!island.Contour->ContainsPoint(ring.GetPoint(0)))
                continue;
            const double area = island.Contour->GetArea();
            if (!best || area < bestArea) {
                best = &island;
                bestArea = area;
            }
        }
        if (best)
            best->Holes.push_back(&ring);
    }
}
