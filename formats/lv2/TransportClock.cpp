// time:Position fields into VstTimeInfo: beats of the host's beat unit become quarter notes.
#include "formats/lv2/TransportClock.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

#include <cmath>

#include "formats/common/TransportCarry.h"

// Keeps the host's transport as one VstTimeInfo, whose positions are in quarter notes. The
// constructor maps the URIs once, so that reading an object later compares integers only. read
// overwrites the fields the host sent and rebuilds the flags, and advance then moves the positions
// by the frames run, until the next read corrects them. The musical position moves only when the
// sample rate has been set and a tempo has been read.
TransportClock::TransportClock(LV2_URID_Map& map)
    : atomFloat(map.map(map.handle, LV2_ATOM__Float)),
      atomDouble(map.map(map.handle, LV2_ATOM__Double)),
      atomInt(map.map(map.handle, LV2_ATOM__Int)),
      atomLong(map.map(map.handle, LV2_ATOM__Long)),
      position(map.map(map.handle, LV2_TIME__Position)),
      frame(map.map(map.handle, LV2_TIME__frame)),
      speed(map.map(map.handle, LV2_TIME__speed)),
      beatsPerMinute(map.map(map.handle, LV2_TIME__beatsPerMinute)),
      bar(map.map(map.handle, LV2_TIME__bar)),
      barBeat(map.map(map.handle, LV2_TIME__barBeat)),
      beat(map.map(map.handle, LV2_TIME__beat)),
      beatsPerBarKey(map.map(map.handle, LV2_TIME__beatsPerBar)),
      beatUnitKey(map.map(map.handle, LV2_TIME__beatUnit)) {}

void TransportClock::read(const LV2_Atom_Object& object) {
    const LV2_Atom *frameAtom = nullptr, *speedAtom = nullptr, *bpmAtom = nullptr,
                   *barAtom = nullptr, *barBeatAtom = nullptr, *beatAtom = nullptr,
                   *beatsPerBarAtom = nullptr, *beatUnitAtom = nullptr;
    // A key the object lacks leaves its pointer null, which number() answers with false. The
    // closing 0 ends the variable argument list.
    lv2_atom_object_get(&object, frame, &frameAtom, speed, &speedAtom, beatsPerMinute, &bpmAtom,
                        bar, &barAtom, barBeat, &barBeatAtom, beat, &beatAtom, beatsPerBarKey,
                        &beatsPerBarAtom, beatUnitKey, &beatUnitAtom, 0);
    double value = 0.0;
    if (number(frameAtom, value)) info.samplePos = value;
    if (number(speedAtom, value)) playSpeed = value;
    if (number(bpmAtom, value) && value > 0.0) {
        info.tempo = value;
        tempoKnown = true;
    }
    // The metre is taken before the bar and beat, since their conversions below use it. Only
    // positive values pass, which keeps beatUnit usable as a divisor.
    if (number(beatsPerBarAtom, value) && value > 0.0) beatsPerBar = value;
    if (number(beatUnitAtom, value) && value > 0.0) beatUnit = value;
    double barNumber = 0.0, beatInBar = 0.0;
    const bool hasBar = number(barAtom, barNumber);
    const bool hasBarBeat = number(barBeatAtom, beatInBar);
    if (hasBar) {
        // Counts every earlier bar in the current metre: in 6/8 a bar is 6 * 4 / 8 = 3 quarter
        // notes, so bar 2 starts at 6.
        info.barStartPos = barNumber * quarterNotesPerBar();
        barKnown = true;
    }
    // The song position: time:beat where the host gives it, else the bar and the beat in it.
    if (number(beatAtom, value)) {
        info.ppqPos = value * 4.0 / beatUnit;
        songPositionKnown = true;
    } else if (hasBar && hasBarBeat) {
        // Builds on the bar start set just above: bar 2, beat 3 in 6/8 gives 6 + 3 * 4 / 8 = 7.5.
        info.ppqPos = info.barStartPos + beatInBar * 4.0 / beatUnit;
        songPositionKnown = true;
    }
    info.timeSigNumerator = static_cast<VstInt32>(beatsPerBar);
    info.timeSigDenominator = static_cast<VstInt32>(beatUnit);
    known = true;
    refreshFlags();
}

bool TransportClock::number(const LV2_Atom* atom, double& value) const {
    // Hosts send the numbers as floats, doubles or integers.
    if (!atom) return false;
    if (atom->type == atomFloat)
        value = reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
    else if (atom->type == atomDouble)
        value = reinterpret_cast<const LV2_Atom_Double*>(atom)->body;
    else if (atom->type == atomInt)
        value = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    else if (atom->type == atomLong)
        value = static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(atom)->body);
    else
        return false;
    // An infinity or NaN has already been written to value by now, so callers may use value only
    // after true.
    return std::isfinite(value);
}

void TransportClock::refreshFlags() {
    // Assigned, not added to, so that a stopped transport loses its playing flag. The metre is
    // valid from the start, as it defaults to 4/4.
    info.flags = kVstTimeSigValid;
    if (playSpeed != 0.0) info.flags |= kVstTransportPlaying;
    if (tempoKnown) info.flags |= kVstTempoValid;
    if (songPositionKnown) info.flags |= kVstPpqPosValid;
    if (barKnown) info.flags |= kVstBarsValid;
}

void TransportClock::advance(std::uint32_t frames) {
    if (!known || playSpeed == 0.0) return;
    // Speed scales the distance: 512 frames at half speed move 256, and a negative speed moves
    // backwards.
    const double moved = static_cast<double>(frames) * playSpeed;
    info.samplePos += moved;
    if (tempoKnown && info.sampleRate > 0.0) {
        info.ppqPos += transport::quarterNotesOver(moved, info.tempo, info.sampleRate);
        // Snaps down to the bar that holds the new position: 7.5 in 4/4 gives 4. floor keeps this
        // right before the song's start too, where -1 gives -4.
        if (barKnown)
            info.barStartPos =
                std::floor(info.ppqPos / quarterNotesPerBar()) * quarterNotesPerBar();
    }
}
