/*
 * Holds the program's shared services and ends the program: End records the cause, runs the
 * stoppers and throws, and entry catches that throw around the handler it runs.
 */
#include "shell/Host.h"

#include "platform/core/Files.h"

namespace shell {

Host::Host(platform::Clock& clock, HostOptions options)
    : clock_(clock), options_(std::move(options)),
      messages_(std::make_unique<platform::WindowMessages>(clock))
{
}

QString Host::programFolder() const
{
    return options_.programFolder.isEmpty() ? platform::ApplicationFolder() : options_.programFolder;
}

void Host::End(EndCode code, const std::string& why)
{
    if (!ended_) {
        // Set before the stoppers run, so a second End from one of them only throws and the first
        // code and reason stand.
        ended_ = true;
        endCode_ = code;
        endReason_ = why;
        gate_.close(why);
        for (auto& stop : stoppers_)
            stop();
        if (options_.onEnd)
            options_.onEnd(code, why);
    }
    throw ProgramEnded{why};
}

void Host::entry(const std::function<void()>& handler)
{
    if (ended_)
        return;
    try {
        handler();
    } catch (const ProgramEnded&) {
    }
}

void Host::MsgBox(const QString& text, const QString& title)
{
    // Recorded first, since Show holds until the box closes.
    messageBoxes_.append(title + "|" + text);
    if (options_.messageBoxes)
        options_.messageBoxes->Show(text, title);
}

} // namespace shell
