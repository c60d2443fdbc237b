#include "sound/Sound.h"

#include "platform/core/Files.h"
#include "protocol/CommandLine.h"
#include "platform/core/IniFile.h"
#include "shell/Shell.h"

#include <cmath>

namespace sound {

namespace {

constexpr uint32_t DefaultDialect = 10;

double readNum(const platform::classIniFile& ini, const char* section, const QString& key)
{
    return std::nearbyint(protocol::LeadingNumber(ini.GetIniKey(section, key).toStdString()));
}

} // namespace

void Sound::show(const char* message)
{
    shell_.Sysmsg[0].show(QString::fromUtf8(message));
}

uint32_t Sound::readDialectFile(const QString& path)
{
    platform::classIniFile ini;
    ini.setINIFileName(path);
    const double n = readNum(ini, "default", "num");
    const double m = readNum(ini, "dialect2", "num");
    double code = 0;
    const bool numeric = protocol::ToDouble(ini.GetIniKey("dialect2", QString::number(n, 'f', 0)).toStdString(), code);
    code = std::nearbyint(code);
    // An index below 1 or a code that is no 31-bit number counts as a faulty file.
    if (m < n || n < 1 || !numeric || code < 0 || code > 2147483647.0) {
        show("文件出错，方言使用普通话");
        return DefaultDialect;
    }
    redLabel = static_cast<int>(n) - 1;
    DialectIniPath = path;
    return static_cast<uint32_t>(code);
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
        if (auto bytes = platform::ReadWholeFile(shared); bytes && platform::WriteWholeFile(perUser, *bytes))
            DialectIniPath = perUser;
        return DefaultDialect;
    }
    if (!DialectIniPath.isEmpty() && platform::FileExists(DialectIniPath))
        return readDialectFile(DialectIniPath);
    return DefaultDialect;
}

} // namespace sound
