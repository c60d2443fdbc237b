/*
 * Builds sound file names from a seat's data and picks the folder for phrase voices. The builders
 * that take a variant or number check their arguments first and give an empty string when one is
 * out of range. PhraseVoicePath passes that emptiness on, so its caller can test the final path
 * alone.
 */
#include "sound/SoundNames.h"

#include "platform/core/Files.h"

namespace sound {

namespace {

bool voiceSetOk(const QString& s)
{
    return s == QLatin1String("1") || s == QLatin1String("2") || s == QLatin1String("3");
}

bool sexOk(int sex) { return sex >= 0 && sex <= 255; }

QString twoDigits(int n)
{
    return n < 10 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
}

} // namespace

QString SeatVoiceLine(const QString& voiceSet, int sex, SeatLineKind kind, int variant)
{
    if (!voiceSetOk(voiceSet) || !sexOk(sex) || (variant != 1 && variant != 2))
        return {};
    // Set "2", sex 1, Bomb and variant 1 give v3pelk2010501.wav.
    return QLatin1String("v3pelk") + voiceSet + QLatin1Char('0') + QString::number(sex)
        + QLatin1String(kind == SeatLineKind::Bomb ? "05" : "06") + twoDigits(variant) + QLatin1String(".wav");
}

QString ResultVoice(bool win, bool female, int variant)
{
    if (variant != 1 && variant != 2)
        return {};
    return QLatin1String(female ? "w" : "") + QLatin1String(win ? "dizhuwin" : "dizhufail")
        + QString::number(variant) + QLatin1String(".wav");
}

QString PhraseVoiceFile(const QString& voiceSet, int sex, int list, int number)
{
    if (!voiceSetOk(voiceSet) || !sexOk(sex) || (list != 1 && list != 2) || number < 1 || number > 255)
        return {};
    // Set "1", sex 0, list 2 and number 7 give v1000207.wav; number 120 keeps its three digits, as
    // v10002120.wav.
    return QLatin1Char('v') + voiceSet + QLatin1Char('0') + QString::number(sex) + twoDigits(list)
        + twoDigits(number) + QLatin1String(".wav");
}

QString PhraseVoicePath(const SoundFolders& folders, const QString& voiceCode, const QString& file)
{
    if (file.isEmpty())
        return {};
    // The code becomes a folder name, so the digit test keeps separators and dots out of the path.
    bool fourDigits = voiceCode.size() == 4;
    for (QChar c : voiceCode)
        fourDigits = fourDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (fourDigits && voiceCode != QLatin1String("0010")) {
        const QString own = folders.CommonSoundDir + voiceCode + QLatin1Char('\\') + file;
        if (platform::FileExists(own))
            return own;
    }
    // Also the way out for a malformed code; this path is returned without a look at the disk.
    return folders.EffectsDir + file;
}

QString CombinationAnnouncement(int type, int cardCount)
{
    switch (type) {
    case 3: return QStringLiteral("shunzi.wav");
    case 4: return QStringLiteral("liandui.wav");
    case 5:
    case 6:
    // Types 5 to 7 differ only by size here: 5 cards still give sandai, 6 give feiji.
    case 7: return cardCount <= 5 ? QStringLiteral("sandai.wav") : QStringLiteral("feiji.wav");
    case 8: return QStringLiteral("sidai.wav");
    default: return {};
    }
}

} // namespace sound
