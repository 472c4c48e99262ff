// The parameters as a host reads them: their infos, every value at once, and how two readings
// differ.
#pragma once

#include <string>
#include <vector>

#include "formats/clap/abi/Params.h"
#include "tests/formats/clap/ClapRig.h"

std::vector<clap_param_info_t> parameterInfos(ClapRig& rig);
// get_value of each parameter in info order; a value the plug-in does not give reads as NaN.
std::vector<double> parameterValues(ClapRig& rig, const std::vector<clap_param_info_t>& infos);
// The parameters whose values differ (exactly), named with both values; empty when none does.
std::string valueDifferences(const std::vector<clap_param_info_t>& infos,
                             const std::vector<double>& actual,
                             const std::vector<double>& expected);
