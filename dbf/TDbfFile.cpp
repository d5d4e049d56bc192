#include "dbf/TDbfFile.h"
