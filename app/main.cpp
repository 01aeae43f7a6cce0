// The program: see app/shell/app_main.h.
#include "app/shell/app_main.h"

int main() { return wendivalo::app::app_main(); }
