// libsmf gives the times in seconds, but asserts on malformed input and on SysEx escapes: every
// file is checked here first and handed to it as a clean copy, with an explicit status byte on
// every channel message, no SysEx and no chunks of other kinds.
#include "io/InputFile.h"
#include "io/MidiFileReader.h"

#include <glib.h>  // before smf.h, which would include it inside extern "C"
#include <smf.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>

#include "io/BigEndian.h"

namespace {

using bigEndian::putWord;
using bigEndian::shortAt;
using bigEndian::wordAt;
using Bytes = std::span<const unsigned char>;

constexpr std::uint32_t kHeaderMagic = 0x4d546864;  // "MThd"
constexpr std::uint32_t kTrackMagic = 0x4d54726b;   // "MTrk"
constexpr std::size_t kChunkHeaderSize = 8;         // type and length
constexpr std::size_t kChunkLengthAt = 4;
constexpr std::uint32_t kHeaderFieldsLength = 6;  // format, track count and division
// "MThd", its length and the six bytes of every file.
constexpr std::size_t kHeaderSize = kChunkHeaderSize + kHeaderFieldsLength;
constexpr std::size_t kFormatAt = 8;
constexpr std::size_t kTrackCountAt = 10;
constexpr std::size_t kDivisionAt = 12;
constexpr unsigned kSmpteDivision = 0x8000;  // the division's top bit
constexpr unsigned char kMeta = 0xff;
constexpr unsigned char kSysEx = 0xf0;
constexpr unsigned char kSysExEscape = 0xf7;
constexpr unsigned char kEndOfTrack = 0x2f;
constexpr unsigned char kTempo = 0x51;
constexpr std::uint64_t kMaxTicks = std::numeric_limits<int>::max();  // libsmf counts in int
constexpr std::uint32_t kMaxQuantity = 0x0fffffff;  // what four bytes of seven bits hold

void putQuantity(std::vector<unsigned char>& out, std::uint32_t value) {
    unsigned char groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<unsigned char>(value & 0x7f);
        value >>= 7;
    } while (value);
    while (count > 1) out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

std::string hexByte(unsigned char byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xf];
}

// The clean form of one track's events, from `at` up to `end` in the file; false with a reason
// in error.
bool cleanTrack(Bytes file, std::size_t at, std::size_t end, const std::string& where,
                std::vector<unsigned char>& out, std::string& error) {
    const auto fail = [&](const std::string& reason, std::size_t offset) {
        error = where + ", byte " + std::to_string(offset) + ": " + reason;
        return false;
    };
    // A variable-length quantity: at most four bytes of seven bits.
    const auto quantity = [&](std::uint32_t& value, const std::string& what) {
        const std::size_t start = at;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (at >= end) return fail("truncated: the track ends inside " + what, start);
            const unsigned char byte = file[at++];
            value = value << 7 | (byte & 0x7f);
            if (!(byte & 0x80)) return true;
        }
        return fail(what + " longer than four bytes", start);
    };

    unsigned char running = 0;  // the last channel status, kept across meta events
    std::uint64_t ticks = 0;
    std::uint32_t pendingDelta = 0;  // of the SysEx events left out
    while (at < end) {
        const std::size_t eventAt = at;
        std::uint32_t delta;
        if (!quantity(delta, "a delta time")) return false;
        ticks += delta;
        if (ticks > kMaxTicks) return fail("the track lasts over 2^31 ticks", eventAt);
        pendingDelta += delta;
        if (pendingDelta > kMaxQuantity) {
            // SysEx events left out add up to more than one delta holds: an empty text event
            // carries the excess.
            putQuantity(out, kMaxQuantity);
            out.insert(out.end(), {kMeta, 0x01, 0});
            pendingDelta -= kMaxQuantity;
        }
        if (at >= end) return fail("truncated: the track ends after a delta time", eventAt);

        const std::size_t statusAt = at;
        unsigned char status = file[at];
        if (status < 0x80) {
            if (!running) return fail("a data byte where a status byte belongs", statusAt);
            status = running;
        } else {
            ++at;
        }

        if (status < 0xf0) {
            running = status;
            const int dataBytes = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
            if (end - at < static_cast<std::size_t>(dataBytes))
                return fail("truncated: the track ends inside a channel message", statusAt);
            putQuantity(out, pendingDelta);
            pendingDelta = 0;
            out.push_back(status);
            for (int i = 0; i < dataBytes; ++i) {
                if (file[at] & 0x80)
                    return fail("a channel message cut short by " + hexByte(file[at]), at);
                out.push_back(file[at++]);
            }
        } else if (status == kMeta) {
            if (at >= end) return fail("truncated: the track ends inside a meta event", statusAt);
            const unsigned char type = file[at++];
            std::uint32_t length;
            if (!quantity(length, "a meta event's length")) return false;
            if (length > end - at)
                return fail("truncated: a meta event runs past the end of the track", statusAt);
            if (type == kTempo) {
                if (length != 3)
                    return fail(
                        "a tempo event of " + std::to_string(length) + " bytes instead of 3",
                        statusAt);
                if (!file[at] && !file[at + 1] && !file[at + 2])
                    return fail("a tempo of 0 microseconds per quarter note", statusAt);
            }
            putQuantity(out, pendingDelta);
            pendingDelta = 0;
            out.insert(out.end(), {kMeta, type});
            putQuantity(out, length);
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            // Whatever follows the end of the track is not part of it.
            if (type == kEndOfTrack) return true;
        } else if (status == kSysEx || status == kSysExEscape) {
            std::uint32_t length;
            if (!quantity(length, "a SysEx event's length")) return false;
            if (length > end - at)
                return fail("truncated: a SysEx event runs past the end of the track", statusAt);
            at += length;
        } else {
            return fail("status byte " + hexByte(status) + ", which MIDI files do not carry",
                        statusAt);
        }
    }
    // A track without its end event ends after its last one.
    putQuantity(out, pendingDelta);
    out.insert(out.end(), {kMeta, kEndOfTrack, 0});
    return true;
}

// The clean copy of a file, or false with a reason in error.
bool cleanCopy(Bytes file, std::vector<unsigned char>& out, std::string& error) {
    if (file.size() < bigEndian::kWordSize || wordAt(file, 0) != kHeaderMagic) {
        error = "not a Standard MIDI File: it does not start with MThd";
        return false;
    }
    if (file.size() < kHeaderSize) {
        error = "truncated: " + std::to_string(file.size()) + " bytes, shorter than the " +
                std::to_string(kHeaderSize) + "-byte header";
        return false;
    }
    const std::uint32_t headerLength = wordAt(file, kChunkLengthAt);
    if (headerLength < kHeaderFieldsLength || headerLength > file.size() - kChunkHeaderSize) {
        error = "the header announces a length of " + std::to_string(headerLength) +
                " bytes, which does not fit the file";
        return false;
    }
    const unsigned format = shortAt(file, kFormatAt);
    const unsigned tracks = shortAt(file, kTrackCountAt);
    const unsigned division = shortAt(file, kDivisionAt);
    if (format == 2) {
        error = "type 2 (independent patterns) is not supported, only types 0 and 1";
        return false;
    }
    if (format > 2) {
        error = "unknown MIDI file type " + std::to_string(format);
        return false;
    }
    if (tracks == 0 || (format == 0 && tracks != 1)) {
        error = "a type " + std::to_string(format) + " file announcing " + std::to_string(tracks) +
                " tracks";
        return false;
    }
    if (division & kSmpteDivision) {
        error = "SMPTE time division is not supported, only ticks per quarter note";
        return false;
    }
    if (division == 0) {
        error = "0 ticks per quarter note";
        return false;
    }

    // The header's own length is set to six: whatever followed the six bytes is left out.
    out.clear();
    putWord(out, kHeaderMagic);
    putWord(out, kHeaderFieldsLength);
    out.insert(out.end(), file.begin() + kFormatAt, file.begin() + kHeaderSize);
    std::size_t at = kChunkHeaderSize + headerLength;
    unsigned found = 0;
    // Bytes after the last announced track are not read: files often carry padding there.
    while (found < tracks) {
        const std::string where = "track " + std::to_string(found + 1);
        if (file.size() - at < kChunkHeaderSize) {
            error = "truncated: the header announces " + std::to_string(tracks) +
                    " tracks, the file holds " + std::to_string(found);
            return false;
        }
        const std::uint32_t length = wordAt(file, at + kChunkLengthAt);
        if (length > file.size() - at - kChunkHeaderSize) {
            error = "truncated: " + where + " announces " + std::to_string(length) + " bytes, " +
                    std::to_string(file.size() - at - kChunkHeaderSize) + " follow";
            return false;
        }
        const bool isTrack = wordAt(file, at) == kTrackMagic;  // other chunks are skipped
        const std::size_t dataAt = at + kChunkHeaderSize;
        at = dataAt + length;
        if (!isTrack) continue;

        std::vector<unsigned char> events;
        if (!cleanTrack(file, dataAt, at, where, events, error)) return false;
        putWord(out, kTrackMagic);
        putWord(out, static_cast<std::uint32_t>(events.size()));
        out.insert(out.end(), events.begin(), events.end());
        ++found;
    }
    return true;
}

// libsmf reports through GLib's log: its last complaint is kept in the string at self.
void keepMessage(const gchar*, GLogLevelFlags level, const gchar* message, gpointer self) {
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
        *static_cast<std::string*>(self) = message;
}

void deleteSmf(smf_t* smf) { smf_delete(smf); }

}  // namespace

std::optional<MidiSequence> MidiFileReader::decode(std::span<const unsigned char> bytes,
                                                   std::string& error) {
    std::vector<unsigned char> clean;
    if (!cleanCopy(bytes, clean, error)) return std::nullopt;

    std::string complaint;
    const GLogFunc previous = g_log_set_default_handler(keepMessage, &complaint);
    const std::unique_ptr<smf_t, decltype(&deleteSmf)> smf(
        smf_load_from_memory(clean.data(), static_cast<int>(clean.size())), deleteSmf);
    g_log_set_default_handler(previous, nullptr);
    if (!smf) {
        error = complaint.empty() ? "libsmf cannot read it" : complaint;
        return std::nullopt;
    }

    MidiSequence sequence;
    sequence.lengthSeconds = smf_get_length_seconds(smf.get());
    if (sequence.lengthSeconds > kMaxLengthSeconds) {
        error = "it lasts " + std::to_string(static_cast<long long>(sequence.lengthSeconds)) +
                " s, more than the " + std::to_string(static_cast<int>(kMaxLengthSeconds)) +
                " s a render may last";
        return std::nullopt;
    }

    std::vector<TempoMap::Change> changes;
    for (int number = 0;; ++number) {
        const smf_tempo_t* tempo = smf_get_tempo_by_number(smf.get(), number);
        if (!tempo) break;
        changes.push_back({tempo->time_seconds, static_cast<double>(tempo->time_pulses) / smf->ppqn,
                           60e6 / tempo->microseconds_per_quarter_note});
    }
    if (changes.empty() || changes.front().seconds > 0)
        changes.insert(changes.begin(), {0.0, 0.0, 120.0});  // the tempo before any tempo event
    sequence.tempo = TempoMap(std::move(changes));

    while (const smf_event_t* event = smf_get_next_event(smf.get())) {
        if (smf_event_is_metadata(event) || event->midi_buffer_length < 1) continue;
        MidiMessage message{event->time_seconds, {}};
        for (int i = 0; i < event->midi_buffer_length && i < 3; ++i)
            message.bytes[static_cast<std::size_t>(i)] = event->midi_buffer[i];
        sequence.messages.push_back(message);
    }
    return sequence;
}

std::optional<MidiSequence> MidiFileReader::read(const std::string& path, std::string& error) {
    if (!checkInputFile(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    if (!file.is_open() || file.bad()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::optional<MidiSequence> sequence = decode(bytes, error);
    if (!sequence) error = path + ": " + error;
    return sequence;
}
