/*
 * Creates the shared state on the first call and returns that same object every time after.
 */
#include "session/globals.h"

GlobalState &globals()
{
    static GlobalState state;
    return state;
}
