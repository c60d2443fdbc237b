#pragma once
// The file names of the sound table, built from a seat's record. Every part
// that comes from a record or a frame is checked before it enters a path:
// a voice set other than "1" to "3", a sex byte outside 0 to 255 or a phrase
// number outside 1 to 255 gives no name at all.

#include "sound/SoundChannels.h"

#include <QString>

namespace sound {

enum class SeatLineKind { Bomb, CardWarning };   // "05" and "06"

// v3pelk<set>0<sex><kind><variant>.wav in VoiceDir; variant 1 or 2.
QString SeatVoiceLine(const QString& voiceSet, int sex, SeatLineKind kind, int variant);

// dizhuwin1.wav, dizhufail2.wav, and with "w" in front for a woman.
QString ResultVoice(bool win, bool female, int variant);

// v<set>0<sex><list><number>.wav; list 1 or 2.
QString PhraseVoiceFile(const QString& voiceSet, int sex, int list, int number);

// A seat's phrase voice: its dialect's folder when the voice code is four
// ASCII digits other than "0010" and the file is there, else the standard
// folder. Empty when file is.
QString PhraseVoicePath(const SoundFolders& folders, const QString& voiceCode, const QString& file);

// The announcement of a combination on channel 3 (straight, consecutive
// pairs, triples, planes, four with two), empty for types without one.
QString CombinationAnnouncement(int type, int cardCount);

} // namespace sound
