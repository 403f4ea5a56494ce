/*
 * Hands the owner to the base and keeps a guarded pointer.
 */
#include "spin/ResultBallController.h"

#include "spin/InterfaceSpin.h"

ResultBallController::ResultBallController(InterfaceSpin* owner)
    : Behaviour(owner), interfaceSpin(owner) {}
