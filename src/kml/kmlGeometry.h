#pragma once
// Point sets the KML writer turns into points, polygons and line strings.

#include <memory>
#include <vector>

struct point3d {
    double x = 0;
    double y = 0;
    double z = 0;
};

// A point set with flags telling how its points are joined. A plain geometry is its own only part.
class TGeometry {
public:
    TGeometry() = default;
    virtual ~TGeometry() = default;
    TGeometry(const TGeometry&) = delete;
    TGeometry& operator=(const TGeometry&) = delete;

    virtual int GetPartCount() const { return 1; }
    virtual TGeometry& GetPart(int i) { return *this; }
    virtual const TGeometry& GetPart(int i) const { return *this; }
    virtual int GetPointCount() const { return static_cast<int>(fPoints.size()); }
    virtual point3d GetPoint(int i) const { return fPoints.at(i); }
    void AddPoint(const point3d& p) { fPoints.push_back(p); }
    void AddPoint(double x, double y, double z = 0) { fPoints.push_back({x, y, z}); }
    const std::vector<point3d>& Points() const { return fPoints; }

    bool Connected() const { return fConnected; }
    void SetConnected(bool v) { fConnected = v; }
    bool Closed() const { return fClosed; }
    void SetClosed(bool v) { fClosed = v; }

    void ReversePoints();
    // Half the sum of the cross products around the centre of the bounding box: positive for a
    // counter-clockwise ring (x east, y north), negative for a clockwise one, 0 when the points are
    // not a connected, closed ring of at least two points.
    double GetWinding() const;
    double GetArea() const;
    // Even-odd test on x and y; a point on the boundary may fall either way.
    bool ContainsPoint(const point3d& p) const;

protected:
    std::vector<point3d> fPoints;
    bool fConnected = false;
    bool fClosed = false;
};

// A geometry whose parts are geometries of their own (owned).
class TPolyGeometry : public TGeometry {
public:
    int GetPartCount() const override { return static_cast<int>(fParts.size()); }
    TGeometry& GetPart(int i) override { return *fParts.at(i); }
    const TGeometry& GetPart(int i) const override { return *fParts.at(i); }
    // All points of all parts, in part order.
    int GetPointCount() const override;
    point3d GetPoint(int i) const override;
    TGeometry& AddPart(std::unique_ptr<TGeometry> aPart);

private:
    std::vector<std::unique_ptr<TGeometry>> fParts;
};

// One outer ring and the rings cut out of it; the rings belong to the geometry they came from.
struct TIsland {
    TGeometry* Contour = nullptr;
    std::vector<TGeometry*> Holes;
};

// Sorts the parts of a geometry into outer rings (clockwise as given) and holes
// (counter-clockwise as given), each hole going to the smallest outer ring containing it.
class TKMLMultiGeometry {
public:
    void ProcessIslands(TGeometry& aGeometry);
    const std::vector<TIsland>& Islands() const { return fIslands; }

private:
    std::vector<TIsland> fIslands;
};
