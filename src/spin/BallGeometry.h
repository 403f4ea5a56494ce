#pragma once

#include <QtQuick3D/qquick3dgeometry.h>

// A unit sphere with few triangles for the drum's balls: hundreds of them are drawn, each only
// a few pixels across, and the built-in sphere's thousands of triangles a ball cost a software
// renderer most of a frame.
class BallGeometry : public QQuick3DGeometry {
    Q_OBJECT
public:
    // Segments around the axis and rings from pole to pole.
    explicit BallGeometry(int segments = 12, int rings = 8, QQuick3DObject* parent = nullptr);

    int TriangleCount() const { return triangles; }

private:
    int triangles = 0;
};
