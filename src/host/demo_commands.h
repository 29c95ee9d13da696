// The commands that fill, start and stop the demo loop.
#pragma once

void Host_Startdemos_f();
void Host_Demos_f();
void Host_Stopdemo_f();
