#include "Client.h"

namespace app {

Client::Client(platform::Clock& clock) : clock_(clock) {}

Client::~Client() = default;

} // namespace app
