#pragma once
// How the server chooses a move for a bot's seat: the bots' choice, and
// the plain move it falls back on, which is the one a client's own
// time-out makes. Both ask the rules library and return only moves that
// Hand::check accepts.

#include "Hand.h"

namespace tablegame {

// Following: the first hint of FindHints that the rules accept, else a
// pass. Leading: every plain card of the lowest rank held, as the
// combination they form (a single wild card when nothing else is left).
Move ChooseBotMove(const Hand& hand, int seat);

// Following: a pass. Leading: the lowest card held, as a single (the card
// the client's own automatic lead plays from its sorted hand).
Move TimeoutMove(const Hand& hand, int seat);

} // namespace tablegame
