#pragma once
// The game flow's ports answered by the subsystems as far as they are
// built: the sound switches and main channel, the table's reset and clock.

#include "flow/Ports.h"
#include "sound/Sound.h"
#include "table/Table.h"

namespace app {

class FlowSound final : public flow::SoundPort {
public:
    explicit FlowSound(sound::Sound& s) : s_(s) {}
    bool EffectsOn() override { return s_.EffectsOn != 0; }
    bool VoiceOn() override { return s_.VoiceOn != 0; }
    bool BlueTable() override { return s_.TableTheme != 0; }
    void PlayMainSound(const QString& path) override
    {
        s_.PlayMainSound(path, 0);
        s_.SetMainVolume(3000);
    }
    void PlayVoice(const QString& path, int channel) override { s_.PlayVoice(path, channel); }

private:
    sound::Sound& s_;
};

class FlowTable final : public flow::TablePort {
public:
    explicit FlowTable(table::Table& t) : t_(t) {}
    void ResetTable() override { t_.ResetTable(); }
    void HideTurnClock() override { t_.HideTurnClock(); }
    void HideBubble(int seat) override { t_.HideBubble(seat); }

private:
    table::Table& t_;
};

} // namespace app
