#include "app/Client.h"

#include "app/SoundWiring.h"

#include "flow/Flow.h"
#include "platform/core/Files.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"

namespace app {

Client::Client(platform::Clock& clock, ClientOptions options)
    : clock_(clock), options_(std::move(options)),
      messages_(std::make_unique<platform::WindowMessages>(clock))
{
    sound_ = std::make_unique<sound::Sound>(*this);
    table_ = std::make_unique<table::Table>(*this);
    flow_ = std::make_unique<flow::Flow>(*this);
    shell_ = std::make_unique<shell::Shell>(*this);
    mainForm_ = std::make_unique<shell::MainForm>(*this);
    WireSound(*this);
}

Client::~Client()
{
    // The form's hall link goes first, then the socket and timers.
    mainForm_.reset();
    shell_.reset();
}

QString Client::programFolder() const
{
    return options_.programFolder.isEmpty() ? platform::ApplicationFolder() : options_.programFolder;
}

void Client::End(const std::string& why)
{
    if (!ended_) {
        ended_ = true;
        endReason_ = why;
        shell_->stopEverything();
        if (options_.onEnd)
            options_.onEnd(why);
    }
    throw ProgramEnded{why};
}

void Client::entry(const std::function<void()>& handler)
{
    if (ended_)
        return;
    try {
        handler();
    } catch (const ProgramEnded&) {
    }
}

void Client::MsgBox(const QString& text, const QString& title)
{
    messageBoxes_.append(title + "|" + text);
    if (!options_.messageBox)
        return;
    clock_.hold();
    options_.messageBox(text, title);
    clock_.release();
}

} // namespace app
