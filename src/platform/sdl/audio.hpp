#pragma once
// Sound through SDL2_mixer: each sound source owns one channel, so a new request from a
// source cuts what it was playing; volume per request; a master mute. Without an audio
// device everything here is silent and one log line says so.

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "engine/ref.hpp"
#include "engine/visual.hpp"

namespace platform {

class Audio {
public:
    Audio(std::filesystem::path assets, const engine::Log& log);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool available() const { return open_; }
    void play(const std::vector<engine::SoundRequest>& requests);
    void set_muted(bool muted);
    bool muted() const { return muted_; }

private:
    Mix_Chunk* chunk(const std::string& path);
    int channel_for(engine::ObjectId source);

    std::filesystem::path assets_;
    const engine::Log& log_;
    bool open_ = false;
    bool muted_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: logged as missing
    std::vector<engine::ObjectId> owner_;       // per channel
};

}  // namespace platform
