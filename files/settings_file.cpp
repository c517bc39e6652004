#include "files/settings_file.h"
