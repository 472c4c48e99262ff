/*
 * Reads a plug-in's parameters through its CLAP params extension and compares two such readings.
 * The info list fixes the order: values are read by each info's id, and differences are matched by
 * position, so all vectors must stem from the same list.
 */
#include "tests/formats/clap/validator/ParameterValues.h"

#include <cmath>
#include <cstdio>

std::vector<clap_param_info_t> parameterInfos(ClapRig& rig) {
    std::vector<clap_param_info_t> infos;
    const auto* params = rig.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    if (!params) return infos;
    const std::uint32_t count = params->count(rig.instance());
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info_t info{};
        // An index whose info fails is left out, so positions here can differ from the plug-in's
        // indices.
        if (params->get_info(rig.instance(), i, &info)) infos.push_back(info);
    }
    return infos;
}

std::vector<double> parameterValues(ClapRig& rig, const std::vector<clap_param_info_t>& infos) {
    const auto* params = rig.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    std::vector<double> values;
    for (const clap_param_info_t& info : infos) {
        double value = std::nan("");
        // Set again because a failed call may still have written to value.
        if (!params->get_value(rig.instance(), info.id, &value)) value = std::nan("");
        values.push_back(value);
    }
    return values;
}

std::string valueDifferences(const std::vector<clap_param_info_t>& infos,
                             const std::vector<double>& actual,
                             const std::vector<double>& expected) {
    std::string differences;
    for (std::size_t i = 0; i < infos.size() && i < actual.size() && i < expected.size(); ++i) {
        // NaN equals nothing, so an unreadable value is listed even when both readings lack it.
        if (actual[i] == expected[i]) continue;
        char line[CLAP_NAME_SIZE + 96];
        std::snprintf(line, sizeof line, "%s'%s' (%u) is %.17g, not %.17g",
                      differences.empty() ? "" : "; ", infos[i].name, infos[i].id, actual[i],
                      expected[i]);
        differences += line;
    }
    return differences;
}
