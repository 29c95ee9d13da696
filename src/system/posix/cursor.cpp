// A process without a window has no cursor.
#include "system/system.h"

std::optional<RecenteredCursor> Sys_RecenterCursor()
{
    return std::nullopt;
}
