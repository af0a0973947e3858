#pragma once
// What the game flow sends to and reads from the online partner. While offline nothing is
// sent and every wait for the partner ends at once.
#include "online/link.h"
