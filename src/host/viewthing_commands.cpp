// The viewthing's frame is changed on the server, and its model in the local client's model table.
#include "host/viewthing_commands.h"

#include "core/command.h"
#include "core/console.h"
#include "models/model.h"
#include "scene/scene.h"
#include "server/server.h"

#include <algorithm>
#include <optional>

namespace {

// Console commands that find the first entity of class "viewthing" and change what it shows. Each
// one starts with Host_FindViewthing, which pairs the server's entity with the client's model
// entry for it. Frame changes go to the entity, while a new model replaces the table entry itself.
struct Viewthing {
    EdictNum ent;
    Model*& model; // its entry of the client's table, which may be empty
};

// Without an active server the loop never runs, so the message is printed. A model index outside
// the client's table gives no result and no message.
std::optional<Viewthing> Host_FindViewthing()
{
    for (int number = 0; sv.active && number < num_edicts; ++number) {
        const EdictNum ent{number};
        if (std::string_view(PR_GetString(ent->classname)) != "viewthing")
            continue;
        const int index = ToInt(ent->modelindex);
        if (index < 0 || index >= std::ssize(cl.model_precache))
            return std::nullopt;
        return Viewthing{ent, cl.model_precache[index]};
    }
    Con_Printf("No viewthing on map\n");
    return std::nullopt;
}

void StepFrame(float step)
{
    const auto thing = Host_FindViewthing();
    if (!thing || !thing->model)
        return;

    const Model& model = *thing->model;
    float& frame = thing->ent->frame;
    // Each direction is held at its own end only: with 6 frames, a step on from 5 stays at 5, but
    // a step back from 9 gives 8. Hence the range test before the name is looked up.
    frame = step > 0 ? std::min(frame + step, static_cast<float>(model.numframes - 1))
                     : std::max(frame + step, 0.0f);

    const int shown = ToInt(frame);
    if (model.type == ModelType::Alias && shown >= 0 && shown < model.numframes)
        Con_Printf("frame %i: %.16s\n", shown, model.alias->frames[shown].name.c_str());
}

} // namespace

void Host_Viewmodel_f()
{
    const auto thing = Host_FindViewthing();
    if (!thing)
        return;

    const std::string& name = Cmd_Argv(1);
    Model* const model = name.empty() ? nullptr : Mod_LoadByName(name, false);
    if (!model) {
        Con_Printf("Can't load %s\n", name.c_str());
        return;
    }
    // Reached only after a successful load, so a failed one leaves both frame and model alone.
    thing->ent->frame = 0;
    thing->model = model;
}

void Host_Viewframe_f()
{
    const auto thing = Host_FindViewthing();
    if (!thing || !thing->model)
        return;
    const int frame =
        std::min(COM_ParseInt(Cmd_Argv(1), IntegerForm::Decimal), thing->model->numframes - 1);
    thing->ent->frame = static_cast<float>(frame);
}

void Host_Viewnext_f()
{
    StepFrame(1);
}

void Host_Viewprev_f()
{
    StepFrame(-1);
}
