// Each format through the test hosts' rigs, which make an instance the way its hosts do.
#include "bench/formats/FormatInstances.h"

#include <lv2/ui/ui.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "bench/instrument/HeldChordRun.h"
#include "cli/X11HostWindow.h"
#include "formats/clap/abi/Events.h"
#include "formats/lv2/Lv2Uris.h"
#include "formats/vst3/ParameterIds.h"
#include "tests/formats/clap/ClapRig.h"
#include "tests/formats/clap/ClapScene.h"
#include "tests/formats/lv2/Lv2Rig.h"
#include "tests/formats/lv2/UiModule.h"
#include "tests/formats/vst3/Vst3Rig.h"

namespace {

// Makes a playing instance from a format's name and drives it block by block. makeInstance picks
// the class, and each class hands its rig the same noise on both inputs, the chord in the first
// block and no notes after it. In the CLAP, VST3 and LV2 classes a frame counter that lasts across
// calls of play decides which block is the first, and also gives the place in the noise. The noise
// is held by reference there, so it must outlive the instance. An instance that does not start is
// destroyed and comes back as null, with the reason in error.
constexpr auto& kNotes = HeldChordRun::kNotes;
constexpr unsigned char kNoteOn = 0x90;

constexpr int kEditorWidth = 720, kEditorHeight = 344;

// At 120 beats per minute this is 2 / 44100, so one beat passes every 22050 frames.
constexpr double kBeatsPerFrame = HeldChordRun::kTempo / 60.0 / PlayingInstance::kRate;

// The chord and the noise are handled by the run, so play only converts blocks to frames. The run
// owns the plug-in, and the window stays null unless an editor is open in it.
class Vst2Instance final : public PlayingInstance {
public:
    Vst2Instance(std::unique_ptr<HeldChordRun> chord, int frames)
        : run(std::move(chord)), block(frames) {}
    ~Vst2Instance() override {
        // The destructor's body runs before the members go, so the editor closes while its parent
        // window and the plug-in still exist.
        if (window) run->plugin().closeEditor();
    }
    // Its editor in a window of the host's; false with why in error when it does not open.
    bool openEditor(std::string& error) {
        window = X11HostWindow::create(kEditorWidth, kEditorHeight, "Marlune bench", error);
        if (window && run->plugin().openEditor(window->parentHandle())) return true;
        // A reason already given by the window's creation is kept; this one stands in when there
        // is none.
        if (error.empty()) error = "the editor did not open";
        // A window left here would make the destructor close an editor that never opened.
        window.reset();
        return false;
    }
    // Widened before the multiplication, so that a long run does not overflow an int.
    void play(int blocks) override { run->play(static_cast<std::int64_t>(blocks) * block); }

private:
    std::unique_ptr<HeldChordRun> run;
    int block;
    std::unique_ptr<X11HostWindow> window;
};

// The chord is built once in the constructor and passed by reference for the first block; later
// blocks pass the list that stays empty.
class ClapInstance final : public PlayingInstance {
public:
    ClapInstance(const NoiseLoop& modulator, const InstanceSetup& setup)
        : noise(modulator), block(setup.block) {
        // The order matters: the && stops at the first failure, so no preset is loaded into a rig
        // that is not ready, and the preset is in place before activation. The block size given
        // here is the one play uses for each process call.
        active = rig.ready() && loadFactoryPreset(rig, setup.program) &&
                 rig.activate(kRate, static_cast<std::uint32_t>(block));
        // CLAP takes velocities from 0 to 1, hence the division by 127.
        for (unsigned char key : kNotes)
            chord.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, key, HeldChordRun::kVelocity / 127.0));
    }
    bool ready() const { return active; }
    void play(int blocks) override {
        for (int b = 0; b < blocks; ++b, frame += block) {
            for (int c = 0; c < 2; ++c)
                std::copy_n(noise.at(frame), block, rig.input(c));
            // The beat position is worked out from the frame count instead of being summed, so
            // rounding errors do not pile up: frame 44100 is beat 2 at 120 beats per minute.
            const clap_event_transport_t transport = transportEvent(
                0, HeldChordRun::kTempo, static_cast<double>(frame) * kBeatsPerFrame);
            rig.process(static_cast<std::uint32_t>(block), frame == 0 ? chord : none, &transport);
        }
    }

private:
    const NoiseLoop& noise;
    int block;
    ClapRig rig;
    InputEvents chord, none;
    bool active = false;
    std::int64_t frame = 0;
};

// The constructor only stores the setup. The program is chosen in the first block played, so ready
// tells of the rig alone and not of the program.
class Vst3Instance final : public PlayingInstance {
public:
    Vst3Instance(const NoiseLoop& modulator, const InstanceSetup& setup)
        : noise(modulator), block(setup.block), program(setup.program) {}
    bool ready() const { return rig.ready(); }
    void play(int blocks) override {
        for (int b = 0; b < blocks; ++b, frame += block) {
            if (frame == 0) {
                // The program goes in as a parameter change at offset 0 of the same block as the
                // notes, its index turned into the parameter's value by programValue.
                rig.changes().add(vst3::kProgramParamId, 0, vst3::programValue(program));
                for (unsigned char key : kNotes)
                    rig.events().add(EventList::noteOn(0, 0, key, HeldChordRun::kVelocity / 127.0f));
            }
            // Made anew for each block, so no field carries over from the one before.
            vst3::ProcessContext& context = rig.context.emplace();
            // The flags declare which fields hold meaning: a host that fills in the tempo or the
            // musical position must set the matching bit, or the plug-in may ignore it.
            context.state = vst3::ProcessContext::kPlaying | vst3::ProcessContext::kTempoValid |
                            vst3::ProcessContext::kProjectTimeMusicValid;
            context.sampleRate = kRate;
            context.projectTimeSamples = frame;
            context.projectTimeMusic = static_cast<double>(frame) * kBeatsPerFrame;
            context.tempo = HeldChordRun::kTempo;
            const float* modulator[2] = {noise.at(frame), noise.at(frame)};
            rig.run(block, modulator);
        }
    }

private:
    const NoiseLoop& noise;
    int block;
    int program;
    Vst3Rig rig;
    std::int64_t frame = 0;
};

// The tempo comes once, in the first block, as hosts send a position only when it changes; the
// blocks after it have no events.
class Lv2Instance : public PlayingInstance {
public:
    Lv2Instance(const NoiseLoop& modulator, const InstanceSetup& setup)
        : noise(modulator), block(setup.block) {
        // The result is kept because ready has to report a missing preset as well as a rig that
        // failed.
        loaded = rig.loadPreset(setup.program);
        rig.activate();
    }
    bool ready() const { return rig.ready() && loaded; }
    void play(int blocks) override {
        for (int b = 0; b < blocks; ++b, frame += block) {
            for (int c = 0; c < 2; ++c)
                std::copy_n(noise.at(frame), block, rig.input(c));
            if (frame == 0) {
                std::vector<std::array<unsigned char, 3>> chord;
                for (unsigned char key : kNotes)
                    chord.push_back({kNoteOn, key, HeldChordRun::kVelocity});
                rig.runAtTempo(block, HeldChordRun::kTempo, false, chord);
            } else {
                // The plug-in only reads the sequence: once empty, it stays so.
                if (frame == block) {
                    std::size_t next = 0;
                    rig.forgeBlock(silence, frame, block, 0, next);
                }
                rig.run(block);
            }
        }
    }

private:
    const NoiseLoop& noise;
    int block;
    Lv2Rig rig;
    const RenderPlan silence;
    bool loaded = false;
    std::int64_t frame = 0;
};

// Adds an open editor to the LV2 instance, on the default setup: program 0 in blocks of 512. The
// audio side plays exactly as in the base class.
class Lv2WindowInstance final : public Lv2Instance {
public:
    Lv2WindowInstance(const NoiseLoop& modulator, std::string& error)
        : Lv2Instance(modulator, {}) {
        window = X11HostWindow::create(kEditorWidth, kEditorHeight, "Marlune bench", error);
        // Leaving early keeps editor null, which is what shown and the destructor test.
        if (!window || !ui.ready()) return;
        // The parent feature carries the host window's handle, so that the editor embeds itself
        // there. The list of features ends with a null pointer, as LV2 requires.
        const LV2_Feature parent{LV2_UI__parent, window->parentHandle()};
        const LV2_Feature* features[] = {&parent, nullptr};
        LV2UI_Widget widget = nullptr;
        editor = ui.descriptor().instantiate(&ui.descriptor(), lv2uri::kPlugin,
                                             MARLUNE_LV2_BUNDLE "/", writePort, this, &widget,
                                             features);
    }
    ~Lv2WindowInstance() override {
        if (editor) ui.descriptor().cleanup(editor);
    }
    bool shown() const { return editor != nullptr; }

private:
    // Control changes from the editor are dropped; the instance plays on with its preset's values.
    static void writePort(LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t,
                          const void*) {}

    // Members are destroyed in reverse order, so the UI module goes before the window. The editor
    // needs both, and the destructor has already cleaned it up by then.
    std::unique_ptr<X11HostWindow> window;
    UiModule ui;
    LV2UI_Handle editor = nullptr;
};

class Vst3HostAlone final : public PlayingInstance {
public:
    // Lets the memory measurement treat it like a real instance, while the lists are merely held.
    void play(int) override {}

private:
    ComPtr<EventList> events = ComPtr<EventList>::make();
    ComPtr<ParameterChangeList> changes = ComPtr<ParameterChangeList>::make();
    ComPtr<ParameterChangeList> reported = ComPtr<ParameterChangeList>::make();
};

// Takes ownership: a ready instance is passed on as its base class, and one that is not is
// destroyed on return. error is written only in the second case.
template <class Instance>
std::unique_ptr<PlayingInstance> readyOrNone(std::unique_ptr<Instance> instance,
                                             const std::string& why, std::string& error) {
    if (instance->ready()) return instance;
    error = why;
    return nullptr;
}

}  // namespace

// These names must match the ones makeInstance compares, as callers pass them straight to it.
const std::vector<std::string>& instanceFormats() {
    static const std::vector<std::string> formats = {"vst2", "vst2-window", "clap", "vst3",
                                                       "lv2",  "lv2-window"};
    return formats;
}

std::unique_ptr<PlayingInstance> makeInstance(const std::string& format, const NoiseLoop& noise,
                                              std::string& error, const InstanceSetup& setup) {
    if (format == "vst2" || format == "vst2-window") {
        std::unique_ptr<HeldChordRun> run = HeldChordRun::start(
            MARLUNE_PLUGIN_PATH, {.program = setup.program, .blockSize = setup.block}, noise,
            error);
        if (!run) return nullptr;
        auto instance = std::make_unique<Vst2Instance>(std::move(run), setup.block);
        if (format == "vst2-window" && !instance->openEditor(error)) return nullptr;
        return instance;
    }
    if (format == "clap")
        return readyOrNone(std::make_unique<ClapInstance>(noise, setup), "the CLAP plug-in did not start",
                           error);
    if (format == "vst3")
        return readyOrNone(std::make_unique<Vst3Instance>(noise, setup),
                           "the VST3 processor or controller did not start", error);
    if (format == "lv2")
        return readyOrNone(std::make_unique<Lv2Instance>(noise, setup),
                           "lilv made no instance, or no preset of that program", error);
    if (format == "lv2-window") {
        auto instance = std::make_unique<Lv2WindowInstance>(noise, error);
        // Readiness is that of the base class, the plug-in and its preset; shown covers the window
        // and the editor.
        if (!instance->ready() || !instance->shown()) {
            if (error.empty()) error = "the LV2 window did not open";
            return nullptr;
        }
        return instance;
    }
    error = "no format " + format;
    return nullptr;
}

std::unique_ptr<PlayingInstance> makeHostAlone(const std::string& format) {
    if (format == "vst3") return std::make_unique<Vst3HostAlone>();
    return nullptr;
}
