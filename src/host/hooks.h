// Fills the structs through which the lower layers tell the host and the client what happened.
#pragma once

void Host_ConnectHooks();
