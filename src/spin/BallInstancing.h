#pragma once

#include <QtQuick3D/qquick3dinstancing.h>

#include <QByteArray>
#include <vector>

#include "spin/BallInstance.h"

// The drum's balls as one instance table: each ball a scaled copy of the ball model at its
// physical place and rotation, tinted with its ball colour.
class BallInstancing : public QQuick3DInstancing {
    Q_OBJECT
    // Uniform scale of the ball model per instance: the ball radius for a mesh of radius 1.
    Q_PROPERTY(float ballScale READ BallScale WRITE SetBallScale NOTIFY ballScaleChanged)
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
public:
    explicit BallInstancing(QQuick3DObject* parent = nullptr);

    // Rebuilds the table from the balls' current state.
    void SetBalls(const std::vector<BallInstance>& balls);

    float BallScale() const { return ballScale; }
    void SetBallScale(float scale);
    int Count() const { return count; }

    // The colour an instance is tinted with: the ball colour, clamped to 0..1 (the renderer
    // takes it as sRGB, like a material's base colour).
    static QColor InstanceColor(const float rgba[4]);

signals:
    void ballScaleChanged();
    void countChanged();

protected:
    QByteArray getInstanceBuffer(int* instanceCount) override;

private:
    void Rebuild();

    std::vector<BallInstance> balls;
    QByteArray table;
    float ballScale = 1.0f;
    int count = 0;
};
