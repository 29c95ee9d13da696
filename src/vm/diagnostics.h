// What the author of a game program sees of its inner workings.
#pragma once

#include "vm/program.h"

void PR_PrintStatement(const ProgsStatement& statement);

// Lists the ten functions that ran the most statements, and starts counting again.
void PR_Profile_f();
