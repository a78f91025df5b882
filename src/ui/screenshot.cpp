// Screenshots: not written yet; taking one does nothing for now.
#include "ui/screenshot.h"

void take_screenshot() {}
