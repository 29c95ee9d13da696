// The builtins through which a game program speaks to the clients: texts, sounds, scenery, and
// commands that it writes field by field.
#include "server/builtins.h"

#include "core/console.h"
#include "server/clients.h"
#include "server/effects.h"
#include "server/protocol_choice.h"
#include "server/reliable.h"
#include "vm/builtins.h"

namespace {

// The program passes these numbers as the first argument of each write, so their order is part of
// its interface.
enum Destination { TO_ALL_UNRELIABLY, TO_ONE, TO_ALL, TO_SIGNON };

// The destination is looked up afresh for every field, so a program must name the same one in each
// call that makes up a command. For TO_ONE it must also have set msg_entity beforehand.
MessageBuffer& WriteDest()
{
    switch (ToInt(PR_FloatArg(0))) {
    case TO_ALL_UNRELIABLY: return sv.datagram;
    case TO_ALL: return sv.reliable_datagram;
    case TO_SIGNON: return sv.signon;
    case TO_ONE:
        if (ClientSlot* client = SV_ClientOf(NUM_FOR_EDICT(progs_globals->msg_entity)))
            return client->message;
        PR_RunError("WriteDest: not a client");
    default: PR_RunError("WriteDest: bad destination");
    }
}

void PF_WriteByte()
{
    MSG_WriteByte(WriteDest(), ToInt(PR_FloatArg(1)));
}

void PF_WriteShort()
{
    MSG_WriteShort(WriteDest(), ToInt(PR_FloatArg(1)));
}

void PF_WriteLong()
{
    MSG_WriteLong(WriteDest(), ToInt(PR_FloatArg(1)));
}

void PF_WriteCoord()
{
    MSG_WriteCoord(WriteDest(), PR_FloatArg(1));
}

void PF_WriteAngle()
{
    MSG_WriteAngle(WriteDest(), PR_FloatArg(1));
}

void PF_WriteString()
{
    SV_WriteText(WriteDest(), PR_StringArg(1));
}

// An entity travels as its number, in a short.
void PF_WriteEntity()
{
    MSG_WriteShort(WriteDest(), PR_EdictArg(1).number);
}

void PF_BroadcastPrint()
{
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    SV_BroadcastPrintf("%s", PF_ConcatArgs(0).c_str());
}

// Argument 0 is the client and the text is joined from argument 1 onwards. A wrong entity only
// leaves a note in the console here, whereas PF_ClientCommand raises an error.
void PrintToClient(ServerCommand code)
{
    if (ClientSlot* client = SV_ClientOf(PR_EdictArg(0)))
        SV_WriteTextCommand(client->message, code, PF_ConcatArgs(1));
    else
        Con_Printf("tried to sprint to a non-client\n");
}

void PF_ClientPrint()
{
    PrintToClient(svc_print);
}

void PF_CenterPrint()
{
    PrintToClient(svc_centerprint);
}

void PF_ClientCommand()
{
    ClientSlot* client = SV_ClientOf(PR_EdictArg(0));
    if (!client)
        PR_RunError("Parm 0 not a client");
    // SV_ClientStufftext takes no client argument, so the addressed one is set for the length of
    // this scope.
    const ScopedClient addressed(*client);
    SV_ClientStufftext("%s", PR_StringArg(1));
}

void PF_lightstyle()
{
    const int style = ToInt(PR_FloatArg(0));
    // The number indexes sv.light_styles below, so one out of range is reported and dropped before
    // anything is stored.
    if (style < 0 || style >= MAX_LIGHTSTYLES) {
        Con_Printf("PF_lightstyle: style %d exceeds count %d\n", style, MAX_LIGHTSTYLES);
        return;
    }
    // The style is kept in every state of the level, but only an active level relays the change at
    // once.
    sv.light_styles[style] = PR_StringArg(1);
    if (sv.state != LevelState::Active)
        return;

    static MessageBuffer command; // keeps its storage: some levels animate a style in every frame
    // The buffer is static and still holds the previous command.
    SZ_Clear(command);
    MSG_WriteByte(command, svc_lightstyle);
    MSG_WriteByte(command, style);
    MSG_WriteString(command, sv.light_styles[style]);
    SV_RelayToAll(command.data);
}

void PF_StartSound()
{
    // The program gives the volume as a fraction, so 1 becomes DEFAULT_SOUND_VOLUME.
    SV_StartSound(PR_EdictArg(0), ToInt(PR_FloatArg(1)), PR_StringArg(2),
                  ToInt(PR_FloatArg(3) * DEFAULT_SOUND_VOLUME), PR_FloatArg(4));
}

void PF_ParticleEffect()
{
    SV_StartParticles(PR_VectorArg(0), PR_VectorArg(1), ToInt(PR_FloatArg(2)),
                      ToInt(PR_FloatArg(3)));
}

void PF_AmbientSound()
{
    const std::optional<int> sound = sv.sound_precache.Find(PR_StringArg(1));
    // Checked before the first write, so that an unknown sound leaves no partial command in the
    // signon buffer.
    if (!sound) {
        Con_Printf("no precache: %s\n", PR_StringArg(1));
        return;
    }
    // The index decides the form, and the form decides both the command's code and how the index
    // is written. Both writes must use the same one, or a reader would lose its place in the
    // message.
    const Protocol form = SV_FormFor(*sound < NORMAL_SOUND_LIMIT);
    MSG_WriteByte(sv.signon, CodeInForm(svc_spawnstaticsound, form));
    MSG_WritePosition(sv.signon, PR_VectorArg(0));
    MSG_WriteWideByte(sv.signon, form, *sound);
    MSG_WriteByte(sv.signon, ToInt(PR_FloatArg(2) * DEFAULT_SOUND_VOLUME));
    MSG_WriteByte(sv.signon, ToInt(PR_FloatArg(3) * ATTENUATION_SCALE));
}

// From here on only the clients know of it.
void PF_MakeStatic()
{
    const EdictNum ent = PR_EdictArg(0);
    // The index is found from the model's name, not taken from the entity's modelindex.
    const int model = SV_ModelIndex(PR_GetString(ent->model));
    const Protocol form = SV_FormFor(model < NORMAL_MODEL_LIMIT);
    MSG_WriteByte(sv.signon, CodeInForm(svc_spawnstatic, form));
    MSG_WriteBaseline(sv.signon, form,
                      {ent->origin, ent->angles, model, ToInt(ent->frame), ToInt(ent->colormap),
                       ToInt(ent->skin)});
    ++sv_static_count;
    // Comes last, since the baseline above is read from the entity's fields.
    ED_Free(ent);
}

// Pairs the number by which a program calls a builtin with its function. Numbers 52 and 53 share
// PF_WriteByte, which finds its buffer through argument 0 either way.
constexpr NumberedBuiltin BUILTINS[] = {
    {8, PF_StartSound},    {21, PF_ClientCommand},  {23, PF_BroadcastPrint}, {24, PF_ClientPrint},
    {35, PF_lightstyle},   {48, PF_ParticleEffect}, {52, PF_WriteByte},      {53, PF_WriteByte},
    {54, PF_WriteShort},   {55, PF_WriteLong},      {56, PF_WriteCoord},     {57, PF_WriteAngle},
    {58, PF_WriteString},  {59, PF_WriteEntity},    {69, PF_MakeStatic},     {73, PF_CenterPrint},
    {74, PF_AmbientSound},
};

} // namespace

void SV_AddMessageBuiltins()
{
    PR_AddBuiltins(BUILTINS);
}
