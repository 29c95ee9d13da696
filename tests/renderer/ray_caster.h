// Finds what each pixel ought to show by trying every face with a ray, in double precision. It
// reads the loaded map's records, and shares neither code nor method with the renderer.
#pragma once

#include "formats/geometry.h"
#include "models/model.h"
#include "renderer/view.h"
#include "scene/entities.h"

struct Camera {
    Vec3 origin;
    Vec3 angles;
    ViewRect rect;
    double fov = 90;
    double aspect = 1;
};

// A face where it stands in the world.
struct CastFace {
    const MapSurface* surface = nullptr;
    formats::Plane plane;                 // its seen side is the front
    std::vector<formats::Plane> borders;  // the face is behind all of them
    std::array<formats::Plane, 2> texels; // a point's distances from these are its s and t
};

struct Hit {
    const CastFace* face = nullptr;
    double depth = 0; // along the camera's forward axis
    double s = 0;
    double t = 0;
};

class RayCaster {
public:
    RayCaster(const Model& world, const std::vector<Entity*>& brush_entities);

    void Aim(const Camera& camera);

    // All faces that the pixel's ray meets from the front, nearest first.
    std::vector<Hit> Cast(double x, double y) const;

    // Where the ray meets the face's plane, within the face or not.
    Hit MeetPlane(const CastFace& face, double x, double y) const;

private:
    void AddModel(const Model& model, Vec3 origin, Vec3 angles);
    formats::Point Ray(double x, double y) const;
    Hit Meet(const CastFace& face, formats::Point ray) const;

    std::vector<CastFace> faces_;
    Camera camera_;
    std::array<formats::Point, 3> axes_; // forward, left, up
};
