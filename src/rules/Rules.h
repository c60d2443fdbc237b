#pragma once
// Card rules and hint search in one include.

#include "rules/Beat.h"
#include "rules/CardCode.h"
#include "rules/Classify.h"
#include "rules/Hints.h"
#include "rules/RuleTables.h"
