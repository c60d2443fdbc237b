#pragma once
// Hands the sound subsystem what it reaches of the others: the queue for
// its voice-code notice and the table's background.

namespace app {

class Client;

void WireSound(Client& client);

} // namespace app
