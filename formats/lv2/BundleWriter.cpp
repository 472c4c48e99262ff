// Numbers are written as the shortest decimal that reads back as the same float, so presets and
// defaults reach the engine bit for bit.
#include "formats/lv2/BundleWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "formats/lv2/Lv2Uris.h"
#include "formats/lv2/PortLayout.h"

namespace {

// Builds the Turtle text that describes an LV2 plugin, its X11 editor and its presets, and writes
// it as four files into one folder. writeBundle checks the description first, then has each
// document built whole as a string and saved. The manifest comes first and points to the other
// three through these file names, so a name is changed here for both the link and the file. The
// documents also refer to each other by URI and port symbol, which must be spelled alike wherever
// they appear.
constexpr const char* kPluginFile = "Marlune.ttl";
constexpr const char* kEditorFile = "MarluneUI.ttl";
constexpr const char* kPresetsFile = "presets.ttl";

// Prefixes hold for one Turtle document only, so each of the four texts starts with this block. A
// prefix that a document does not use adds no statement to it.
constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string number(float value) {
    char text[32];
    // Nine significant digits tell any two floats apart, so the last pass needs no fallback. 0.25
    // fails with one digit, which reads back as another float, and stops at two; the float nearest
    // 1/3 stops at eight, as 0.33333334.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    // With %g the value 1 comes out as "1" and becomes "1.0", while 0.00001 comes out as "1e-05"
    // and stays as it is.
    std::string decimal = text;
    // A Turtle number without a point or an exponent would be an integer.
    if (decimal.find_first_of(".e") == std::string::npos) decimal += ".0";
    return decimal;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Without the backslash a quote inside a name would end the literal early and spoil the
        // rest of the document. The name 6" Low is written as "6\" Low".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string uri(const std::string& text) {
    // Nothing is escaped, so the text must already be valid between angle brackets. A bare file
    // name is a relative reference, resolved against the document it stands in.
    return "<" + text + ">";
}

std::string presetUri(std::size_t program) {
    // The URI is made from the program's position, counted from 0, so reordering the programs
    // makes an existing URI name another sound. Manifest and presets file both take it from here,
    // which lets a host match the two entries.
    return uri(lv2uri::kPresetPrefix + std::to_string(program));
}

// Writes only the inside of a port's brackets; the caller opens and closes them. The line for the
// maximum has no terminator, because each optional property below brings its own " ;" and a plain
// continuous port has none to add.
void writeControlPort(std::ostream& out, std::size_t index, const ParameterPort& port) {
    out << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(port.symbol) << " ;\n"
        << "        lv2:name " << quoted(port.name) << " ;\n"
        << "        lv2:default " << number(port.defaultValue) << " ;\n"
        << "        lv2:minimum 0.0 ;\n"
        << "        lv2:maximum 1.0";
    switch (port.kind) {
    case ControlKind::Toggle: out << " ;\n        lv2:portProperty lv2:toggled"; break;
    case ControlKind::Choice: out << " ;\n        lv2:portProperty lv2:enumeration"; break;
    // The grid k / steps has steps + 1 points.
    case ControlKind::Stepped: out << " ;\n        pprops:rangeSteps " << port.steps + 1; break;
    case ControlKind::Continuous: break;
    }
    // The first choice opens the lv2:scalePoint property and the later ones join its object list
    // with a comma, so two choices give "[ .. ] , [ .. ]". Without choices the property is left
    // out altogether.
    for (std::size_t i = 0; i < port.choices.size(); ++i)
        out << (i == 0 ? " ;\n        lv2:scalePoint [\n" : " , [\n") << "            rdfs:label "
            << quoted(port.choices[i].label) << " ;\n"
            << "            rdf:value " << number(port.choices[i].value) << "\n        ]";
    out << "\n";
}

void writeSignalPort(std::ostream& out, std::uint32_t index, const char* direction,
                     const char* symbol, const char* name) {
    // The direction goes in unquoted as a name under the lv2: prefix, so it must be exactly
    // InputPort or OutputPort.
    out << "        a lv2:" << direction << " , lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(symbol) << " ;\n"
        << "        lv2:name " << quoted(name) << "\n";
}

// Hosts route a side-chain apart from the main inputs, and may leave it unconnected.
void writeSideChainPort(std::ostream& out, std::uint32_t index, const char* symbol,
                        const char* name) {
    out << "        a lv2:InputPort , lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(symbol) << " ;\n"
        << "        lv2:name " << quoted(name) << " ;\n"
        << "        lv2:portProperty lv2:isSideChain , lv2:connectionOptional\n";
}

std::string pluginText(const InstrumentDescription& instrument) {
    std::ostringstream out;
    out << kPrefixes << uri(lv2uri::kPlugin) << "\n"
        << "    a lv2:InstrumentPlugin , lv2:Plugin , doap:Project ;\n"
        << "    doap:name " << quoted(instrument.name) << " ;\n"
        << "    doap:maintainer [\n        foaf:name " << quoted(instrument.vendor) << "\n    ] ;\n"
        << "    lv2:requiredFeature urid:map ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , opts:options ;\n"
        << "    opts:supportedOption bufsz:maxBlockLength ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui " << uri(lv2uri::kEditor) << " ;\n"
        << "    lv2:port [\n";
    // A parameter's port index is its position in instrument.ports, so the fixed indices in
    // lv2port must carry on after the last parameter. The separator can follow each parameter, the
    // last one included, because the modulator ports always come next.
    for (std::size_t i = 0; i < instrument.ports.size(); ++i) {
        writeControlPort(out, i, instrument.ports[i]);
        out << "    ] , [\n";
    }
    // The modulator comes in as on the VST side: the voice on both inputs, or a stereo source.
    writeSignalPort(out, lv2port::kModulatorLeft, "InputPort", "modulator_left", "Modulator left");
    out << "    ] , [\n";
    writeSignalPort(out, lv2port::kModulatorRight, "InputPort", "modulator_right",
                    "Modulator right");
    out << "    ] , [\n";
    writeSignalPort(out, lv2port::kOutputLeft, "OutputPort", "output_left", "Output left");
    out << "    ] , [\n";
    writeSignalPort(out, lv2port::kOutputRight, "OutputPort", "output_right", "Output right");
    out << "    ] , [\n"
        << "        a lv2:InputPort , atom:AtomPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports midi:MidiEvent , time:Position ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:index " << lv2port::kEvents << " ;\n"
        << "        lv2:symbol \"events\" ;\n"
        << "        lv2:name \"MIDI and transport in\"\n"
        << "    ] , [\n"
        // The designation for today's hosts, the older port property for the hosts before it.
        << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << lv2port::kLatency << " ;\n"
        << "        lv2:symbol \"latency\" ;\n"
        << "        lv2:name \"Latency\" ;\n"
        << "        lv2:designation lv2:latency ;\n"
        << "        lv2:portProperty lv2:reportsLatency , lv2:integer , pprops:notOnGUI ;\n"
        << "        units:unit units:frame\n"
        << "    ] , [\n";
    writeSideChainPort(out, lv2port::kSideChainLeft, "sidechain_left", "Side-chain left");
    out << "    ] , [\n";
    writeSideChainPort(out, lv2port::kSideChainRight, "sidechain_right", "Side-chain right");
    out << "    ] , [\n"
        // For the window's lamp: the state as a number, named for hosts that show outputs.
        << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << lv2port::kVoiceLamp << " ;\n"
        << "        lv2:symbol \"voice_lamp\" ;\n"
        << "        lv2:name \"Voice\" ;\n"
        << "        lv2:default 0 ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum 2 ;\n"
        << "        lv2:portProperty lv2:integer , lv2:enumeration ;\n"
        << "        lv2:scalePoint [ rdfs:label \"Off\" ; rdf:value 0 ] ,\n"
        << "            [ rdfs:label \"Voice\" ; rdf:value 1 ] ,\n"
        << "            [ rdfs:label \"No voice\" ; rdf:value 2 ]\n"
        << "    ] .\n";
    return out.str();
}

std::string editorText() {
    std::ostringstream out;
    // The idle interface is named twice on purpose: as a feature the host must offer, and as
    // extension data through which the editor hands over its own idle function. The notification
    // asks the host to send the lamp port's value to the editor as a plain float; its symbol must
    // be the one pluginText gives that port.
    out << kPrefixes << uri(lv2uri::kEditor) << "\n"
        << "    a ui:X11UI ;\n"
        << "    lv2:requiredFeature ui:parent , ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n"
        << "    ui:portNotification [\n"
        << "        ui:plugin " << uri(lv2uri::kPlugin) << " ;\n"
        << "        lv2:symbol \"voice_lamp\" ;\n"
        << "        ui:protocol ui:floatProtocol\n"
        << "    ] .\n";
    return out.str();
}

std::string presetsText(const InstrumentDescription& instrument) {
    std::ostringstream out;
    out << kPrefixes;
    for (std::size_t p = 0; p < instrument.programs.size(); ++p) {
        const FactoryProgram& program = instrument.programs[p];
        out << presetUri(p) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(lv2uri::kPlugin) << " ;\n"
            << "    rdfs:label " << quoted(program.name) << " ;\n"
            << "    lv2:port [\n";
        // Values and ports are paired by position, so a program must not hold more values than
        // there are parameter ports, and both must be in the same order. The separator goes before
        // each value but the first: three values get two.
        for (std::size_t i = 0; i < program.values.size(); ++i)
            out << (i == 0 ? "" : "    ] , [\n") << "        lv2:symbol "
                << quoted(instrument.ports[i].symbol) << " ;\n"
                << "        pset:value " << number(program.values[i]) << "\n";
        out << "    ] .\n\n";
    }
    return out.str();
}

std::string manifestText(const BundleFiles& binaries, const InstrumentDescription& instrument) {
    std::ostringstream out;
    // A host reads the manifest to discover what the bundle holds, so it gives just types,
    // binaries and links, and rdfs:seeAlso leads to the full descriptions.
    out << kPrefixes << uri(lv2uri::kPlugin) << "\n"
        << "    a lv2:InstrumentPlugin , lv2:Plugin ;\n"
        << "    lv2:binary " << uri(binaries.pluginBinary) << " ;\n"
        << "    rdfs:seeAlso " << uri(kPluginFile) << " .\n\n"
        << uri(lv2uri::kEditor) << "\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary " << uri(binaries.editorBinary) << " ;\n"
        << "    rdfs:seeAlso " << uri(kEditorFile) << " .\n";
    for (std::size_t p = 0; p < instrument.programs.size(); ++p)
        out << "\n"
            << presetUri(p) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(lv2uri::kPlugin) << " ;\n"
            << "    rdfs:seeAlso " << uri(kPresetsFile) << " .\n";
    return out.str();
}

bool writeFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    // Binary mode keeps the line ends as they are in the text on each platform, and truncation
    // leaves nothing of a longer earlier file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
    // stream's state before it is tested. A failed open leaves the stream failed too, so the one
    // test covers opening, writing and closing.
    file.close();
    if (file) return true;
    error = "cannot write " + path.string();
    return false;
}

}  // namespace

bool writeBundle(const std::filesystem::path& folder, const BundleFiles& binaries,
                 const InstrumentDescription& instrument, std::string& error) {
    // The symbols pluginText writes for its fixed ports, put in first so that a parameter clashing
    // with one of them is caught like two clashing parameters. LV2 needs symbols unique within a
    // plugin, so a new fixed port belongs in this list as well.
    std::set<std::string> symbols{"modulator_left", "modulator_right", "output_left",
                                  "output_right", "events", "latency",
                                  "sidechain_left", "sidechain_right", "voice_lamp"};
    for (const ParameterPort& port : instrument.ports) {
        if (!symbols.insert(port.symbol).second) {
            error = "two ports would have the symbol " + port.symbol;
            return false;
        }
        // An editorPositions of 0 skips the comparison. Otherwise the counts must agree: 3
        // positions against 2 named choices stops the bundle before any file is written.
        if (port.editorPositions != 0 &&
            static_cast<std::size_t>(port.editorPositions) != port.choices.size()) {
            error = "the editor offers " + std::to_string(port.editorPositions) +
                    " positions of " + port.name + ", the engine names " +
                    std::to_string(port.choices.size());
            return false;
        }
    }
    // The error_code form does not throw when the folder cannot be made; that failure surfaces as
    // the manifest failing to open. A folder that already exists is no error.
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // The first file that fails ends the chain, so the error names that one, and files written
    // before it stay in the folder. The binaries are only named in the manifest, not copied here.
    return writeFile(folder / "manifest.ttl", manifestText(binaries, instrument), error) &&
           writeFile(folder / kPluginFile, pluginText(instrument), error) &&
           writeFile(folder / kEditorFile, editorText(), error) &&
           writeFile(folder / kPresetsFile, presetsText(instrument), error);
}
