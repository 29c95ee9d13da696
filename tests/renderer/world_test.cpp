// Frames from seeded places, held against the ray caster.
#include "models/palette.h"
#include "renderer/courtyard.h"
#include "renderer/ray_caster.h"
#include "renderer/stage.h"

#include <random>

namespace {

constexpr double TIME = 1.23; // shows the first frame of the beam's animation

constexpr int BACKGROUND = 250; // no texture has it

enum class Verdict { Agrees, Differs, Unsure };

// Rounds down for negative texels as well, where % would give a negative result: -0.5 at size 64
// is -1 + 64 = 63.
int Wrap(double texel, int size)
{
    return static_cast<int>(std::floor(texel) - std::floor(texel / size) * size);
}

// Swings between 0 and 16 texels, once per 128 texels. TIME adds 24 to the phase, so texel 8 has
// phase 32, a quarter of the round, and gives 16.
double Ripple(double texel)
{
    const int phase = Wrap(texel, 128) + static_cast<int>(TIME * 20);
    return 8 + 8 * std::sin(phase * std::numbers::pi / 64);
}

uint8_t TexelOf(const MapSurface& surface, double s, double t, int mip)
{
    const MapTexture& texture = *surface.texinfo->texture;
    if (surface.flags & SURFACE_TURBULENT) {
        // Each coordinate is shifted by the ripple of the other one. Liquids are read from the
        // full-size picture whatever mip says.
        const auto at = [](double texel, double across, int size) {
            return Wrap(texel + 8192 + Ripple(across), size);
        };
        return texture.Mip(0)[at(t, s, texture.height) * texture.width + at(s, t, texture.width)];
    }
    // Wraps at full size before scaling down: texel 37 is texel 9 at level 2.
    const int row = Wrap(t, texture.height) >> mip;
    return texture.Mip(mip)[row * (texture.width >> mip) + (Wrap(s, texture.width) >> mip)];
}

// The colour-map row that the face's own samples give, all styles being at normal brightness.
double DarknessOf(const MapSurface& surface, double s, double t)
{
    // Samples stand 16 texels apart with one at both ends, so an extent of 32 has 3 columns.
    const int columns = surface.extents[0] / 16 + 1;
    const int rows = surface.extents[1] / 16 + 1;
    const double x = (s - surface.texmins[0]) / 16;
    const double y = (t - surface.texmins[1]) / 16;

    double darkness = 0;
    // Blends the four samples around the point. The callers must keep s and t inside the face and
    // short of its far ends, or the second column or row would lie outside the grid.
    for (const int column : {static_cast<int>(x), static_cast<int>(x) + 1}) {
        for (const int row : {static_cast<int>(y), static_cast<int>(y) + 1}) {
            int sum = 0;
            for (int slot = 0; slot < 4 && surface.styles[slot] != NO_STYLE; slot++)
                sum += surface.samples[(slot * rows + row) * columns + column];
            const double weight = (1 - std::abs(x - column)) * (1 - std::abs(y - row));
            // More light means a lower row: a sum of 55 gives 200 / 4 = 50, and sums above 255
            // stay at row 0.
            darkness += weight * std::max(255 - sum, 0) / 4;
        }
    }
    return darkness;
}

// Draws random views of the courtyard and judges pixels against rays. DrawRandomView leaves camera
// and caster matching the frame on the screen, and Judge and its helpers rely on that; mip has to
// match the level that the renderer was told to use.
class WorldTest : public Stage {
protected:
    void SetUp() override
    {
        Stage::SetUp();
        LoadLevel(WithNoise(Courtyard()));
        cl.time = TIME;
        // These become entities 1 and 2, the numbers that DrawRandomView moves.
        AddEntity("*1");
        AddEntity("*2");
        Cvar_Set("r_waterwarp", "0");
        Cvar_SetValue("r_clearcolor", BACKGROUND);
        Cvar_Set("d_mipscale", "0"); // leaves the choice of level to d_mipcap
        // The light no longer changes a colour, so a pixel can be compared directly with a texel.
        UseColormap([](int, int texel) { return texel; });
    }

    // Takes a plain function pointer, so the lambdas passed in cannot capture anything.
    static void UseColormap(int (*color)(int row, int texel))
    {
        for (int i = 0; i < COLORMAP_ROWS * PALETTE_COLORS; i++)
            host_colormap[i] = color(i / PALETTE_COLORS, i % PALETTE_COLORS);
    }

    // The generator yields 32 bits, so the fraction runs from 0 up to but not including 1.
    float Between(float low, float high) { return low + (high - low) * (random() / 0x1p32f); }

    Vec3 PlaceIn(Vec3 mins, Vec3 maxs)
    {
        // Braces fix the order of the three draws from left to right, which keeps the views the
        // same with every compiler.
        return {Between(mins.x, maxs.x), Between(mins.y, maxs.y), Between(mins.z, maxs.z)};
    }

    // The entities may stick into the world, but not into each other: faces in one leaf are sorted
    // only where they begin.
    void DrawRandomView()
    {
        for (const int number : {1, 2}) {
            // Entity 1 gets an x from -380 to -200 and entity 2 one from 0 to 180, which keeps
            // them apart. One time in three an entity is left unturned.
            const float west = number == 1 ? -380 : 0;
            cl_entities[number].origin = PlaceIn({west, -380, -20}, {west + 180, 380, 150});
            cl_entities[number].angles = random() % 3 ? PlaceIn({}, {360, 360, 360}) : Vec3{};
        }
        do
            camera.origin = PlaceIn(COURTYARD_MINS, COURTYARD_MAXS);
        while (Mod_PointInLeaf(camera.origin, cl.worldmodel)->contents == CONTENTS_SOLID);
        camera.angles = PlaceIn({-60, 0, -30}, {60, 360, 30});
        Cvar_SetValue("fov", Between(50, 120));

        Draw(camera.origin, camera.angles);
        // Filled in after Draw, which sets scr_viewrect. The aspect is that of a pixel on a 4:3
        // screen: 1 at 640 by 480, 0.83 at 320 by 200.
        camera = {camera.origin, camera.angles, scr_viewrect, fov.value,
                  4.0 / 3 * vid.height / vid.width};
        // Built anew for each view, because the caster fixes the entities' places when it is
        // constructed.
        caster.emplace(*cl.worldmodel, cl_visible_entities);
        caster->Aim(camera);
    }

    // How far, in texels, stepping linearly between divisions may stray at this pixel. Unbounded
    // where a division may fall off the face, since coordinates are clamped there.
    double StepError(const Hit& hit, int x, int y) const
    {
        const MapSurface& surface = *hit.face->surface;
        const int segment = surface.flags & SURFACE_TURBULENT ? 16 : 8;
        // The pixel's segment lies somewhere within one segment length to either side, so the ends
        // of this span cover it wherever the divisions fall.
        const Hit before = caster->MeetPlane(*hit.face, x - segment, y);
        const Hit after = caster->MeetPlane(*hit.face, x + segment, y);
        for (const Hit& end : {before, after}) {
            const double s = end.s - surface.texmins[0];
            const double t = end.t - surface.texmins[1];
            if (end.depth < 0 || s < 0 || t < 0 || s >= surface.extents[0] ||
                t >= surface.extents[1])
                return INFINITY;
        }
        // The second difference measures how far the coordinates curve. A straight step over one
        // segment strays by at most about an eighth of it, so a quarter leaves room to spare.
        const double bend = std::max(std::abs(before.s - 2 * hit.s + after.s),
                                     std::abs(before.t - 2 * hit.t + after.t));
        return bend / 4 + 0.03;
    }

    // Whether any texel within `error` of the hit passes the test.
    template <typename Test>
    bool AnyTexel(const Hit& hit, double error, Test test) const
    {
        // Tries the hit itself, then a grid of 17 by 17 points across the square of that error.
        // The error must be finite, which Judge ensures by giving up on large ones first.
        constexpr int STEPS = 8;
        if (test(TexelOf(*hit.face->surface, hit.s, hit.t, mip)))
            return true;
        for (int i = -STEPS; i <= STEPS; i++) {
            for (int j = -STEPS; j <= STEPS; j++) {
                if (test(TexelOf(*hit.face->surface, hit.s + error * i / STEPS,
                                 hit.t + error * j / STEPS, mip)))
                    return true;
            }
        }
        return false;
    }

    // Compares the ordered list of faces at the pixel's centre with those a twentieth of a pixel
    // to each side. A difference means that rounding may pick another face.
    bool IsOnAnEdge(int x, int y) const
    {
        const auto faces_at = [&](double dx, double dy) {
            std::vector<const CastFace*> faces;
            for (const Hit& hit : caster->Cast(x + dx, y + dy))
                faces.push_back(hit.face);
            return faces;
        };
        constexpr double NEAR = 0.05; // pixels
        const auto faces = faces_at(0, 0);
        return faces != faces_at(NEAR, 0) || faces != faces_at(-NEAR, 0) ||
               faces != faces_at(0, NEAR) || faces != faces_at(0, -NEAR);
    }

    // Checks the depth, and lets `shows(hit, error, pixel)` check the colour.
    template <typename Shows>
    Verdict Judge(int x, int y, Shows shows) const
    {
        const std::vector<Hit> hits = caster->Cast(x, y);
        for (const Hit& hit : hits) {
            const MapSurface& surface = *hit.face->surface;
            const double error = StepError(hit, x, y);
            // In these textures some texels are holes. If all texels in reach are holes the ray
            // goes on to the next face, and if only some are, the pixel cannot be judged.
            if (surface.texinfo->texture->name.starts_with('{')) {
                if (error > 1)
                    return Verdict::Unsure;
                if (!AnyTexel(hit, error, [](int texel) { return texel != TRANSPARENT_COLOR; }))
                    continue;
                if (AnyTexel(hit, error, [](int texel) { return texel == TRANSPARENT_COLOR; }))
                    return Verdict::Unsure;
            }
            if (hit.depth < 1.1) // nearer than the depth buffer can tell
                return Verdict::Unsure;

            // The buffer holds 32768 / depth as a whole number: 64 at depth 512, and about 29789
            // at depth 1.1, which still fits 16 bits. Adding a half to the stored value aims at
            // the middle of what was rounded down.
            const double entry = 32768 / hit.depth;
            const bool right_depth = std::abs(Depth(x, y) + 0.5 - entry) < 0.6 + entry / 1000;
            // The depth is right but the colour cannot be foretold, so the pixel counts neither
            // for nor against.
            if (right_depth && (error > 0.5 || (surface.flags & SURFACE_SKY)))
                return Verdict::Unsure;
            if (right_depth && shows(hit, error, Pixel(x, y)))
                return Verdict::Agrees;
            // The first face that is not a hole decides. A mismatch falls through to the two
            // excuses below before it counts as a difference.
            break;
        }
        // Entries less than one apart may be stored as the same number, so either face could win.
        if (hits.size() > 1 && 32768 / hits[0].depth - 32768 / hits[1].depth < 1)
            return Verdict::Unsure; // a fence wins a tie
        return IsOnAnEdge(x, y) ? Verdict::Unsure : Verdict::Differs;
    }

    template <typename Shows>
    void CompareViews(int views, Shows shows)
    {
        constexpr int PROBES = 600;
        int agreed = 0;
        for (int view = 0; view < views; view++) {
            DrawRandomView();
            const ViewRect rect = scr_viewrect;
            for (int y = rect.y; y < rect.y + rect.height; y++) {
                const uint8_t* row = D_PixelAt(rect.x, y);
                // The view must be covered completely, so a single pixel of the clear colour is a
                // gap between faces.
                ASSERT_EQ(std::count(row, row + rect.width, BACKGROUND), 0)
                    << "background in row " << y << " of view " << view;
            }
            for (int probe = 0; probe < PROBES; probe++) {
                const int x = rect.x + static_cast<int>(random() % rect.width);
                const int y = rect.y + static_cast<int>(random() % rect.height);
                const Verdict verdict = Judge(x, y, shows);
                ASSERT_NE(verdict, Verdict::Differs) << x << ", " << y << " of view " << view;
                agreed += verdict == Verdict::Agrees;
            }
        }
        // Keeps unsure verdicts from hiding a failure: of the 24000 probes in 40 views, more than
        // 12000 must agree.
        EXPECT_GT(agreed, views * PROBES / 2);
    }

    void CompareTexels(int views)
    {
        CompareViews(views, [&](const Hit& hit, double error, int pixel) {
            return AnyTexel(hit, error, [&](int texel) { return texel == pixel; });
        });
    }

    // Starts from the default seed, and each test has its own fixture, so a view number in a
    // failure message leads to the same view in the next run.
    std::mt19937 random;
    int mip = 0;
    Camera camera;
    std::optional<RayCaster> caster;
};

TEST_F(WorldTest, FacesTexelsAndDepthsAgreeWithRaysAtEveryMipLevel)
{
    Resize(640, 480);
    // The loop runs on the member itself, because AnyTexel reads it to choose the level that
    // d_mipcap forces on the renderer.
    for (mip = 0; mip < MIP_LEVELS; mip++) {
        SCOPED_TRACE(mip);
        Cvar_SetValue("d_mipcap", static_cast<float>(mip));
        CompareTexels(40);
    }
}

TEST_F(WorldTest, OddAndExtremeSizesAgreeWithRaysAcrossResizes)
{
    // Includes widths that are no multiple of four, whose rows are padded, and very wide and very
    // tall screens. The largest screen gets few views.
    const struct {
        int width, height, percent, status_bar, views;
    } screens[] = {{3840, 2160, 100, 0, 3}, {320, 200, 100, 48, 12}, {1366, 768, 100, 24, 5},
                   {3840, 200, 100, 48, 5}, {1001, 701, 60, 48, 8},  {321, 1500, 100, 0, 8}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << 'x' << screen.height);
        Resize(screen.width, screen.height);
        Cvar_SetValue("viewsize", static_cast<float>(screen.percent));
        sbar_lines = screen.status_bar;
        CompareTexels(screen.views);
    }
}

TEST_F(WorldTest, LightAgreesWithTheSamplesOnWallsAndLiquids)
{
    Resize(640, 480);
    // The pixel now holds the colour-map row that was used, and so tells the light instead of the
    // texture.
    UseColormap([](int row, int texel) { return texel == TRANSPARENT_COLOR ? texel : row; });

    CompareViews(40, [](const Hit& hit, double error, int pixel) {
        const MapSurface& surface = *hit.face->surface;
        // Without samples there is no light to compare, so the depth check alone decides.
        if (!surface.samples)
            return true;
        // A texel is lit as a whole, with the light of its top right corner.
        double least = COLORMAP_ROWS;
        double most = 0;
        // The corner lies up to one texel to the right and one above the hit, hence the extra 1 on
        // those sides only. The nine points bracket the light that the texel may have.
        for (const double ds : {-error, 0.0, 1 + error}) {
            for (const double dt : {-1 - error, 0.0, error}) {
                const auto inside = [&](double texel, int axis) {
                    // Stays just short of the far end for the sake of DarknessOf: with an extent
                    // of 32, x is 1.9999 and the columns read are 1 and 2, the last of three.
                    return std::clamp<double>(texel, surface.texmins[axis],
                                              surface.texmins[axis] + surface.extents[axis] -
                                                  0.001);
                };
                const double darkness =
                    DarknessOf(surface, inside(hit.s + ds, 0), inside(hit.t + dt, 1));
                least = std::min(least, darkness);
                most = std::max(most, darkness);
            }
        }
        // Allows more below than above, as a row is a whole number: if both bounds are 20, rows 19
        // and 20 pass and 21 does not.
        return pixel > least - 1.2 && pixel < most + 0.3;
    });
}

} // namespace
