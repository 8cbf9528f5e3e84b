#include "windows/text_dialogs.h"

String g_ProgramTag = "KorProgram";
int64_t g_Version = 100;
String g_ProgramName = "Programm";
String g_BannerNote = "Ein Werkzeug zum Schreiben, Assemblieren und Ausführen von Maschinenprogrammen";
