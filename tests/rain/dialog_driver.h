#pragma once
// The dialog driver moved to the shared test support.
#include "support/dialog_driver.h"
