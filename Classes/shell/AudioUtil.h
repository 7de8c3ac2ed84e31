// The game's only path to sound: effects through a fixed table with a 100 ms restart throttle on
// the wall clock, background music by screen, both gated by the player's two sound switches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class AudioUtil {
public:
    // Fills the effect table: every known effect, never started yet.
    static void init();

    // Plays a known effect unless effects are switched off or the same effect started within the
    // last 100 ms. Returns the engine's effect id, 0 when nothing was started.
    static unsigned playSound(const std::string& path, bool loop = false);
    // Plays background music at volume 0.8 when music is switched on.
    static void playMusic(const std::string& path, bool loop);

    static void pauseBgm();
    // Resumes the music only when music is switched on.
    static void resumeBgm();
    // Stops the music but keeps its data loaded.
    static void stopBgm();
    static void stopAll();
    static void stopAllEffects();
    static void stopEffect(unsigned effectId);
    static void preLoadSound(const std::string& path);
    static void unloadSound(const std::string& path);
    static void preLoadMusic(const std::string& path);

    // The music of a level's world on the play screen.
    static const char* levelMusic(int level);
    // Starts that music looped, when the music switch is on, at the volume last set: unlike
    // playMusic it leaves the volume alone.
    static void playLevelMusic(int level);
    // The linking sound for a chain of n pieces: "music/02.mp3" for one up to "music/11.mp3".
    static std::string linkSoundPath(int chainLength);

    // Where the two switches are read (effects, music): a source a test or tool installs, else the
    // player's own switches (the save record's voiceBtn and musicBtn, which the app's start-up
    // installs with setPlayerSwitches), else both on. Clearing a source goes back to the next one.
    static void setSwitchSource(std::function<bool()> voiceOn, std::function<bool()> musicOn);
    static void setPlayerSwitches(std::function<bool()> voiceOn, std::function<bool()> musicOn);
    static bool isVoiceOn();
    static bool isMusicOn();

    // Path -> wall-clock millisecond of its last start (0 when never).
    static const std::map<std::string, int64_t>& effectTable() { return s_lastStart; }

private:
    static std::map<std::string, int64_t> s_lastStart;
    static std::function<bool()> s_voiceOn;
    static std::function<bool()> s_musicOn;
    static std::function<bool()> s_playerVoiceOn;
    static std::function<bool()> s_playerMusicOn;
};
