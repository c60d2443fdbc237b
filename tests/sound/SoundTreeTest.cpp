// The generated sound folders hold every file the client names, each one a
// WAV file the device takes.
#include "platform/sound/WaveFile.h"
#include "platform/core/IniFile.h"
#include "sound/SoundNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QStringList NamedFiles()
{
    QStringList n = {
        "music/majiang.wav", "music/dapai.wav", "music/qupai.wav", "music/xipai.wav", "music/zhise.wav",
        "music/tishi.wav",
        "pk/sys010.wav", "pk/sys020.wav", "pk/sys030.wav", "pk/sys070.wav", "pk/sys080.wav", "pk/sys110.wav",
        "npelk/shunzi.wav", "npelk/liandui.wav", "npelk/sandai.wav", "npelk/feiji.wav", "npelk/sidai.wav",
        "npelk/zhadan.wav", "npelk/huojian.wav", "npelk/baojing.wav",
    };
    for (const char* r : {"dizhuwin1", "dizhuwin2", "dizhufail1", "dizhufail2"}) {
        n << QString("npelk/") + r + ".wav" << QString("npelk/w") + r + ".wav";
    }
    for (const char* set : {"1", "2", "3"})
        for (const char* sex : {"0", "1"})
            for (const char* kind : {"05", "06"})
                for (const char* var : {"01", "02"})
                    n << QString("qnpelk/v3pelk") + set + "0" + sex + kind + var + ".wav";
    return n;
}

// The phrase counts of the shipped chat.ini, or at least six a list.
int PhraseCount(int list)
{
    const QString ini = QStringLiteral(TC_SOURCE_DIR "/assets/program/chat.ini");
    if (!QFile::exists(ini))
        return 6;
    platform::classIniFile f;
    f.setINIFileName(ini);
    return f.GetIniKey(QString("Phrase%1").arg(list), "num").toInt();
}

} // namespace

TEST(SoundTree, EveryNamedFileIsThereAndPlayable)
{
    const QDir tree(QStringLiteral(TC_SOUND_TREE));
    ASSERT_TRUE(tree.exists()) << TC_SOUND_TREE;
    QStringList names = NamedFiles();
    for (const char* set : {"1", "2", "3"})
        for (int sex : {0, 1})
            for (int list : {1, 2})
                for (int i = 1; i <= PhraseCount(list); ++i) {
                    const QString file = sound::PhraseVoiceFile(set, sex, list, i);
                    names << "pk/" + file << "0027/" + file;
                    if (list == 1)
                        names << "0031/" + file;
                }
    for (const QString& n : names) {
        const QString path = tree.filePath(n);
        ASSERT_TRUE(QFile::exists(path)) << n.toStdString();
        const auto fmt = platform::ReadWaveFormat(path);
        ASSERT_TRUE(fmt) << n.toStdString();
        EXPECT_EQ(fmt->channels, 1) << n.toStdString();
        EXPECT_EQ(fmt->bitsPerSample, 16) << n.toStdString();
        EXPECT_GT(fmt->dataBytes, 0) << n.toStdString();
    }
    // The partial dialect leaves the second list to the standard folder.
    EXPECT_FALSE(QFile::exists(tree.filePath("0031/" + sound::PhraseVoiceFile("1", 0, 2, 1))));
    // Every file of the tree is spelt in lower case, as the client names it.
    QDirIterator it(tree.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString n = tree.relativeFilePath(it.next());
        EXPECT_EQ(n, n.toLower());
    }
}
