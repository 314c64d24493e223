#include "LabelTables.h"
