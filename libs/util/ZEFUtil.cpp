// The program's single instance of the utility class.
#include "ZEFUtil.h"

CZEFUtil gUtil;
