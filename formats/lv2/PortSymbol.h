// LV2 port symbols from parameter names.
#pragma once

#include <string>

// The name with every character outside letters, digits and '_' made '_', and a leading '_'
// before a digit: a valid LV2 symbol. "Osc1Tun" stays "Osc1Tun".
std::string portSymbol(const std::string& name);
