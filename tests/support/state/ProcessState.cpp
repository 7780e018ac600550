/*
 * Calls each process-wide singleton's Reset in turn, so every test starts from the same start
 * values whatever ran before it.
 */
#include "tests/support/state/ProcessState.h"

#include "hardware/DeviceLinkState.h"
#include "hardware/ScreenSetup.h"
#include "playback/output/OutputWindowState.h"
#include "playback/send/SendState.h"
#include "program/EditingState.h"

void ResetProcessState()
{
    ScreenSetup::Instance().Reset();
    DeviceLinkState::Instance().Reset();
    EditingState::Instance().Reset();
    vx::SendState::Instance().Reset();
    vx::OutputWindowState::Instance().Reset();
}
