#pragma once

// One ball as the renderer needs it: world position, rotation quaternion (x, y, z, w) and
// the ball colour (r, g, b, a). Plain floats so that a view can copy an array of them.
struct BallInstance {
    float position[3];
    float rotation[4];
    float color[4];
};
