// Korvel on the desktop.
#include "app/app_qt.h"

int main(int argc, char** argv) { app_RunDesktop(argc, argv); }
