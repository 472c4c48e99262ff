// What the processor tells the host of the values it changed itself, as output parameter
// changes: the parameters a mapped MIDI controller moved (the engine's own controller map, the
// defaults here), and every value a program change set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/ParamDef.h"
#include "host/HostedPlugin.h"
#include "tests/formats/vst3/Vst3Rig.h"
#include "tests/plugin/LoadedPlugin.h"
#include "tests/support/ScratchFolder.h"

using namespace vst3;

namespace {

std::optional<ParamValue> reported(Vst3Rig& rig, ParamID id) {
    const PointQueue* queue = rig.outputChanges().queueOf(id);
    if (!queue || queue->all().empty()) return std::nullopt;
    return queue->all().back().second;
}

TEST(Vst3Reports, AMappedControllerMovesEachParameterTheControllerMapAssigns) {
    const struct {
        std::array<unsigned char, 3> message;
        std::vector<ParamID> moved;
        float value;
    } cases[] = {
        {{0xB0, 57, 40}, {param::Cutoff}, 40 / 127.0f},
        {{0xB3, 7, 127}, {param::Volume}, 1.0f},                 // any channel
        {{0xB0, 41, 127}, {param::Mod, param::Lfo1Freq}, 1.0f},  // one controller, two parameters
        {{0xB0, 64, 127}, {param::Eq1}, 1.0f},                   // and the sustain pedal
        {{0xB0, 87, 0}, {param::HPF, param::Intensity}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.message[1]));
        Vst3Rig rig;
        ASSERT_TRUE(rig.ready());
        ASSERT_TRUE(rig.send(100, c.message));
        rig.run(512);
        for (ParamID id = 0; id < 68; ++id) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), id) != c.moved.end();
            ASSERT_EQ(reported(rig, id).has_value(), moved) << id;
            if (moved) {
                EXPECT_FLOAT_EQ(static_cast<float>(*reported(rig, id)), c.value) << id;
            }
        }
    }
    // Pitch bend moves no parameter.
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    rig.run(512);  // the voice lamp's first report, after the activation
    ASSERT_TRUE(rig.send(0, {0xE0, 0, 100}));
    rig.run(512);
    EXPECT_EQ(rig.outputChanges().getParameterCount(), 0);
}

// The engine moves the parameter while the stretch the controller falls in runs; the host hears
// of it at that stretch's first frame, where the block was last cut before the controller.
TEST(Vst3Reports, AMappedControllerIsReportedWhereItsStretchStarts) {
    const struct {
        std::vector<int32> cuts;  // frames of Volume points
        int32 controllerAt;
        int32 reportedAt;
    } cases[] = {
        {{}, 300, 0},
        {{100}, 300, 100},
        {{100, 400}, 300, 100},
        {{100, 400}, 450, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controllerAt);
        Vst3Rig rig;
        ASSERT_TRUE(rig.ready());
        for (const int32 cut : c.cuts) rig.changes().add(param::Volume, cut, 0.5);
        ASSERT_TRUE(rig.send(c.controllerAt, {0xB0, 57, 40}));  // Cutoff
        rig.run(512);
        const PointQueue* queue = rig.outputChanges().queueOf(param::Cutoff);
        ASSERT_TRUE(queue);
        ASSERT_EQ(queue->all().size(), 1u);
        EXPECT_EQ(queue->all()[0].first, c.reportedAt) << c.cuts.size();
    }
}

// The settings file beside the module ("midicc" section, as the VST build reads its own): a
// controller moved there moves its parameter through the VST3 build too, and the old one nothing.
TEST(Vst3Reports, TheSettingsFileBesideTheModuleAssignsTheControllers) {
    const ScratchFolder folder;
    const std::filesystem::path module = folder.path() / "Marlune.so";
    std::filesystem::copy_file(MARLUNE_VST3_MODULE, module);
    folder.write("Marlune.ini", "[midicc]\nCutoff=74\n");
    for (const auto& [controller, moved] : {std::pair{74, true}, {57, false}}) {
        Vst3Rig rig(Vst3Rig::kRate, module.string());
        ASSERT_TRUE(rig.ready());
        ASSERT_TRUE(rig.send(0, {0xB0, static_cast<unsigned char>(controller), 127}));
        rig.run(512);
        EXPECT_EQ(reported(rig, param::Cutoff).has_value(), moved) << controller;
    }
}

TEST(Vst3Reports, AProgramChangeReportsEveryValueItSet) {
    std::unique_ptr<HostedPlugin> vst = loadMarlune();
    ASSERT_TRUE(vst);
    vst->open();
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    for (int program : {6, 0, 13}) {
        rig.changes().add(kProgramParam, 200, program / 15.0);
        rig.run(512);
        vst->setProgram(program);
        ASSERT_TRUE(reported(rig, kProgramParam));
        EXPECT_DOUBLE_EQ(*reported(rig, kProgramParam), program / 15.0);
        for (ParamID id = 0; id < 68; ++id) {
            ASSERT_TRUE(reported(rig, id)) << id;
            EXPECT_EQ(*reported(rig, id), vst->getParameter(static_cast<int>(id))) << id;
            EXPECT_EQ(rig.outputChanges().queueOf(id)->all().back().first, 200) << id;
        }
    }
}

}  // namespace
