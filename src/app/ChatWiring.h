#pragma once
// Builds the chat subsystem over what it reaches of the shell, the game
// state, the sound and the table's controls, and hooks its handlers to the
// table's controls.

#include <memory>

namespace chat { class Chat; }

namespace app {

class Client;

std::unique_ptr<chat::Chat> MakeChat(Client& client);

} // namespace app
