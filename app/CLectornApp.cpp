#include "app/CLectornApp.h"
