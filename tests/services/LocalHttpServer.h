#pragma once
// The local test server lives with the other shared test support.
#include "support/LocalHttpServer.h"
