// The loop of demos that plays while no game does.
#pragma once

// Queues the loop's next demo. False when the loop is stopped, or has just been for want of demos.
bool CL_NextDemo();
