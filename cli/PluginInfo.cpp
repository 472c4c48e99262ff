// Writing the info report from the answers of the binary interface alone.
#include "cli/PluginInfo.h"

#include <cstdint>
#include <iomanip>

#include "host/HostedPlugin.h"
#include "host/PresetText.h"

namespace {

// Prints the report as lines of a padded label and a value, then one line for each parameter and
// program index. Counts and flags are read straight from the AEffect record, while names and
// displays are asked of the plug-in one by one. Alignment, number base and fill character stay set
// on the stream between insertions, so each line that changes the base or fill puts it back before
// the next one.
const char* yesNo(bool state) { return state ? "yes" : "no"; }

}  // namespace

void writePluginInfo(HostedPlugin& plugin, std::ostream& out) {
    const AEffect& effect = *plugin.effect();
    const std::ios_base::fmtflags savedFlags = out.flags();
    // setw holds for the next insertion alone, so the label is padded to 16 columns and the value
    // chained after it is not: "name" is followed by 12 spaces.
    const auto field = [&out](const char* name) -> std::ostream& {
        return out << std::left << std::setw(16) << name;
    };

    field("binary") << plugin.libraryPath() << '\n';
    field("name") << plugin.effectName() << '\n';
    field("vendor") << plugin.vendorString() << '\n';
    field("product") << plugin.productString() << '\n';
    field("vendor version") << plugin.dispatch(effGetVendorVersion) << '\n';
    // field() leaves the stream left-aligned, so std::right is needed to put the zeros in front:
    // 0x1234 prints as 0x00001234, not 0x12340000. Without std::dec the counts below would come
    // out in hex.
    field("unique ID") << '\'' << fourCharText(effect.uniqueID) << "' 0x" << std::hex
                       << std::setw(8) << std::setfill('0') << std::right
                       << static_cast<std::uint32_t>(effect.uniqueID) << std::dec
                       << std::setfill(' ') << '\n';
    field("inputs") << effect.numInputs << '\n';
    field("outputs") << effect.numOutputs << '\n';
    field("programs") << effect.numPrograms << '\n';
    field("parameters") << effect.numParams << '\n';
    // The whole word comes first, so bits that have no label here can still be read.
    field("flags") << "0x" << std::hex << std::setw(8) << std::setfill('0') << std::right
                   << static_cast<std::uint32_t>(effect.flags) << std::dec << std::setfill(' ')
                   << ": canReplacing " << yesNo(effect.flags & effFlagsCanReplacing)
                   << ", programChunks " << yesNo(effect.flags & effFlagsProgramChunks)
                   << ", hasEditor " << yesNo(effect.flags & effFlagsHasEditor) << ", isSynth "
                   << yesNo(effect.flags & effFlagsIsSynth) << '\n';
    field("initial delay") << effect.initialDelay << '\n';
    field("VST version") << plugin.dispatch(effGetVstVersion) << '\n';

    for (int index = 0; index < effect.numParams; ++index) {
        out << "param   " << std::right << std::setw(3) << index << "  " << std::left
            << std::setw(16) << plugin.paramName(index) << std::right << std::fixed
            << std::setprecision(6) << plugin.getParameter(index) << "  "
            << plugin.paramDisplay(index);
        // An empty label is skipped so that the line does not end in a space.
        const std::string label = plugin.paramLabel(index);
        if (!label.empty()) out << ' ' << label;
        out << '\n';
    }
    // Names are fetched by index, without a setProgram call that would change the current program.
    for (int index = 0; index < effect.numPrograms; ++index) {
        out << "program " << std::right << std::setw(3) << index << "  "
            << plugin.programNameIndexed(index) << '\n';
    }
    out.flags(savedFlags);
}
