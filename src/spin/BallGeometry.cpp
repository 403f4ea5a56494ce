/*
 * Builds a sphere mesh of radius 1 once, in the constructor. A grid of rings and segments gives
 * the vertices, triangles then join neighbouring rings, and both buffers are handed to Qt Quick 3D
 * with a description of their layout.
 */
#include "spin/BallGeometry.h"

#include <QByteArray>
#include <QVector3D>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

BallGeometry::BallGeometry(int segments, int rings, QQuick3DObject* parent)
    : QQuick3DGeometry(parent) {
    // Three segments and two rings are the fewest that still enclose a volume; the limits also
    // keep the divisions below away from zero.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    constexpr float pi = std::numbers::pi_v<float>;

    // Position and normal per vertex; on a unit sphere they are the same vector.
    std::vector<float> vertices;
    // Each ring has one vertex more than it has segments, the last at the same place as the first.
    // The defaults 12 and 8 give 9 * 13 = 117 vertices of 6 floats.
    vertices.reserve(size_t(rings + 1) * size_t(segments + 1) * 6);
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = pi * float(ring) / float(rings);
        const float y = std::cos(polar);
        const float r = std::sin(polar);
        for (int segment = 0; segment <= segments; ++segment) {
            const float azimuth = 2.0f * pi * float(segment) / float(segments);
            const float x = r * std::sin(azimuth);
            const float z = r * std::cos(azimuth);
            vertices.insert(vertices.end(), {x, y, z, x, y, z});
        }
    }
    std::vector<std::uint32_t> indices;
    const auto at = [segments](int ring, int segment) {
        // Vertices lie ring after ring: with 12 segments, ring 2 and segment 3 give 2 * 13 + 3 =
        // 29.
        return std::uint32_t(ring * (segments + 1) + segment);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const std::uint32_t a = at(ring, segment);
            const std::uint32_t b = at(ring + 1, segment);
            const std::uint32_t c = at(ring + 1, segment + 1);
            const std::uint32_t d = at(ring, segment + 1);
            // Counter-clockwise seen from outside; the pole rows need one triangle each.
            if (ring > 0) {
                indices.insert(indices.end(), {a, b, d});
            }
            // In the first row a and d meet at the pole, and in the last row b and c do, so the
            // triangle left out there would have no area.
            if (ring < rings - 1) {
                indices.insert(indices.end(), {d, b, c});
            }
        }
    }
    // With 12 segments and 8 rings this is 12 * 2 * 7 = 168.
    triangles = int(indices.size() / 3);

    // QByteArray copies the bytes, so the local vectors may go when the constructor ends.
    setVertexData(QByteArray(reinterpret_cast<const char*>(vertices.data()),
                             qsizetype(vertices.size() * sizeof(float))));
    setIndexData(QByteArray(reinterpret_cast<const char*>(indices.data()),
                            qsizetype(indices.size() * sizeof(std::uint32_t))));
    // Must match the order in which the vertices were written: 24 bytes each, with the normal
    // starting at byte 12.
    setStride(int(6 * sizeof(float)));
    setPrimitiveType(PrimitiveType::Triangles);
    setBounds(QVector3D(-1, -1, -1), QVector3D(1, 1, 1));
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, int(3 * sizeof(float)), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
}
