// A model viewer for artists: these change the model and frame of a map's "viewthing" entity.
#pragma once

void Host_Viewmodel_f();
void Host_Viewframe_f();
void Host_Viewnext_f();
void Host_Viewprev_f();
