#include "entries/links.h"
