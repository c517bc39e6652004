#include "files/codepage.h"
