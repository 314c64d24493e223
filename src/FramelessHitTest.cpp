#include "FramelessHitTest.h"
