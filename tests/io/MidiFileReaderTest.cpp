// Standard MIDI Files into timed channel messages: times through a tempo change, what is left
// out, and files that must be refused with a reason rather than crash the reader.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "io/MidiFileReader.h"
#include "tests/support/MidiFiles.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Message = std::array<unsigned char, 3>;

// One message the decoder should deliver. Rows are compared by index, so the table also fixes the
// order of messages that share a time, such as the two note-offs at 2.0 s.
struct Expected {
    double seconds;
    // Three bytes whatever the message: a program change carries only one data byte, so its row
    // {0xc0, 5, 0} expects the unused third byte to be 0.
    Message bytes;
};

// Beats to seconds: b / 2 before beat 2 at 120 BPM, 1 + (b - 2) after it at 60 BPM.
const Expected kTempoChangeMessages[] = {
    {0.0, {0x90, 60, 100}}, {0.0, {0xc0, 5, 0}},  {0.5, {0xb0, 7, 80}}, {1.0, {0x90, 64, 100}},
    {1.5, {0xe0, 0, 0x50}}, {2.0, {0x80, 60, 0}}, {2.0, {0x80, 64, 0}},
};

// Decodes a file that must be accepted. EXPECT_TRUE records a failure but lets the function go on,
// so an empty sequence stands in for the missing one, and the caller's checks run without
// dereferencing an empty optional.
MidiSequence decoded(const MidiBytes& bytes) {
    std::string error;
    std::optional<MidiSequence> sequence = MidiFileReader::decode(bytes, error);
    EXPECT_TRUE(sequence) << error;
    return sequence ? *sequence : MidiSequence{};
}

// The counterpart of decoded() for files that must be refused: it hands back the reason, for the
// caller to compare word for word.
std::string decodeError(const MidiBytes& bytes) {
    std::string error;
    EXPECT_FALSE(MidiFileReader::decode(bytes, error));
    return error;
}

TEST(MidiFileReader, ChannelMessagesAtTheirTimesThroughATempoChange) {
    const MidiSequence sequence = decoded(tempoChangeFile());
    // An ASSERT, because the loop below uses the same index for the table and would read past its
    // end if there were more messages than rows.
    ASSERT_EQ(sequence.messages.size(), std::size(kTempoChangeMessages));
    for (std::size_t i = 0; i < sequence.messages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sequence.messages[i].seconds, kTempoChangeMessages[i].seconds, 1e-9);
        EXPECT_EQ(sequence.messages[i].bytes, kTempoChangeMessages[i].bytes);
    }
    EXPECT_NEAR(sequence.lengthSeconds, 2.0, 1e-9);
}

// What the tempo map should answer at one moment: the tempo in force, and the quarter notes passed
// since the start.
struct TempoPoint {
    double seconds;
    double bpm;
    double quarterNotes;
};

TEST(MidiFileReader, TempoMapOfTheFile) {
    const MidiSequence sequence = decoded(tempoChangeFile());
    for (const TempoPoint point :
         {TempoPoint{0.0, 120, 0.0}, TempoPoint{0.5, 120, 1.0}, TempoPoint{0.999, 120, 1.998},
          TempoPoint{1.0, 60, 2.0}, TempoPoint{1.5, 60, 2.5}, TempoPoint{4.0, 60, 5.0}}) {
        SCOPED_TRACE(point.seconds);
        EXPECT_DOUBLE_EQ(sequence.tempo.bpmAt(point.seconds), point.bpm);
        EXPECT_NEAR(sequence.tempo.quarterNotesAt(point.seconds), point.quarterNotes, 1e-9);
    }
}

TEST(MidiFileReader, WithoutTempoEventsTheTempoIs120) {
    const MidiSequence sequence = decoded(heldNoteFile());
    ASSERT_EQ(sequence.messages.size(), 1u);
    EXPECT_EQ(sequence.messages[0].bytes, (Message{0x90, 69, 64}));
    EXPECT_NEAR(sequence.lengthSeconds, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(sequence.tempo.bpmAt(0.5), 120.0);
    EXPECT_NEAR(sequence.tempo.quarterNotesAt(0.75), 1.5, 1e-9);
}

// A type 0 file of one track holding these events.
MidiBytes typeZero(unsigned ticksPerQuarter, const MidiBytes& events) {
    // The header chunk takes bytes 0 to 13, with the ticks per quarter note in the last two. The
    // track chunk's name starts at 14, its length fills 18 to 21, and the events follow from 22.
    MidiBytes bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0,  // type 0, one track
                       'M', 'T', 'r', 'k', 0, 0, 0, 0};
    // High byte first, as everywhere in the format. The value must stay at or below 0x7fff, since
    // a set top bit would mean SMPTE time division.
    bytes[12] = static_cast<unsigned char>(ticksPerQuarter >> 8);
    bytes[13] = static_cast<unsigned char>(ticksPerQuarter & 0xff);
    // Only the lowest of the four length bytes is written, so the events may take 255 bytes at
    // most.
    bytes[21] = static_cast<unsigned char>(events.size());
    for (const unsigned char byte : events) bytes.push_back(byte);
    return bytes;
}

// A delta time holds seven bits a byte, and a set top bit says that another byte follows. Four
// bytes are the most allowed, which gives 28 bits: 0x0fffffff, or 268435455 ticks.
constexpr std::initializer_list<unsigned char> kLongestDelta = {0xff, 0xff, 0xff, 0x7f};
constexpr unsigned kLongestDeltaTicks = 0x0fffffff;

// Two SysEx events of the longest delta each, left out: the note after them keeps its time.
TEST(MidiFileReader, SysExDelaysBeyondOneDeltaAddUp) {
    MidiBytes events;
    for (int i = 0; i < 2; ++i) {
        events.insert(events.end(), kLongestDelta);
        events.insert(events.end(), {0xf0, 0x01, 0xf7});
    }
    // The note-on follows with a delta of 0, so its time is the sum of the two deltas before it;
    // the end of the track comes right after.
    events.insert(events.end(), {0x00, 0x90, 0x3c, 0x40, 0x00, 0xff, 0x2f, 0x00});
    // The largest ticks per quarter note keeps the result under the limit of a day: 2 * 268435455
    // / 32767 * 0.5 is about 8192 s.
    const MidiSequence sequence = decoded(typeZero(0x7fff, events));
    ASSERT_EQ(sequence.messages.size(), 1u);
    // At 120 BPM half a second per quarter note of 32767 ticks.
    EXPECT_NEAR(sequence.messages[0].seconds, 2.0 * kLongestDeltaTicks / 0x7fff * 0.5, 1e-6);
    EXPECT_EQ(sequence.messages[0].bytes, (Message{0x90, 0x3c, 0x40}));
}

// Files that real sequencers write, read as the plain file is.
struct Variation {
    const char* name;
    // Builds the bytes when the test runs; the entries start from a well-formed file and change it
    // in one respect.
    std::function<MidiBytes()> file;
    std::size_t messages;
    double lengthSeconds;
};

const Variation kVariations[] = {
    {"PaddingAfterTheLastTrack",
     [] {
         // Three bytes are too few for another chunk, which needs eight for its name and length
         // alone.
         MidiBytes bytes = tempoChangeFile();
         bytes.insert(bytes.end(), {0, 0, 0});
         return bytes;
     },
     7, 2.0},
    {"ChunkOfAnotherKindBeforeATrack",
     [] {
         // A chunk named Xyzw with two bytes of data, placed exactly where the note track began.
         // The reader has to skip it by its length and must not count it as one of the announced
         // tracks.
         MidiBytes bytes = tempoChangeFile();
         bytes.insert(bytes.begin() + kNoteTrackOffset, {'X', 'y', 'z', 'w', 0, 0, 0, 2, 1, 2});
         return bytes;
     },
     7, 2.0},
    {"LongerHeader",
     [] {
         // The header announces 8 bytes instead of 6 and carries two more, so the first track is
         // found only by following the announced length, not by assuming 14 bytes.
         MidiBytes bytes = heldNoteFile();
         bytes[7] = 8;
         bytes.insert(bytes.begin() + 14, {0xaa, 0xbb});
         return bytes;
     },
     1, 1.0},
    {"TrackWithoutItsEnd",
     [] {
         // The last five bytes are the second byte of the delta and the end-of-track event with
         // its three bytes, plus the first delta byte. What remains is the note-on, 4 bytes at
         // time 0, hence a length of 0 s.
         MidiBytes bytes = heldNoteFile();
         bytes.resize(bytes.size() - 5);
         bytes[21] = 4;
         return bytes;
     },
     1, 0.0},
    {"BytesAfterTheEndOfTrack",
     [] {
         // The four bytes would be a second note-on, and the track's length grows from 9 to 13 to
         // cover them. Still one message is expected: events after the end of the track do not
         // count.
         MidiBytes bytes = heldNoteFile();
         bytes.insert(bytes.end(), {0x00, 0x90, 0x40, 0x40});
         bytes[21] = 13;
         return bytes;
     },
     1, 1.0},
};

class MidiFileVariation : public ::testing::TestWithParam<Variation> {};

TEST_P(MidiFileVariation, IsRead) {
    const MidiSequence sequence = decoded(GetParam().file());
    EXPECT_EQ(sequence.messages.size(), GetParam().messages);
    EXPECT_NEAR(sequence.lengthSeconds, GetParam().lengthSeconds, 1e-9);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Host, MidiFileVariation, ::testing::ValuesIn(kVariations),
                         [](const auto& row) { return std::string(row.param.name); });

struct Refusal {
    const char* name;
    std::function<MidiBytes()> file;
    // Compared as a whole. The byte numbers in it count from the start of the file, not of the
    // track: a wrong byte written at 23 is reported as byte 23.
    const char* error;
};

// Takes the bytes by value, so the caller's copy stays as it was and calls can be nested to change
// several bytes.
MidiBytes withByte(MidiBytes bytes, std::size_t at, unsigned char value) {
    bytes[at] = value;
    return bytes;
}

// Offsets in the held-note file: the track's data starts at 22.
const Refusal kRefusals[] = {
    {"Empty", [] { return MidiBytes{}; }, "not a Standard MIDI File: it does not start with MThd"},
    {"Text", [] { return MidiBytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}; },
     "not a Standard MIDI File: it does not start with MThd"},
    {"ShortHeader", [] { return MidiBytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}; },
     "truncated: 10 bytes, shorter than the 14-byte header"},
    {"HeaderLengthTooLarge", [] { return withByte(heldNoteFile(), 7, 0x60); },
     "the header announces a length of 96 bytes, which does not fit the file"},
    {"Type2", [] { return withByte(heldNoteFile(), 9, 2); },
     "type 2 (independent patterns) is not supported, only types 0 and 1"},
    {"Type3", [] { return withByte(heldNoteFile(), 9, 3); }, "unknown MIDI file type 3"},
    {"Type0WithTwoTracks", [] { return withByte(heldNoteFile(), 11, 2); },
     "a type 0 file announcing 2 tracks"},
    {"NoTracks", [] { return withByte(tempoChangeFile(), 11, 0); },
     "a type 1 file announcing 0 tracks"},
    {"Smpte", [] { return withByte(heldNoteFile(), 12, 0xe7); },
     "SMPTE time division is not supported, only ticks per quarter note"},
    {"ZeroTicks", [] { return withByte(withByte(heldNoteFile(), 12, 0), 13, 0); },
     "0 ticks per quarter note"},
    {"MissingTrack", [] { return withByte(tempoChangeFile(), 11, 3); },
     "truncated: the header announces 3 tracks, the file holds 2"},
    {"TrackCutShort",
     [] {
         // The track's announced length stays at 52 while ten of its bytes are gone, which leaves
         // 42.
         MidiBytes bytes = tempoChangeFile();
         bytes.resize(bytes.size() - 10);
         return bytes;
     },
     "truncated: track 2 announces 52 bytes, 42 follow"},
    {"DataByteWithoutStatus", [] { return withByte(heldNoteFile(), 23, 0x45); },
     "track 1, byte 23: a data byte where a status byte belongs"},
    {"ChannelMessageCutShort", [] { return withByte(heldNoteFile(), 25, 0x87); },
     "track 1, byte 25: a channel message cut short by 0x87"},
    {"DeltaTooLong",
     [] {
         // The delta at 26 already takes two bytes, the first with its top bit set. Three more
         // continuing bytes before it make five, one over the limit; the track's length goes from
         // 9 to 12 to match.
         MidiBytes bytes = heldNoteFile();
         bytes.insert(bytes.begin() + 26, {0xff, 0xff, 0xff});
         bytes[21] = 12;
         return bytes;
     },
     "track 1, byte 26: a delta time longer than four bytes"},
    {"SystemCommonStatus", [] { return withByte(heldNoteFile(), 23, 0xf2); },
     "track 1, byte 23: status byte 0xF2, which MIDI files do not carry"},
    {"TempoOfTwoBytes", [] { return withByte(tempoChangeFile(), 25, 0x02); },
     "track 1, byte 23: a tempo event of 2 bytes instead of 3"},
    {"TempoOfZero",
     [] { return withByte(withByte(withByte(tempoChangeFile(), 26, 0), 27, 0), 28, 0); },
     "track 1, byte 23: a tempo of 0 microseconds per quarter note"},
    {"MetaPastTheTrack", [] { return withByte(tempoChangeFile(), 40, 0x05); },
     "track 1, byte 38: truncated: a meta event runs past the end of the track"},
    {"SysExPastTheTrack", [] { return withByte(tempoChangeFile(), kNoteTrackOffset + 27, 0x40); },
     "track 2, byte 67: truncated: a SysEx event runs past the end of the track"},
    {"EventCutByTheTrackEnd",
     [] {
         // Keeps only the delta at 22 and the note-on status at 23, with a track length of 2 that
         // agrees. The chunk is whole, so the fault can only be found while reading the event.
         MidiBytes bytes = heldNoteFile();
         bytes.resize(24);
         bytes[21] = 2;
         return bytes;
     },
     "track 1, byte 23: truncated: the track ends inside a channel message"},
    {"LongerThanADay",
     [] {
         MidiBytes bytes = heldNoteFile();  // 1 tick per quarter note, half a second at 120 BPM
         bytes[12] = 0;
         bytes[13] = 1;
         bytes[26] = 0xbf;  // bf ff ff 7f: 0x7ffffff ticks before the end of the track
         bytes[27] = 0xff;
         // Completes the four-byte delta begun at 26, and the track grows from 9 to 11 bytes.
         // 0x7ffffff is 134217727 ticks; at half a second each that is 67108863.5 s, which the
         // message gives without its fraction.
         bytes.insert(bytes.begin() + 28, {0xff, 0x7f});
         bytes[21] = 11;
         return bytes;
     },
     "it lasts 67108863 s, more than the 86400 s a render may last"},
    {"MoreThan2To31Ticks",
     [] {
         MidiBytes events;
         // Eight of these deltas make 2147483640 ticks, still 8 short of 2^31, and the ninth goes
         // over. Each round adds 7 bytes, a delta and an empty text event, so the ninth starts at
         // 22 + 8 * 7 = 78, the byte the message names.
         for (int i = 0; i < 9; ++i) {
             events.insert(events.end(), kLongestDelta);
             events.insert(events.end(), {0xff, 0x01, 0x00});
         }
         return typeZero(0x7fff, events);
     },
     "track 1, byte 78: the track lasts over 2^31 ticks"},
};

class MidiFileRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(MidiFileRefusal, SaysWhy) { EXPECT_EQ(decodeError(GetParam().file()), GetParam().error); }

INSTANTIATE_TEST_SUITE_P(Host, MidiFileRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.name); });

// libsmf asserts on some malformed input: none of these may reach it in a form that makes it.
TEST(MidiFileReader, EveryCutOfAFileIsReadOrRefused) {
    const MidiBytes whole = tempoChangeFile();
    // Lengths from 0 up to one byte short of the whole file, so cuts fall inside the headers,
    // between events and within them.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::string error;
        const std::optional<MidiSequence> sequence =
            MidiFileReader::decode(std::span(whole.data(), length), error);
        // Either outcome will do, but a refusal must give its reason. A crash or a failed
        // assertion in the library would end the whole test program.
        EXPECT_TRUE(sequence || !error.empty()) << length;
    }
}

TEST(MidiFileReader, EveryByteChangedIsReadOrRefused) {
    const MidiBytes whole = tempoChangeFile();
    for (std::size_t at = 0; at < whole.size(); ++at) {
        // Values with a role in the format: the smallest and largest data bytes, the lowest byte
        // with its top bit set, a note-on, both SysEx statuses, and 0xff, which starts a meta
        // event.
        for (unsigned char value : {0x00, 0x01, 0x40, 0x7f, 0x80, 0x90, 0xf0, 0xf7, 0xff}) {
            std::string error;
            const std::optional<MidiSequence> sequence =
                MidiFileReader::decode(withByte(whole, at, value), error);
            // Converted to int so that the failure shows a number instead of a raw character.
            EXPECT_TRUE(sequence || !error.empty()) << at << " " << int{value};
        }
    }
}

TEST(MidiFileReader, ReadNamesTheFileInItsErrors) {
    const ScratchFolder scratch;
    const std::string missing = (scratch.path() / "absent.mid").string();
    const std::string garbage = scratch.write("garbage.mid", "RIFF....WAVE").string();
    // One string serves all three calls, so each refusal must replace the text of the one before,
    // not add to it.
    std::string error;
    EXPECT_FALSE(MidiFileReader::read(missing, error));
    EXPECT_EQ(error, missing + ": no such file");
    EXPECT_FALSE(MidiFileReader::read(scratch.path().string(), error));
    EXPECT_EQ(error, scratch.path().string() + ": not a regular file");
    EXPECT_FALSE(MidiFileReader::read(garbage, error));
    EXPECT_EQ(error, garbage + ": not a Standard MIDI File: it does not start with MThd");
}

// The same bytes as in the decoding tests, this time through a file on disk; the seven messages
// show that the contents arrive whole.
TEST(MidiFileReader, ReadsAFile) {
    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.write("song.mid", tempoChangeFile());
    std::string error;
    const std::optional<MidiSequence> sequence = MidiFileReader::read(file.string(), error);
    ASSERT_TRUE(sequence) << error;
    EXPECT_EQ(sequence->messages.size(), 7u);
}

}  // namespace
