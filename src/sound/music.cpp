// The music player. The engine thread owns `music`; the window thread shares only `playback`.
#include "sound/music.h"

#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "sound/output.h"
#include "sound/vorbis.h"
#include "system/audio.h"

#include <algorithm>
#include <bit>
#include <map>
#include <optional>

namespace {

// The music's on/off switch. It is the music's own, so that it works without sound effects.
Cvar bgmvolume{"bgmvolume", "1", CVAR_ARCHIVE};

// Its length is cut from each name found, leaving "02.ogg" of "music/track02.ogg". No name may be
// shorter than this, or substr throws.
constexpr std::string_view TRACK_PREFIX = "music/track";
constexpr int FIRST_TRACK = 2;
constexpr uint32_t HIGHEST_RATE = 1 << 20;

enum class PlayState { Stopped, Playing, Paused };

// What the player has been asked to do. `volume` starts at 0 whatever the setting, so with
// bgmvolume at 1 the first CDAudio_Update switches the music on.
struct MusicPlayer {
    bool enabled = false;
    bool tracks_found = false;
    std::map<int, std::string> tracks;
    PlayState state = PlayState::Stopped;
    uint8_t track = 0;
    bool looping = false;
    float volume = 0; // the bgmvolume last applied: 0 or 1
};

// An open track, present from a successful start until CDAudio_Stop or a failed queue. It has its
// own copy of `looping`, so that refilling never reads `music`.
struct Playback {
    VorbisDecoder decoder;
    std::unique_ptr<WaveOutStream> stream;
    bool looping = false;
    bool exhausted = false; // the last samples have been queued
};

MusicPlayer music;
std::optional<Playback> playback; // under audio_mutex

// Returns whether there are tracks.
bool CDAudio_ScanTracks()
{
    music.tracks.clear();
    const std::vector<std::string> names = FindAllFiles();
    for (const std::string& name : names) {
        // When two files have the same number, emplace keeps the first.
        if (const int number = COM_ParseInt(name.substr(TRACK_PREFIX.size()), IntegerForm::Decimal);
            number >= FIRST_TRACK)
            music.tracks.emplace(number, name);
    }
    if (names.empty())
        Con_DPrintf("CDAudio: no music tracks\n");
    music.tracks_found = !names.empty();
    return music.tracks_found;
}

bool HasTracks()
{
    // Looks again on each call while nothing is known, so tracks added later are found without a
    // "cd reset".
    return music.tracks_found || CDAudio_ScanTracks();
}

std::optional<VorbisDecoder> LoadTrack(unsigned track)
{
    const auto listed = music.tracks.find(static_cast<int>(track));
    if (listed == music.tracks.end()) {
        Con_Printf("CDAudio: Track %u not found.\n", track);
        return std::nullopt;
    }

    // A file that can't be loaded is treated like an empty one.
    Bytes file = COM_LoadFile(listed->second).value_or(Bytes{});
    if (file.empty()) {
        Con_DPrintf("CDAudio: Empty file for track %u.\n", track);
        return std::nullopt;
    }
    // Only files that begin as Ogg are checked here; others go straight to the decoder. The check
    // needs the bytes, so it comes before they are moved away.
    if (AsText(file).starts_with("OggS") && !OGG_IsIntact(file)) {
        Con_Printf("CDAudio: Track %u is damaged.\n", track);
        return std::nullopt;
    }

    VorbisDecoder decoder(std::move(file));
    if (decoder.Error() != 0) {
        Con_DPrintf("CDAudio: Error %i opening track %u.\n", decoder.Error(), track);
        return std::nullopt;
    }
    return decoder;
}

// Each buffer lasts about a twentieth of a second in stereo. Nothing when no such buffer holds a
// whole number of frames.
std::optional<AudioFormat> FormatOf(const VorbisDecoder& decoder)
{
    // Checked first because bit_ceil is undefined when its result does not fit the type.
    if (decoder.Rate() > HIGHEST_RATE)
        return std::nullopt;
    // At 44100 Hz this is 65536 / 16 = 4096 samples, or 2048 stereo frames. Six channels would
    // leave a remainder of 4 and are refused. Rates up to 8 Hz give 0.
    const auto samples = static_cast<int>(std::bit_ceil(decoder.Rate()) / 16);
    if (samples == 0 || samples % decoder.Channels() != 0)
        return std::nullopt;
    return AudioFormat{static_cast<int>(decoder.Rate()), decoder.Channels(), samples};
}

// Any earlier playback must be gone before this is called, since the result is simply whether one
// exists at the end. Loading is done before the lock is taken, so a slow file does not hold up
// refilling.
bool StartPlayback(unsigned track, bool looping)
{
    auto decoder = LoadTrack(track);
    if (!decoder)
        return false;
    const auto format = FormatOf(*decoder);
    if (!format) {
        Con_Printf("CDAudio: Can't play track %u with %i channels at %u Hz.\n", track,
                   decoder->Channels(), decoder->Rate());
        return false;
    }

    const std::lock_guard lock(audio_mutex);
    if (auto stream = WaveOutStream::Open(*format))
        playback.emplace(Playback{std::move(*decoder), std::move(stream), looping});
    return playback.has_value();
}

// Returns how many samples it decoded. A loop goes on from its start without a gap.
size_t DecodeInto(Playback& source, std::span<float> buffer)
{
    size_t filled = source.decoder.Decode(buffer);
    // A track shorter than the buffer is repeated within it: 1500 samples fill one of 4096 as
    // 1500, 3000, 4096.
    while (source.looping && filled < buffer.size()) {
        source.decoder.Rewind();
        const size_t more = source.decoder.Decode(buffer.subspan(filled));
        // Without this a track that decodes to nothing would loop forever.
        if (more == 0)
            break;
        filled += more;
    }
    std::ranges::fill(buffer.subspan(filled), 0.0f);
    return filled;
}

// Returns the device's error, or 0 when there is nothing to pause.
int PauseDevice(bool paused)
{
    const std::lock_guard lock(audio_mutex);
    return playback ? playback->stream->SetPaused(paused) : 0;
}

// Whatever the volume: the player's "cd resume" may play a track that the volume switch paused.
void ResumeTrack()
{
    if (!music.enabled || !music.tracks_found || music.state != PlayState::Paused)
        return;
    music.state = PlayState::Playing;
    if (const int error = PauseDevice(false))
        Con_DPrintf("Audio track resume failed (%i)", error);
}

// Exhausted only means that no samples are left to decode. Queued buffers may still be sounding,
// so the stream must have drained too.
bool HasPlayedOut()
{
    const std::lock_guard lock(audio_mutex);
    return playback && playback->exhausted && playback->stream->Drained();
}

// A paused track is left as it is.
void StopIfPlaying()
{
    if (music.state == PlayState::Playing)
        CDAudio_Stop();
}

void PrintInfo()
{
    Con_Printf("%u tracks\n", static_cast<unsigned>(music.tracks.size()));
    if (music.state != PlayState::Stopped) {
        Con_Printf("%s %s track %u\n", music.state == PlayState::Playing ? "Currently" : "Paused",
                   music.looping ? "looping" : "playing", music.track);
    }
    Con_Printf("Volume is %f\n", music.volume);
}

void CDAudio_CD_f()
{
    if (Cmd_Argc() < 2)
        return;

    const std::string verb = ToLower(Cmd_Argv(1));
    if (verb == "on") {
        music.enabled = true;
    } else if (verb == "off") {
        StopIfPlaying();
        music.enabled = false;
    } else if (verb == "reset") {
        music.enabled = true;
        StopIfPlaying();
        // The verbs up to here come before the check for tracks, so they work without any.
        CDAudio_ScanTracks();
    } else if (!HasTracks()) {
        Con_Printf("No CD in player.\n");
    } else if (verb == "play" || verb == "loop") {
        CDAudio_Play(static_cast<uint8_t>(COM_ParseInt(Cmd_Argv(2))), verb == "loop");
    } else if (verb == "stop") {
        StopIfPlaying();
    } else if (verb == "pause") {
        CDAudio_Pause();
    } else if (verb == "resume") {
        ResumeTrack();
    } else if (verb == "eject") {
        StopIfPlaying();
        // The list itself stays. The next verb that needs tracks finds the flag cleared and scans
        // again.
        music.tracks_found = false;
    } else if (verb == "info") {
        PrintInfo();
    }
}

} // namespace

void CDAudio_Init()
{
    Cvar_RegisterVariable(bgmvolume); // also without music, so that the setting is kept
    if (COM_CheckParm("-nocdaudio"))
        return;
    music.enabled = true;
    if (!CDAudio_ScanTracks())
        Con_Printf("CDAudio_Init: No CD in player.\n");
    // Registered even when no tracks were found, so that "cd reset" can look again.
    Cmd_AddCommand("cd", CDAudio_CD_f);
    Con_Printf("CD Audio Initialized\n");
}

void CDAudio_Play(uint8_t track, bool looping)
{
    // Asking for the track that is already playing changes nothing, not even its looping. A paused
    // track starts over.
    if (!music.enabled || !HasTracks() ||
        (music.state == PlayState::Playing && music.track == track))
        return;

    CDAudio_Stop();
    if (!StartPlayback(track, looping))
        return;
    music.state = PlayState::Playing;
    music.track = track;
    music.looping = looping;
    // With the music switched off the track is still opened, but held paused, so that switching it
    // on can resume it.
    if (music.volume == 0)
        CDAudio_Pause();
}

void CDAudio_Stop()
{
    // The lock keeps the playback from being destroyed in the middle of a refill.
    const std::lock_guard lock(audio_mutex);
    playback.reset();
    music.state = PlayState::Stopped;
}

void CDAudio_Pause()
{
    if (!music.enabled || music.state != PlayState::Playing)
        return;
    music.state = PlayState::Paused;
    if (const int error = PauseDevice(true))
        Con_DPrintf("Audio track pause failed (%i)", error);
}

void CDAudio_Resume()
{
    if (music.volume != 0) // unpausing the game must not switch the music on
        ResumeTrack();
}

void CDAudio_Update()
{
    if (!music.enabled)
        return;

    // Any change of the setting flips the switch, and the result is written back. From 1, setting
    // 0.5 gives 0 and pauses; setting 0.7 after that gives 1 and resumes.
    if (bgmvolume.value != music.volume) {
        music.volume = 1 - music.volume;
        Cvar_SetValue("bgmvolume", music.volume);
        if (music.volume == 0)
            CDAudio_Pause();
        else
            ResumeTrack();
    }
    if (HasPlayedOut())
        StopIfPlaying();
}

// Also while paused: a buffer that finished just before the pause is queued for the resume.
void CDAudio_Refill()
{
    const std::lock_guard lock(audio_mutex);
    while (playback && !playback->exhausted) {
        const std::span<float> buffer = playback->stream->FinishedBuffer();
        if (buffer.empty())
            break;
        // A partly filled last buffer is still queued, its rest silent. The next round then
        // decodes nothing and marks the end.
        if (DecodeInto(*playback, buffer) == 0)
            playback->exhausted = true;
        else if (!playback->stream->Queue())
            playback.reset();
    }
}
