// What the renderer tells about its own work, when a console variable asks.
#pragma once

#include "system/system.h"

#include <array>

// In the order in which a frame goes through them.
enum class FrameStage { Setup, World, BrushEntities, Scan, Entities, ViewModel, Particles, Count };

// Times the stages of one frame, from its own creation on.
class FrameTimer {
public:
    void Finished(FrameStage stage) { marks_[static_cast<int>(stage) + 1] = Sys_Seconds(); }

    double Milliseconds(FrameStage stage) const
    {
        return (marks_[static_cast<int>(stage) + 1] - marks_[static_cast<int>(stage)]) * 1000;
    }

    double MillisecondsSoFar() const { return (Sys_Seconds() - marks_.front()) * 1000; }

private:
    std::array<double, static_cast<int>(FrameStage::Count) + 1> marks_{Sys_Seconds()};
};

// Reports how full the last frame left the edge table, and clears the counts for the next.
void R_BeginFrameReports();

void R_EndFrameReports(const FrameTimer& timer);

// For a new map.
void R_ResetReportMaxima();
