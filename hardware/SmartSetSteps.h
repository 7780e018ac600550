// The step logic of the smart set-up wizard: which test steps the module page leaves open, how
// Next and Back move over them, and the checks made before step 1 (the module) is left.
// Headless; the wizard dialog drives it.
#pragma once

#include "platform/wire/ScreenParams.h"

#include <array>

namespace vx {

// The wizard's pages, in order.
enum WizardStep : int {
    kStepModule = 1,   // what the operator knows of the module
    kStepDataPolarity, // data polarity test
    kStepOePolarity,   // output-enable polarity test
    kStepColourOrder,  // colour order test
    kStepScan,         // scan count test
    kStepHeight,       // height per data group test
    kStepWiring,       // wiring editor
};
inline constexpr int kWizardSteps = 7;

// What the module page says is known (its list indices and boxes).
struct ModuleKnowledge {
    int oeChoice = 0;   // 0 unknown
    int daChoice = 0;   // 0 unknown
    int scanChoice = 0; // 0 unknown
    bool heightUnknown = false;
    bool regularWiring = false;
};

// Enabled flag per step, indexed 1..7 (index 0 unused).
using StepFlags = std::array<bool, kWizardSteps + 1>;

// All steps enabled, as when the wizard opens.
StepFlags AllStepsEnabled();
// The steps the module page leaves to be tested.
StepFlags StepsFor(const ModuleKnowledge& known);
// The next enabled step after `current`, or 0 when none follows.
int NextEnabledStep(const StepFlags& flags, int current);
// The enabled step before `current`, or 0 when none comes before.
int PreviousEnabledStep(const StepFlags& flags, int current);

// Whether a module of width x height per group fits what the controller can drive: 4096 with no
// connection open, else 1024 / 2048 / 4096 for controller types 1 / 2 / 3; any other type fails.
bool ModuleFitsController(int width, int groupHeight, bool connected, int controllerType);

// The module width held in byte 238, where 0 stands for 256.
int ModuleWidthOf(const ScreenParams& params);
// The module data width (width + extraction points) held in byte 39: 1..256, 0 standing for
// 256 as in byte 238.
int ModuleDataWidthOf(const ScreenParams& params);
// Byte 39 for a module width and its extraction points: their sum, at most 256 (stored as 0).
uint8_t ModuleDataWidthByte(unsigned width, unsigned extraction);

// Language keys (section DIALOG_SMARTSET) of the card checks made when step 1 is left.
enum CardCheck : int {
    kCardsFit = 0,
    kCardTooLow = 1008,    // lower than the group height (byte 40)
    kCardWidthOff = 1016,  // width not a multiple of the module width
    kCardHeightOff = 1017, // height not a multiple of the height per group
};
// The first failing card check (cards numbered 0 are skipped); with `heightUnknown` the height
// multiple is not checked.
CardCheck CheckCardsForModule(const CardLayout& layout, const ScreenParams& params, bool heightUnknown);

// Language key of the card checks made after Finish has closed the wizard: on step 1 a height or
// width off the module gives 1017 / 1016; then a height off the height per group gives 1015.
int CheckCardsAfterFinish(const CardLayout& layout, const ScreenParams& params, bool onModuleStep);

// The output frame width for the widened module: byte 39 x the width kept at opening / byte 238.
int WidenedFrameWidth(const ScreenParams& params, int keptWidth);

// The colour-order answer (list index 0..3 per test step 1..4) written into bytes 0..3, with the
// colour test step (byte 13) cleared.
void ApplyColourOrder(ScreenParams& params, const std::array<int, 4>& colours);

} // namespace vx
