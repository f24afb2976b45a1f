/* A shared object for the module-loading tests: one procedure by a plain
   name and one by a name with a leading underscore. */
int Hdmod_Init(void) { return 42; }
int _Hdmod_SafeInit(void) { return 7; }
