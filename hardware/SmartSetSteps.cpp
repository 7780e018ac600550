/*
 * Decides which wizard steps stay open from what the module page reports, walks Next and Back over
 * those flags, and checks module and card figures against the screen parameter block. Step flags
 * come from AllStepsEnabled or StepsFor and are then passed to NextEnabledStep and
 * PreviousEnabledStep, which return 0 at either end. The card checks visit every numbered cell of
 * a card layout and stop at the first failure. They read the module width, module height and group
 * height from the parameter bytes, where a 0 width reads as 256 and a 0 height as 1.
 */
#include "hardware/SmartSetSteps.h"

#include <algorithm>

namespace vx {

StepFlags AllStepsEnabled()
{
    // Value-initialised, so index 0 and any step not set stay false.
    StepFlags flags{};
    for (int s = 1; s <= kWizardSteps; ++s)
        flags[s] = true;
    return flags;
}

StepFlags StepsFor(const ModuleKnowledge& known)
{
    // Step 1 and the colour order test are always open; a polarity or scan test stays open only
    // while its choice is 0 (unknown). With every choice known, the height known and the wiring
    // regular, only steps 1 and 4 remain.
    StepFlags flags{};
    flags[kStepModule] = true;
    flags[kStepDataPolarity] = known.daChoice == 0;
    flags[kStepOePolarity] = known.oeChoice == 0;
    flags[kStepColourOrder] = true;
    flags[kStepScan] = known.scanChoice == 0;
    flags[kStepHeight] = known.heightUnknown;
    flags[kStepWiring] = !known.regularWiring;
    return flags;
}

int NextEnabledStep(const StepFlags& flags, int current)
{
    // Example: with only steps 1 and 4 open, Next from 1 gives 4 and Next from 4 gives 0, the
    // caller's sign that no step follows.
    for (int s = current + 1; s <= kWizardSteps; ++s)
        if (flags[s])
            return s;
    return 0;
}

int PreviousEnabledStep(const StepFlags& flags, int current)
{
    for (int s = current - 1; s >= 1; --s)
        if (flags[s])
            return s;
    return 0;
}

bool ModuleFitsController(int width, int groupHeight, bool connected, int controllerType)
{
    // Without a connection the 4096 limit applies whatever the controller type is.
    int limit = 4096;
    if (connected) {
        switch (controllerType) {
        case 1:
            limit = 1024;
            break;
        case 2:
            limit = 2048;
            break;
        case 3:
            limit = 4096;
            break;
        default:
            return false;
        }
    }
    // The product is taken in long long so large figures cannot overflow int; e.g. 128 x 16 = 2048
    // fits type 2 but not type 1.
    return static_cast<long long>(width) * groupHeight <= limit;
}

int ModuleWidthOf(const ScreenParams& params)
{
    const int width = params.u8(sp::kModuleWidth);
    return width == 0 ? 256 : width;
}

int ModuleDataWidthOf(const ScreenParams& params)
{
    const int width = params.u8(sp::kModuleDataWidth);
    return width == 0 ? 256 : width;
}

uint8_t ModuleDataWidthByte(unsigned width, unsigned extraction)
{
    // Sums above 256 are held at 256, which the & 0xFF turns into 0, the byte's code for 256; e.g.
    // 250 + 10 gives 0 and 100 + 28 gives 128.
    return static_cast<uint8_t>(std::min(width + extraction, 256u) & 0xFFu);
}

namespace {

int ModuleHeightOf(const ScreenParams& params)
{
    const int height = params.u8(sp::kModuleHeight);
    return height == 0 ? 1 : height;
}

template <typename Visit>
void ForNumberedCards(const CardLayout& layout, Visit visit)
{
    // A null cell array or an empty layout visits nothing. Cells numbered 0 are skipped, and the
    // walk stops as soon as visit returns false.
    if (!layout.cells || layout.rows <= 0 || layout.columns <= 0)
        return;
    const int count = layout.rows * layout.columns;
    for (int i = 0; i < count; ++i)
        if (layout.cells[i].number() != 0 && !visit(layout.cells[i]))
            return;
}

} // namespace

CardCheck CheckCardsForModule(const CardLayout& layout, const ScreenParams& params, bool heightUnknown)
{
    CardCheck result = kCardsFit;
    // The first failing card decides the result, because the lambda returns false once result
    // leaves kCardsFit. A card lower than the group height is reported before its height or width
    // multiples are checked.
    ForNumberedCards(layout, [&](const CardCell& cell) {
        if (cell.height() < params.u8(sp::kGroupHeight))
            result = kCardTooLow;
        else if (cell.height() % ModuleHeightOf(params) != 0 && !heightUnknown)
            result = kCardHeightOff;
        else if (cell.width() % ModuleWidthOf(params) != 0)
            result = kCardWidthOff;
        return result == kCardsFit;
    });
    return result;
}

int CheckCardsAfterFinish(const CardLayout& layout, const ScreenParams& params, bool onModuleStep)
{
    int result = 0;
    // On step 1 the height pass runs first and the width pass only when no height fault was found,
    // so 1017 wins over 1016.
    if (onModuleStep) {
        ForNumberedCards(layout, [&](const CardCell& cell) {
            if (cell.height() % ModuleHeightOf(params) != 0)
                result = 1017;
            return result == 0;
        });
        if (result == 0)
            ForNumberedCards(layout, [&](const CardCell& cell) {
                if (cell.width() % ModuleWidthOf(params) != 0)
                    result = 1016;
                return result == 0;
            });
        if (result != 0)
            return result;
    }
    // Reached when not on step 1, or when step 1's passes found nothing; a card whose height is
    // not a multiple of the module height gives 1015.
    ForNumberedCards(layout, [&](const CardCell& cell) {
        if (cell.height() % ModuleHeightOf(params) != 0)
            result = 1015;
        return result == 0;
    });
    return result;
}

int WidenedFrameWidth(const ScreenParams& params, int keptWidth)
{
    // Scales the kept width by data width over module width in integer arithmetic, truncating;
    // e.g. 80 x 128 / 64 = 160.
    return ModuleDataWidthOf(params) * keptWidth / ModuleWidthOf(params);
}

void ApplyColourOrder(ScreenParams& params, const std::array<int, 4>& colours)
{
    params.setU8(sp::kColourTestStep, 0);
    for (std::size_t i = 0; i < colours.size(); ++i)
        params.setU8(sp::kColourMap + i, static_cast<uint8_t>(colours[i]));
}

} // namespace vx
