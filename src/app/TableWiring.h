#pragma once
// Hands the table what it asks of the shell, the game flow and the sound:
// the seat records it shows and the operations its handlers call.

namespace app {

class Client;

void WireTable(Client& client);

} // namespace app
