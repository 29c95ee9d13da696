// The camera of each frame: bob, roll, kicks and sway, the weapon in hand, and the chase camera.
#include "client/view.h"

#include "client/entities.h"
#include "client/input.h"
#include "client/palette.h"
#include "client/parse.h"
#include "core/clock.h"
#include "core/command.h"
#include "models/model.h"
#include "renderer/render.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/scene.h"
#include "server/hull.h"
#include "server/roll.h"
#include "server/server.h"

#include <algorithm>

Cvar crosshair{"crosshair", "0", CVAR_ARCHIVE};
Cvar cl_crossx{"cl_crossx", "0"};
Cvar cl_crossy{"cl_crossy", "0"};
Cvar chase_active{"chase_active", "0"};

namespace {

// Coordinates arrive in eighths, so an eye this far off them is never exactly on a water surface.
constexpr float EYE_NUDGE = 1.0f / 32;

// The eye stays inside the player's box, and so on this side of every wall.
constexpr Vec3 EYE_MINS{-14, -14, -22};
constexpr Vec3 EYE_MAXS{14, 14, 30};

constexpr float MIN_BOB = -7;
constexpr float MAX_BOB = 4;
constexpr float DEAD_ROLL = 80;
constexpr float STAIR_SPEED = 80; // at which the eye follows a step up
constexpr float MAX_STAIR_LAG = 12;
constexpr float CHASE_AIM_RANGE = 4096;
constexpr float MIN_DAMAGE = 10;
constexpr double PAIN_FACE_SECONDS = 0.2;
constexpr float MAX_CAMERA_VALUE = 1e6; // far outside any map

Cvar lcd_yaw{"lcd_yaw", "0"};
Cvar v_centermove{"v_centermove", "0.15"};
Cvar v_centerspeed{"v_centerspeed", "500"};
Cvar v_iyaw_cycle{"v_iyaw_cycle", "2"};
Cvar v_iroll_cycle{"v_iroll_cycle", "0.5"};
Cvar v_ipitch_cycle{"v_ipitch_cycle", "1"};
Cvar v_iyaw_level{"v_iyaw_level", "0.3"};
Cvar v_iroll_level{"v_iroll_level", "0.1"};
Cvar v_ipitch_level{"v_ipitch_level", "0.3"};
Cvar v_idlescale{"v_idlescale", "0"};
Cvar gl_cshiftpercent{"gl_cshiftpercent", "100"}; // has no effect, but scripts set it
Cvar scr_ofsx{"scr_ofsx", "0"};
Cvar scr_ofsy{"scr_ofsy", "0"};
Cvar scr_ofsz{"scr_ofsz", "0"};
Cvar cl_bob{"cl_bob", "0.02"};
Cvar cl_bobcycle{"cl_bobcycle", "0.6"};
Cvar cl_bobup{"cl_bobup", "0.5"};
Cvar v_kicktime{"v_kicktime", "0.5"};
Cvar v_kickroll{"v_kickroll", "0.6"};
Cvar v_kickpitch{"v_kickpitch", "0.6"};
Cvar chase_back{"chase_back", "100"};
Cvar chase_up{"chase_up", "16"};
Cvar chase_right{"chase_right", "0"};

float v_dmg_time = 0; // seconds left of the kick
float v_dmg_roll = 0;
float v_dmg_pitch = 0;

float smoothed_height = 0; // the player's, lagging behind a step up
Vec3 player_right;         // along which a stereo view's eyes part

// Variables can be set to anything, but the renderer is only ever handed numbers.
Vec3 Tamed(Vec3 v)
{
    for (int axis = 0; axis < 3; ++axis)
        v[axis] =
            std::isnan(v[axis]) ? 0 : std::clamp(v[axis], -MAX_CAMERA_VALUE, MAX_CAMERA_VALUE);
    return v;
}

void DriftPitch()
{
    const auto seconds = static_cast<float>(host_frametime);
    if (noclip_mode || !cl.onground || cls.demoplayback) {
        cl.pitchvel = cl.driftmove = 0;
        return;
    }
    if (cl.nodrift) { // running straight on for a while starts it again
        const bool running = std::abs(cl.cmd.forwardmove) >= cl_forwardspeed.value;
        cl.driftmove = running ? cl.driftmove + seconds : 0;
        if (cl.driftmove > v_centermove.value)
            V_StartPitchDrift();
        return;
    }

    const float delta = cl.idealpitch - cl.viewangles[PITCH];
    const float move = seconds * cl.pitchvel;
    if (delta == 0 || move > std::abs(delta)) {
        cl.viewangles[PITCH] = cl.idealpitch;
        cl.pitchvel = 0;
    } else {
        cl.viewangles[PITCH] += delta > 0 ? move : -move;
        cl.pitchvel += seconds * v_centerspeed.value;
    }
}

// The eye rises during the first `cl_bobup` of each cycle, by more the faster the player runs.
float Bob()
{
    const double cycle = std::fmod(cl.time, cl_bobcycle.value) / cl_bobcycle.value;
    const double rise = cl_bobup.value;
    const double half_turns = cycle < rise ? cycle / rise : 1 + (cycle - rise) / (1 - rise);
    const double reach = Length({cl.velocity.x, cl.velocity.y, 0}) * cl_bob.value;
    const auto bob =
        static_cast<float>(0.3 * reach + 0.7 * reach * std::sin(std::numbers::pi * half_turns));
    return std::isnan(bob) ? 0 : std::clamp(bob, MIN_BOB, MAX_BOB);
}

Vec3 IdleSway(float scale)
{
    const auto sway = [scale](const Cvar& cycle, const Cvar& level) {
        return static_cast<float>(scale * std::sin(cl.time * cycle.value) * level.value);
    };
    return {sway(v_ipitch_cycle, v_ipitch_level), sway(v_iyaw_cycle, v_iyaw_level),
            sway(v_iroll_cycle, v_iroll_level)};
}

Vec3 EyeAngles(const Entity& player)
{
    Vec3 angles = cl.viewangles;
    angles[ROLL] += V_RollForVelocity(player.angles, cl.velocity);
    if (v_dmg_time > 0) {
        angles[ROLL] += v_dmg_time / v_kicktime.value * v_dmg_roll;
        angles[PITCH] += v_dmg_time / v_kicktime.value * v_dmg_pitch;
        v_dmg_time -= static_cast<float>(host_frametime);
    }
    if (cl.stats[STAT_HEALTH] <= 0)
        angles[ROLL] = DEAD_ROLL;
    return angles + IdleSway(v_idlescale.value);
}

Vec3 EyeOrigin(const Entity& player, const Axes& axes, float bob)
{
    Vec3 eye = player.origin + Vec3{EYE_NUDGE, EYE_NUDGE, cl.viewheight + bob + EYE_NUDGE};
    eye += axes.forward * scr_ofsx.value + axes.right * scr_ofsy.value + axes.up * scr_ofsz.value;
    for (int axis = 0; axis < 3; ++axis) {
        eye[axis] = std::clamp(eye[axis], player.origin[axis] + EYE_MINS[axis],
                               player.origin[axis] + EYE_MAXS[axis]);
    }
    return eye;
}

// Keeps about as much of the weapon in sight whatever the status bar covers.
float WeaponLift()
{
    const float size = viewsize.value;
    if (size == 100)
        return 2;
    if (size == 110 || size == 90)
        return 1;
    return size == 80 ? 0.5f : 0;
}

void PlaceWeapon(const Entity& player, Vec3 forward, float bob)
{
    Entity& weapon = cl.viewent;
    const Vec3 eye = r_viewdef.angles;
    weapon.angles =
        Tamed(Vec3{-eye[PITCH], eye[YAW], cl.viewangles[ROLL]} - IdleSway(v_idlescale.value));
    weapon.origin = player.origin + forward * (bob * 0.4f);
    weapon.origin.z += cl.viewheight + bob + WeaponLift();
    weapon.model = cl.model_precache[cl.stats[STAT_WEAPON]];
    weapon.frame = cl.stats[STAT_WEAPONFRAME];
    weapon.colormap = vid.colormap;
}

void SmoothStairs(float height)
{
    if (!cl.onground || height <= smoothed_height) {
        smoothed_height = height;
        return;
    }
    const auto seconds = static_cast<float>(std::max(cl.time - cl.oldtime, 0.0));
    smoothed_height =
        std::clamp(smoothed_height + seconds * STAIR_SPEED, height - MAX_STAIR_LAG, height);
    r_viewdef.origin.z += smoothed_height - height;
    cl.viewent.origin.z += smoothed_height - height;
}

// Stands behind the player, and looks at what he aims at.
void PlaceChaseCamera()
{
    const Vec3 eye = Tamed(r_viewdef.origin);
    const Axes axes = AngleToAxes(cl.viewangles);

    const Vec3 far_end = eye + axes.forward * CHASE_AIM_RANGE;
    Trace aim{.end_pos = far_end};
    const Hull& hull = cl.worldmodel->hulls[0];
    SV_RecursiveHullCheck(hull, hull.firstclipnode, 0, 1, eye, far_end, aim);
    const float distance = std::max(Dot(aim.end_pos - eye, axes.forward), 1.0f);
    r_viewdef.angles[PITCH] =
        static_cast<float>(-std::atan((aim.end_pos.z - eye.z) / distance) / RADIANS_PER_DEGREE);

    r_viewdef.origin = eye - axes.forward * chase_back.value - axes.right * chase_right.value;
    r_viewdef.origin.z = eye.z + chase_up.value;
}

void V_SetupViewFromPlayer(Entity& player)
{
    DriftPitch();
    cl.viewangles = Tamed(cl.viewangles);
    player.angles[YAW] = cl.viewangles[YAW];
    player.angles[PITCH] = -cl.viewangles[PITCH]; // a model's pitch runs the other way

    const float bob = Bob();
    const Axes axes = AngleToAxes({cl.viewangles[PITCH], player.angles[YAW], player.angles[ROLL]});
    player_right = axes.right;
    r_viewdef.angles = EyeAngles(player);
    r_viewdef.origin = EyeOrigin(player, axes, bob);
    PlaceWeapon(player, axes.forward, bob);
    r_viewdef.angles += cl.punchangle;

    SmoothStairs(player.origin.z);
    if (chase_active.value != 0) {
        PlaceChaseCamera();
        cl.viewent.model = nullptr; // held at the eye, it would show through the player's head
    }
}

void SetupIntermissionView(const Entity& camera)
{
    r_viewdef.origin = camera.origin;
    r_viewdef.angles = camera.angles + IdleSway(1);
    cl.viewent.model = nullptr;
}

void Render(Vec3 origin, Vec3 angles)
{
    r_viewdef.origin = Tamed(origin);
    r_viewdef.angles = Tamed(angles);
    R_MarkDynamicLights();
    R_RenderView();
}

// The left eye on the even rows and the right eye on the odd ones.
void RenderStereo()
{
    const Vec3 between = r_viewdef.origin;
    const Vec3 ahead = r_viewdef.angles;
    for (const int parity : {0, 1}) {
        const float side = parity == 0 ? -1 : 1;
        const InterleavedField field(parity);
        Render(between + player_right * (side * lcd_x.value),
               ahead + Vec3{0, side * lcd_yaw.value, 0});
    }
    // A paused view is not set up anew, and would creep sideways.
    r_viewdef.origin = Tamed(between);
    r_viewdef.angles = Tamed(ahead);
}

} // namespace

void V_Init()
{
    Cmd_AddCommand("centerview", V_StartPitchDrift);
    Cvar_RegisterVariables(lcd_x, lcd_yaw, v_centermove, v_centerspeed, v_iyaw_cycle, v_iroll_cycle,
                           v_ipitch_cycle, v_iyaw_level, v_iroll_level, v_ipitch_level, v_idlescale,
                           crosshair, cl_crossx, cl_crossy, gl_cshiftpercent, scr_ofsx, scr_ofsy,
                           scr_ofsz, cl_rollspeed, cl_rollangle, cl_bob, cl_bobcycle, cl_bobup,
                           v_kicktime, v_kickroll, v_kickpitch);
    V_InitPalette();
    Cvar_RegisterVariables(chase_back, chase_up, chase_right, chase_active);
}

void V_RenderScene()
{
    if (cl.maxclients > 1) { // no peering round corners
        for (const Cvar* offset : {&scr_ofsx, &scr_ofsy, &scr_ofsz})
            Cvar_Set(offset->name, "0");
    }

    Entity& viewer = CL_EntityNum(cl.viewentity);
    if (cl.intermission != Intermission::None)
        SetupIntermissionView(viewer);
    else if (!cl.paused)
        V_SetupViewFromPlayer(viewer);

    r_localserver = sv.active;
    if (lcd_x.value != 0)
        RenderStereo();
    else
        Render(r_viewdef.origin, r_viewdef.angles);
}

void V_StartPitchDrift()
{
    if (cl.laststop == cl.time) // something is holding it back in this very frame
        return;
    if (cl.nodrift || cl.pitchvel == 0) {
        cl.pitchvel = v_centerspeed.value;
        cl.nodrift = false;
        cl.driftmove = 0;
    }
}

void V_StopPitchDrift()
{
    cl.laststop = cl.time;
    cl.nodrift = true;
    cl.pitchvel = 0;
}

void V_ReadDamageMessage()
{
    CL_RequireLevel();
    const int armor = MSG_ReadByte();
    const int blood = MSG_ReadByte();
    const Vec3 source = MSG_ReadPosition();

    const float strength = std::max(0.5f * static_cast<float>(blood + armor), MIN_DAMAGE);
    cl.faceanimtime = static_cast<float>(cl.time + PAIN_FACE_SECONDS);
    V_FlashDamage(strength, armor, blood);

    const Entity& player = CL_EntityNum(cl.viewentity);
    const Axes axes = AngleToAxes(player.angles);
    Vec3 direction = source - player.origin;
    NormalizeVector(direction);
    v_dmg_roll = strength * Dot(direction, axes.right) * v_kickroll.value;
    v_dmg_pitch = strength * Dot(direction, axes.forward) * v_kickpitch.value;
    v_dmg_time = v_kicktime.value;
}

void V_ClearDamageKick()
{
    v_dmg_time = v_dmg_roll = v_dmg_pitch = 0;
}
