// The builtins that need no map and no clients: mathematics, texts, the entity list, the console.
#include "vm/builtins.h"

#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/random.h"
#include "vm/entity_text.h"
#include "vm/vm.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// From 0 to 359.
float WholeDegrees(double y, double x)
{
    // atan2 yields -180 to 180, and the negative half is turned once round: y = -1 with x = 0
    // gives -90 and so 270.
    const int degrees = ToInt(std::atan2(y, x) * 180 / std::numbers::pi);
    return static_cast<float>(degrees < 0 ? degrees + 360 : degrees);
}

// Hands its three results back through the program's globals, where the next call overwrites them.
void PF_AnglesToVectors()
{
    const Axes axes = AngleToAxes(PR_VectorArg(0));
    progs_globals->v_forward = axes.forward;
    progs_globals->v_right = axes.right;
    progs_globals->v_up = axes.up;
}

void PF_VectorToYaw()
{
    const Vec3 v = PR_VectorArg(0);
    // Zero is tested apart because atan2 would answer 180 degrees for an x of negative zero.
    PR_Return(v.x == 0 && v.y == 0 ? 0 : WholeDegrees(v.y, v.x));
}

void PF_VectorToAngles()
{
    const Vec3 v = PR_VectorArg(0);
    // A vertical vector has no yaw of its own and gets 0. The zero vector also comes here and, its
    // z not being above 0, gets a pitch of 270.
    if (v.x == 0 && v.y == 0)
        PR_Return(Vec3{v.z > 0 ? 90.0f : 270.0f, 0, 0});
    else
        PR_Return(Vec3{WholeDegrees(v.z, Length({v.x, v.y, 0})), WholeDegrees(v.y, v.x), 0});
}

void PF_Normalize()
{
    const Vec3 v = PR_VectorArg(0);
    const float length = Length(v);
    // The zero vector stays zero; dividing by its length would fill it with NaN.
    PR_Return(length == 0 ? Vec3{} : Vec3{v.x / length, v.y / length, v.z / length});
}

void PF_VectorLength()
{
    PR_Return(Length(PR_VectorArg(0)));
}

void PF_Random()
{
    PR_Return(static_cast<float>(Sys_Rand()) / RAND_LIMIT);
}

void PF_Round()
{
    // Adding 0 turns a negative zero, which a branch would take for true, into zero.
    PR_Return(std::round(PR_FloatArg(0)) + 0.0f);
}

void PF_Floor()
{
    PR_Return(std::floor(PR_FloatArg(0)));
}

void PF_Ceil()
{
    PR_Return(std::ceil(PR_FloatArg(0)));
}

void PF_AbsValue()
{
    PR_Return(std::abs(PR_FloatArg(0)));
}

void PF_FloatToString()
{
    const float value = PR_FloatArg(0);
    const int whole = ToInt(value);
    // Whole numbers lose their decimals: 3 gives "3", while 2.5 is padded to five places with two
    // blanks in front.
    PR_Return(PR_SetTempString(value == static_cast<float>(whole)
                                   ? std::to_string(whole)
                                   : COM_FormatTemp("%5.1f", value)));
}

void PF_VectorToString()
{
    const Vec3 v = PR_VectorArg(0);
    PR_Return(PR_SetTempString(COM_FormatTemp("'%5.1f %5.1f %5.1f'", v.x, v.y, v.z)));
}

void PF_Spawn()
{
    PR_Return(ED_Alloc());
}

void PF_Remove()
{
    ED_Free(PR_EdictArg(0));
}

// The world when there is none.
template <typename Predicate>
EdictNum FirstAfter(EdictNum start, Predicate wanted)
{
    // The start itself is not tested, so a program walks through all matches by passing the last
    // result back in, until it gets the world.
    for (EdictNum ent{start.number + 1}; ent.number < num_edicts; ++ent.number) {
        if (!ent.IsFree() && wanted(ent))
            return ent;
    }
    return WORLD;
}

void PF_NextEntity()
{
    PR_Return(FirstAfter(PR_EdictArg(0), [](EdictNum) { return true; }));
}

void PF_Find()
{
    const EdictNum start = PR_EdictArg(0);
    const Word field = PR_FieldArg(1);
    const char* const text = PR_StringArg(2);
    PR_Return(FirstAfter(start, [&](EdictNum ent) {
        // The field is an offset in words into the entity, and its word is read as a reference to
        // a string, so it has to be a string field. Case counts in the comparison.
        return std::strcmp(PR_GetString({ent.Words()[field]}), text) == 0;
    }));
}

void PF_FindInRadius()
{
    const Vec3 point = PR_VectorArg(0);
    const float radius = PR_FloatArg(1);
    EdictNum last = WORLD;
    for (EdictNum ent{1}; ent.number < num_edicts; ++ent.number) {
        if (ent.IsFree() || ent->solid == SOLID_NOT)
            continue;
        const Vec3 offset = point - ent->BoxCenter();
        // Squares are compared, which saves the root; a box centre at exactly the radius is still
        // inside.
        if (Dot(offset, offset) > radius * radius)
            continue;
        // The chain is built back to front: with 3, 7 and 9 in reach, the result is 9, which leads
        // to 7, then 3, then the world. The links live in the entities, so a second search during
        // a walk along the first changes the path.
        ent->chain = last;
        last = ent;
    }
    PR_Return(last);
}

// Only tools that pack a game's files have a use for the call.
void PF_Precache_File()
{
    PR_Return(PR_StringRefArg(0));
}

void PF_CvarValue()
{
    PR_Return(Cvar_VariableValue(PR_StringArg(0)));
}

void PF_CvarSet()
{
    Cvar_Set(PR_StringArg(0), PR_StringArg(1));
}

void PF_LocalCommand()
{
    Cbuf_AddText(PR_StringArg(0));
}

void PF_DevPrint()
{
    // The program's text goes in as an argument, so a percent sign in it is not taken for a
    // format.
    Con_DPrintf("%s", PF_ConcatArgs(0).c_str());
}

void PF_PrintEdict()
{
    ED_Print(PR_EdictArg(0));
}

void ReportError(const char* kind)
{
    Con_Printf("======%s ERROR in %s:\n%s\n", kind, PR_CurrentFunctionName(),
               PF_ConcatArgs(0).c_str());
    ED_Print(PR_Self());
}

void PF_ServerError()
{
    ReportError("SERVER");
    Host_Error("Program error");
}

// Gives up the one entity where PF_ServerError goes on to Host_Error. The report has to come
// first, as it prints the entity that is then freed.
void PF_ObjectError()
{
    ReportError("OBJECT");
    ED_Free(PR_Self());
}

// Ends the game with the statement and the call stack on the console. A debugger can stop here.
void PF_Break()
{
    Con_Printf("break statement\n");
    PR_RunError("stopped by the program");
}

void PF_TraceOn()
{
    vm_tracing = true;
}

void PF_TraceOff()
{
    vm_tracing = false;
}

// Compiled programs call builtins by these numbers, so an entry must keep its number. 68 and 77
// share one function.
constexpr NumberedBuiltin BASIC_BUILTINS[] = {
    {1, PF_AnglesToVectors}, {6, PF_Break},          {7, PF_Random},
    {9, PF_Normalize},       {10, PF_ServerError},   {11, PF_ObjectError},
    {12, PF_VectorLength},   {13, PF_VectorToYaw},   {14, PF_Spawn},
    {15, PF_Remove},         {18, PF_Find},          {22, PF_FindInRadius},
    {25, PF_DevPrint},       {26, PF_FloatToString}, {27, PF_VectorToString},
    {28, ED_Edicts_f},       {29, PF_TraceOn},       {30, PF_TraceOff},
    {31, PF_PrintEdict},     {36, PF_Round},         {37, PF_Floor},
    {38, PF_Ceil},           {43, PF_AbsValue},      {45, PF_CvarValue},
    {46, PF_LocalCommand},   {47, PF_NextEntity},    {51, PF_VectorToAngles},
    {68, PF_Precache_File},  {72, PF_CvarSet},       {77, PF_Precache_File},
};

} // namespace

std::span<const NumberedBuiltin> PR_BasicBuiltins()
{
    // The table is static, so the span stays valid for the whole run.
    return BASIC_BUILTINS;
}
