// The wizard's test pages as the smart set-up wizard hosts them: one factory per step, each page
// reaching the main and output windows through the wizard's links.
#pragma once

#include "hardware/ui/SmartSetPages.h"

SmartSetPages WizardTestPages();
