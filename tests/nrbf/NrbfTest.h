// The fixture of every codec test: fresh data folder, fixed clock, capturing log.
#pragma once

#include "tests/nrbf/TestRecords.h"
#include "tests/support/TestEnv.h"

namespace nrbftest {

class Nrbf : public dttest::DtTest {};

}  // namespace nrbftest
