// The commands that a player types and the server carries out: cheats, chat, name and colours.
#pragma once

void Host_God_f();
void Host_Notarget_f();
void Host_Noclip_f();
void Host_Fly_f();
void Host_Give_f();
void Host_Kill_f();
void Host_Name_f();
void Host_Color_f();
void Host_Say_f();
void Host_SayTeam_f();
void Host_Tell_f();
