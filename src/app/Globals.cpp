/*
 * Defines the mode, paths and settings shared across the whole program.
 */
#include "app/Paths.h"
#include "app/SaverMode.h"
#include "app/Settings.h"

TSaverMode SaverMode = smConfig;
TSaverPaths Paths;
TSaverSettings Settings;
