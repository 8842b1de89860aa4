#include "EigenschaftenFixture.h"
