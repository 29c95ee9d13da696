// Recording of everything that the network layer tells a server, and its replay without a network.
#pragma once

#include "net/net.h"

// Acts on "-record" and "-playback". The latter replaces com_argv by the recorded arguments.
void Host_InitVCR();

// The rest is for the network layer itself.

enum class VcrOp : int32_t { Connect = 1, GetMessage = 2, SendMessage = 3, CanSendMessage = 4 };

// Each does nothing unless traffic is being recorded.
void VCR_RecordConnect(const VSocket* connection);
void VCR_RecordMessage(const VSocket& connection, NetResult result);
void VCR_RecordResult(VcrOp op, const VSocket& connection, int32_t result);

void VCR_Close();
