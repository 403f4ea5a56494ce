/*
 * Turns ball states into the instance table that Qt Quick 3D draws from. Both setters refill the
 * whole table from the kept balls, and getInstanceBuffer hands out the latest result with its
 * count.
 */
#include "spin/BallInstancing.h"

#include <algorithm>

BallInstancing::BallInstancing(QQuick3DObject* parent) : QQuick3DInstancing(parent) {}

void BallInstancing::SetBalls(const std::vector<BallInstance>& newBalls) {
    balls = newBalls;
    Rebuild();
}

void BallInstancing::SetBallScale(float scale) {
    if (scale == ballScale) {
        return;
    }
    ballScale = scale;
    // The scale is part of each table entry, so a new one means refilling the table from the balls
    // kept by SetBalls.
    Rebuild();
    emit ballScaleChanged();
}

QColor BallInstancing::InstanceColor(const float rgba[4]) {
    return QColor::fromRgbF(std::clamp(rgba[0], 0.0f, 1.0f), std::clamp(rgba[1], 0.0f, 1.0f),
                            std::clamp(rgba[2], 0.0f, 1.0f), std::clamp(rgba[3], 0.0f, 1.0f));
}

void BallInstancing::Rebuild() {
    const int newCount = static_cast<int>(balls.size());
    table.resize(qsizetype(newCount) * qsizetype(sizeof(InstanceTableEntry)));
    // Non-const access detaches the array, so a buffer handed out earlier keeps its contents.
    auto* entries = reinterpret_cast<InstanceTableEntry*>(table.data());
    const QVector3D scale(ballScale, ballScale, ballScale);
    for (int i = 0; i < newCount; ++i) {
        const BallInstance& ball = balls[size_t(i)];
        const QVector3D position(ball.position[0], ball.position[1], ball.position[2]);
        // Physics keeps (x, y, z, w); QQuaternion takes the scalar first.
        const QQuaternion rotation(ball.rotation[3], ball.rotation[0], ball.rotation[1],
                                   ball.rotation[2]);
        entries[i] =
            calculateTableEntryFromQuaternion(position, scale, rotation, InstanceColor(ball.color));
    }
    // Needed even when the count is unchanged, as the renderer would otherwise go on using the
    // table it already has.
    markDirty();
    if (newCount != count) {
        count = newCount;
        emit countChanged();
    }
}

QByteArray BallInstancing::getInstanceBuffer(int* instanceCount) {
    if (instanceCount) {
        *instanceCount = count;
    }
    return table;
}
