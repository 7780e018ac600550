/*
 * Storage and starting values for the pages' shared state.
 */
#include "hardware/ScreenParamDialogState.h"

int g_frameRate = 30;
int g_foundCardCount = 0;
char g_searchAdapterName[256] = {};
int g_sendLive = 0;
