#include "QValueTable.h"
