// NOTHING.EXE: a DOS program that only exits, built like VEMO.EXE (the same
// start-up code and runtime), as the floor for bench/dos_runs.sh.
int main() { return 0; }
