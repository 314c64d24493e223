#include "EmulatedProcessor.h"
