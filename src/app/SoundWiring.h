#pragma once
// Hands the sound subsystem what it reaches of the game flow and the table:
// the own seat, the hand in progress, and the table's controls that the
// colour switch re-skins.

namespace app {

class Client;

void WireSound(Client& client);

} // namespace app
