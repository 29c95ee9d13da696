// The baseline's layout, with its writer and its reader side by side.
#include "net/protocol.h"

// Origin and angle alternate axis by axis, and no field carries a label, so a change of order or
// width here must be matched in MSG_ReadBaseline.
void MSG_WriteBaseline(MessageBuffer& buffer, Protocol form, const EntityState& state)
{
    MSG_WriteWideByte(buffer, form, state.modelindex);
    MSG_WriteByte(buffer, state.frame);
    MSG_WriteByte(buffer, state.colormap);
    MSG_WriteByte(buffer, state.skin);
    for (int axis = 0; axis < 3; ++axis) {
        MSG_WriteCoord(buffer, state.origin[axis]);
        MSG_WriteAngle(buffer, state.angles[axis]);
    }
}

EntityState MSG_ReadBaseline(Protocol form)
{
    // The message doesn't carry effects, so that member keeps its default of 0.
    EntityState state;
    state.modelindex = MSG_ReadWideByte(form);
    state.frame = MSG_ReadByte();
    state.colormap = MSG_ReadByte();
    state.skin = MSG_ReadByte();
    for (int axis = 0; axis < 3; ++axis) {
        state.origin[axis] = MSG_ReadCoord();
        state.angles[axis] = MSG_ReadAngle();
    }
    return state;
}
