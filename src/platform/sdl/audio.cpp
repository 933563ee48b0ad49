/*
 * Plays requests on mixer channels: play() fetches the clip, picks a channel by source, halts it,
 * records the new owner and starts the sound. Clips load on first use and stay cached until the
 * destructor. owner_ holds one entry per allocated channel, and open_ stays false without a
 * device, which turns play() into a no-op.
 */
#include "platform/sdl/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kFirstChannels = 16, kMaxChannels = 64;

// With no sound hardware at all only a sound server can play; asking the hardware layer
// anyway fills the terminal with its complaints.
void prefer_sound_servers_without_hardware() {
#ifdef __linux__
    std::error_code ec;
    if (!SDL_getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd", ec))
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
#endif
}
}  // namespace

Audio::Audio(std::filesystem::path assets, const engine::Log& log)
    : assets_(std::move(assets)), log_(log) {
    prefer_sound_servers_without_hardware();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.write(std::string("no audio device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    open_ = true;
    owner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
}

Audio::~Audio() {
    if (!open_) return;
    // Channels stop first, because a chunk must not be freed while it plays.
    Mix_HaltChannel(-1);
    for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* Audio::chunk(const std::string& path) {
    auto [it, fresh] = chunks_.try_emplace(path, nullptr);
    // A failed load stays cached as null, so it is logged once and not retried.
    if (fresh) {
        it->second = Mix_LoadWAV((assets_ / path).string().c_str());
        if (!it->second) log_.write("assets/" + path + ": cannot play (" + Mix_GetError() + ")");
    }
    return it->second;
}

// Prefers the source's own channel, even while it plays, then an idle one, then doubles the pool
// up to the maximum. With 16 channels busy, a new source grows it to 32 and gets channel 16; with
// 64 busy it gets -1.
int Audio::channel_for(engine::ObjectId source) {
    for (std::size_t ch = 0; ch < owner_.size(); ++ch)
        if (owner_[ch] == source) return static_cast<int>(ch);
    for (std::size_t ch = 0; ch < owner_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    if (owner_.size() >= kMaxChannels) return -1;
    int first_new = static_cast<int>(owner_.size());
    owner_.resize(
        static_cast<std::size_t>(Mix_AllocateChannels(std::min<int>(kMaxChannels, first_new * 2))));
    return first_new < static_cast<int>(owner_.size()) ? first_new : -1;
}

void Audio::play(const std::vector<engine::SoundRequest>& requests) {
    if (!open_) return;
    for (const auto& r : requests) {
        Mix_Chunk* c = chunk(r.clip);
        if (!c) continue;
        int ch = channel_for(r.source);
        if (ch < 0) continue;  // every channel busy: the least important loss is this sound
        Mix_HaltChannel(ch);
        owner_[static_cast<std::size_t>(ch)] = r.source;
        // Scales 0 to 1 onto the mixer's 0 to 128, so 0.5 gives 64.
        Mix_Volume(
            ch, static_cast<int>(std::lround(std::clamp(r.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
        Mix_PlayChannel(ch, c, 0);
    }
}

void Audio::set_muted(bool muted) {
    muted_ = muted;
    // Only the master volume changes, so sounds run on silently while muted.
    if (open_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace platform
