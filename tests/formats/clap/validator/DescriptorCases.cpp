// The plug-in's descriptor as the factory gives it and as the instance holds it, and its
// features: one of CLAP's main categories, no feature twice, and every feature without a vendor's
// namespace one of CLAP's standard features.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/formats/clap/ClapRig.h"
#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

// Null when there is no factory or it does not offer exactly one plug-in; features then lists
// nothing, and consistency fails.
const clap_plugin_descriptor_t* factoryDescriptor() {
    const clap_plugin_factory_t* factory = clapFactory();
    if (!factory || factory->get_plugin_count(factory) != 1) return nullptr;
    return factory->get_plugin_descriptor(factory, 0);
}

// Copies the descriptor's array up to the null pointer that ends it; without a descriptor or an
// array the list is empty.
std::vector<std::string> features() {
    std::vector<std::string> listed;
    if (const clap_plugin_descriptor_t* descriptor = factoryDescriptor())
        for (const char* const* feature = descriptor->features; feature && *feature; ++feature)
            listed.emplace_back(*feature);
    return listed;
}

// Two nulls match, and a null never matches a text, not even an empty one; strcmp must not be
// given null, so it is reached only with two pointers that are set.
bool sameText(const char* a, const char* b) {
    return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

CaseOutcome consistency() {
    const clap_plugin_descriptor_t* fromFactory = factoryDescriptor();
    ClapRig rig;
    if (!fromFactory || !rig.ready()) return CaseOutcome::failed("no descriptor or no instance");
    const clap_plugin_descriptor_t* held = rig.instance()->desc;
    if (!held) return CaseOutcome::failed("the instance holds no descriptor");
    const auto& a = *fromFactory;
    const auto& b = *held;
    if (a.clap_version.major != b.clap_version.major ||
        a.clap_version.minor != b.clap_version.minor ||
        a.clap_version.revision != b.clap_version.revision)
        return CaseOutcome::failed("the CLAP versions differ");
    // Each row holds the label for the report, the factory's text and the instance's; a text field
    // without a row is not compared.
    const char* const fields[][3] = {
        {"id", a.id, b.id},
        {"name", a.name, b.name},
        {"vendor", a.vendor, b.vendor},
        {"url", a.url, b.url},
        {"manual_url", a.manual_url, b.manual_url},
        {"support_url", a.support_url, b.support_url},
        {"version", a.version, b.version},
        {"description", a.description, b.description},
    };
    for (const auto& field : fields)
        if (!sameText(field[1], field[2]))
            return CaseOutcome::failed(std::string(field[0]) + " differs");
    // Walked in step, so order counts too: the same features listed in another order differ. A
    // null list is treated as an empty one.
    const char* const* x = a.features;
    const char* const* y = b.features;
    for (; x && y && *x && *y; ++x, ++y)
        if (std::strcmp(*x, *y) != 0) return CaseOutcome::failed("the features differ");
    // The loop stopped at the end of at least one list, so an entry left in the other means
    // unequal lengths. Lists of three and two stop after two equal pairs with the third still
    // waiting.
    if ((x && *x) || (y && *y)) return CaseOutcome::failed("the feature lists differ in length");
    return CaseOutcome::passed();
}

CaseOutcome categories() {
    static const std::set<std::string> kMain = {"instrument", "audio-effect", "note-detector",
                                                "note-effect", "analyzer"};
    for (const std::string& feature : features())
        if (kMain.count(feature)) return CaseOutcome::passed();
    return CaseOutcome::failed("no main category among the features");
}

CaseOutcome duplicates() {
    const std::vector<std::string> listed = features();
    // Without this an empty list would pass, as 0 equals 0.
    if (listed.empty()) return CaseOutcome::failed("no features");
    // A set keeps one of each: four features with one repeated leave three, and 3 is not 4.
    const std::set<std::string> unique(listed.begin(), listed.end());
    return unique.size() == listed.size() ? CaseOutcome::passed()
                                          : CaseOutcome::failed("a feature is listed twice");
}

CaseOutcome standard() {
    static const std::set<std::string> kStandard = {
        "instrument", "audio-effect", "note-effect", "note-detector", "analyzer",
        "synthesizer", "sampler", "drum", "drum-machine", "filter", "phaser", "equalizer",
        "de-esser", "phase-vocoder", "granular", "frequency-shifter", "pitch-shifter",
        "distortion", "transient-shaper", "compressor", "expander", "gate", "limiter",
        "flanger", "chorus", "delay", "reverb", "tremolo", "glitch", "utility",
        "pitch-correction", "restoration", "multi-effects", "mixing", "mastering", "mono",
        "stereo", "surround", "ambisonic"};
    // A colon anywhere marks a vendor's namespace and exempts the feature. Others must match
    // exactly, case included: "Reverb" would fail where "reverb" passes.
    for (const std::string& feature : features())
        if (feature.find(':') == std::string::npos && !kStandard.count(feature))
            return CaseOutcome::failed("\"" + feature + "\" is no standard feature");
    return CaseOutcome::passed();
}

// The check functions are local to this file and reached only through this table, so a new one
// needs a row here: its name, the rule in words, the function.
const CaseTable cases{
    {"descriptor-consistency",
     "the factory's descriptor and the instance's desc hold the same values", consistency},
    {"features-categories",
     "the features name one of instrument, audio-effect, note-detector, note-effect, analyzer",
     categories},
    {"features-duplicates", "no feature is listed twice", duplicates},
    {"features-standard", "every feature outside a vendor's namespace is a standard one",
     standard},
};

}  // namespace
