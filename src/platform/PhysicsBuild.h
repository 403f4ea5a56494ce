#pragma once

#include <QString>

// What, below our own code, decides how a physics step comes out: the physics library's
// version and precision, the compiler and the processor architecture. Two builds that agree
// on these (and on the rig's values) step a world bit for bit alike.
class PhysicsBuild {
public:
    // One line, e.g. "bullet 3.24 single; gcc 12.2.0; x86_64".
    static QString Describe();
};
