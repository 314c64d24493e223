#include "CurveEq.h"
