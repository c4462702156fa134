// The one GlobalEnv of the process.
#include "core/GlobalEnv.h"

GlobalEnv gEnvObj;
GlobalEnv* gEnv = &gEnvObj;
