#include "sound/Sound.h"

#include "platform/core/Files.h"
#include "platform/core/IniFile.h"
#include "shell/Shell.h"
#include "sound/FrmDialect.h"
#include "sound/IniNumbers.h"

namespace sound {

namespace {

constexpr uint32_t DefaultDialect = 10;

} // namespace

void Sound::show(const char* message)
{
    shell_.Sysmsg[0].show(QString::fromUtf8(message));
}

uint32_t Sound::readDialectFile(const QString& path)
{
    platform::classIniFile ini;
    ini.setINIFileName(path);
    const double n = ReadIniNumber(ini, "default", "num");
    const double m = ReadIniNumber(ini, "dialect2", "num");
    // The chosen index must name a label of the chooser (made now when it
    // is not there yet) and a code of the file; anything else, a code that
    // is no 31-bit number included, counts as a faulty file.
    FrmDialect& chooser = frmDialect();
    const auto index = WholeInRange(n, 1, chooser.LabelCount());
    const auto code = index && m >= n ? DialectCodeFrom(ini.GetIniKey("dialect2", QString::number(*index)))
                                      : std::nullopt;
    if (!code) {
        show("文件出错，方言使用普通话");
        return DefaultDialect;
    }
    chooser.MarkChosen(*index - 1);
    DialectIniPath = path;
    return *code;
}

uint32_t Sound::GetDialectCode()
{
    const QString folder = host_.programFolder();
    const QString account = ownAccountId ? ownAccountId() : QString();
    if (!account.isEmpty()) {
        const QString name = account + "_dialect.ini";
        if (!platform::IsSafeFileName(name))
            return DefaultDialect;   // no file is named from an unsafe id
        const QString perUser = platform::JoinPath(folder, "\\" + name);
        if (platform::FileExists(perUser))
            return readDialectFile(perUser);
        const QString probe = platform::JoinPath(folder, "\\test.ini");
        if (platform::FileExists(probe))
            platform::RemoveFile(probe);
        const bool created = platform::CreateEmptyFile(probe) && platform::FileExists(probe);
        if (!created) {
            show("电脑用户没有权限建立文件保存信息！");
            return DefaultDialect;
        }
        platform::RemoveFile(probe);
        const QString shared = platform::JoinPath(folder, "\\dialect.ini");
        if (!platform::FileExists(shared)) {
            show("文件丢失，无法读取用户信息。");
            return DefaultDialect;
        }
        // The copy is written aside and renamed over the target: the path
        // names it only once it is whole.
        if (auto bytes = platform::ReadWholeFile(shared); bytes && platform::WriteWholeFile(perUser, *bytes))
            DialectIniPath = perUser;
        return DefaultDialect;
    }
    if (!DialectIniPath.isEmpty() && platform::FileExists(DialectIniPath))
        return readDialectFile(DialectIniPath);
    return DefaultDialect;
}

} // namespace sound
