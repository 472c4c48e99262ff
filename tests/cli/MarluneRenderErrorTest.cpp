// `marlune render` refusing what it cannot render: a clear reason on standard error, a non-zero
// exit, nothing on standard output and no file left behind, neither the output nor a partial one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliRun.h"
#include "tests/support/MidiFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"

namespace {

// One refused render. Fixture paths depend on the build, so the texts hold placeholders that
// withFixtures fills in.
struct Failure {
    const char* name;
    const char* arguments;  // PROBE stands for the render probe
    const char* message;    // the whole of standard error, or its start when it ends in "..."
};

// Each row has one thing wrong and is otherwise complete, so that its own message is the one that
// appears. Most rows give no -o and would write the default marlune-render.wav; those about the
// output name one. A message ending in "..." leaves the rest of the text open, where it is not
// spelled out here.
const Failure kFailures[] = {
    {"MissingMidiFile", "--plugin PROBE --midi absent.mid", "marlune: absent.mid: no such file\n"},
    {"MidiFileIsAFolder", "--plugin PROBE --midi take.wav",
     "marlune: take.wav: not a regular file\n"},
    {"GarbageMidiFile", "--plugin PROBE --midi garbage.mid",
     "marlune: garbage.mid: not a Standard MIDI File: it does not start with MThd\n"},
    {"TruncatedMidiFile", "--plugin PROBE --midi cut.mid",
     "marlune: cut.mid: truncated: track 2 announces 52 bytes, 42 follow\n"},
    {"MissingInput", "--plugin PROBE --input absent.wav", "marlune: absent.wav: no such file\n"},
    {"GarbageAudioFile", "--plugin PROBE --input garbage.wav",
     "marlune: garbage.wav: not an audio file that can be read: ..."},
    {"MidiFileAsInput", "--plugin PROBE --input song.mid",
     "marlune: song.mid: not an audio file that can be read: ..."},
    {"UnknownParameter", "--plugin PROBE --input ok.wav --set Resonance=0.5",
     "marlune: the plug-in has no parameter named \"Resonance\" (marlune info lists them)\n"},
    {"ValueAboveOne", "--plugin PROBE --input ok.wav --set Release=1.5",
     "marlune: --set Release=1.5: the value 1.5 is outside 0..1\n"},
    {"ValueBelowZero", "--plugin PROBE --input ok.wav --set Release=-0.25",
     "marlune: --set Release=-0.25: the value -0.25 is outside 0..1\n"},
    {"ValueNotANumber", "--plugin PROBE --input ok.wav --set Release=loud",
     "marlune: --set Release=loud: the value \"loud\" is not a number\n"},
    {"ValueWithTrailingText", "--plugin PROBE --input ok.wav --set Release=0.5x",
     "marlune: --set Release=0.5x: the value \"0.5x\" is not a number\n"},
    {"ValueMissing", "--plugin PROBE --input ok.wav --set Release=",
     "marlune: --set Release=: the value \"\" is not a number\n"},
    {"NoEqualsSign", "--plugin PROBE --input ok.wav --set Release",
     "marlune: --set Release: NAME=VALUE expected\n"},
    {"NoName", "--plugin PROBE --input ok.wav --set =0.5",
     "marlune: --set =0.5: no parameter name before the '='\n"},
    {"MissingOutputFolder", "--plugin PROBE --input ok.wav -o absent/out.wav",
     "marlune: absent/out.wav: the folder absent does not exist\n"},
    {"OutputIsAFolder", "--plugin PROBE --input ok.wav -o take.wav",
     "marlune: take.wav: names a folder, not a file\n"},
    {"UnknownOutputExtension", "--plugin PROBE --input ok.wav -o out.mid",
     "marlune: out.mid: the extension names no audio format known here (.wav, .w64, .rf64, "
     ".caf, .au, .aif, .aiff, .flac, .ogg, .oga, .opus, .mp3)\n"},
    {"RateZero", "--plugin PROBE --input ok.wav --rate 0",
     "marlune: --rate 0 is out of range: 8000 to 384000 Hz\n"},
    {"RateTooHigh", "--plugin PROBE --input ok.wav --rate 400000",
     "marlune: --rate 400000 is out of range: 8000 to 384000 Hz\n"},
    {"RateNotANumber", "--plugin PROBE --input ok.wav --rate fast",
     "Could not convert: --rate = fast\n..."},
    {"BlockZero", "--plugin PROBE --input ok.wav --block 0",
     "marlune: --block 0 is out of range: 1 to 8192 frames\n"},
    {"BlockTooLarge", "--plugin PROBE --input ok.wav --block 8193",
     "marlune: --block 8193 is out of range: 1 to 8192 frames\n"},
    {"ProgramTooHigh", "--plugin PROBE --input ok.wav --program 2",
     "marlune: program 2 is out of range: the plug-in has programs 0 to 1\n"},
    {"ProgramNegative", "--plugin PROBE --input ok.wav --program -1",
     "marlune: program -1 is out of range: the plug-in has programs 0 to 1\n"},
    {"ProgramNotANumber", "--plugin PROBE --input ok.wav --program one",
     "Could not convert: --program = one\n..."},
    {"ProgramAndPreset", "--plugin PROBE --input ok.wav --program 1 --preset p.fxp",
     "--program excludes --preset\n..."},
    {"MissingPreset", "--plugin PROBE --input ok.wav --preset absent.fxp",
     "marlune: absent.fxp: no such file\n"},
    {"GarbagePreset", "--plugin PROBE --input ok.wav --preset garbage.mid",
     "marlune: garbage.mid: does not start with 'CcnK': not a preset\n"},
    {"PresetOfAnotherPlugin", "--plugin PROBE --input ok.wav --preset FACTORY_BANK",
     "marlune: FACTORY_BANK: the preset is for plug-in '7915' (0x37393135), this plug-in is "
     "'RndP' (0x526e6450)\n"},
    {"TempoZero", "--plugin PROBE --input ok.wav --tempo 0",
     "marlune: --tempo 0 is out of range: above 0 up to 999 BPM\n"},
    {"TempoTooHigh", "--plugin PROBE --input ok.wav --tempo 1000",
     "marlune: --tempo 1000 is out of range: above 0 up to 999 BPM\n"},
    {"TailNegative", "--plugin PROBE --input ok.wav --tail -1",
     "marlune: --tail -1 is out of range: 0 seconds or more, up to a day\n"},
    {"MissingPlugin", "--plugin /nonexistent/Nothing.so --input ok.wav",
     "marlune: /nonexistent/Nothing.so: no such file\n"},
    {"PluginWithoutEntry", "--plugin NO_ENTRY --input ok.wav",
     "marlune: NO_ENTRY: exports neither VSTPluginMain nor main\n"},
};

// Goes on behind each inserted text, so a replacement containing from is not expanded again; from
// must not be empty, or the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The placeholders are filled in one after another, each in the result of the one before. A path
// put in for PROBE must therefore not contain NO_ENTRY or FACTORY_BANK, or it would be changed as
// well.
std::string withFixtures(const std::string& text) {
    return replaced(
        replaced(replaced(text, "PROBE", RENDER_PROBE_FIXTURE), "NO_ENTRY", NO_ENTRY_FIXTURE),
        "FACTORY_BANK", FACTORY_BANK);
}

// Gives each row of kFailures a test of its own, so one wrong message does not hide the others.
class RenderFailure : public ::testing::TestWithParam<Failure> {};

// Run in a folder where the default output would land, with a file of that name already there:
// it stays as it was.
TEST_P(RenderFailure, SaysWhyAndLeavesNothing) {
    const ScratchFolder scratch;
    MidiBytes cut = tempoChangeFile();
    // Ten bytes off the end leave the last track short: it announces 52 and 42 follow, the numbers
    // in the TruncatedMidiFile row.
    cut.resize(cut.size() - 10);
    scratch.write("song.mid", tempoChangeFile());
    scratch.write("cut.mid", cut);
    // The first byte is already wrong, so the same file serves as a bad MIDI file and as a bad
    // preset.
    scratch.write("garbage.mid", std::string(100, '\x7f'));
    scratch.write("garbage.wav", std::string(100, 'x'));
    // This is the default output name, so a row without -o would overwrite this file if it began
    // to write.
    scratch.write("marlune-render.wav", "an earlier render");
    // A readable input, so that rows using ok.wav fail for the reason they name and not for their
    // input.
    writeSound(scratch.path() / "ok.wav", 44100, {sine(4410, 44100, 441, 0.5)});
    // A folder with an audio file's extension: as an output it can be refused only for being a
    // folder, not for its extension.
    std::filesystem::create_directory(scratch.path() / "take.wav");
    // Taken after the last fixture is made, so any difference later comes from the command.
    const std::vector<std::string> before = scratch.names();

    // The arguments and the expected message go through the same replacement, so a path the
    // command repeats matches letter for letter.
    const CliRun run = runMarlune("render " + withFixtures(GetParam().arguments), scratch.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    const std::string message = withFixtures(GetParam().message);
    // The last three characters decide how strict the check is. Without dots the whole of standard
    // error must be equal; with them, "--program excludes --preset\n..." loses its dots and has to
    // be the start. The size test comes first to keep substr within the text.
    const bool wholeMessage = message.size() < 3 || message.substr(message.size() - 3) != "...";
    if (wholeMessage)
        EXPECT_EQ(run.err, message);
    else
        EXPECT_EQ(run.err.rfind(message.substr(0, message.size() - 3), 0), 0u) << run.err;
    // Equal lists mean that no output and no partial file was added, and that no fixture is gone.
    EXPECT_EQ(scratch.names(), before);
    // The names alone would not show that the earlier render had been overwritten.
    EXPECT_EQ(readTextFile(scratch.path() / "marlune-render.wav"), "an earlier render");
}

// Test names come from the rows, so each name in kFailures has to be unique and fit to be part of
// an identifier.
INSTANTIATE_TEST_SUITE_P(Host, RenderFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
