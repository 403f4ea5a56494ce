#pragma once

#include <numbers>

// The drum rig's layout values: sizes in metres, masses in kilograms, world axes with y up
// and z towards the viewer. The drum turns about the world's z axis through the origin.
namespace DrumRigLayout {

// Physics step. 1/120 s keeps a 500-ball pile stiff at moderate solver cost.
inline constexpr float FIXED_STEP = 1.0f / 60.0f;

// Two modes of the drum's physics. While the motor turns, the balls tumble: their contacts
// change every step, no pile has to hold, and a few solver passes do. Without the motor the
// pile must come to rest, and the weight's island sleeps only once every ball in it is still:
// that takes a stiffer pile and rolling resistance, which costs three solver rows a contact.
// The passes while settling are paid only for the few seconds of a stop; with fewer, the last
// balls take longer to fall still.
inline constexpr int SOLVER_ITERATIONS_SPINNING = 3;
inline constexpr int SOLVER_ITERATIONS_SETTLING = 16;

// Balls. A shake impulse component is up to 1 N·s, so a ball of 1 kg jumps at most ~1.7 m/s.
inline constexpr float BALL_RADIUS = 0.06f;
inline constexpr float BALL_MASS = 1.0f;
inline constexpr float BALL_FRICTION = 0.4f;
inline constexpr float BALL_RESTITUTION = 0.35f;
inline constexpr float BALL_ROLLING_FRICTION = 0.01f;  // while settling; none while tumbling
inline constexpr float BALL_SPINNING_FRICTION = 0.0f;  // rolling friction already stops a pile
inline constexpr float BALL_LINEAR_DAMPING = 0.1f;
inline constexpr float BALL_ANGULAR_DAMPING = 0.4f;
// A pile of balls never falls fully quiet in a sequential-impulse solver: a few balls pressed
// against the walls keep a jitter of 0.1..0.3 m/s without going anywhere, and the last balls
// to slide down the pile after a stop go slowly. Bullet's own defaults (0.8 m/s) allow for
// both.
inline constexpr float BALL_SLEEP_LINEAR = 0.8f;
inline constexpr float BALL_SLEEP_ANGULAR = BALL_SLEEP_LINEAR / BALL_RADIUS;
// Continuous collision once a ball moves more than its radius in a step (a safety net: the
// walls are thicker than a ball moves in a step at any speed it reaches in the drum).
inline constexpr float BALL_CCD_MOTION_THRESHOLD = BALL_RADIUS;
inline constexpr float BALL_CCD_SWEPT_RADIUS = 0.8f * BALL_RADIUS;

// Drum: a closed cylinder of box segments with two end plates. The inner room takes 500
// balls at about 40 % of its volume, which leaves them space to tumble.
inline constexpr float DRUM_INNER_RADIUS = 0.9f;
inline constexpr float DRUM_INNER_HALF_DEPTH = 0.4f;
inline constexpr float DRUM_WALL_THICKNESS = 0.15f;
inline constexpr int DRUM_WALL_SEGMENTS = 32;
inline constexpr float DRUM_MASS = 400.0f;
inline constexpr float DRUM_FRICTION = 0.6f;
inline constexpr float DRUM_RESTITUTION = 0.2f;
inline constexpr float DRUM_ANGULAR_DAMPING = 0.05f;
inline constexpr float DRUM_SLEEP_LINEAR = 0.05f;
inline constexpr float DRUM_SLEEP_ANGULAR = 0.04f;

// Bouncers: ridges on the inner wall that lift the balls and let them fall across.
inline constexpr int BOUNCER_COUNT = 4;
inline constexpr float BOUNCER_HEIGHT = 0.16f;
inline constexpr float BOUNCER_HALF_THICKNESS = 0.025f;

// Hinge motor. Turning clockwise (seen from the viewer) brings the weight down through
// 50..30 degrees, where a stop may begin. The torque limit grows with the balls' weight so
// that a full drum does not stall.
inline constexpr float MOTOR_TARGET_VELOCITY = -2.5f;  // rad/s
inline constexpr float MOTOR_BASE_TORQUE = 2000.0f;    // N·m
inline constexpr float MOTOR_TORQUE_PER_BALL =
    1.5f * BALL_MASS * 9.81f * DRUM_INNER_RADIUS;  // lifting one ball at the wall, with reserve

// Weight: fixed to the drum below its axis, behind the back plate; collides with nothing.
inline constexpr float WEIGHT_RADIUS = 0.12f;
inline constexpr float WEIGHT_X = 0.0f;
inline constexpr float WEIGHT_Y = -1.25f;
inline constexpr float WEIGHT_Z = -0.7f;
inline constexpr float WEIGHT_MASS_SPINNING = 0.01f;
inline constexpr float WEIGHT_MASS_STOPPING = 10000.0f;
// Damps the heavy pendulum close to critically, so the drum settles in one or two swings;
// at 0.01 kg the same damping is no load for the motor.
inline constexpr float WEIGHT_LINEAR_DAMPING = 0.99f;
inline constexpr float WEIGHT_SLEEP_LINEAR = 0.05f;
inline constexpr float WEIGHT_SLEEP_ANGULAR = 0.04f;

// Island sleep: how long everything must be still.
inline constexpr float DEACTIVATION_SECONDS = 0.3f;

// Hole: a world point just under the drum's outer wall when the drum is at rest; a drawn
// ball falls from there into the trigger zone.
inline constexpr float HOLE_X = 0.0f;
inline constexpr float HOLE_Y = -(DRUM_INNER_RADIUS + DRUM_WALL_THICKNESS + BALL_RADIUS + 0.04f);
inline constexpr float HOLE_Z = 0.0f;
inline constexpr float TRIGGER_HALF_X = 0.3f;
inline constexpr float TRIGGER_HALF_Y = 0.1f;
inline constexpr float TRIGGER_HALF_Z = 0.3f;
inline constexpr float TRIGGER_Y = HOLE_Y - 0.6f;

// Ball container: a ball placed at local (0, 0.25 i, 0.25) appears at world
// CONTAINER_POSITION + CONTAINER_SCALE * local, on a column above the drum's centre. Local
// heights at or below -0.5 are well inside the drum. The column of a full drum is 12.5 m
// high: its last ball takes 1.6 s of the chute to come in.
inline constexpr float CONTAINER_X = 0.0f;
inline constexpr float CONTAINER_Y = 0.2f;
inline constexpr float CONTAINER_Z = -0.025f;
inline constexpr float CONTAINER_SCALE = 0.1f;
inline constexpr float LOAD_STEP_HEIGHT = 0.25f;  // local height between two placed balls
inline constexpr float LOAD_DEPTH = 0.25f;        // local z of a placed ball

// Loading: the first ball is placed at once, then one per this much simulated time, however
// many frames that takes to render.
inline constexpr float LOAD_INTERVAL = 1.0f / 60.0f;

// Chute: a placed ball falls at this fixed speed, through the drum's wall, until it is inside
// the drum. Successive balls are then 0.025 + speed × LOAD_INTERVAL apart, more than a
// diameter, so the column never collides with itself.
inline constexpr float CHUTE_SPEED = 8.0f;
inline constexpr float CHUTE_RELEASE_MARGIN = 0.03f;
// A placed ball turns this fast about the drum's axis (rad/s), one way or the other by turn.
// Balls that all drop in the plane x = 0 onto exactly flat contacts would otherwise stack up in
// that plane, each perfectly balanced on the one below, as no real ball ever is.
inline constexpr float CHUTE_SPIN = 2.0f;

// Collision groups.
inline constexpr int GROUP_BALL = 1 << 0;
inline constexpr int GROUP_DRUM = 1 << 1;
inline constexpr int GROUP_TRIGGER = 1 << 2;
inline constexpr int GROUP_WEIGHT = 1 << 3;

inline constexpr float PI = std::numbers::pi_v<float>;

}  // namespace DrumRigLayout
