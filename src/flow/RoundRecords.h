#pragma once
// The hand records file: one INI section per settled hand, the score
// board's six lists line by line.

#include "flow/GameState.h"

#include <QString>

namespace flow {

// The file beside the program.
QString RoundRecordFile(const QString& programFolder);

// Writes the sheet as section "juNum:n". A failed write stays silent.
void SaveRoundRecord(const QString& file, int32_t n, const ScoreSheet& sheet);

// Reads section n into the sheet; n 0 does nothing. A missing count key
// stops the load there; a missing line reads as one blank. A count that is
// not a whole number from 0 to 100 stops the load like a missing one.
void LoadRoundRecord(const QString& file, int32_t n, ScoreSheet& sheet);

} // namespace flow
