#include "files/list_file.h"
